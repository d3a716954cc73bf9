#include "app/window_language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "i18n/catalogue.h"
#include "words/phrase_text.h"

namespace meihua {

namespace {

bool g_appliedOnce = false;

// The catalogues installed now, owned here so that a change of language can remove them.
std::unique_ptr<QTranslator> g_program;
std::unique_ptr<QTranslator> g_qt;

std::unique_ptr<QTranslator> Load(const QString& file, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder)) {
        return nullptr;
    }
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

QLocale LocaleOf(Language language) {
    switch (language) {
        case Language::Traditional:
            return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
        case Language::English:
            return QLocale(QLocale::English, QLocale::UnitedStates);
        case Language::Simplified:
            break;
    }
    return QLocale(QLocale::Chinese, QLocale::China);
}

}  // namespace

Language WindowLanguage(std::optional<Language> chosen) {
    // The system's language is read once, at start-up: the environment is not read again
    // while other threads run.
    static const Language system = LanguageOfEnvironment();
    return chosen ? *chosen : system;
}

void ApplyLanguage(Language language) {
    if (g_appliedOnce && language == CurrentLanguage()) {
        return;
    }
    g_appliedOnce = true;
    // Removing a translator and installing one each tell every widget; the window retranslates
    // on the last of those events, when the new catalogues are all in place.
    for (std::unique_ptr<QTranslator>* old : {&g_program, &g_qt}) {
        if (*old) {
            QCoreApplication::removeTranslator(old->get());
            old->reset();
        }
    }
    QLocale::setDefault(LocaleOf(language));
    UseLanguage(language);
    const QString code = QString::fromUtf8(LanguageCode(language).data(),
                                           static_cast<qsizetype>(LanguageCode(language).size()));
    if (language != Language::English) {
        g_qt = Load(QStringLiteral("qtbase_") + code,
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    if (language != Language::Simplified) {
        g_program = Load(QStringLiteral("meihua_") + code, QStringLiteral(":/meihua/translations"));
    }
}

Language AppliedLanguage() { return CurrentLanguage(); }

QString CoreText(std::string_view text) {
    return QString::fromUtf8(Translated(AppliedLanguage(), text));
}

QString CoreText(const Phrase& phrase) {
    return QString::fromStdString(Worded(AppliedLanguage(), phrase));
}

QString LanguageSettingText(std::optional<Language> chosen) {
    if (!chosen) {
        return QStringLiteral("system");
    }
    const std::string_view code = LanguageCode(*chosen);
    return QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size()));
}

std::optional<Language> LanguageSettingOf(const QString& text) {
    for (Language language : {Language::Simplified, Language::Traditional, Language::English}) {
        if (text == LanguageSettingText(language)) {
            return language;
        }
    }
    return std::nullopt;
}

}  // namespace meihua
