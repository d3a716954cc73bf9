// Numbers as the user types them, at their edges: a count for 应期 is exact or refused with a
// sentence, never a remainder passed off as the count; a text added by its strokes holds
// nothing unseen.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

using Json = nlohmann::ordered_json;

TEST(MeihuaCastNumbers, TheCountOfTheCastIsExactOrRefused) {
    struct Row {
        std::vector<std::string> args;
        Json count;           // null when refused
        const char* fault;    // countFault, or nullptr
        const char* sentence; // in the readable 应期 line
    };
    const Row rows[] = {
        // Past 10^9 the sum is still counted as it is, and scaled exactly.
        {{"numbers", "1", "2", "1000000007"}, 1000000007, nullptr, "起卦之数 1000000007"},
        {{"length", "999999999999", "1"}, 1000000000000LL, nullptr, "起卦之数 1000000000000"},
        {{"count", "123456789012", "--at", "2025-01-16", "16:00"}, 123456789021LL, nullptr,
         "起卦之数 123456789021"},
        {{"numbers", "1", "2", "0"}, nullptr, "not-positive", "起卦之数不是正数"},
        {{"numbers", "1", "2", "-7"}, nullptr, "not-positive", "起卦之数不是正数"},
        {{"length", "-3", "2"}, nullptr, "not-positive", "起卦之数不是正数"},
        {{"numbers", "1", "2", "1000000000000000001"}, nullptr, "too-large", "起卦之数超过"},
        {{"numbers", "1", "2", "99999999999999999999999999"}, nullptr, "too-large",
         "起卦之数超过"},
        {{"count", "1000000000000000000", "--at", "2025-01-16", "16:00"}, nullptr, "too-large",
         "起卦之数超过"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args[0] + " " + row.args[1] + " " + row.args[2]);
        std::vector<std::string> args = row.args;
        args.insert(args.begin(), "--json");
        const Outcome json = RunCast(args);
        ASSERT_EQ(json.status, 0) << json.err;
        const Json t = Json::parse(json.out)["timing"];
        EXPECT_EQ(t["count"], row.count);
        EXPECT_EQ(t["scaled"], row.count);
        if (row.fault) {
            EXPECT_EQ(t["countFault"], row.fault);
        } else {
            EXPECT_FALSE(t.contains("countFault"));
        }
        // The candidate days do not hang on the count: they are offered either way.
        EXPECT_EQ(t["favourableDays"].size(), 3u);
        const Outcome text = RunCast(row.args);
        EXPECT_NE(text.out.find(row.sentence), std::string::npos) << text.out;
    }
    // Lying triples the count, exactly.
    const Outcome lying = RunCast({"--json", "numbers", "1", "2", "333333333333333333",
                                   "--state", "lying"});
    EXPECT_EQ(Json::parse(lying.out)["timing"]["scaled"], 999999999999999999LL);
}

TEST(MeihuaCastNumbers, StrokesAddedFromATextWithControlsAreRefusedWithASentence) {
    for (const std::string& text : {std::string("李\x1b[31m"), std::string("李\u202e"),
                                    std::string("李\r"), std::string("李\u200b")}) {
        const Outcome r = RunCast({"time", "2025-01-16", "15:30", "--add-strokes", text});
        EXPECT_EQ(r.status, 2) << text;
        EXPECT_NE(r.err.find("--add-strokes"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("控制字符"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_EQ(RunCast({"time", "2025-01-16", "15:30", "--add-strokes", "李"}).status, 0);
}

}  // namespace
