// meihua-cast speaks the locale's language in what a person reads, and writes the same JSON
// in every language.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"

namespace {

const std::vector<std::string> kCast{"numbers", "2", "3", "1", "--at", "2025-01-16", "16:00"};

TEST(MeihuaCastLanguage, TraditionalChineseNamesTheHexagramsInItsCharacters) {
    const Outcome traditional = RunCast(kCast, "", {"LANG=zh_TW.UTF-8"});
    ASSERT_EQ(traditional.status, 0) << traditional.err;
    EXPECT_NE(traditional.out.find("澤火革"), std::string::npos) << traditional.out;
    EXPECT_NE(traditional.out.find("澤山咸"), std::string::npos) << traditional.out;
    const Outcome simplified = RunCast(kCast, "", {"LANG=zh_CN.UTF-8"});
    EXPECT_NE(simplified.out.find("泽火革"), std::string::npos) << simplified.out;
    // LANGUAGE chooses too, also where the locale itself is not installed.
    const Outcome chosen = RunCast(kCast, "", {"LANG=C.UTF-8", "LANGUAGE=zh_TW"});
    EXPECT_NE(chosen.out.find("澤火革"), std::string::npos) << chosen.out;
}

TEST(MeihuaCastLanguage, TheJsonIsTheSameInEveryLanguage) {
    std::vector<std::string> json = kCast;
    json.insert(json.begin(), "--json");
    const Outcome source = RunCast(json, "", {"LANG=zh_CN.UTF-8"});
    ASSERT_EQ(source.status, 0) << source.err;
    for (const char* locale : {"LANG=zh_TW.UTF-8", "LANG=en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(RunCast(json, "", {locale}).out, source.out);
    }
}

}  // namespace
