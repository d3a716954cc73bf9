// The window of other ways (其他起卦): opened from the chart's menu or by its key, it casts
// 后天 and lunar dates through the one cast flow, into the chart and the journal, while the
// main form stays as it is drawn.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <vector>

#include "app/forms/form_names.h"
#include "app/widgets/focus_mark.h"
#include "app/forms/forms.h"
#include "app_test_support.h"
#include "cli_run.h"
#include "journal/journal.h"

namespace meihua {
namespace {

using test::WindowFixture;
namespace fs = std::filesystem;

void FreshJournal() {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(JournalPath().string() + suffix);
    }
}

// What the user sees of each control of the main form: where it stands and whether it can be
// used.
struct ControlState {
    QRect geometry;
    bool enabled = false;
    bool visible = false;
    friend bool operator==(const ControlState&, const ControlState&) = default;
};

std::vector<ControlState> FormState(const WindowFixture& f) {
    std::vector<ControlState> states;
    for (const form::Control& c : form::MainWindowForm().controls) {
        const QWidget& w = f.Get<QWidget>(c.name);
        states.push_back({w.geometry(), w.isEnabled(), w.isVisible()});
    }
    return states;
}

QDialog* OpenByKey(WindowFixture& f) {
    QTest::keyClick(f.window.get(), Qt::Key_G, Qt::ControlModifier);
    auto* dialog = f.window->findChild<QDialog*>(QStringLiteral("其他起卦"));
    EXPECT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog != nullptr && dialog->isVisible());
    return dialog;
}

template <typename T>
T& In(QDialog& dialog, const QString& name) {
    T* widget = dialog.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return *widget;
}

void SelectData(QComboBox& list, const QVariant& data) {
    const int index = list.findData(data);
    ASSERT_GE(index, 0);
    list.setCurrentIndex(index);
}

