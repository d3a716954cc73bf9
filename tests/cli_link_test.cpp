// Case links through meihua-cast: --link gives a cast's link, `open` casts it again with the
// same output in every language, and a link that gives no case is refused with a reason.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

using nlohmann::ordered_json;

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The link line of a readable cast, and the output without it.
std::pair<std::string, std::string> SplitLink(const std::string& out) {
    std::string rest;
    std::string link;
    for (const std::string& line : Lines(out)) {
        const std::size_t at = line.find("https://");
        if (at != std::string::npos) {
            link = line.substr(at);
        } else {
            rest += line + "\n";
        }
    }
    return {link, rest};
}

TEST(MeihuaCastLinks, AnOpenedLinkPrintsWhatTheCastPrinted) {
    const std::vector<std::vector<std::string>> casts = {
        {"time", "2026-12-10", "09:05:07", "--add", "3", "--longitude", "116.4", "--utc-offset",
         "+08:00"},
        {"time"},  // now: the link keeps the moment it was cast at
        {"count", "16", "--at", "2026-12-11", "12:58:30", "--late-zi", "next-day"},
        {"characters", "今日动静如何", "--at", "2026-12-11", "15:30", "--strokes-as-written"},
        {"characters", "發", "--split", "6,6", "--at", "2026-12-11", "15:30"},
        {"length", "3", "5", "--at", "2026-12-11", "15:30", "--month-basis", "lunar"},
        {"numbers", "1", "1", "4", "--at", "2026-12-11", "12:00", "--qian-kun-mutual",
         "--category", "出行", "--state", "sitting", "--unit", "month"},
        {"houtian", "老人", "东南", "--at", "2026-12-12", "06:30"},
        {"lunar", "辰年十二月十七日申时"},
        {"lunar", "2024", "12", "17", "申", "--add-strokes", "王"},
    };
    const std::vector<std::string> languages = {"LANG=C.UTF-8", "LANG=en_US.UTF-8",
                                                "LANG=zh_TW.UTF-8"};
    for (const std::vector<std::string>& cast : casts) {
        SCOPED_TRACE(cast[0] + (cast.size() > 1 ? " " + cast[1] : ""));
        for (const std::string& language : languages) {
            SCOPED_TRACE(language);
            const Outcome made = RunCast(With(cast, {"--link"}), "", {language});
            ASSERT_EQ(made.status, 0) << made.err;
            const auto [link, text] = SplitLink(made.out);
            ASSERT_FALSE(link.empty()) << made.out;
            EXPECT_LE(link.size(), cast[0] == "characters" ? 400u : 200u);
            const Outcome opened = RunCast({"open", link}, "", {language});
            ASSERT_EQ(opened.status, 0) << opened.err;
            EXPECT_EQ(opened.out, text);
            // JSON: the same object, "link" being the cast's own.
            const ordered_json a = ordered_json::parse(
                RunCast(With(cast, {"--json", "--link"}), "", {language}).out);
            const ordered_json b = ordered_json::parse(
                RunCast({"open", a.value("link", ""), "--json", "--link"}, "", {language}).out);
            EXPECT_EQ(a.dump(), b.dump());
        }
    }
}

TEST(MeihuaCastLinks, TheQuestionGoesInOnlyWhenAsked) {
    const std::vector<std::string> cast = {"numbers", "6", "4", "5", "--at", "2026-12-11",
                                           "12:00", "--reason", "问出行"};
    // Without --save the question is kept only in a link that asks for it.
    EXPECT_EQ(RunCast(cast).status, 2);
    const Outcome left = RunCast(With(cast, {"--save", "--link", "--journal",
                                             testing::TempDir() + "link-q.sqlite3"}));
    ASSERT_EQ(left.status, 0) << left.err;
    EXPECT_NE(left.out.find("链接未带所问之事"), std::string::npos);
    const std::string without = SplitLink(left.out).first;
    const ordered_json j = ordered_json::parse(RunCast({"--json", "open", without}).out);
    EXPECT_FALSE(j.contains("reason"));

    const Outcome carried = RunCast(With(cast, {"--link-question", "--json"}));
    ASSERT_EQ(carried.status, 0) << carried.err;
    const std::string with = ordered_json::parse(carried.out)["link"];
    EXPECT_NE(with, without);
    // Kept from the link: the journal has the question.
    const std::string journal = testing::TempDir() + "link-open.sqlite3";
    std::filesystem::remove(journal);
    const Outcome kept = RunCast({"open", with, "--save", "--journal", journal, "--json"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    const std::string id = ordered_json::parse(kept.out)["saved"];
    const Outcome shown = RunCast({"--json", "journal", "show", id, "--journal", journal});
    EXPECT_NE(shown.out.find("问出行"), std::string::npos) << shown.out;
}

TEST(MeihuaCastLinks, ALinkThatGivesNoCaseIsRefusedWithTheReason) {
    const struct {
        std::string link;
        std::string says;
    } cases[] = {
        {"https://example.org/", "不是卦例链接"},
        {"#c=9AQEA", "较新的版本"},
        {"#c=1AQEAAgTUHwwKAw", "已损坏或不完整"},
        {"#c=1AQ\x01\x1b[31m", "已损坏或不完整"},
        {"#c=1" + std::string(9000, 'A'), "过长"},
    };
    for (const auto& c : cases) {
        const Outcome r = RunCast({"open", c.link});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    }
    // A link whose case the calendar or the rules refuse says so as the cast would.
    const Outcome far = RunCast({"open", "#c=1AQEAAgWAiXoBAQMCMDk"});  // year 1000000
    EXPECT_EQ(far.status, 2);
    EXPECT_FALSE(far.err.empty());
}

}  // namespace
