// Every window and dialog, walked as a screen reader walks them (names, descriptions, values,
// and the items of lists, tables and combo boxes), in the language shown: not one Chinese
// character in English, and in Traditional Chinese every text as OpenCC's s2twp writes it but
// for the words listed with why.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "app/forms/form_names.h"
#include "app/widgets/cn_calendar.h"
#include "app/window_language.h"
#include "app_test_support.h"
#include "i18n/catalogue.h"
#include "language_check.h"

namespace meihua {
namespace {

using test::ModalWatcher;
using test::WindowFixture;

// Speaks `language` while it lives, then Simplified Chinese again, as the other tests expect.
class Speaking {
public:
    explicit Speaking(Language language) { ApplyLanguage(language); }
    ~Speaking() {
        ApplyLanguage(Language::Simplified);
        QApplication::processEvents();
    }
    Speaking(const Speaking&) = delete;
    Speaking& operator=(const Speaking&) = delete;
};

// What a screen reader can read in `window`, each text once, as "where: text": the name,
// description, value and help of every node of its accessibility tree, and every item of its
// combo boxes, closed ones too. Where is the object's name, which stays Simplified.
QStringList Readable(QWidget& window) {
    QStringList found;
    QSet<QString> seen;
    const auto add = [&](const QString& where, const QString& text) {
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const QString entry = where + QStringLiteral(":\t") + line.trimmed();
            if (!line.trimmed().isEmpty() && !seen.contains(entry)) {
                seen.insert(entry);
                found << entry;
            }
        }
    };
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node,
                                                              int depth) {
        if (node == nullptr || depth > 64) {
            return;
        }
        QObject* object = node->object();
        const QString where = object != nullptr && !object->objectName().isEmpty()
                                  ? object->objectName()
                                  : QString::number(node->role(), 16);
        for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description,
                                             QAccessible::Value, QAccessible::Help}) {
            add(where, node->text(kind));
        }
        for (int i = 0; i < node->childCount(); ++i) {
            walk(node->child(i), depth + 1);
        }
    };
    walk(QAccessible::queryAccessibleInterface(&window), 0);
    for (QComboBox* box : window.findChildren<QComboBox*>()) {
        for (int i = 0; i < box->count(); ++i) {
            add(box->objectName(), box->itemText(i));
        }
    }
    return found;
}

QAction* ChartAction(const WindowFixture& f, const QString& text) {
    for (QAction* action : f.Get<QWidget>(form::kChartArea).actions()) {
        if (action->text() == text || action->objectName() == text) {
            return action;
        }
    }
    return nullptr;
}

// Every window a user can open, in the language `speaking` set, with what each holds after a
// cast: the main window, the report, the journal, the settings, the other casts, and the
// modal ones (a characters cast's question, its correction, the print preview).
QStringList EveryWindowsTexts() {
    // A journal of its own, which holds only this walk's cast.
    const QTemporaryDir home;
    const QByteArray journalBefore = qgetenv("MEIHUA_JOURNAL");
    qputenv("MEIHUA_JOURNAL", (home.path() + QStringLiteral("/journal.sqlite3")).toUtf8());
    const std::unique_ptr<void, std::function<void(void*)>> restore(
        reinterpret_cast<void*>(1), [&](void*) {
            if (journalBefore.isNull()) {
                qunsetenv("MEIHUA_JOURNAL");
            } else {
                qputenv("MEIHUA_JOURNAL", journalBefore);
            }
        });
    QStringList texts;
    WindowFixture f;
    texts << Readable(*f.window);
    for (QStringView radio : {form::kCountRadio, form::kCharactersRadio, form::kLengthRadio}) {
        f.Click(radio);
        texts << Readable(*f.window);
    }
    f.Click(form::kTimeRadio);
    EXPECT_TRUE(f.Get<CnCalendar>(form::kDateBox).SetDate({2025, 1, 16}));
    f.Get<QComboBox>(form::kHourList).setCurrentIndex(15);
    f.Get<QComboBox>(form::kMinuteList).setCurrentIndex(2);  // by the edge of an hour: a warning
    f.Get<QLineEdit>(form::kReasonEdit).setText(QStringLiteral("plum"));
    f.Click(form::kCastButton);
    EXPECT_TRUE(f.window->LastCast().has_value());
    EXPECT_TRUE(test::SettleJournal(*f.window));
    texts << Readable(*f.window);
    for (const char* command : {"卦象详解", "起卦记录", "设置…", "其他起卦…"}) {
        QAction* action = ChartAction(f, QString::fromUtf8(command));
        EXPECT_NE(action, nullptr) << command;
        if (action == nullptr) continue;
        action->trigger();
        test::SettleJournal(*f.window);
        QString name = QString::fromUtf8(command);
        name.remove(QStringLiteral("…"));
        QWidget* opened = f.window->findChild<QWidget*>(name);
        EXPECT_NE(opened, nullptr) << command;
        if (opened == nullptr) continue;
        texts << Readable(*opened);
        opened->close();
    }
    ModalWatcher watcher([&](QDialog& dialog) { texts << Readable(dialog); });
    f.Click(form::kCharactersRadio);
    f.Get<QLineEdit>(form::kCharactersEdit).setText(QStringLiteral("梅花"));
    f.Click(form::kCastButton);
    if (QAction* correct = ChartAction(f, QStringLiteral("校正字数…"))) correct->trigger();
    if (QAction* print = ChartAction(f, QStringLiteral("打印…"))) print->trigger();
    return texts;
}

