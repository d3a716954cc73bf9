#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <array>

#include "app/forms/form_names.h"
#include "app/widgets/cn_calendar.h"
#include "app/windows/about_window.h"
#include "app_test_support.h"

namespace meihua {
namespace {

using test::ModalWatcher;
using test::WindowFixture;

constexpr std::array<QStringView, 10> kMethodInputs = {
    form::kDateBox,          form::kHourList,       form::kMinuteList,      form::kSecondList,
    form::kCountEdit,        form::kCharactersEdit, form::kFirstLengthEdit, form::kLengthUnitList,
    form::kSecondLengthEdit, form::kSubUnitBox};

std::string Enabled(const WindowFixture& f) {
    std::string states;
    for (QStringView name : kMethodInputs) {
        states += f.Get<QWidget>(name).isEnabled() ? 'E' : 'D';
    }
    return states;
}

TEST(AppMainWindowTest, EachMethodRadioEnablesOnlyItsOwnInputs) {
    // Columns in the order of kMethodInputs: date, hour, minute, second, count, characters,
    // first length, its unit list, second length, its sub-unit.
    struct Row {
        QStringView radio;
        const char* states;
    };
    WindowFixture f;
    for (const Row& row :
         {Row{form::kCountRadio, "DDDDEDDDDD"}, Row{form::kCharactersRadio, "DDDDDEDDDD"},
          Row{form::kLengthRadio, "DDDDDDEEEE"}, Row{form::kTimeRadio, "EEEEDDDDDD"},
          Row{form::kLengthRadio, "DDDDDDEEEE"},
          Row{form::kLengthRadio, "DDDDDDEEEE"}}) {  // clicked again: no change
        SCOPED_TRACE(row.radio.toString().toStdString());
        f.Click(row.radio);
        EXPECT_TRUE(f.Get<QRadioButton>(row.radio).isChecked());
        EXPECT_EQ(Enabled(f), row.states);
        for (QStringView always :
             {form::kReasonEdit, form::kCastButton, form::kCurrentTimeButton, form::kAboutButton}) {
            EXPECT_TRUE(f.Get<QWidget>(always).isEnabled());
        }
    }
}

TEST(AppMainWindowTest, SwitchingMethodsKeepsWhatTheInputsHold) {
    WindowFixture f;
    f.Click(form::kCountRadio);
    QTest::keyClicks(&f.Get<QLineEdit>(form::kCountEdit), "17");
    f.Click(form::kLengthRadio);
    EXPECT_EQ(f.Get<QLineEdit>(form::kCountEdit).text(), QStringLiteral("17"));
    EXPECT_EQ(f.Get<QComboBox>(form::kHourList).currentText(), QStringLiteral("09"));
    f.Click(form::kCountRadio);
    EXPECT_EQ(f.Get<QLineEdit>(form::kCountEdit).text(), QStringLiteral("17"));
}

// The user picks each unit from the opened list; the box beside the second length shows the
// next smaller unit.
TEST(AppMainWindowTest, PickingAUnitShowsTheNextSmallerUnit) {
    WindowFixture f;
    f.Click(form::kLengthRadio);
    auto& units = f.Get<QComboBox>(form::kLengthUnitList);
    auto& subUnit = f.Get<QLineEdit>(form::kSubUnitBox);
    const std::array<QString, 5> expected = {"尺", "寸", "分米", "厘米", "毫米"};
    for (int i : {2, 4, 1, 3, 0}) {
        units.showPopup();
        QAbstractItemView* list = units.view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QRect item = list->visualRect(list->model()->index(i, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        EXPECT_EQ(units.currentIndex(), i);
        EXPECT_EQ(subUnit.text(), expected[i]) << i;
    }
    // A selection the program makes raises no event.
    units.setCurrentIndex(2);
    EXPECT_EQ(subUnit.text(), QStringLiteral("尺"));
    // The opened list is a list at least 160 pixels high where it has the items for it.
    auto& hours = f.Get<QComboBox>(form::kHourList);
    hours.showPopup();
    EXPECT_GE(hours.view()->window()->height(), 160);
    hours.hidePopup();
}

TEST(AppMainWindowTest, CurrentTimeButtonFillsTheDisabledTimeInputsInCountMode) {
    WindowFixture f(QDateTime(QDate(2024, 2, 10), QTime(0, 0, 0)));
    f.Click(form::kCountRadio);
    auto& date = f.Get<CnCalendar>(form::kDateBox);
    ASSERT_TRUE(date.SetDate({2000, 1, 1}));
    f.clock = QDateTime(QDate(2023, 6, 21), QTime(13, 45, 30));
    f.Click(form::kCurrentTimeButton);
    EXPECT_EQ(date.Date(), (GregorianDate{2023, 6, 21}));
    EXPECT_EQ(f.Get<QComboBox>(form::kHourList).currentText(), QStringLiteral("13"));
    EXPECT_EQ(f.Get<QComboBox>(form::kMinuteList).currentText(), QStringLiteral("45"));
    EXPECT_EQ(f.Get<QComboBox>(form::kSecondList).currentText(), QStringLiteral("30"));
    EXPECT_EQ(Enabled(f), "DDDDEDDDDD");
    EXPECT_TRUE(f.Get<QRadioButton>(form::kCountRadio).isChecked());

    // A clock date the calendar does not cover leaves the date box as it is; the time lists
    // still follow the clock.
    f.clock = QDateTime(QDate(2101, 1, 1), QTime(8, 1, 2));
    f.Click(form::kCurrentTimeButton);
    EXPECT_EQ(date.Date(), (GregorianDate{2023, 6, 21}));
    EXPECT_EQ(f.Get<QComboBox>(form::kHourList).currentText(), QStringLiteral("08"));
}

TEST(AppMainWindowTest, DigitEditBoxesDropTypedLettersButNotPastedText) {
    WindowFixture f;
    f.Click(form::kCountRadio);
    auto& count = f.Get<QLineEdit>(form::kCountEdit);
    QTest::keyClicks(&count, "12a-3");
    EXPECT_EQ(count.text(), QStringLiteral("12-3"));
    QTest::keyClick(&count, Qt::Key_Backspace);
    EXPECT_EQ(count.text(), QStringLiteral("12-"));

    // Pasting is not filtered.
    count.clear();
    QApplication::clipboard()->setText(QStringLiteral("三个7"));
    QTest::keyClick(&count, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(count.text(), QStringLiteral("三个7"));

    f.Click(form::kLengthRadio);
    auto& second = f.Get<QLineEdit>(form::kSecondLengthEdit);
    QTest::keyClicks(&second, "35");
    EXPECT_EQ(second.text(), QStringLiteral("3"));
    auto& first = f.Get<QLineEdit>(form::kFirstLengthEdit);
    QTest::keyClicks(&first, "x1.5 ");
    EXPECT_EQ(first.text(), QStringLiteral("15"));

    // The sub-unit box takes no typing even when enabled; the reason box takes anything.
    auto& subUnit = f.Get<QLineEdit>(form::kSubUnitBox);
    ASSERT_TRUE(subUnit.isEnabled());
    QTest::keyClicks(&subUnit, "9x");
    EXPECT_EQ(subUnit.text(), QStringLiteral("尺"));
    auto& reason = f.Get<QLineEdit>(form::kReasonEdit);
    QTest::keyClicks(&reason, "ab 12-");
    EXPECT_EQ(reason.text(), QStringLiteral("ab 12-"));
}

// Esc closes the main window, wherever the focus is.
TEST(AppMainWindowTest, EscClosesTheMainWindowFromAnyControl) {
    for (QStringView focus : {form::kCastButton, form::kReasonEdit, form::kHourList, form::kDateBox,
                              form::kTimeRadio, form::kAboutButton}) {
        SCOPED_TRACE(focus.toString().toStdString());
        WindowFixture f;
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
        f.Get<QWidget>(focus).setFocus();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_FALSE(f.window->isVisible());
        EXPECT_EQ(f.window->result(), QDialog::Rejected);
    }
}

// Enter casts from the reason box and on 占测 (app_access_test.cpp); elsewhere it presses
// nothing.
TEST(AppMainWindowTest, EnterElsewhereThanTheReasonAndCastPressesNoButtonAndMovesNoFocus) {
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    ModalWatcher watcher([](QDialog&) {});
    for (QStringView focus :
         {form::kAboutButton, form::kCurrentTimeButton, form::kHourList, form::kTimeRadio}) {
        SCOPED_TRACE(focus.toString().toStdString());
        f.clock = QDateTime(QDate(2024, 2, 10), QTime(18, 30, 0));
        f.Get<QWidget>(focus).setFocus();
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused, Qt::Key_Return);
        QTest::keyClick(focused, Qt::Key_Enter);
        QTest::qWait(20);
        EXPECT_EQ(QApplication::focusWidget(), focused);
        EXPECT_TRUE(f.window->isVisible());
        EXPECT_EQ(f.Get<QComboBox>(form::kHourList).currentText(), QStringLiteral("09"));
        EXPECT_FALSE(f.window->LastCast().has_value());
    }
    EXPECT_EQ(watcher.opened(), 0);
}

TEST(AppMainWindowTest, AboutWindowIsModalAndClosesByOkEscOrCloseBox) {
    WindowFixture f;
    using Close = std::function<void(QDialog&)>;
    const std::array<std::pair<const char*, Close>, 3> ways = {{
        {"确定",
         [](QDialog& about) {
             auto* ok = about.findChild<QPushButton*>(form::kAboutOkButton.toString());
             ASSERT_NE(ok, nullptr);
             EXPECT_EQ(ok->text(), QStringLiteral("确定"));
             QTest::mouseClick(ok, Qt::LeftButton);
         }},
        {"Esc", [](QDialog& about) { QTest::keyClick(&about, Qt::Key_Escape); }},
        {"close box", [](QDialog& about) { about.close(); }},
    }};
    QPointer<QDialog> previous;
    for (const auto& [what, close] : ways) {
        SCOPED_TRACE(what);
        bool closedByItself = false;
        ModalWatcher watcher([&, close = close](QDialog& about) {
            EXPECT_EQ(about.windowTitle(), QStringLiteral("关于"));
            EXPECT_EQ(previous, nullptr);  // the last one was destroyed; this one is new
            previous = &about;
            auto* text = about.findChild<QLabel*>(form::kAboutText.toString());
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(text->text().startsWith(QStringLiteral("    《梅花易数》")));
            EXPECT_TRUE(text->text().endsWith(QStringLiteral("取卦方式多种多样。")));
            // The main window takes no input meanwhile.
            f.Click(form::kCountRadio);
            EXPECT_FALSE(f.Get<QRadioButton>(form::kCountRadio).isChecked());
            close(about);
            closedByItself = !about.isVisible();
        });
        f.Click(form::kAboutButton);
        EXPECT_EQ(watcher.opened(), 1);
        EXPECT_TRUE(closedByItself);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // Back in the main window, clicks work again.
    f.Click(form::kCountRadio);
    EXPECT_TRUE(f.Get<QRadioButton>(form::kCountRadio).isChecked());
}

TEST(AppMainWindowTest, TheChartAreaOffersItsCommandsByMenuAndKey) {
    WindowFixture f;
    QWidget& area = f.Get<QWidget>(form::kChartArea);
    EXPECT_EQ(area.contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_FALSE(area.toolTip().isEmpty());
    QStringList menu;
    for (const QAction* action : area.actions()) {
        menu << action->text() + " " + action->shortcut().toString(QKeySequence::PortableText);
    }
    EXPECT_EQ(menu, QStringList({"卦象详解 Ctrl+I", "复制报告 Ctrl+C", "保存卦图… Ctrl+S",
                                 "起卦记录 Ctrl+H", "设置… Ctrl+,", "其他起卦… Ctrl+G",
                                 "打印… Ctrl+P", "导出 PDF… Ctrl+E", "打开卦例链接… Ctrl+L",
                                 "卦例链接地址… Ctrl+Shift+L", "校正字数… "}));
}

TEST(AppMainWindowTest, QtsOwnTextsAreChinese) {
    WindowFixture f;
    auto* edit = f.Get<CnCalendar>(form::kDateBox).findChild<QDateEdit*>();
    ASSERT_NE(edit, nullptr);
    QCalendarWidget* popup = edit->calendarWidget();
    ASSERT_NE(popup, nullptr);
    popup->setCurrentPage(2024, 2);
    auto* month = popup->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("二月"));
    EXPECT_EQ(QApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("是(&Y)"));
}

}  // namespace
}  // namespace meihua
