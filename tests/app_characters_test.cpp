// Casting by characters in the main window: typed through the input method, cast by click or
// key, the questions the rule cannot settle, the messages for texts it cannot cast, and the
// correction of a count.
#include <QAction>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include "app/forms/form_names.h"
#include "app/windows/report_window.h"
#include "app_test_support.h"
#include "journal/journal.h"

namespace meihua {
namespace {

using test::ModalWatcher;
using test::WindowFixture;

// Chinese text arrives as an input method's committed text, as it does from a real one.
void TypeChinese(QWidget& edit, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(&edit, &event);
}

void EnterCharacters(WindowFixture& f, const QString& text, const QString& reason) {
    f.Click(form::kCharactersRadio);
    f.Click(form::kCharactersEdit);
    f.Get<QLineEdit>(form::kCharactersEdit).clear();
    TypeChinese(f.Get<QLineEdit>(form::kCharactersEdit), text);
    f.Click(form::kReasonEdit);
    f.Get<QLineEdit>(form::kReasonEdit).clear();
    TypeChinese(f.Get<QLineEdit>(form::kReasonEdit), reason);
}

QString MainAndChanged(const WindowFixture& f) {
    return f.Get<QLabel>(form::kMainNameLabel).text() + u' ' +
           f.Get<QLabel>(form::kChangedNameLabel).text();
}

QAction* ChartAction(WindowFixture& f, const QString& text) {
    for (QAction* action : f.Get<QWidget>(form::kChartArea).actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// The two cases of the classical rules: six characters by tones, one character split into
// its left and right parts. One is cast by a click on 占测, the other by the space key on it.
TEST(AppCharactersTest, KnownCasesByClickAndByKey) {
    WindowFixture f;
    EXPECT_TRUE(f.Get<QWidget>(form::kCharactersRadio).isEnabled());
    EnterCharacters(f, QStringLiteral("今日动静如何"), QStringLiteral("今日如何"));
    EXPECT_TRUE(f.Get<QLineEdit>(form::kCharactersEdit).isEnabled());
    EXPECT_FALSE(f.Get<QWidget>(form::kCountEdit).isEnabled());
    f.Click(form::kCastButton);
    EXPECT_EQ(MainAndChanged(f), QStringLiteral("地风升 地天泰"));
    ASSERT_TRUE(f.window->LastCast().has_value());
    EXPECT_EQ(f.window->LastCast()->computation.numbers.movingLine, 1);
    ASSERT_TRUE(f.window->LastCast()->characters.has_value());
    EXPECT_EQ(f.window->LastCast()->characters->characters.size(), 6u);

    EnterCharacters(f, QStringLiteral("對"), QStringLiteral("一字"));
    auto& cast = f.Get<QPushButton>(form::kCastButton);
    cast.setFocus();
    QTest::keyClick(&cast, Qt::Key_Space);
    EXPECT_EQ(MainAndChanged(f), QStringLiteral("离为火 火天大有"));
    EXPECT_EQ(f.window->LastCast()->computation.numbers.movingLine, 2);
    EXPECT_EQ(f.questions, 0);
}

// Where the rule cannot decide, one dialog asks; its answer decides the chart, and cancelling
// it leaves the chart that was drawn.
TEST(AppCharactersTest, TheQuestionDialogsAnswerDecidesTheChart) {
    struct Row {
        const char* what;
        QString text;
        std::function<void(QDialog&)> answer;
        QString expected;
    };
    const auto chooseForm = [](int index) {
        return [index](QDialog& d) {
            QComboBox* forms = d.findChild<QComboBox*>(QStringLiteral("繁体_0"));
            ASSERT_NE(forms, nullptr);
            ASSERT_EQ(forms->count(), 2);  // 發 and 髮
            forms->setCurrentIndex(index);
            d.accept();
        };
    };
    const Row rows[] = {
        {"发 counted as 發, 12 strokes", QStringLiteral("发财"), chooseForm(0),
         QStringLiteral("雷泽归妹 地泽临")},
        {"发 counted as 髮, 15 strokes", QStringLiteral("发财"), chooseForm(1),
         QStringLiteral("山泽损 山水蒙")},
        {"今: its split is not known, the user gives 2 and 2", QStringLiteral("今"),
         [](QDialog& d) {
             QSpinBox* left = d.findChild<QSpinBox*>(QStringLiteral("左部笔画"));
             QSpinBox* right = d.findChild<QSpinBox*>(QStringLiteral("右部笔画"));
             ASSERT_NE(left, nullptr);
             ASSERT_NE(right, nullptr);
             left->setValue(2);
             right->setValue(2);
             d.accept();
         },
         QStringLiteral("兑为泽 水泽节")},
        {"cancelled: the chart before stays", QStringLiteral("发财"),
         [](QDialog& d) { d.reject(); }, QStringLiteral("兑为泽 水泽节")},
    };
    WindowFixture f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EnterCharacters(f, row.text, QStringLiteral("问"));
        ModalWatcher watcher(row.answer);
        f.Click(form::kCastButton);
        EXPECT_EQ(watcher.opened(), 1);
        EXPECT_EQ(MainAndChanged(f), row.expected);
    }
}

TEST(AppCharactersTest, TextsTheRuleCannotCastSayWhyAndKeepTheChart) {
    struct Row {
        QString text;
        QString message;
    };
    const Row rows[] = {
        {QStringLiteral("abc 123，！"), QStringLiteral("没有汉字")},
        {QString(101, QChar(u'天')), QStringLiteral("输入了 101 个汉字")},
    };
    WindowFixture f;
    EnterCharacters(f, QStringLiteral("對"), QStringLiteral("问"));
    f.Click(form::kCastButton);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message.toStdString());
        EnterCharacters(f, row.text, QStringLiteral("问"));
        QString shown;
        ModalWatcher watcher([&](QDialog& d) {
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                shown = box->text();
            }
        });
        f.Click(form::kCastButton);
        EXPECT_EQ(watcher.opened(), 1);
        EXPECT_TRUE(shown.contains(row.message)) << shown.toStdString();
        EXPECT_EQ(MainAndChanged(f), QStringLiteral("离为火 火天大有"));
    }
}

