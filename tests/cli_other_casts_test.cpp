// The other ways in through meihua-cast: houtian (an image and a direction), lunar (a lunar
// date, or a year branch as old cases write it) and the number added to a time cast.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

ordered_json Json(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--json"};
    all.insert(all.end(), args.begin(), args.end());
    const Outcome r = RunCast(all);
    EXPECT_EQ(r.status, 0) << r.err;
    return ordered_json::parse(r.out, nullptr, false);
}

TEST(MeihuaCastOtherWays, HoutianCastsTheOldManWithAWorriedFace) {
    const ordered_json j = Json({"houtian", "老人", "东南", "--at", "2026-12-12", "06:30"});
    EXPECT_EQ(j["method"], "houtian");
    EXPECT_EQ(j["upper"], 1);
    EXPECT_EQ(j["lower"], 5);
    EXPECT_EQ(j["movingLine"], 4);
    EXPECT_EQ(j["hexagrams"]["main"]["name"], "天风姤");
    EXPECT_EQ(j["hexagrams"]["changed"]["name"], "巽为风");
    EXPECT_EQ(j["reading"]["ti"]["trigram"], "巽");
    EXPECT_EQ(j["image"], "乾");
    EXPECT_EQ(j["direction"], "巽");
    // The same words in other spellings, the trigrams themselves among them.
    for (const auto& [image, direction] :
         {std::pair{"乾", "SE"}, {"老翁", "se"}, {"馬", "巽"}, {"父", "東南"}}) {
        SCOPED_TRACE(image);
        const ordered_json same =
            Json({"houtian", image, direction, "--at", "2026-12-12", "06:30"});
        EXPECT_EQ(same["hexagrams"], j["hexagrams"]);
    }
    const Outcome text = RunCast({"houtian", "老人", "东南", "--at", "2026-12-12", "06:30"});
    EXPECT_TRUE(Has(text.out, "后天 象 老人 → 乾1 (上)\n方位 东南 → 巽5 (下)\n")) << text.out;
    EXPECT_TRUE(Has(text.out, "1 + 5 + 时支 卯4 = 10 → 10 ÷ 6 余 4 → 四爻动")) << text.out;
}

TEST(MeihuaCastOtherWays, LunarCastsTheBooksDateWithOnlyItsYearsBranch) {
    const Outcome parts = RunCast({"lunar", "辰", "12", "17", "申"});
    const Outcome text = RunCast({"lunar", "辰年十二月十七日申时"});
    EXPECT_EQ(parts.status, 0) << parts.err;
    EXPECT_EQ(parts.out, text.out);
    EXPECT_TRUE(Has(parts.out, "月令      丑 (土)  以农历腊月（只有年支）")) << parts.out;
    const ordered_json j = Json({"lunar", "辰年十二月十七日申时"});
    EXPECT_EQ(j["hexagrams"]["main"]["name"], "泽火革");
    EXPECT_EQ(j["movingLine"], 1);
    EXPECT_FALSE(j.contains("date"));  // no moment at all
    EXPECT_EQ(j["warnings"], ordered_json::array());
    EXPECT_EQ(j["reading"]["monthBasis"], "lunar");
    EXPECT_EQ(j["lunar"]["yearNumber"], 5);
    EXPECT_EQ(j["lunar"]["hourNumber"], 9);
}

// With its year the lunar date is a day of the calendar: the cast is the time cast of that
// moment, line for line, with the steps from the lunar date added.
TEST(MeihuaCastOtherWays, LunarWithAYearIsTheTimeCastOfItsDay) {
    ordered_json lunar = Json({"lunar", "2024", "12", "17", "16:00"});
    ordered_json time = Json({"time", "2025-01-16", "16:00"});
    EXPECT_EQ(lunar["lunar"]["yearBranch"], "辰");
    lunar.erase("method");
    lunar.erase("lunar");
    time.erase("method");
    EXPECT_EQ(lunar, time);

    std::vector<std::string> byLunar = Lines(RunCast({"lunar", "2024", "12", "17", "16:00"}).out);
    const std::vector<std::string> byTime = Lines(RunCast({"time", "2025-01-16", "16:00"}).out);
    ASSERT_GT(byLunar.size(), 4u);
    EXPECT_EQ(byLunar[1], "农历 2024年 腊月十七 16:00 → 公历 2025-01-16 16:00:00");
    byLunar.erase(byLunar.begin() + 1, byLunar.begin() + 4);  // the three steps
    EXPECT_EQ(byLunar, byTime);
    // A double hour is cast at its middle; a leap month is written 闰N.
    EXPECT_EQ(RunCast({"lunar", "2024", "12", "17", "申时"}).out,
              RunCast({"lunar", "2024年腊月十七申"}).out);
    const ordered_json leap = Json({"lunar", "2023", "闰2", "1", "子"});
    EXPECT_EQ(leap["date"], "2023-03-22");
    EXPECT_EQ(leap["time"], "00:00:00");
}

