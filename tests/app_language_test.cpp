// The window in each of its languages: Simplified Chinese exactly as it always looked, the
// other two with their own captions, and the choice of 设置 → 语言 taking effect and kept.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <array>

#include "app/forms/form_names.h"
#include "app/settings.h"
#include "app/window_language.h"
#include "app/windows/about_window.h"
#include "app/windows/settings_window.h"
#include "app_test_support.h"
#include "i18n/catalogue.h"

namespace meihua {
namespace {

using test::WindowFixture;

// The main window as the Simplified Chinese program drew it before it spoke other languages,
// taken with Noto Sans CJK; a machine that draws Han characters in another face cannot
// compare pixels and skips. MEIHUA_WRITE_REFERENCE=1 writes it anew.
QString ReferencePath() { return QStringLiteral(MEIHUA_TEST_DATA_DIR "/main_window_zh_CN.png"); }

QImage Grab(const WindowFixture& f) {
    QApplication::processEvents();
    return f.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Speaks `language` while it lives, then Simplified Chinese again, as the other tests expect.
class SpeakingScope {
public:
    explicit SpeakingScope(Language language) { ApplyLanguage(language); }
    ~SpeakingScope() {
        ApplyLanguage(Language::Simplified);
        QApplication::processEvents();
    }
    SpeakingScope(const SpeakingScope&) = delete;
    SpeakingScope& operator=(const SpeakingScope&) = delete;
};

TEST(AppLanguageTest, SimplifiedWindowIsPixelForPixelTheOneBefore) {
    WindowFixture f;
    f.Click(form::kCurrentTimeButton);  // the date box shows the fixture's day, not today
    const QImage shown = Grab(f);
    if (qEnvironmentVariableIsSet("MEIHUA_WRITE_REFERENCE")) {
        ASSERT_TRUE(shown.save(ReferencePath()));
    }
    const QFontInfo face(f.Get<QLabel>(form::kMottoLabel).font());
    if (!face.family().contains(QStringLiteral("Noto Sans CJK"))) {
        GTEST_SKIP() << "Han characters drawn in " << face.family().toStdString();
    }
    const QImage before = QImage(ReferencePath()).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(shown == before);
}

struct CaptionRow {
    const char* what;
    Language language;
    QString title;
    QString cast;
    QString mainTitle;
    QString firstUnit;
    QString journalAction;
};

TEST(AppLanguageTest, WindowOpenedInALanguageShowsItsCaptions) {
    const CaptionRow rows[] = {
        {"繁體中文", Language::Traditional, QStringLiteral("澄溪梅花易數排盤 V3.0"),
         QStringLiteral("占測"), QStringLiteral("本 卦"), QStringLiteral("丈"),
         QStringLiteral("起卦記錄")},
        {"English", Language::English, QStringLiteral("Chengxi Plum Blossom Charts V3.0"),
         QStringLiteral("Cast"), QStringLiteral("Main"), QStringLiteral("zh."),
         QStringLiteral("Journal")},
    };
    for (const CaptionRow& row : rows) {
        SCOPED_TRACE(row.what);
        const SpeakingScope speaking(row.language);
        EXPECT_EQ(CurrentLanguage(), row.language);  // the core's texts follow
        WindowFixture f;
        EXPECT_EQ(f.window->windowTitle(), row.title);
        EXPECT_EQ(f.Get<QPushButton>(form::kCastButton).text(), row.cast);
        EXPECT_EQ(f.Get<QLabel>(form::kMainTitleLabel).text(), row.mainTitle);
        EXPECT_EQ(f.Get<QComboBox>(form::kLengthUnitList).itemText(0), row.firstUnit);
        auto* journal = f.window->findChild<QAction*>(QStringLiteral("起卦记录"));
        ASSERT_NE(journal, nullptr);  // actions keep their Simplified names
        EXPECT_EQ(journal->text(), row.journalAction);
    }
}

// The about window gives the book to the author tradition names, in every language.
TEST(AppLanguageTest, AboutWindowNamesTheBooksTraditionalAuthor) {
    const std::pair<Language, QString> rows[] = {{Language::Simplified, QStringLiteral("邵雍")},
                                                 {Language::Traditional, QStringLiteral("邵雍")},
                                                 {Language::English, QStringLiteral("Shao Yong")}};
    for (const auto& [language, author] : rows) {
        const SpeakingScope speaking(language);
        AboutWindow about;
        const QList<QLabel*> labels = about.findChildren<QLabel*>(QStringLiteral("标签1"));
        ASSERT_FALSE(labels.isEmpty());
        EXPECT_TRUE(labels.front()->text().contains(author)) << labels.front()->text().toStdString();
    }
}

// The unit list shows translated units, but a cast reads the unit as the form writes it:
// "chi" in English is still 尺 to the cast.
TEST(AppLanguageTest, CastByLengthReadsTheUnitWhateverTheLanguageShows) {
    const SpeakingScope speaking(Language::English);
    WindowFixture f;
    f.Click(form::kLengthRadio);
    f.Get<QLineEdit>(form::kFirstLengthEdit).setText(QStringLiteral("3"));
    f.Get<QLineEdit>(form::kSecondLengthEdit).setText(QStringLiteral("5"));
    f.Get<QLineEdit>(form::kReasonEdit).setText(QStringLiteral("question"));
    auto& unit = f.Get<QComboBox>(form::kLengthUnitList);
    unit.setCurrentIndex(1);
    emit unit.activated(1);
    EXPECT_EQ(unit.currentText(), QStringLiteral("chi"));
    EXPECT_EQ(f.Get<QLineEdit>(form::kSubUnitBox).text(), QStringLiteral("cun"));
    f.Click(form::kCastButton);
    ASSERT_TRUE(f.window->LastCast().has_value());
    EXPECT_EQ(f.window->LastCast()->request.unit, "尺");
    EXPECT_TRUE(f.window->LastCast()->charted);
}

SettingsWindow& OpenSettings(WindowFixture& f) {
    f.window->findChild<QAction*>(QStringLiteral("设置…"))->trigger();
    auto* settings = f.window->findChild<SettingsWindow*>(QStringLiteral("设置"));
    EXPECT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    return *settings;
}

void ChooseLanguage(WindowFixture& f, int item) {
    SettingsWindow& settings = OpenSettings(f);
    auto* list = settings.findChild<QComboBox*>(QStringLiteral("语言"));
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(item);
    QTest::mouseClick(settings.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    QApplication::processEvents();
}

// 设置 → 语言: the open main window changes at once, a cast shown included; the choice is kept
// for the next start, the settings window opens again in the new language, and following the
// system again brings back the very pixels the window had.
TEST(AppLanguageTest, LanguageChosenInSettingsAppliesAtOnceAndIsKept) {
    QFile::remove(SettingsPath());
    WindowFixture f;
    f.Click(form::kCurrentTimeButton);
    f.Click(form::kCastButton);
    ASSERT_TRUE(f.window->LastCast().has_value());
    const QImage before = Grab(f);
    const QString name = f.Get<QLabel>(form::kMainNameLabel).text();

    ChooseLanguage(f, 3);  // English
    EXPECT_EQ(AppliedLanguage(), Language::English);
    EXPECT_EQ(LoadSettings().language, Language::English);
    EXPECT_EQ(f.Get<QPushButton>(form::kCastButton).text(), QStringLiteral("Cast"));
    EXPECT_EQ(f.Get<QLabel>(form::kMutualTitleLabel).text(), QStringLiteral("Mutual"));
    EXPECT_EQ(f.Get<QWidget>(form::kChartArea).actions().first()->text(),
              QStringLiteral("Reading"));
    // The names of the cast stay on the chart, shown as the language shows them.
    EXPECT_FALSE(f.Get<QLabel>(form::kMainNameLabel).text().isEmpty());
    EXPECT_NE(f.Get<QLabel>(form::kMainNameLabel).text(), QStringLiteral("Main"));
    SettingsWindow& again = OpenSettings(f);
    EXPECT_EQ(again.windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("语言"))->currentIndex(), 3);
    again.reject();

    ChooseLanguage(f, 0);  // follow the system: LANG is zh_CN in the tests
    EXPECT_EQ(AppliedLanguage(), Language::Simplified);
    EXPECT_EQ(LoadSettings().language, std::nullopt);
    EXPECT_EQ(f.Get<QLabel>(form::kMainNameLabel).text(), name);
    EXPECT_TRUE(Grab(f) == before);
    QFile::remove(SettingsPath());
}

// A window made before the change keeps its texts while it is open, and opens again in the
// new language once it was closed.
TEST(AppLanguageTest, WindowsMadeBeforeAChangeOpenAgainInTheNewLanguage) {
    QFile::remove(SettingsPath());
    WindowFixture f;
    const auto journal = [&f] {
        f.window->findChild<QAction*>(QStringLiteral("起卦记录"))->trigger();
        QWidget* window = f.window->findChild<QWidget*>(QStringLiteral("起卦记录"));
        EXPECT_NE(window, nullptr);
        return window;
    };
    journal()->close();
    ASSERT_TRUE(test::SettleJournal(*f.window));
    ChooseLanguage(f, 2);  // 繁體中文
    EXPECT_EQ(journal()->windowTitle(), QStringLiteral("起卦記錄"));
    ChooseLanguage(f, 0);
    ASSERT_TRUE(test::SettleJournal(*f.window));
    EXPECT_EQ(journal()->windowTitle(), QStringLiteral("起卦記錄"));  // still open: kept
    journal()->close();
    ASSERT_TRUE(test::SettleJournal(*f.window));
    EXPECT_EQ(journal()->windowTitle(), QStringLiteral("起卦记录"));
    QFile::remove(SettingsPath());
}

// In English each panel names its hexagram by the longest of pinyin, familiar name and
// composition that its label holds, never clipped, and the whole name when hovered: all 64.
TEST(AppLanguageTest, EnglishHexagramNamesFitTheirPanels) {
    const SpeakingScope speaking(Language::English);
    WindowFixture f;
    const std::array<QStringView, 5> labels = {form::kMainNameLabel, form::kMutualNameLabel,
                                               form::kChangedNameLabel, form::kOppositeNameLabel,
                                               form::kReversedNameLabel};
    QSet<QString> mains;
    test::CastEachOfTheSixtyFour(f, [&] {
        for (QStringView name : labels) {
            const auto& label = f.Get<QLabel>(name);
            const QString text = label.text();
            EXPECT_LE(label.fontMetrics().horizontalAdvance(text), label.contentsRect().width())
                << text.toStdString();
            EXPECT_FALSE(text.isEmpty());
            if (!label.toolTip().isEmpty()) {
                EXPECT_TRUE(label.toolTip().contains(text)) << label.toolTip().toStdString();
                EXPECT_TRUE(label.toolTip().contains(QStringLiteral(" over "))) << label.toolTip().toStdString();
            }
        }
        mains.insert(f.Get<QLabel>(form::kMainNameLabel).text());
    });
    EXPECT_EQ(mains.size(), 64);
    EXPECT_TRUE(mains.contains(QStringLiteral("Ge · Revolution"))) << QStringList(mains.values()).join(u'|').toStdString();
}

}  // namespace
}  // namespace meihua
