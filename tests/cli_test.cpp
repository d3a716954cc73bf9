// Runs the real meihua-cast binary and checks what a user sees: stdout, stderr, exit status.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

// A cast's JSON without "timing": two casts of one chart from different numbers share all
// but the count their 应期 starts from.
std::string WithoutTiming(const std::string& line) {
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(line);
    json.erase("timing");
    return json.dump();
}

TEST(MeihuaCast, NumbersPrintsTheWorkedExampleAsJson) {
    const Outcome r = RunCast({"--json", "numbers", "6", "4", "5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The chart as before; the warnings and the reading of the moment (now) follow it.
    EXPECT_EQ(r.out.find(
                  "{\"method\":\"numbers\",\"upper\":6,\"lower\":4,\"movingLine\":5,\"hexagrams\":{"
                  "\"main\":{\"name\":\"水雷屯\",\"lines\":\"100010\",\"kingWen\":3,"
                  "\"symbol\":\"䷂\"},"
                  "\"mutual\":{\"name\":\"山地剥\",\"lines\":\"000001\",\"kingWen\":23,"
                  "\"symbol\":\"䷖\"},"
                  "\"changed\":{\"name\":\"地雷复\",\"lines\":\"100000\",\"kingWen\":24,"
                  "\"symbol\":\"䷗\"},"
                  "\"opposite\":{\"name\":\"火风鼎\",\"lines\":\"011101\",\"kingWen\":50,"
                  "\"symbol\":\"䷱\"},"
                  "\"reversed\":{\"name\":\"山水蒙\",\"lines\":\"010001\",\"kingWen\":4,"
                  "\"symbol\":\"䷃\"}},\"warnings\":["),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("],\"reading\":{\"monthBranch\":"), std::string::npos) << r.out;
}

TEST(MeihuaCast, NumbersAreTakenByEightAndSix) {
    // 14 by 8 is 6 (坎), 12 by 8 is 4 (震), 11 by 6 is 5: the worked example again.
    EXPECT_EQ(
        WithoutTiming(
            RunCast({"--json", "numbers", "14", "12", "11", "--at", "2026-12-11", "15:30"}).out),
        WithoutTiming(
            RunCast({"--json", "numbers", "6", "4", "5", "--at", "2026-12-11", "15:30"}).out));
    // Remainders of 0 become 坤 and the top line; negatives take the non-negative remainder.
    const Outcome r = RunCast({"--json", "numbers", "16", "-3", "0"});
    EXPECT_NE(r.out.find("\"upper\":8,\"lower\":5,\"movingLine\":6"), std::string::npos) << r.out;
}

TEST(MeihuaCast, LengthCastsByTheLengthRule) {
    const Outcome r = RunCast({"--json", "length", "3", "5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"method\":\"length\",\"upper\":3,\"lower\":5,\"movingLine\":2"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"main\":{\"name\":\"火风鼎\""), std::string::npos);
    // Twenty-digit lengths cast by their exact remainders.
    const Outcome big = RunCast({"--json", "length", "99999999999999999999", "1"});
    EXPECT_NE(big.out.find("\"upper\":7,\"lower\":1,\"movingLine\":4"), std::string::npos)
        << big.out;
}

TEST(MeihuaCast, TextChartShowsNamesBarsAndTheMovingLine) {
    const Outcome r = RunCast({"numbers", "6", "4", "5"});
    EXPECT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    ASSERT_GE(rows.size(), 12u) << r.out;
    EXPECT_EQ(rows[0], "上卦 6  下卦 4  动爻 5");
    EXPECT_EQ(rows[2].find("本卦"), 0u);
    EXPECT_EQ(rows[3].find("水雷屯"), 0u);
    EXPECT_EQ(rows[4].find("䷂ 3 "), 0u);  // its symbol and King Wen number
    // Rows 5..10 are lines 6..1; 水雷屯 is 010 001 read from the top, line 5 moving.
    EXPECT_EQ(rows[5].find("━━━ ━━━ "), 0u);
    EXPECT_EQ(rows[6].find("━━━━━━━ ◎"), 0u);
    EXPECT_EQ(rows[10].find("━━━━━━━ "), 0u);
    EXPECT_EQ(r.out.find("◎"), r.out.rfind("◎"));
    // The reading follows the chart after an empty line.
    EXPECT_EQ(rows[11], "");
    EXPECT_EQ(rows[12].find("月令"), 0u);
}

TEST(MeihuaCast, UsageErrorsSayWhatIsWrongOnOneLine) {
    const std::vector<std::vector<std::string>> mistakes = {
        {},
        {"cast"},
        {"numbers", "6", "4"},
        {"numbers", "6", "4", "5", "1"},
        {"length", "3"},
        {"--jsn", "length", "3", "5"},
        {"length", "3", "5", "--jsn"},
        {"count", "--at", "2026-12-10", "13:00"},  // no count
    };
    for (const auto& args : mistakes) {
        const Outcome r = RunCastInEnglish(args);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.find("meihua-cast: "), 0u) << r.err;
        EXPECT_NE(r.err.find("; see meihua-cast "), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST(MeihuaCast, OptionsStandAnywhereAndDoubleDashEndsThem) {
    // Every pair casts at a fixed moment, so the whole outputs agree, warnings included.
    struct Row {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> sameAs;
    };
    const Row rows[] = {
        {"--json after the arguments",
         {"length", "3", "5", "--json", "--at", "2026-12-11", "15:30"},
         {"--json", "length", "3", "5", "--at", "2026-12-11", "15:30"}},
        {"--json between the arguments",
         {"length", "3", "--json", "5", "--at", "2026-12-11", "15:30"},
         {"--json", "length", "3", "5", "--at", "2026-12-11", "15:30"}},
        // "--5" has no number the window would read: it counts 0, as in the window.
        {"-- ends the options",
         {"--json", "length", "--at", "2026-12-11", "15:30", "--", "--5", "3"},
         {"--json", "length", "0", "3", "--at", "2026-12-11", "15:30"}},
        // The same chart; the third number is kept, as 应期 counts by it.
        {"negative numbers are arguments",
         {"--json", "numbers", "-3", "-4", "-5", "--at", "2026-12-11", "15:30"},
         {"--json", "numbers", "5", "4", "-5", "--at", "2026-12-11", "15:30"}},
        {"--at after the count",
         {"--json", "count", "7", "--at", "2026-12-10", "13:00"},
         {"--json", "count", "--at", "2026-12-10", "13:00", "7"}},
        {"--at before a count after --",
         {"--json", "count", "--at", "2026-12-10", "13:00:00", "--", "--5"},
         {"--json", "count", "0", "--at", "2026-12-10", "13:00"}},
        // Only one command: a later command name is an argument (and counts 0).
        {"a command name as an argument",
         {"--json", "length", "3", "time", "--at", "2026-12-11", "15:30"},
         {"--json", "length", "3", "0", "--at", "2026-12-11", "15:30"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome r = RunCastInEnglish(row.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, RunCastInEnglish(row.sameAs).out);
    }
    // The second word after --at is no time, so it is the count. The time of day is the
    // clock's, which may turn between two runs: compare the count and the date only.
    const Outcome dateOnly = RunCastInEnglish({"--json", "count", "--at", "2026-12-10", "3", "--json"});
    EXPECT_EQ(dateOnly.status, 0) << dateOnly.err;
    EXPECT_EQ(dateOnly.out.find("{\"method\":\"count\",\"date\":\"2026-12-10\",\"time\":"), 0u)
        << dateOnly.out;
    EXPECT_TRUE(dateOnly.out.find(",\"upper\":3,") != std::string::npos) << dateOnly.out;
    // After --, an option's name is an argument like any other.
    const Outcome extra = RunCastInEnglish({"count", "--", "5", "--at", "2026-12-10"});
    EXPECT_EQ(extra.status, 2);
    EXPECT_NE(extra.err.find("too many arguments for count: \"--at\""), std::string::npos)
        << extra.err;
}

TEST(MeihuaCast, InvalidUtf8EchoedBackStaysValidJson) {
    const Outcome r = RunCast({"--json", "calendar", "-"}, "\xff\x01\"\\ 12:00\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.find("{\"line\":1,\"input\":\"\xef\xbf\xbd\\u0001\\\"\\\\ 12:00\",\"error\":"),
              0u)
        << r.out;
}

TEST(MeihuaCast, HelpAndVersion) {
    const Outcome help = RunCast({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("numbers UPPER LOWER MOVING"), std::string::npos);
    const Outcome version = RunCast({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.find("meihua-cast "), 0u);
}

}  // namespace

namespace {

TEST(MeihuaCastMoment, CalendarGivesTheFactsOfAMoment) {
    const Outcome r = RunCast({"--json", "calendar", "2026-12-10", "09:05:07"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(
        r.out.find("{\"date\":\"2026-12-10\",\"time\":\"09:05:07\",\"lunarYear\":2026,"
                   "\"lunarMonth\":11,\"leapMonth\":false,\"lunarDay\":2,\"yearBranch\":\"午\","
                   "\"yearNumber\":7,\"hourBranch\":\"巳\",\"hourNumber\":6,\"pillars\":"),
        0u)
        << r.out;
    EXPECT_EQ(
        RunCast({"calendar", "2026-12-10", "09:05:07"})
            .out.find("2026-12-10 09:05:07  丙午年 冬月初二 巳时  年支 午 7  时支 巳 6  四柱 "),
        0u);
}

TEST(MeihuaCastMoment, TimeCastsTheClassicalPlumBlossomCase) {
    // 戊辰年 腊月十七 申时: 辰 5 + 12 + 17 = 34, so 兑 over 离 with line 1 moving.
    const Outcome r = RunCast({"--json", "time", "1989-01-24", "15:30"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("{\"method\":\"time\",\"date\":\"1989-01-24\",\"time\":\"15:30:00\","
                         "\"yearNumber\":5,\"hourNumber\":9,\"lunarMonth\":12,\"lunarDay\":17,"
                         "\"upper\":2,\"lower\":3,\"movingLine\":1,"),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("\"main\":{\"name\":\"泽火革\""), std::string::npos);
    EXPECT_NE(r.out.find("\"changed\":{\"name\":\"泽山咸\""), std::string::npos);
    const Outcome text = RunCast({"time", "1989-01-24", "15:30"});
    EXPECT_EQ(Lines(text.out).at(0), "1989-01-24 15:30:00  戊辰年 腊月十七 申时");
}

TEST(MeihuaCastMoment, CountTakesTheHourOfTheGivenMoment) {
    // 10 objects at 05:00 (卯, 4): upper 2, lower 4, moving line 14 mod 6 = 2.
    const Outcome r = RunCast({"--json", "count", "10", "--at", "2026-12-10", "05:00"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"method\":\"count\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"hourNumber\":4,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"upper\":2,\"lower\":4,\"movingLine\":2,"), std::string::npos);
    // A negative count casts by the non-negative remainder: -14 like 10 (the count its 应期
    // starts from is the moving line's, a negative sum being no count).
    EXPECT_EQ(WithoutTiming(RunCast({"--json", "count", "-14", "--at", "2026-12-10", "05:00"}).out),
              WithoutTiming(r.out));
}

TEST(MeihuaCastMoment, BadMomentsAreRefusedWithTheRange) {
    const std::vector<std::vector<std::string>> mistakes = {
        {"time", "2026-1-5"},             // malformed
        {"time", "2023-02-29"},           // does not exist
        {"time", "-0103-02-21", "23:59"},  // the day before the range
        {"calendar", "2101-01-01"},       // the day after it
        {"calendar", "2026-12-10", "24:00"},
        {"calendar", "2026-12-10", "9:05"},
        {"count", "3", "--at", "2026-13-01"},
    };
    for (const auto& args : mistakes) {
        const Outcome r = RunCastInEnglish(args);
        SCOPED_TRACE(args.back());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.find("meihua-cast: "), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    EXPECT_NE(RunCastInEnglish({"time", "2101-01-01"}).err.find("-0103-02-22 to 2100-12-31"),
              std::string::npos);
    // The ends of the range themselves are accepted.
    EXPECT_EQ(RunCastInEnglish({"calendar", "-0103-02-22", "00:00:00"}).status, 0);
    EXPECT_EQ(RunCastInEnglish({"calendar", "2100-12-31", "23:59:59"}).status, 0);
}

TEST(MeihuaCastMoment, CalendarStreamAnswersEveryLineInOrder) {
    const Outcome r = RunCast({"--json", "calendar", "-"},
                              "2026-12-10 09:05:07\n"
                              "not a moment\n"
                              "2023-02-29 10:00:00\r\n"
                              "2026-12-10 23:00:00\n");
    EXPECT_EQ(r.status, 1);  // some lines were bad
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_NE(lines[0].find("\"hourBranch\":\"巳\""), std::string::npos);
    EXPECT_EQ(lines[1].find("{\"line\":2,\"input\":\"not a moment\",\"error\":"), 0u);
    EXPECT_NE(lines[2].find("does not exist"), std::string::npos);
    // 23:00 is already the 子 hour, and the lunar day is still that of the date.
    EXPECT_NE(lines[3].find("\"lunarDay\":2,\"yearBranch\":\"午\",\"yearNumber\":7,"
                            "\"hourBranch\":\"子\",\"hourNumber\":1"),
              std::string::npos);
    const Outcome good = RunCast({"calendar", "-"}, "2026-12-10 09:05:07\n");
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.out.find("2026-12-10 09:05:07  丙午年 冬月初二 巳时  年支 午 7  时支 巳 6  "),
              0u);
}

}  // namespace

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(MeihuaCastCalendar, AddsPillarsEmptyBranchesAndSolarTermsAfterTodaysKeys) {
    const Outcome r = RunCast({"--json", "calendar", "2026-12-11", "15:30"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(
        r.out,
        "{\"date\":\"2026-12-11\",\"time\":\"15:30:00\",\"lunarYear\":2026,"
        "\"lunarMonth\":11,\"leapMonth\":false,\"lunarDay\":3,\"yearBranch\":\"午\","
        "\"yearNumber\":7,\"hourBranch\":\"申\",\"hourNumber\":9,"
        "\"pillars\":{\"year\":\"丙午\",\"month\":\"庚子\",\"day\":\"己未\",\"hour\":\"壬申\"},"
        "\"dayEmpty\":\"子丑\","
        "\"solarTerm\":{\"name\":\"大雪\",\"at\":\"2026-12-07 10:52:32\"},"
        "\"nextSolarTerm\":{\"name\":\"冬至\",\"at\":\"2026-12-22 04:50:14\"}}\n");
    EXPECT_TRUE(Has(RunCast({"calendar", "2026-12-11", "15:30"}).out,
                    "四柱 丙午 庚子 己未 壬申  旬空 子丑  节气 大雪 2026-12-07 10:52:32  "
                    "下一节气 冬至 2026-12-22 04:50:14"));
}

TEST(MeihuaCastCalendar, CoversHundredAndFourBceToTwentyOneHundred) {
    struct Row {
        std::vector<std::string> moment;
        int status;
    };
    const Row rows[] = {
        {{"-0103-02-22", "12:00"}, 0},
        {{"1900-01-31", "12:00"}, 0},
        {{"2100-12-31", "12:00"}, 0},
        {{"-0103-02-21", "12:00"}, 2},
        {{"2101-01-01", "00:00"}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.moment[0]);
        std::vector<std::string> args{"--json", "calendar"};
        args.insert(args.end(), row.moment.begin(), row.moment.end());
        const Outcome r = RunCastInEnglish(args);
        EXPECT_EQ(r.status, row.status);
        if (row.status == 0) {
            EXPECT_EQ(r.out.find("{\"date\":\"" + row.moment[0] + "\""), 0u) << r.out;
            EXPECT_TRUE(Has(r.out, "\"nextSolarTerm\":{\"name\":")) << r.out;
        } else {
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(Has(r.err, "the calendar covers -0103-02-22 to 2100-12-31\n")) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        }
    }
}

// Before 1900: Julian dates, BCE years, the terms as issued and the other reading of them.
TEST(MeihuaCastCalendar, DatesBeforeNineteenHundredSayTheirCalendarAndTerms) {
    const Outcome song = RunCast({"--json", "calendar", "1016-01-30", "23:00"});
    EXPECT_EQ(song.status, 0) << song.err;
    EXPECT_TRUE(Has(song.out, "\"pillars\":{\"year\":\"乙卯\",\"month\":\"己丑\"")) << song.out;
    EXPECT_TRUE(Has(song.out, "\"nextSolarTerm\":{\"name\":\"立春\",\"at\":\"1016-01-31\","
                              "\"dayOnly\":true}"))
        << song.out;
    EXPECT_TRUE(Has(song.out, "\"calendar\":\"julian\",\"solarTerms\":\"as-issued\","
                              "\"otherSolarTerms\":{\"convention\":\"modern\","
                              "\"yearPillar\":\"丙辰\",\"monthPillar\":\"庚寅\""))
        << song.out;
    const Outcome modern =
        RunCast({"--json", "calendar", "1016-01-30", "23:00", "--terms", "modern"});
    EXPECT_TRUE(Has(modern.out, "\"pillars\":{\"year\":\"丙辰\",\"month\":\"庚寅\""))
        << modern.out;
    EXPECT_TRUE(Has(modern.out, "\"solarTerms\":\"modern\"")) << modern.out;
    // A cast there says its calendar and terms too, and warns that the other reading of the
    // terms gives another chart.
    const std::string cast = RunCast({"--json", "time", "1016-01-30", "23:00"}).out;
    EXPECT_TRUE(Has(cast, "\"date\":\"1016-01-30\",\"calendar\":\"julian\",\"solarTerms\":\"as-issued\",")) << cast;
    EXPECT_TRUE(Has(cast, "\"kind\":\"term-convention\""));
    EXPECT_FALSE(Has(RunCast({"--json", "time", "2025-01-30", "23:00"}).out, "\"calendar\""));
    // 104 BCE, read both ways; the day the reform left out does not exist.
    EXPECT_EQ(RunCast({"--json", "calendar", "104-02-22 BCE", "12:00"}).out,
              RunCast({"--json", "calendar", "-103-02-22", "12:00"}).out);
    EXPECT_TRUE(Has(RunCast({"calendar", "-0103-02-22", "12:00"}).out, "丁丑年 正月初一"));
    EXPECT_TRUE(Has(RunCastInEnglish({"calendar", "1582-10-10"}).err, "date 1582-10-10 does not exist"));
    EXPECT_EQ(RunCast({"calendar", "1582-10-15", "12:00", "--terms", "true"}).status, 2);
}

// 武周 opened its year with the 子 month, named 正月: the calendar names the month as then,
// and a lunar date by the number, which could mean either month, is refused with the reason.
TEST(MeihuaCastCalendar, MonthsNumberedOtherwiseThenAreNamedAndRefusedByNumber) {
    const Outcome wuZhou = RunCast({"--json", "calendar", "0689-12-18", "12:00"});
    EXPECT_EQ(wuZhou.status, 0) << wuZhou.err;
    EXPECT_TRUE(Has(wuZhou.out, "\"issuedMonth\":{\"numbering\":\"wu-zhou\",\"name\":\"正月\"}"))
        << wuZhou.out;
    EXPECT_TRUE(Has(RunCast({"calendar", "0761-12-02"}).out, "此月唐历称建子月")) ;
    EXPECT_FALSE(Has(RunCast({"--json", "calendar", "0690-03-16"}).out, "issuedMonth"));
    const Outcome refused = RunCast({"lunar", "690", "1", "1", "午"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(Has(refused.err, "农历 690 年正月所指不明：武周历")) << refused.err;
    EXPECT_TRUE(Has(RunCastInEnglish({"lunar", "762", "2", "1", "午"}).err, "Tang calendar"));
    EXPECT_EQ(RunCast({"lunar", "690", "2", "1", "午"}).status, 0);
}

// A date given by its year branch lists the years it may be in, each with its day.
TEST(MeihuaCastLunarYears, ListsTheYearsOfTheBranchWithTheirDays) {
    const Outcome r = RunCast({"lunar", "辰", "12", "17", "申", "--years", "1011..1077"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "1016年（丙辰） 1017-01-17 儒略历\n1028年（戊辰） 1029-01-04 儒略历\n"
              "1040年（庚辰） 1041-01-22 儒略历\n1052年（壬辰） 1053-01-09 儒略历\n"
              "1064年（甲辰） 1065-01-26 儒略历\n1076年（丙辰） 1077-01-14 儒略历\n");
    const Outcome json = RunCast({"--json", "lunar", "辰年十二月十七日申时", "--years", "1600..1640"});
    EXPECT_TRUE(Has(json.out, "{\"year\":1616,\"yearPillar\":\"丙辰\",\"date\":\"1617-01-23\","
                              "\"calendar\":\"gregorian\"}"))
        << json.out;
    EXPECT_EQ(RunCast({"lunar", "2024", "12", "17", "申", "--years", "1011..1077"}).status, 2);
    EXPECT_EQ(RunCast({"lunar", "辰", "12", "17", "申", "--years", "1077..1011"}).status, 2);
}

TEST(MeihuaCastCalendar, ConventionsChangeTheFactsAndShowTheSolarTime) {
    // Urumqi at 87.6° E on China Standard Time: the sun is some two hours behind the clock,
    // so 15:05 by the clock is still the 未 hour.
    const Outcome solar = RunCast({"--json", "calendar", "2026-12-11", "15:05", "--longitude",
                                   "87.6", "--utc-offset", "+08:00"});
    EXPECT_EQ(solar.status, 0) << solar.err;
    EXPECT_TRUE(Has(solar.out, "\"time\":\"15:05:00\"")) << solar.out;
    EXPECT_TRUE(Has(solar.out, "\"hourBranch\":\"未\",\"hourNumber\":8,")) << solar.out;
    EXPECT_TRUE(Has(solar.out, "},\"solarTime\":\"2026-12-11 13:")) << solar.out;
    EXPECT_EQ(solar.out.substr(solar.out.size() - 3), "\"}\n");  // solarTime comes last
    const Outcome text = RunCast(
        {"calendar", "2026-12-11", "15:05", "--longitude", "87.6", "--utc-offset", "+08:00"});
    EXPECT_EQ(text.out.find("2026-12-11 15:05:00 真太阳时 2026-12-11 13:"), 0u) << text.out;
    // West of Greenwich, negative degrees and offset.
    EXPECT_EQ(RunCast({"calendar", "2026-12-11", "12:00", "--longitude", "-73.9", "--utc-offset",
                       "-05:00"})
                  .status,
              0);

    // 23:30: the next day's lunar date and day pillar under next-day, for each line of stdin
    // too.
    const Outcome lateZi = RunCast({"--json", "calendar", "-", "--late-zi", "next-day"},
                                   "2026-12-11 23:30:00\n2026-12-11 22:30:00\n");
    EXPECT_EQ(lateZi.status, 0);
    const std::vector<std::string> lines = Lines(lateZi.out);
    ASSERT_EQ(lines.size(), 2u) << lateZi.out;
    EXPECT_TRUE(Has(lines[0], "\"lunarDay\":4,")) << lines[0];
    EXPECT_TRUE(Has(lines[0], "\"day\":\"庚申\"")) << lines[0];
    EXPECT_TRUE(Has(lines[1], "\"lunarDay\":3,")) << lines[1];
    EXPECT_TRUE(
        Has(RunCast({"--json", "calendar", "2026-12-11", "23:30"}).out, "\"day\":\"己未\""));
}

TEST(MeihuaCastWarnings, CastsOnABoundaryNameTheOtherChart) {
    struct Row {
        const char* what;
        std::vector<std::string> args;
        std::string kind;
        std::string inMessage;
        std::string alternative;  // empty: the chart would not change
    };
    const Row rows[] = {
        {"立春 turns the year branch of a time cast",
         {"time", "2026-02-04", "04:00"},
         "start-of-spring",
         "立春",
         "{\"upper\":4,\"lower\":7,\"movingLine\":3,\"main\":\"雷山小过\"}"},
        {"the 未/申 edge at 15:00",
         {"time", "2026-12-11", "15:01"},
         "hour-edge",
         "未时与申时之交",
         "{\"upper\":5,\"lower\":5,\"movingLine\":5,\"main\":\"巽为风\"}"},
        {"the numbers given do not move with the moment",
         {"numbers", "2", "3", "1", "--at", "2026-02-04", "04:00"},
         "start-of-spring",
         "卦不变",
         ""},
        {"23:00-23:59 under the other late-zi rule",
         {"time", "2026-12-11", "23:30"},
         "late-zi",
         "晚子时",
         // 午7 + 冬月11 + 初四4 = 22 instead of 21: 坎 over 艮, line 5.
         "{\"upper\":6,\"lower\":7,\"movingLine\":5,\"main\":\"水山蹇\"}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> args = row.args;
        args.insert(args.begin(), "--json");
        const Outcome r = RunCast(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::size_t at = r.out.find("\"warnings\":[{\"kind\":\"" + row.kind + "\"");
        ASSERT_NE(at, std::string::npos) << r.out;
        const std::string warning = r.out.substr(at, r.out.find("}]", at) - at + 1);
        EXPECT_TRUE(Has(warning, row.inMessage)) << warning;
        if (row.alternative.empty()) {
            EXPECT_FALSE(Has(warning, "alternative")) << warning;
        } else {
            EXPECT_TRUE(Has(warning, "\"alternative\":" + row.alternative)) << warning;
        }
        // The readable output prints the same message under the chart.
        EXPECT_TRUE(Has(RunCast(row.args).out, "提示      ")) << RunCast(row.args).out;
    }
    EXPECT_TRUE(
        Has(RunCast({"--json", "time", "2026-12-11", "15:30"}).out, "\"warnings\":[],\"reading\""));
}

TEST(MeihuaCastReading, PrintsTheBooksReadingOfThePlumBlossomCase) {
    const Outcome r = RunCast({"--json", "numbers", "2", "3", "1", "--at", "2025-01-15", "16:00"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("{\"method\":\"numbers\",\"date\":\"2025-01-15\",\"time\":\"16:00:00\","),
              0u)
        << r.out;
    const std::string reading =
        "\"reading\":{\"monthBranch\":\"丑\",\"monthBasis\":\"solar-term\","
        "\"ti\":{\"trigram\":\"兑\",\"element\":\"金\",\"position\":\"upper\",\"state\":\"相\"},"
        "\"yong\":{\"trigram\":\"离\",\"element\":\"火\",\"relation\":\"用克体\",\"state\":\"休\"},"
        "\"mutualTi\":{\"trigram\":\"乾\",\"element\":\"金\",\"relation\":\"比和\"},"
        "\"mutualYong\":{\"trigram\":\"巽\",\"element\":\"木\",\"relation\":\"体克用\"},"
        "\"changedYong\":{\"trigram\":\"艮\",\"element\":\"土\",\"relation\":\"用生体\"},"
        "\"tiParty\":2,\"yongParty\":2,"
        // 近 用 离火 克体, 终 变用 艮土 生体: 先凶后吉; 巽木 feeds 离火 from the middle.
        "\"course\":{\"near\":\"凶\",\"middle\":{\"ti\":\"吉\",\"yong\":\"吉\"},\"end\":\"吉\","
        "\"summary\":\"先凶后吉\"},\"mutualYongToYong\":\"生用\","
        "\"tiPartyMembers\":[\"体互\",\"变用\"],\"yongPartyMembers\":[\"用\",\"用互\"]},";
    EXPECT_TRUE(Has(r.out, "}},\"warnings\":[]," + reading)) << r.out;

    const Outcome text = RunCast({"numbers", "2", "3", "1", "--at", "2025-01-15", "16:00"});
    EXPECT_TRUE(Has(text.out, "月令      丑 (土)  小寒 2025-01-05 ")) << text.out;
    EXPECT_TRUE(Has(text.out, "体用      用克体：用克体，诸事凶\n")) << text.out;
    EXPECT_TRUE(Has(text.out, "旺衰      体 兑金 相")) << text.out;
    // The same chart from two lengths (2, 11: 13 by 6 is 1), read at the same moment.
    EXPECT_TRUE(
        Has(RunCast({"--json", "length", "2", "11", "--at", "2025-01-15", "16:00"}).out, reading));
}

TEST(MeihuaCastReading, MonthBasisAndQianKunOptions) {
    // 2026-02-10 is after 立春 (寅 month) but still in the lunar 腊月 (丑).
    const std::vector<std::string> at{"--at", "2026-02-10", "12:00"};
    auto cast = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "--json");
        args.insert(args.end(), at.begin(), at.end());
        return RunCast(args).out;
    };
    EXPECT_TRUE(Has(cast({"numbers", "2", "3", "1"}),
                    "\"monthBranch\":\"寅\",\"monthBasis\":\"solar-term\""));
    EXPECT_TRUE(Has(cast({"numbers", "2", "3", "1", "--month-basis", "lunar"}),
                    "\"monthBranch\":\"丑\",\"monthBasis\":\"lunar\""));
    // 坤为地 with line 3 moving: off, the other rule is named; on, it is applied.
    const std::string off = cast({"numbers", "8", "8", "3"});
    EXPECT_TRUE(Has(off,
                    "\"tiParty\":4,\"yongParty\":0,\"qianKunAlternative\":{\"mutual\":"
                    "\"雷水解\",\"mutualTi\":{\"trigram\":\"震\""))
        << off;
    const std::string on = cast({"numbers", "8", "8", "3", "--qian-kun-mutual"});
    EXPECT_TRUE(Has(on,
                    "\"mutualTi\":{\"trigram\":\"震\",\"element\":\"木\",\"relation\":"
                    "\"用克体\"}"))
        << on;
    EXPECT_TRUE(Has(on, "\"mutualOfChanged\":\"雷水解\",\"course\":")) << on;
    EXPECT_FALSE(Has(on, "qianKunAlternative"));
}

TEST(MeihuaCastReading, EveryCastCommandReadsAndTakesAMoment) {
    struct Row {
        std::vector<std::string> args;
        bool showsMoment;
    };
    const Row rows[] = {
        {{"--json", "numbers", "2", "3", "1"}, false},  // now, not shown
        {{"--json", "length", "3", "5", "--at", "2026-12-11", "15:30"}, true},
        {{"--json", "time", "--at", "2026-12-11", "15:30"}, true},
        {{"--json", "count", "7", "--at", "2026-12-11", "15:30"}, true},
        {{"--json", "characters", "天地人", "--at", "2026-12-11", "15:30"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args[1]);
        const Outcome r = RunCast(row.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.find("\"date\":") < r.out.find("\"hexagrams\":"), row.showsMoment) << r.out;
        EXPECT_TRUE(Has(r.out, "},\"warnings\":[")) << r.out;
        EXPECT_TRUE(Has(r.out, "\"reading\":{\"monthBranch\":")) << r.out;
    }
    EXPECT_EQ(RunCast({"--json", "time", "--at", "2026-12-11", "15:30"}).out,
              RunCast({"--json", "time", "2026-12-11", "15:30"}).out);
}

TEST(MeihuaCastOptions, BadValuesAreUsageErrors) {
    const std::vector<std::vector<std::string>> mistakes = {
        {"calendar", "--late-zi", "later"},
        {"calendar", "--longitude", "east"},
        {"calendar", "--longitude", "180.5"},
        {"calendar", "--longitude", "nan"},
        {"calendar", "--longitude", ""},
        {"time", "--utc-offset", "+8"},
        {"time", "--utc-offset", "+18:30"},
        {"time", "--utc-offset", "08:60"},
        {"numbers", "1", "2", "3", "--month-basis", "moon"},
        {"calendar", "--month-basis", "lunar"},  // the calendar has no reading
        {"calendar", "--qian-kun-mutual"},
        {"numbers", "1", "2", "--at", "2026-12-11", "3"},  // the count is no time
        {"time", "2026-12-11", "--at", "2026-12-11"},
        {"characters", "天地人", "--late-zi", "later"},
        {"characters", "天地人", "--month-basis", "moon"},
        {"selfcheck", "1"},
    };
    for (const auto& args : mistakes) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        const Outcome r = RunCastInEnglish(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(Has(r.err, "; see meihua-cast " + args[0] + " --help\n")) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    // A solar time before the calendar's first day still reads: the tables hold the year
    // before it.
    const Outcome early = RunCastInEnglish(
        {"calendar", "-0103-02-22", "00:10", "--longitude", "80", "--utc-offset", "+08:00"});
    EXPECT_EQ(early.status, 0) << early.err;
    EXPECT_TRUE(Has(early.out, "-0103-02-21")) << early.out;
}

TEST(MeihuaCastSelfcheck, AgreesWithTheBookOnEveryFact) {
    const Outcome r = RunCast({"selfcheck"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(Has(r.out, "✗")) << r.out;
    EXPECT_TRUE(Has(r.out, "观梅占")) << r.out;
    EXPECT_TRUE(Has(r.out, "  ✓ 本卦    泽火革\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "今日动静如何")) << r.out;
    EXPECT_TRUE(Has(r.out, "老人有忧色")) << r.out;
    EXPECT_TRUE(Has(r.out, "  ✓ 变卦    巽为风\n")) << r.out;
    const Outcome json = RunCast({"--json", "selfcheck"});
    EXPECT_EQ(json.status, 0);
    const std::vector<std::string> lines = Lines(json.out);
    ASSERT_EQ(lines.size(), 3u) << json.out;
    EXPECT_EQ(lines[0].find("{\"case\":\"观梅占\",\"source\":"), 0u) << lines[0];
    for (const std::string& line : lines) {
        EXPECT_TRUE(Has(line, "\",\"ok\":true,\"checks\":[{\"what\":")) << line;
        EXPECT_FALSE(Has(line, "\"ok\":false")) << line;
    }
}

}  // namespace
