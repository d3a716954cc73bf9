// meihua-cast characters, through the real binary.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

using nlohmann::json;

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(MeihuaCastCharacters, CastsByTheRuleOfTheCount) {
    struct Row {
        const char* what;
        std::vector<std::string> args;  // after "--json characters"
        int upper, lower, movingLine;
        const char* main;
        const char* changed;
    };
    const std::vector<std::string> at = {"--at", "2026-12-11", "15:30"};  // 申 hour, 9
    const Row rows[] = {
        // Tones 1 4 3 / 3 1 1.
        {"six characters by tones", With({"今日动静如何"}, at), 8, 5, 1, "地风升", "地天泰"},
        // 寸 stands on the right: 對 splits 11 | 3.
        {"one character by its parts", {"對"}, 3, 3, 2, "离为火", "火天大有"},
        // 今 counted 上 (2) instead of 平 (1): the upper sum is 9.
        {"a corrected tone", With({"今日动静如何", "--count", "今=2"}, at), 1, 5, 2, "天风姤",
         "天山遁"},
        {"a split given for a character", {"对", "--split", "5,2"}, 5, 2, 1, "风泽中孚", "风水涣"},
        // 发 counts 發 (12) unless 髮 (15) is chosen; 现 counts 現 (11).
        {"the first traditional form", {"发现"}, 4, 3, 5, "雷火丰", "泽火革"},
        {"a chosen traditional form", {"发现", "--count", "发=髮"}, 7, 3, 2, "山火贲", "山天大畜"},
        {"strokes as written", {"发现", "--strokes-as-written"}, 5, 8, 1, "风地观", "风雷益"},
        // 天 4 | 地 6 + 人 2; the 申 hour (9) joins the moving line only when asked.
        {"three characters by strokes", With({"天地人"}, at), 4, 8, 6, "雷地豫", "火地晋"},
        {"the hour added", With({"天地人", "--add-hour"}, at), 4, 8, 3, "雷地豫", "雷山小过"},
        {"four by strokes", {"天地人和", "--four-by-strokes"}, 2, 2, 2, "兑为泽", "泽雷随"},
        // U+20002 has no reading: its tone is given. 春 1 夏 3 | 秋 1 𠀂 1.
        {"a tone given",
         {"春夏秋\U00020002", "--count", "\U00020002=1"},
         4,
         2,
         6,
         "雷泽归妹",
         "火泽睽"},
        // Eleven characters count themselves: 5 | 6, line 11 mod 6.
        {"eleven characters", {"天天天天天天天天天天天"}, 5, 6, 5, "风水涣", "山水蒙"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome r = RunCast(With({"--json", "characters"}, row.args));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const json j = json::parse(r.out);
        EXPECT_EQ(j["method"], "characters");
        EXPECT_EQ(j["upper"], row.upper);
        EXPECT_EQ(j["lower"], row.lower);
        EXPECT_EQ(j["movingLine"], row.movingLine);
        EXPECT_EQ(j["hexagrams"]["main"]["name"], row.main);
        EXPECT_EQ(j["hexagrams"]["changed"]["name"], row.changed);
    }
}

TEST(MeihuaCastCharacters, ShowsWhatEachCharacterCounted) {
    const Outcome r =
        RunCast({"--json", "characters", "今日，动静如何？", "--at", "2026-12-11", "15:30"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["hourNumber"], 9);
    EXPECT_EQ(j["characters"][0], json::parse(R"({"char":"今","strokes":4,"tone":1,"form":"今"})"));
    EXPECT_EQ(j["characters"][2],
              json::parse(R"({"char":"动","strokes":11,"tone":3,"form":"動"})"));
    EXPECT_EQ(j["ignored"], "，？");
    EXPECT_FALSE(j.contains("left"));
    // What the characters counted follows the warnings and the reading, as on every cast.
    const std::size_t warnings = r.out.find("},\"warnings\":[");
    const std::size_t reading = r.out.find("],\"reading\":{");
    ASSERT_NE(warnings, std::string::npos) << r.out;
    EXPECT_LT(warnings, reading);
    EXPECT_LT(reading, r.out.find(",\"rule\":\"tones\""));
    EXPECT_EQ(j["reading"]["yong"]["relation"], "用克体");

    const json one = json::parse(RunCast({"--json", "characters", "對"}).out);
    EXPECT_EQ(one["left"], 11);
    EXPECT_EQ(one["right"], 3);

    // A character with several traditional forms names them, and the option that picks one.
    const Outcome text = RunCast({"characters", "发现"});
    EXPECT_NE(text.out.find("--count 发=髮"), std::string::npos) << text.out;
    const json forms = json::parse(RunCast({"--json", "characters", "发现"}).out);
    EXPECT_EQ(forms["characters"][0]["forms"], json::parse(R"(["發","髮"])"));
}

TEST(MeihuaCastCharacters, AnHourEdgeChangesTheChartOnlyWhenTheHourIsAdded) {
    // 天地人 moves by 12; at 14:58 the 未 hour (8) adds 8, the 申 hour across 15:00 adds 9.
    struct Row {
        std::vector<std::string> args;  // after "--json characters 天地人"
        bool otherChart;
    };
    const Row rows[] = {
        {{"--at", "2026-12-11", "14:58"}, false},
        {{"--at", "2026-12-11", "14:58", "--add-hour"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.otherChart ? "with --add-hour" : "without");
        const Outcome r = RunCast(With({"--json", "characters", "天地人"}, row.args));
        ASSERT_EQ(r.status, 0) << r.err;
        const json warnings = json::parse(r.out)["warnings"];
        ASSERT_EQ(warnings.size(), 1u) << r.out;
        EXPECT_EQ(warnings[0]["kind"], "hour-edge");
        EXPECT_EQ(warnings[0].contains("alternative"), row.otherChart) << r.out;
        if (row.otherChart) {
            EXPECT_EQ(warnings[0]["alternative"], json::parse(R"({"upper":4,"lower":8,
                "movingLine":3,"main":"雷地豫"})"));
        } else {
            EXPECT_NE(warnings[0]["message"].get<std::string>().find("卦不变"), std::string::npos);
        }
    }
}

TEST(MeihuaCastCharacters, TextsTheRuleCannotCastAreRefusedOnOneLine) {
    struct Row {
        const char* what;
        std::vector<std::string> args;  // after "characters"
        const char* names;              // in the message
    };
    const std::string hundredAndOne = [] {
        std::string text;
        for (int i = 0; i < 101; ++i) text += "天";
        return text;
    }();
    const Row rows[] = {
        {"no Han character", {"abc 123"}, "no Han character"},
        {"101 characters", {hundredAndOne}, "101 Han characters"},
        {"a split unknown", {"一"}, "--split"},
        {"a tone unknown", {"春夏秋\U00020002"}, "--count \U00020002=TONE"},
        {"a split for two characters", {"天地", "--split", "3,4"}, "--split"},
        {"a tone class out of range", {"今日动静如何", "--count", "今=5"}, "今=5"},
        {"a correction of a character not in the text", {"今日", "--count", "西=7"}, "西"},
        {"a form that is no character", {"发现", "--count", "发=xy"}, "发=xy"},
        {"a count without its value", {"发现", "--count", "发="}, "--count"},
        {"a split without two counts", {"对", "--split", "11"}, "--split"},
        {"no text", {"--add-hour"}, "TEXT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome r = RunCastInEnglish(With({"characters"}, row.args));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.find("meihua-cast: "), 0u) << r.err;
        EXPECT_NE(r.err.find(row.names), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    // One hundred characters are still cast.
    EXPECT_EQ(RunCastInEnglish({"characters", hundredAndOne.substr(3)}).status, 0);
}

}  // namespace
