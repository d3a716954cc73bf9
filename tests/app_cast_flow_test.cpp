// The window and the command line cast through one flow: the same requests give the same kept
// cases and, opened again in either, the same outcome and report. And the moment of a cast
// made for "now" is the moment 占测 is pressed.

#include <gtest/gtest.h>

#include <QClipboard>

#include <QAction>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/forms/form_names.h"
#include "app/settings.h"
#include "app/widgets/cn_calendar.h"
#include "app/widgets/draw_panel_widget.h"
#include "app/windows/report_window.h"
#include "app_test_support.h"
#include "words/cast_report.h"
#include "cli_run.h"
#include "engine/hexagram_name.h"
#include "journal/cast_case.h"
#include "journal/journal.h"
#include "journal/journal_json.h"
#include "zone_scope.h"

namespace meihua {
namespace {

using test::WindowFixture;
namespace fs = std::filesystem;

using test::ZoneScope;

fs::path FreshJournal() {
    const fs::path file = JournalPath();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(file.string() + suffix);
    }
    return file;
}

// The kept cases, newest first, as meihua-cast lists them. (Read by another process: the
// window's own connection is the only one this process holds, as in use.)
std::vector<JournalCase> KeptCases(WindowFixture& f) {
    EXPECT_TRUE(test::SettleJournal(*f.window));
    const Outcome listed =
        ::RunCast({"--json", "--journal", JournalPath().string(), "journal", "list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    std::vector<JournalCase> cases;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        cases.push_back(CaseFromJson(nlohmann::ordered_json::parse(line), JournalNow()));
    }
    return cases;
}

void SetMoment(WindowFixture& f, GregorianDate date, int hour, int minute, int second) {
    ASSERT_TRUE(f.Get<CnCalendar>(form::kDateBox).SetDate(date));
    f.Get<QComboBox>(form::kHourList).setCurrentIndex(hour);
    f.Get<QComboBox>(form::kMinuteList).setCurrentIndex(minute);
    f.Get<QComboBox>(form::kSecondList).setCurrentIndex(second);
}

void Type(WindowFixture& f, QStringView edit, const QString& text) {
    f.Get<QLineEdit>(edit).clear();
    f.Get<QLineEdit>(edit).insert(text);
}

QString Moment(const WindowFixture& f) {
    return f.Get<QComboBox>(form::kHourList).currentText() + u':' +
           f.Get<QComboBox>(form::kMinuteList).currentText() + u':' +
           f.Get<QComboBox>(form::kSecondList).currentText();
}

TEST(AppCastFlowTest, ACastForNowIsMadeAtTheMomentOfThePressAndATimeSetIsKept) {
    FreshJournal();
    WindowFixture f(QDateTime(QDate(2026, 12, 11), QTime(10, 59, 50)));
    f.Click(form::kCountRadio);
    Type(f, form::kCountEdit, QStringLiteral("16"));
    Type(f, form::kReasonEdit, QStringLiteral("问物"));
    f.clock = QDateTime(QDate(2026, 12, 11), QTime(11, 0, 10));
    f.Click(form::kCastButton);

    ASSERT_TRUE(f.window->LastCast());
    EXPECT_EQ(f.window->LastCast()->computation.hourNumber, 7);  // 午, not the 巳 of start-up
    EXPECT_EQ(Moment(f), QStringLiteral("11:00:10"));            // the inputs show it
    EXPECT_TRUE(ReportText(f.window->LastCast()).contains(QStringLiteral("11:00:10")));
    ASSERT_EQ(KeptCases(f).size(), 1u);
    EXPECT_EQ(KeptCases(f)[0].momentUsed, "2026-12-11 11:00:10");

    // A time the user sets is the one cast, however the clock moves on.
    f.Get<QComboBox>(form::kHourList).setCurrentIndex(6);
    f.clock = QDateTime(QDate(2026, 12, 11), QTime(11, 5, 0));
    f.Click(form::kCastButton);
    EXPECT_EQ(f.window->LastCast()->computation.hourNumber, 4);  // 卯
    EXPECT_EQ(Moment(f), QStringLiteral("06:00:10"));
    EXPECT_EQ(KeptCases(f)[0].momentUsed, "2026-12-11 06:00:10");

    // 当前时间 gives the clock back its say.
    f.Click(form::kCurrentTimeButton);
    f.clock = QDateTime(QDate(2026, 12, 11), QTime(13, 20, 0));
    f.Click(form::kCastButton);
    EXPECT_EQ(f.window->LastCast()->computation.hourNumber, 8);  // 未
    EXPECT_EQ(Moment(f), QStringLiteral("13:20:00"));
}

TEST(AppCastFlowTest, WithQianKunMutualTheMutualPanelShowsTheMutualJudged) {
    FreshJournal();
    AppSettings settings;
    settings.qianKunMutual = true;
    ASSERT_TRUE(SaveSettings(settings));
    WindowFixture f;
    // Lengths 1 and 9: 乾为天 with the fourth line moving, which changes to 风天小畜.
    f.Click(form::kLengthRadio);
    Type(f, form::kFirstLengthEdit, QStringLiteral("1"));
    Type(f, form::kSecondLengthEdit, QStringLiteral("9"));
    Type(f, form::kReasonEdit, QStringLiteral("乾坤"));
    f.Click(form::kCastButton);
    EXPECT_EQ(f.Get<QLabel>(form::kMainNameLabel).text(), QStringLiteral("乾为天"));
    EXPECT_EQ(f.Get<QLabel>(form::kMutualNameLabel).text(), QStringLiteral("火泽睽"));
    const QImage judged = f.Get<DrawPanel>(form::kMutualPanel).canvas();
    EXPECT_NE(judged, f.Get<DrawPanel>(form::kMainPanel).canvas());  // not 乾为天's own bars
    ASSERT_TRUE(SaveSettings(AppSettings{}));
}

TEST(AppCastFlowTest, AnOpenedCaseFillsTheFormAndIsMarkedOldUntilAnInputChanges) {
    FreshJournal();
    WindowFixture f;
    f.Click(form::kCountRadio);
    SetMoment(f, {2026, 12, 11}, 6, 8, 0);
    Type(f, form::kCountEdit, QStringLiteral("16"));
    Type(f, form::kReasonEdit, QStringLiteral("旧事"));
    f.Click(form::kCastButton);
    const QString oldNames = f.Get<QLabel>(form::kMainNameLabel).text();
    f.Click(form::kLengthRadio);
    Type(f, form::kFirstLengthEdit, QStringLiteral("3"));
    Type(f, form::kSecondLengthEdit, QStringLiteral("5"));
    Type(f, form::kReasonEdit, QStringLiteral("新事"));
    SetMoment(f, {2026, 12, 12}, 9, 0, 0);
    f.Click(form::kCastButton);
    EXPECT_TRUE(f.window->ChartStatus().isEmpty());

    f.window->OpenCase(KeptCases(f)[1]);
    EXPECT_EQ(f.Get<QLabel>(form::kMainNameLabel).text(), oldNames);
    EXPECT_TRUE(f.Get<QRadioButton>(form::kCountRadio).isChecked());
    EXPECT_TRUE(f.Get<QLineEdit>(form::kCountEdit).isEnabled());
    EXPECT_EQ(f.Get<QLineEdit>(form::kCountEdit).text(), QStringLiteral("16"));
    EXPECT_EQ(f.Get<QLineEdit>(form::kReasonEdit).text(), QStringLiteral("旧事"));
    EXPECT_EQ(f.Get<CnCalendar>(form::kDateBox).Date(), (GregorianDate{2026, 12, 11}));
    EXPECT_EQ(Moment(f), QStringLiteral("06:08:00"));
    EXPECT_TRUE(f.window->ChartStatus().contains(QStringLiteral("旧案")));
    EXPECT_TRUE(f.Get<QWidget>(form::kChartArea).toolTip().contains(QStringLiteral("旧案")));

    // A change to any input ends it; casting the form casts the old case's inputs again.
    Type(f, form::kReasonEdit, QStringLiteral("旧事再问"));
    EXPECT_TRUE(f.window->ChartStatus().isEmpty());
    f.Click(form::kCastButton);
    EXPECT_EQ(f.Get<QLabel>(form::kMainNameLabel).text(), oldNames);
    EXPECT_EQ(KeptCases(f)[0].momentUsed, "2026-12-11 06:08:00");
}

// One request through each front end, for each method the window has and each convention:
// the same kept case, and opened again, the same outcome and report in the window and in
// `journal show`.
// A date before 1900 in the date box is the day the command line's time cast reads by that
// date: Julian before 1582-10-15, the BCE years, the reform's two days.
TEST(AppCastFlowTest, AHistoricalDateInTheBoxCastsAsTheCommandLinesTime) {
    FreshJournal();
    WindowFixture f;
    f.Get<QRadioButton>(form::kTimeRadio).click();
    struct Row {
        GregorianDate date;
        const char* text;
        int hour;
    };
    for (const Row& row : {Row{{1016, 1, 30}, "1016-01-30", 23}, Row{{-103, 3, 1}, "-0103-03-01", 10},
                           Row{{1582, 10, 4}, "1582-10-04", 12}, Row{{1582, 10, 15}, "1582-10-15", 12},
                           Row{{1644, 2, 3}, "1644-02-03", 8}}) {
        SCOPED_TRACE(row.text);
        SetMoment(f, row.date, row.hour, 0, 0);
        f.Click(form::kCastButton);
        ASSERT_TRUE(f.window->LastCast());
        const CastOutcome& cast = *f.window->LastCast();
        const std::string time = (row.hour < 10 ? "0" : "") + std::to_string(row.hour) + ":00";
        const Outcome cli = ::RunCast({"--json", "time", row.text, time});
        ASSERT_EQ(cli.status, 0) << cli.err;
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(cli.out);
        EXPECT_EQ(json["date"], row.text);
        ASSERT_TRUE(cast.computation.facts);
        EXPECT_EQ(cast.computation.facts->entered.date, row.date);
        EXPECT_EQ(cast.computation.numbers.upper, json["upper"]);
        EXPECT_EQ(cast.computation.numbers.lower, json["lower"]);
        EXPECT_EQ(cast.computation.numbers.movingLine, json["movingLine"]);
        EXPECT_EQ(cast.computation.facts->lunar.month, json["lunarMonth"]);
        EXPECT_EQ(cast.computation.facts->lunar.day, json["lunarDay"]);
    }
}

TEST(AppCastFlowTest, TheWindowAndTheCommandLineKeepAndReopenTheSameCase) {
    struct Convention {
        const char* zone;    // the window's system zone, POSIX TZ
        const char* offset;  // the command line's --utc-offset
        double longitude;
        bool nextDay;
        bool qianKun;
    };
    const Convention conventions[] = {
        {"<-12>12", "-12:00", -150.5, false, false},
        {"<+08>-8", "+08:00", 87.6, false, true},
        {"<+17>-17", "+17:00", 120.0, true, false},
        {"<+18>-18", "+18:00", 179.9, true, true},
    };
    struct Method {
        QStringView radio;
        std::vector<std::string> args;  // the command line's command and arguments
    };
    const Method methods[] = {
        {form::kTimeRadio, {"time"}},
        {form::kCountRadio, {"count", "16"}},
        {form::kCharactersRadio, {"characters", "今日动静如何"}},
        {form::kLengthRadio, {"length", "3", "7"}},  // the second box takes one digit
    };
    for (const Convention& c : conventions) {
        const ZoneScope zone(c.zone);
        FreshJournal();
        AppSettings settings;
        settings.trueSolarTime = true;
        settings.longitude = c.longitude;
        settings.lateZiNextDay = c.nextDay;
        settings.qianKunMutual = c.qianKun;
        ASSERT_TRUE(SaveSettings(settings));
        WindowFixture f;
        for (const Method& m : methods) {
            SCOPED_TRACE(std::string(c.offset) + " " + m.args[0]);
            // The window: the inputs typed, the moment set.
            f.Get<QRadioButton>(m.radio).click();
            ASSERT_TRUE(f.Get<QRadioButton>(m.radio).isChecked());
            Type(f, form::kCountEdit, QStringLiteral("16"));
            Type(f, form::kCharactersEdit, QStringLiteral("今日动静如何"));
            Type(f, form::kFirstLengthEdit, QStringLiteral("3"));
            Type(f, form::kSecondLengthEdit, QStringLiteral("7"));
            Type(f, form::kReasonEdit, QStringLiteral("同问"));
            SetMoment(f, {2026, 12, 11}, 23, 30, 15);
            f.clock = QDateTime::currentDateTime();  // kept before the command line's case
            f.Click(form::kCastButton);
            ASSERT_TRUE(f.window->LastCast());
            // The command line: the same request.
            std::vector<std::string> args = {"--save",
                                             "--journal",
                                             JournalPath().string(),
                                             "--reason",
                                             "同问",
                                             "--at",
                                             "2026-12-11",
                                             "23:30:15",
                                             "--longitude",
                                             std::to_string(c.longitude),
                                             "--utc-offset",
                                             c.offset};
            if (c.nextDay) {
                args.insert(args.end(), {"--late-zi", "next-day"});
            }
            if (c.qianKun) {
                args.push_back("--qian-kun-mutual");
            }
            args.insert(args.end(), m.args.begin(), m.args.end());
            const Outcome cli = ::RunCast(args);
            ASSERT_EQ(cli.status, 0) << cli.err;

            const std::vector<JournalCase> kept = KeptCases(f);
            ASSERT_GE(kept.size(), 2u);
            const JournalCase& byCli = kept[0];
            const JournalCase& byWindow = kept[1];
            JournalCase same = byCli;
            if (m.radio == form::kLengthRadio) {
                // The window's form always names the unit of the first length; the command
                // line takes bare numbers. The unit is shown only and counts for nothing.
                nlohmann::ordered_json inputs = nlohmann::ordered_json::parse(byWindow.inputs);
                EXPECT_EQ(inputs["unit"], "丈");
                inputs.erase("unit");
                EXPECT_EQ(inputs.dump(), same.inputs);
                same.inputs = byWindow.inputs;
            }
            same.id = byWindow.id;
            same.castAt = byWindow.castAt;
            same.createdAt = byWindow.createdAt;
            same.updatedAt = byWindow.updatedAt;
            EXPECT_EQ(same, byWindow);

            const CastOutcome fromCli = ReopenCase(byCli);
            f.window->OpenCase(byWindow);
            const CastOutcome& inWindow = *f.window->LastCast();
            EXPECT_EQ(inWindow.request.conventions, fromCli.request.conventions);
            EXPECT_EQ(inWindow.request.moment, fromCli.request.moment);
            EXPECT_EQ(inWindow.computation.numbers, fromCli.computation.numbers);
            EXPECT_EQ(HexagramName(inWindow.mutualUsed), HexagramName(fromCli.mutualUsed));
            EXPECT_EQ(CastStepLines(inWindow, CurrentLanguage()), CastStepLines(fromCli, CurrentLanguage()));
            EXPECT_EQ(inWindow.warnings, fromCli.warnings);
            const std::string report = CastReportText(fromCli, CurrentLanguage());
            EXPECT_EQ(ReportText(f.window->LastCast()).toStdString(), report);
            const Outcome shown =
                ::RunCast({"--journal", JournalPath().string(), "journal", "show", byCli.id});
            EXPECT_NE(shown.out.find(report), std::string::npos) << shown.out;
        }
    }
    ASSERT_TRUE(SaveSettings(AppSettings{}));
}

// Ctrl+L opens a case link: the clipboard's link is offered, the case is cast again as the
// command line casts it (its moment and matter the link's), and kept when the user says so.
TEST(AppCastFlowTest, ACaseLinkOpensTheSameCaseAndIsKeptWhenAsked) {
    FreshJournal();
    const Outcome cli = ::RunCast({"--json", "numbers", "3", "7", "6", "--at", "2025-04-10", "09:00",
                                   "--category", "屋舍", "--link"});
    ASSERT_EQ(cli.status, 0) << cli.err;
    const nlohmann::ordered_json cast = nlohmann::ordered_json::parse(cli.out);
    const QString link = QString::fromStdString(cast["link"].get<std::string>());
    QApplication::clipboard()->setText(QStringLiteral("  ") + link + QStringLiteral("\n"));
    WindowFixture f;
    QString offered;
    f.window = std::make_unique<MainWindow>(
        f.table, MainWindowHooks{.now = [&f] { return f.clock; },
                                 .confirmEmptyReason = [] { return true; },
                                 .askLink = [&offered](const QString& given) {
                                     offered = given;
                                     return given;
                                 },
                                 .confirmKeepLinked = [] { return true; }});
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    f.window->findChild<QAction*>(QStringLiteral("打开卦例链接…"))->trigger();
    EXPECT_EQ(offered, link);
    ASSERT_TRUE(f.window->LastCast().has_value());
    EXPECT_EQ(f.Get<QLabel>(form::kMainNameLabel).text(),
              QString::fromStdString(cast["hexagrams"]["main"]["name"].get<std::string>()));
    EXPECT_EQ(f.window->LastCast()->request.matter, Matter::Building);
    ASSERT_TRUE(test::SettleJournal(*f.window));
    const std::vector<JournalCase> kept = Journal(JournalPath()).List();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].category, "屋舍");
}

}  // namespace
}  // namespace meihua