bool HasHan(const QString& text) { return !FirstHan(text.toStdString()).empty(); }

TEST(AppSurfaceTest, EveryWindowReadsInEnglish) {
    const Speaking speaking(Language::English);
    QStringList leaks;
    const QStringList texts = EveryWindowsTexts();
    // The walk reached the report, the journal's list and the settings.
    for (const char* reached : {"Month command", "Revolution", "Settings"}) {
        EXPECT_TRUE(texts.filter(QString::fromUtf8(reached)).size() > 0) << reached;
    }
    for (const QString& text : texts) {
        QString shown = text.section(QLatin1Char('\t'), 1);
        // What the user typed for the characters cast is theirs; each language is named in
        // its own script in the list of languages; and the labels a Zhouyi the user imports
        // marks its lines with are written as the file writes them.
        for (const char* own : {"梅花", "梅", "花", "简体中文", "繁體中文", "初九", "上六"}) {
            shown.remove(QString::fromUtf8(own));
        }
        if (HasHan(shown)) leaks << text;
    }
    EXPECT_TRUE(leaks.isEmpty()) << leaks.join(QLatin1Char('\n')).toStdString();
}

// `text` with each of `words` blanked out.
QString Without(QString text, const std::initializer_list<const char*>& words) {
    for (const char* word : words) {
        text.replace(QString::fromUtf8(word), QStringLiteral(" "));
    }
    return text;
}

TEST(AppSurfaceTest, EveryWindowReadsInTraditionalCharacters) {
    QStringList texts;
    {
        const Speaking speaking(Language::Traditional);
        texts = EveryWindowsTexts();
    }
    for (const char* reached : {"澤火革", "起卦記錄", "月令"}) {
        EXPECT_TRUE(texts.filter(QString::fromUtf8(reached)).size() > 0) << reached;
    }
    QString joined;
    for (const QString& text : texts) {
        // What the user typed is theirs, and 简体中文 names itself in its own script.
        joined += Without(text.section(QLatin1Char('\t'), 1), {"梅花", "简体中文"}) + "\n";
    }
    const std::optional<std::string> converted = S2twp(joined.toStdString());
    if (!converted) {
        GTEST_SKIP() << "opencc is not installed";
    }
    const QStringList lines = joined.split(QLatin1Char('\n'));
    const QStringList convertedLines = QString::fromStdString(*converted).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), convertedLines.size());
    // Where our words rightly differ from s2twp's, each pair ours and s2twp's: 咸 names hexagram
    // 31 (s2twp reads 鹹, salty); 丑 is the branch (醜, ugly); 凶 is the book's word (兇 in some
    // compounds); 占 is to divine (佔); 進程 is a matter's course (程序, a computer's process);
    // 克 the phases' overcoming (剋).
    const std::initializer_list<const char*> excepted = {"咸", "鹹", "丑", "醜", "凶", "兇", "占",
                                                         "佔", "進程", "程序", "克", "剋"};
    QStringList differ;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (Without(lines[i], excepted) != Without(convertedLines[i], excepted)) {
            differ << lines[i] + QStringLiteral("\n  s2twp: ") + convertedLines[i];
        }
    }
    EXPECT_TRUE(differ.isEmpty()) << differ.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace meihua