TEST(MeihuaCastOtherWays, ANumberOrASurnamesStrokesJoinTheBaseSum) {
    // 王 has 4 strokes: 5 + 12 + 17 + 4 = 38 and 47, 水山蹇 with line 5 moving.
    const ordered_json strokes = Json({"lunar", "辰年十二月十七日申时", "--add-strokes", "王"});
    const ordered_json typed = Json({"lunar", "辰", "12", "17", "申", "--add", "4"});
    EXPECT_EQ(strokes["hexagrams"]["main"]["name"], "水山蹇");
    EXPECT_EQ(strokes["movingLine"], 5);
    EXPECT_EQ(strokes["hexagrams"], typed["hexagrams"]);
    EXPECT_EQ(strokes["added"], 4);
    EXPECT_EQ(strokes["addedCharacters"][0]["strokes"], 4);
    EXPECT_FALSE(typed.contains("addedCharacters"));
    // Numbers read as everywhere: full-width digits and leading zeros.
    for (const char* four : {"４", "0004", "+０４", "0000000004"}) {
        SCOPED_TRACE(four);
        const ordered_json same = Json({"lunar", "辰", "12", "17", "申", "--add", four});
        EXPECT_EQ(same["hexagrams"], typed["hexagrams"]);
        EXPECT_EQ(same["added"], 4);
    }
    // The time method adds the same way, and its text shows how.
    const ordered_json time = Json({"time", "2025-01-16", "16:00", "--add-strokes", "王"});
    EXPECT_EQ(time["hexagrams"], strokes["hexagrams"]);
    const Outcome text =
        RunCast({"time", "2025-01-16", "16:00", "--add", "1", "--add-strokes", "王"});
    EXPECT_TRUE(Has(text.out, "加数 1 + 笔画 王4 = 5\n年支 辰5 + 月 12 + 日 17 + 加数 5 = 39"))
        << text.out;
}

TEST(MeihuaCastOtherWays, WhatCannotBeCastIsRefused) {
    struct Row {
        std::vector<std::string> args;
        std::string err;
    };
    const Row rows[] = {
        {{"houtian", "老虎", "东南"}, "no trigram stands for the image \"老虎\""},
        {{"houtian", "老人", "上"}, "\"上\" is no direction"},
        {{"houtian", "老人"}, "houtian needs 2 arguments, got 1"},
        {{"lunar", "2024", "闰5", "1", "申"},
         "lunar year 2024 has no leap 5th month (it has no leap month)"},
        {{"lunar", "2025", "闰5", "1", "申"},
         "lunar year 2025 has no leap 5th month (its leap month repeats the 6th month)"},
        {{"lunar", "2024", "12", "30", "申"},
         "lunar year 2024: the 12th month has 29 days, so there is no day 30"},
        {{"lunar", "2100", "12", "2", "申"}, "outside the calendar's range"},
        {{"lunar", "辰", "13", "1", "申"}, "\"13\": the MONTH is 1..12"},
        {{"lunar", "龙年十二月十七日申时"}, "\"龙年十二月十七日申时\": the YEAR"},
        {{"lunar", "辰年十二"}, "is no lunar date"},
        {{"lunar", "辰", "12", "17"}, "lunar takes YEAR MONTH DAY HOUR"},
        {{"time", "--add", "x"}, "--add \"x\" is not a whole number"},
        {{"time", "--add-strokes", "abc"}, "--add-strokes \"abc\" must hold 1 to 100"},
        {{"count", "7", "--add", "3"}, "count does not take --add"},
        {{"lunar", "辰", "12", "17", "申", "--at", "2026-12-12"}, "lunar does not take --at"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.err);
        const Outcome r = RunCastInEnglish(row.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(Has(r.err, row.err)) << r.err;
    }
}

// Kept with --save, each is shown again by journal show as it was cast: the method by name
// and the report from its kept inputs.
TEST(MeihuaCastOtherWays, TheJournalKeepsAndShowsThem) {
    const fs::path dir =
        fs::path(testing::TempDir()) / ("meihua_cli_other_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string journal = (dir / "journal.sqlite3").string();
    struct Row {
        std::vector<std::string> args;
        std::string method;
        std::string inReport;
    };
    const Row rows[] = {
        {{"houtian", "老人", "东南", "--at", "2026-12-12", "06:30"}, "后天", "后天 象 老人"},
        {{"lunar", "辰年十二月十七日申时", "--add-strokes", "王"}, "农历", "只有年支"},
        {{"time", "2025-01-16", "16:00", "--add", "4"}, "时间", "加数 4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        std::vector<std::string> args = {"--json", "--save", "--journal", journal};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Outcome saved = RunCast(args);
        ASSERT_EQ(saved.status, 0) << saved.err;
        const ordered_json cast = ordered_json::parse(saved.out);
        const Outcome shown =
            RunCast({"--journal", journal, "journal", "show", cast["saved"].get<std::string>()});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_TRUE(Has(shown.out, row.method)) << shown.out;
        EXPECT_TRUE(Has(shown.out, row.inReport)) << shown.out;
        EXPECT_TRUE(Has(shown.out, cast["hexagrams"]["main"]["name"].get<std::string>()))
            << shown.out;
    }
    fs::remove_all(dir);
}

}  // namespace
