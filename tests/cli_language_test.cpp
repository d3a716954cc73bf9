// meihua-cast speaks the locale's language in what a person reads, and writes the same JSON
// in every language.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

const std::vector<std::string> kCast{"numbers", "2", "3", "1", "--at", "2025-01-16", "16:00"};

// The environments of the three languages, in the order of Said's texts.
const char* const kLanguages[] = {"LANG=C.UTF-8", "LANG=zh_TW.UTF-8", "LANG=en_US.UTF-8"};

// A text as 简体中文 (the source's), 繁體中文 and English say it.
struct Said {
    std::string simplified, traditional, english;
    const std::string& In(std::size_t language) const {
        return language == 0 ? simplified : language == 1 ? traditional : english;
    }
};

// MEIHUA_JOURNAL=... naming a journal of the test's own.
std::string JournalSetting() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) /
                                      ("meihua_cli_language_" + std::to_string(getpid()) + "_" +
                                       test->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return "MEIHUA_JOURNAL=" + (dir / "journal.sqlite3").string();
}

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

// What meihua-cast says to a person besides the chart: errors from the command line and from
// the core, help pages and the journal's readable output, each with its exit status, which
// does not change with the language.
TEST(MeihuaCastLanguage, MessagesHelpAndTheJournalSpeakTheLanguage) {
    const std::string journal = JournalSetting();
    std::vector<std::string> save = kCast;
    save.insert(save.end(), {"--save", "--json"});
    const Outcome saved = RunCast(save, "", {journal});
    ASSERT_EQ(saved.status, 0) << saved.err;
    std::smatch id;
    ASSERT_TRUE(std::regex_search(saved.out, id, std::regex("\"saved\":\"([0-9a-f-]+)\""))) << saved.out;

    struct Row {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        int status;
        bool onStderr;
        Said said;
    };
    const Row rows[] = {
        {"a bad number",
         {"journal", "list", "--limit", "abc"},
         "",
         2,
         true,
         {"meihua-cast: --limit takes a whole number of cases, got \"abc\"; see meihua-cast "
          "journal list --help\n",
          "meihua-cast: --limit 需要記錄條數的整數，而非「abc」；請見 meihua-cast journal list "
          "--help\n",
          "meihua-cast: --limit takes a whole number of cases, got \"abc\"; see meihua-cast "
          "journal list --help\n"}},
        {"a date that does not exist",
         {"calendar", "2026-02-30"},
         "",
         2,
         true,
         {"meihua-cast: date 2026-02-30 does not exist\n", "meihua-cast: 日期 2026-02-30 不存在\n",
          "meihua-cast: date 2026-02-30 does not exist\n"}},
        {"an unknown journal id",
         {"journal", "show", "nosuch"},
         "",
         1,
         true,
         {"has the id \"nosuch\"\n", "中沒有編號為「nosuch」的記錄\n", "has the id \"nosuch\"\n"}},
        // The journal's own sentence, built in the core.
        {"an import line that is not JSON",
         {"journal", "import", "-"},
         "{x\n",
         1,
         true,
         {"meihua-cast: 导入文件 “-” 第 1 行有误：不是有效的 JSON；未导入任何记录。\n",
          "meihua-cast: 匯入檔案 “-” 第 1 行有誤：不是有效的 JSON；未匯入任何記錄。\n",
          "meihua-cast: line 1 of the import file “-” is wrong: not valid JSON; no case was "
          "imported.\n"}},
        {"a help page",
         {"numbers", "--help"},
         "",
         0,
         false,
         {"\nCasts from three whole numbers you already have", "\n以已有的三個整數起卦",
          "\nCasts from three whole numbers you already have"}},
        {"the journal's list",
         {"journal", "list"},
         "",
         0,
         false,
         {"  泽火革 → 泽山咸\n", "  澤火革 → 澤山咸\n", "  Revolution → Influence\n"}},
        {"a case's labels",
         {"journal", "show", id[1]},
         "",
         0,
         false,
         {"编号  " + id[1].str() + "\n", "編號  " + id[1].str() + "\n",
          "Id  " + id[1].str() + "\n"}},
        {"the statistics' heading",
         {"journal", "stats"},
         "",
         0,
         false,
         {"按体用（只计 应、部分应、不应；不足 5 例不计应率）\n",
          "按體用（只計 應、部分應、不應；不足 5 例不計應率）\n",
          "by Ti and Yong (only 应, 部分应 and 不应 count; no rate below 5 cases)\n"}},
    };
    for (const Row& row : rows) {
        for (std::size_t language = 0; language < std::size(kLanguages); ++language) {
            SCOPED_TRACE(std::string(row.what) + " in " + kLanguages[language]);
            const Outcome r = RunCast(row.args, row.input, {kLanguages[language], journal});
            EXPECT_EQ(r.status, row.status) << r.err;
            const std::string& shown = row.onStderr ? r.err : r.out;
            EXPECT_NE(shown.find(row.said.In(language)), std::string::npos) << shown;
        }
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
    // The faults the JSON names are the source's words too: a calendar line that is wrong.
    const std::string lines = "2026-02-30 10:00:00\n2026-02-03\n2026-02-03 10:00:00\n";
    const Outcome batch = RunCast({"--json", "calendar", "-"}, lines, {"LANG=zh_CN.UTF-8"});
    EXPECT_EQ(batch.status, 1);
    EXPECT_NE(batch.out.find("\"error\":\"date 2026-02-30 does not exist\""), std::string::npos)
        << batch.out;
    for (const char* locale : {"LANG=zh_TW.UTF-8", "LANG=en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(RunCast({"--json", "calendar", "-"}, lines, {locale}).out, batch.out);
    }
}

}  // namespace