// 對 split 11 | 3 gives 离为火; corrected to 12 | 3 it gives 雷火丰 with line 3 moving.
TEST(AppCharactersTest, ACorrectedCountCastsAgain) {
    WindowFixture f;
    QAction* correct = ChartAction(f, QStringLiteral("校正字数…"));
    ASSERT_NE(correct, nullptr);
    EXPECT_FALSE(correct->isEnabled());  // nothing cast by characters yet

    EnterCharacters(f, QStringLiteral("對"), QStringLiteral("问"));
    f.Click(form::kCastButton);
    ASSERT_TRUE(correct->isEnabled());
    ModalWatcher watcher([](QDialog& d) {
        QSpinBox* left = d.findChild<QSpinBox*>(QStringLiteral("左部笔画"));
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->value(), 11);
        left->setValue(12);
        d.accept();
    });
    correct->trigger();
    EXPECT_EQ(watcher.opened(), 1);
    EXPECT_EQ(MainAndChanged(f), QStringLiteral("雷火丰 震为雷"));
    ASSERT_TRUE(f.window->LastCast()->characters->split.has_value());
    EXPECT_EQ(f.window->LastCast()->characters->split->left, 12);

    // A cast of another method has no counts to correct.
    f.Click(form::kCountRadio);
    QTest::keyClicks(&f.Get<QLineEdit>(form::kCountEdit), "7");
    f.Click(form::kCastButton);
    EXPECT_FALSE(correct->isEnabled());
}

// 发 has two traditional forms; the split of the one character is asked in the same dialog.
// Choosing 髮 (15 strokes) brings its own split, so the cast moves line 3, not the line 6 of
// 發's 12; a correction afterwards is named in the report and kept in the journal, and the
// report names what was left out of the text.
TEST(AppCharactersTest, TheSplitFollowsTheFormChosenAndACorrectionIsNamed) {
    WindowFixture f;
    EnterCharacters(f, QStringLiteral("发，"), QStringLiteral("问"));
    int shownStrokes = 0;
    {
        ModalWatcher watcher([&](QDialog& d) {
            auto* forms = d.findChild<QComboBox*>(QStringLiteral("繁体_0"));
            auto* left = d.findChild<QSpinBox*>(QStringLiteral("左部笔画"));
            auto* right = d.findChild<QSpinBox*>(QStringLiteral("右部笔画"));
            auto* question = d.findChild<QLabel*>(QStringLiteral("拆字说明"));
            ASSERT_TRUE(forms && left && right && question);
            EXPECT_TRUE(question->text().contains(QStringLiteral("「發」（共 12 画）")));
            EXPECT_EQ(left->value() + right->value(), 12);
            forms->setCurrentIndex(forms->findData(QStringLiteral("髮")));
            EXPECT_TRUE(question->text().contains(QStringLiteral("「髮」（共 15 画）")))
                << question->text().toStdString();
            shownStrokes = left->value() + right->value();
            d.accept();
        });
        f.Click(form::kCastButton);
        EXPECT_EQ(watcher.opened(), 1);
    }
    EXPECT_EQ(shownStrokes, 15);
    ASSERT_TRUE(f.window->LastCast().has_value());
    EXPECT_EQ(f.window->LastCast()->computation.numbers.movingLine, 3);
    EXPECT_EQ(f.window->LastCast()->characters->characters[0].form, "髮");
    EXPECT_TRUE(ReportText(f.window->LastCast()).contains(QStringLiteral("略去 ，")));

    // 校正字数 shows the counts cast; one more stroke on the left is named as a correction.
    QAction* correct = ChartAction(f, QStringLiteral("校正字数…"));
    ASSERT_NE(correct, nullptr);
    int left = 0;
    ModalWatcher corrections([&left](QDialog& d) {
        auto* box = d.findChild<QSpinBox*>(QStringLiteral("左部笔画"));
        ASSERT_NE(box, nullptr);
        left = box->value();
        box->setValue(left + 1);
        d.accept();
    });
    correct->trigger();
    EXPECT_EQ(corrections.opened(), 1);
    const QString report = ReportText(f.window->LastCast());
    const QString named =
        QStringLiteral("校正字数 拆字 左%1 右%2→左%3 右%2").arg(left).arg(15 - left).arg(left + 1);
    EXPECT_TRUE(report.contains(named)) << report.toStdString();
    EXPECT_EQ(f.window->LastCast()->computation.numbers.movingLine, 4);  // 16 strokes
    ASSERT_TRUE(test::SettleJournal(*f.window));  // the journal stores on its own thread
    const std::vector<JournalCase> kept = Journal(JournalPath()).List();
    ASSERT_FALSE(kept.empty());
    EXPECT_NE(kept.front().inputs.find("\"revisions\""), std::string::npos) << kept.front().inputs;
}

}  // namespace
}  // namespace meihua
