// meihua-cast speaks the locale's language in what a person reads, and writes the same JSON
// in every language.

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(MeihuaCastLanguage, EnglishNamesTheHexagramsAsUnicodeDoesInColumnsThatLineUp) {
    const Outcome english = RunCast(kCast, "", {"LANG=en_US.UTF-8"});
    ASSERT_EQ(english.status, 0) << english.err;
    const std::vector<std::string> lines = Lines(english.out);
    const auto names = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("Revolution");
    });
    ASSERT_NE(names, lines.end()) << english.out;
    // 革, 姤, 咸, 蒙, 鼎; each symbol stands under the start of its name.
    const std::string& symbols = *(names + 1);
    for (const char* name : {"Coming to Meet", "Influence", "Youthful Folly", "The Cauldron"}) {
        SCOPED_TRACE(name);
        const std::size_t at = names->find(name);
        ASSERT_NE(at, std::string::npos) << *names;
        // The symbols are three bytes and one cell each: count cells, not bytes.
        std::size_t cells = 0, byte = 0;
        while (byte < symbols.size() && cells < at) {
            const unsigned char c = static_cast<unsigned char>(symbols[byte]);
            byte += c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            ++cells;
        }
        EXPECT_EQ(cells, at);
        EXPECT_NE(symbols[byte], ' ') << symbols;
    }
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