// 老人有忧色: an old man from the south-east at 卯 hour gives 天风姤 changing to 巽为风.
TEST(AppOtherCastTest, HoutianFromTheDialogDrawsTheChartAndKeepsTheCase) {
    FreshJournal();
    WindowFixture f(QDateTime(QDate(2026, 12, 12), QTime(6, 30, 0)));
    f.Get<QLineEdit>(form::kReasonEdit).setText(QStringLiteral("老人何忧"));
    const std::vector<ControlState> before = FormState(f);
    const QSize size = f.window->size();

    // The chart's menu offers the window; the key opens it.
    bool offered = false;
    for (QAction* action : f.Get<QWidget>(form::kChartArea).actions()) {
        offered = offered || action->text() == QStringLiteral("其他起卦…");
    }
    EXPECT_TRUE(offered);
    QDialog* dialog = OpenByKey(f);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    auto& cast = In<QPushButton>(*dialog, QStringLiteral("其他起卦_起卦"));
    EXPECT_FALSE(cast.isEnabled());  // no direction chosen yet
    SelectData(In<QComboBox>(*dialog, QStringLiteral("取象")), QStringLiteral("老人"));
    QTest::mouseClick(&In<QPushButton>(*dialog, QStringLiteral("方位_东南")), Qt::LeftButton);
    EXPECT_TRUE(cast.isEnabled());
    QTest::mouseClick(&cast, Qt::LeftButton);

    EXPECT_EQ(f.Get<QLabel>(form::kMainNameLabel).text(), QStringLiteral("天风姤"));
    EXPECT_EQ(f.Get<QLabel>(form::kChangedNameLabel).text(), QStringLiteral("巽为风"));
    ASSERT_TRUE(f.window->LastCast());
    EXPECT_EQ(f.window->LastCast()->computation.numbers, (CastNumbers{1, 5, 4}));
    EXPECT_EQ(f.questions, 0);  // a reason was given
    ASSERT_TRUE(test::SettleJournal(*f.window));  // the journal stores on its own thread
    const std::vector<JournalCase> kept = Journal(JournalPath()).List();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].method, "houtian");
    EXPECT_EQ(kept[0].mainName, "天风姤");
    EXPECT_EQ(kept[0].reason, "老人何忧");
    EXPECT_NE(kept[0].inputs.find("\"image\":\"老人\",\"direction\":\"东南\""), std::string::npos)
        << kept[0].inputs;

    // The main form is as it was drawn; the window stays open for the next cast.
    EXPECT_EQ(FormState(f), before);
    EXPECT_EQ(f.window->size(), size);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(OpenByKey(f), dialog);  // built once

    // The reason the casts are filed under is shown here, and one edit serves both windows.
    auto& reason = In<QLineEdit>(*dialog, QStringLiteral("其他起卦_缘由"));
    EXPECT_EQ(reason.text(), QStringLiteral("老人何忧"));
    reason.setFocus();
    QTest::keyClicks(&reason, QStringLiteral("?"));
    EXPECT_EQ(f.Get<QLineEdit>(form::kReasonEdit).text(), QStringLiteral("老人何忧?"));
    f.Get<QLineEdit>(form::kReasonEdit).setText(QStringLiteral("北来老人"));
    EXPECT_EQ(reason.text(), QStringLiteral("北来老人"));
    // Its 事类 shows each matter whole.
    auto& matter = In<QComboBox>(*dialog, QStringLiteral("其他起卦_事类"));
    EXPECT_GE(matter.width(), matter.sizeHint().width());

    // By the keyboard: Enter on a direction picks it and casts. An old man from the north
    // (坎 6) over 乾 1: 天水讼.
    auto& north = In<QPushButton>(*dialog, QStringLiteral("方位_北"));
    north.setFocus(Qt::TabFocusReason);
    // The frame marks the button itself, not the row of buttons around it.
    if (const FocusMark* mark = qApp->findChild<FocusMark*>()) {
        EXPECT_EQ(mark->marked(), &north);
    }
    QTest::keyClick(&north, Qt::Key_Return);
    EXPECT_TRUE(north.isChecked());
    EXPECT_EQ(f.Get<QLabel>(form::kMainNameLabel).text(), QStringLiteral("天水讼"));
    ASSERT_TRUE(test::SettleJournal(*f.window));
    EXPECT_EQ(Journal(JournalPath()).List().front().reason, "北来老人");
}

// The book's 观梅 date with only its year's branch, then a date the calendar does not have,
// and the dateless case opened again from the journal.
TEST(AppOtherCastTest, LunarDatesFromTheDialog) {
    FreshJournal();
    WindowFixture f(QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0)));
    f.Get<QLineEdit>(form::kReasonEdit).setText(QStringLiteral("观梅"));
    QDialog* dialog = OpenByKey(f);
    ASSERT_NE(dialog, nullptr);
    In<QTabWidget>(*dialog, QStringLiteral("起卦方法")).setCurrentIndex(1);
    In<QRadioButton>(*dialog, QStringLiteral("只知年支")).setChecked(true);
    SelectData(In<QComboBox>(*dialog, QStringLiteral("年支")), 5);     // 辰
    SelectData(In<QComboBox>(*dialog, QStringLiteral("农历月")), 12);  // 腊月
    SelectData(In<QComboBox>(*dialog, QStringLiteral("农历日")), 17);
    SelectData(In<QComboBox>(*dialog, QStringLiteral("时辰")), 9);  // 申
    auto& cast = In<QPushButton>(*dialog, QStringLiteral("其他起卦_起卦"));
    QTest::mouseClick(&cast, Qt::LeftButton);
    EXPECT_EQ(f.Get<QLabel>(form::kMainNameLabel).text(), QStringLiteral("泽火革"));
    ASSERT_TRUE(f.window->LastCast());
    EXPECT_FALSE(f.window->LastCast()->request.moment);  // no moment: the inputs keep theirs
    EXPECT_EQ(f.Get<QComboBox>(form::kHourList).currentText(), QStringLiteral("10"));

    // 2024 has no leap month: said under the page, and nothing is cast.
    In<QRadioButton>(*dialog, QStringLiteral("有农历年")).setChecked(true);
    In<QSpinBox>(*dialog, QStringLiteral("农历年份")).setValue(2024);
    In<QCheckBox>(*dialog, QStringLiteral("闰月")).setChecked(true);
    EXPECT_TRUE(In<QLabel>(*dialog, QStringLiteral("农历提示"))
                    .text()
                    .contains(QStringLiteral("农历 2024 年没有闰腊月")));
    EXPECT_FALSE(cast.isEnabled());

    // Before 1582 the page names the Julian day the date falls on, and casts it as the
    // command line's lunar cast does; a month whose number then meant another is refused.
    In<QCheckBox>(*dialog, QStringLiteral("闰月")).setChecked(false);
    In<QSpinBox>(*dialog, QStringLiteral("农历年份")).setValue(1016);
    EXPECT_EQ(In<QLabel>(*dialog, QStringLiteral("农历提示")).text(),
              QStringLiteral("即儒略历 1017-01-17"));
    EXPECT_TRUE(cast.isEnabled());
    In<QSpinBox>(*dialog, QStringLiteral("农历年份")).setValue(-103);
    EXPECT_EQ(In<QSpinBox>(*dialog, QStringLiteral("农历年份")).value(), -103);
    EXPECT_TRUE(cast.isEnabled());
    In<QSpinBox>(*dialog, QStringLiteral("农历年份")).setValue(690);
    SelectData(In<QComboBox>(*dialog, QStringLiteral("农历月")), 1);
    EXPECT_TRUE(In<QLabel>(*dialog, QStringLiteral("农历提示"))
                    .text()
                    .contains(QStringLiteral("所指不明")));
    EXPECT_FALSE(cast.isEnabled());
    In<QSpinBox>(*dialog, QStringLiteral("农历年份")).setValue(1016);
    SelectData(In<QComboBox>(*dialog, QStringLiteral("农历月")), 12);
    SelectData(In<QComboBox>(*dialog, QStringLiteral("农历日")), 18);
    QTest::mouseClick(&cast, Qt::LeftButton);
    ASSERT_TRUE(f.window->LastCast());
    ASSERT_TRUE(f.window->LastCast()->request.moment);
    const Outcome cli = ::RunCast({"--json", "lunar", "1016", "12", "18", "申"});
    ASSERT_EQ(cli.status, 0) << cli.err;
    const nlohmann::ordered_json byCli = nlohmann::ordered_json::parse(cli.out);
    EXPECT_EQ(byCli["date"], "1017-01-18");
    const CastNumbers& numbers = f.window->LastCast()->computation.numbers;
    EXPECT_EQ(numbers.upper, byCli["upper"]);
    EXPECT_EQ(numbers.lower, byCli["lower"]);
    EXPECT_EQ(numbers.movingLine, byCli["movingLine"]);
    EXPECT_EQ(f.Get<QLabel>(form::kMainNameLabel).text().toStdString(),
              byCli["hexagrams"]["main"]["name"]);
    SelectData(In<QComboBox>(*dialog, QStringLiteral("农历日")), 17);
    In<QSpinBox>(*dialog, QStringLiteral("农历年份")).setValue(2024);

    // The dateless case, opened from the journal, says which date it was.
    ASSERT_TRUE(test::SettleJournal(*f.window));  // the journal stores on its own thread
    const std::vector<JournalCase> kept = Journal(JournalPath()).List();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].momentUsed, "农历 辰年 腊月十七 申时");
    f.window->OpenCase(kept[1]);
    EXPECT_TRUE(
        f.window->ChartStatus().contains(QStringLiteral("农历 辰年 腊月十七 申时 农历起卦")))
        << f.window->ChartStatus().toStdString();
    EXPECT_EQ(f.Get<QLabel>(form::kMainNameLabel).text(), QStringLiteral("泽火革"));
}

}  // namespace
}  // namespace meihua
