// meihua-cast speaks the locale's language in what a person reads, and writes the same JSON
// in every language.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cli_run.h"
#include "language_check.h"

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

TEST(MeihuaCastLanguage, EnglishNamesTheHexagramsByPinyinAndMeaningInColumnsThatLineUp) {
    const Outcome english = RunCast(kCast, "", {"LANG=en_US.UTF-8"});
    ASSERT_EQ(english.status, 0) << english.err;
    const std::vector<std::string> lines = Lines(english.out);
    const auto names = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("Ge · Revolution");
    });
    ASSERT_NE(names, lines.end()) << english.out;
    // 革, 姤, 咸, 蒙, 鼎; each symbol stands under the start of its name.
    const std::string& symbols = *(names + 1);
    for (const char* name : {"Gou · Coming to Meet", "Xian · Influence", "Meng · Youthful Folly", "Ding · The Cauldron"}) {
        SCOPED_TRACE(name);
        const std::size_t found = names->find(name);
        ASSERT_NE(found, std::string::npos) << *names;
        // The symbols are three bytes and one cell each, "·" two bytes and one cell: count
        // cells, not bytes.
        const auto step = [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u < 0x80 ? 1u : u >= 0xF0 ? 4u : u >= 0xE0 ? 3u : 2u;
        };
        std::size_t at = 0;
        for (std::size_t byte = 0; byte < found; byte += step((*names)[byte])) {
            ++at;
        }
        std::size_t cells = 0, byte = 0;
        while (byte < symbols.size() && cells < at) {
            byte += step(symbols[byte]);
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
         {"meihua-cast: --limit 需要记录条数的整数，而非“abc”；见 meihua-cast journal list "
          "--help\n",
          "meihua-cast: --limit 需要記錄條數的整數，而非“abc”；見 meihua-cast journal list "
          "--help\n",
          "meihua-cast: --limit takes a whole number of cases, got \"abc\"; see meihua-cast "
          "journal list --help\n"}},
        {"a date that does not exist",
         {"calendar", "2026-02-30"},
         "",
         2,
         true,
         {"meihua-cast: 日期 2026-02-30 不存在\n", "meihua-cast: 日期 2026-02-30 不存在\n",
          "meihua-cast: date 2026-02-30 does not exist\n"}},
        {"an unknown journal id",
         {"journal", "show", "nosuch"},
         "",
         1,
         true,
         {"中没有编号为“nosuch”的记录\n", "中沒有編號為“nosuch”的記錄\n", "has the id \"nosuch\"\n"}},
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
         {"\n以已有的三个整数起卦", "\n以已有的三個整數起卦",
          "\nCasts from three whole numbers you already have"}},
        {"the journal's list",
         {"journal", "list"},
         "",
         0,
         false,
         {"  泽火革 → 泽山咸\n", "  澤火革 → 澤山咸\n", "  Ge · Revolution → Xian · Influence\n"}},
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
          "by Ti/Yong (only hit, partial and miss count; no rate below 5 cases)\n"}},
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

// The whole readable chart and reading, with the moment, 月令, the course, 应期 and a
// warning: in English not one Chinese character is left; in Traditional characters the
// Simplified ones are gone.
TEST(MeihuaCastLanguage, TheReadingIsInTheLanguageShown) {
    struct Row {
        const char* locale;
        std::vector<std::string> shown;  // texts the output holds
        std::vector<std::string> not_;   // texts it must not hold
    };
    const Row rows[] = {
        {"LANG=zh_CN.UTF-8",
         {"泽火革", "甲辰年 腊月十七 申时", "月令      丑 (土)  小寒", "体用      用克体：用克体，诸事凶",
          "进程      先凶后吉", "旺衰      体 兑金 相", "应期      起卦之数 1，问者立，如数 → 1 日",
          "应期地支：从本五行", "吉月 2025-04-04 清明起 庚辰月  月建 辰土 生体"},
         {"Revolution"}},
        {"LANG=zh_TW.UTF-8",
         {"澤火革", "甲辰年 臘月十七 申時", "體用      用克體：用克體，諸事凶", "進程      先凶後吉",
          "旺衰      體 兌金 相", "類象      體 兌 少女", "應期      起卦之數 1",
          "應期地支：從本五行", "吉月 2025-04-04 清明起 庚辰月  月建 辰土 生體"},
         {"体", "腊", "时", "进程", "兇"}},
        {"LANG=en_US.UTF-8",
         {"Ge · Revolution", "Jiachen year, 12th month, day 17, Shen hour",
          "Month command  Chou (Earth)  from Minor Cold",
          "Ti/Yong        Yong overcomes Ti: all matters unfavourable",
          "Course         unfavourable first, favourable in the end",
          "               near   Yong Li (Fire) overcomes Ti: unfavourable",
          "Strength       Ti Dui (Lake, Metal) strong", "Images         Ti Dui (Lake): youngest daughter",
          "Branches for timing: by their own phase",
          "good month 2025-04-04 from Pure Brightness, month Gengchen  month Chen (Earth)"},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        const Outcome cast = RunCast(kCast, "", {row.locale});
        ASSERT_EQ(cast.status, 0) << cast.err;
        for (const std::string& text : row.shown) {
            EXPECT_NE(cast.out.find(text), std::string::npos) << text << "\n" << cast.out;
        }
        for (const std::string& text : row.not_) {
            EXPECT_EQ(cast.out.find(text), std::string::npos) << text << "\n" << cast.out;
        }
    }
    // A warning (the edge of a double hour) and the steps of a cast, in English.
    const Outcome english = RunCast({"count", "7", "--at", "2025-01-16", "15:02"}, "",
                                    {"LANG=en_US.UTF-8"});
    ASSERT_EQ(english.status, 0) << english.err;
    EXPECT_NE(english.out.find("Warning        15:02:00 is 2 min from where the Wei hour meets the "
                               "Shen hour (15:00)"),
              std::string::npos)
        << english.out;
    for (const Outcome& out : {RunCast(kCast, "", {"LANG=en_US.UTF-8"}), english}) {
        EXPECT_EQ(FirstHan(out.out), "") << out.out;
    }
}

// English labels are longer than Chinese ones: the texts still start in one column, and a
// line too long for the report wraps between words under its label.
TEST(MeihuaCastLanguage, EnglishReadingLinesLineUpAndWrapBetweenWords) {
    const Outcome english = RunCast({"numbers", "2", "3", "1", "--at", "2025-01-16", "15:02"}, "",
                                    {"LANG=en_US.UTF-8"});
    ASSERT_EQ(english.status, 0) << english.err;
    const std::vector<std::string> lines = Lines(english.out);
    const auto month = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("Month ");
    });
    ASSERT_NE(month, lines.end()) << english.out;
    for (auto line = month; line != lines.end(); ++line) {
        SCOPED_TRACE(*line);
        ASSERT_GT(line->size(), 15u);
        EXPECT_EQ((*line)[14], ' ');  // a label, or the continuation of one, then the text
        EXPECT_NE((*line)[15], ' ');
        EXPECT_NE(line->back(), ' ');
        // One column a character: the text is ASCII but for the arrows.
        const auto columns = std::count_if(line->begin(), line->end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        EXPECT_LE(columns, 96);
    }
    // A wrapped line ends on a whole word: the next line goes on with the next one.
    const auto notes = std::find_if(month, lines.end(), [](const std::string& line) {
        return line.starts_with("Warning ");
    });
    ASSERT_NE(notes, lines.end());
    ASSERT_NE(notes + 1, lines.end());
    EXPECT_TRUE(notes->ends_with(" taken as")) << *notes;
    EXPECT_TRUE((notes + 1)->starts_with("               the Wei hour, the chart stays the same"))
        << *(notes + 1);
}

// The JSON writes the core's Chinese names whatever the language: for a chart with its
// timing and course, one cast on the edge of a double hour (a warning) and a 后天 cast.
TEST(MeihuaCastLanguage, TheJsonIsTheSameInEveryLanguage) {
    const std::vector<std::vector<std::string>> casts{
        kCast,
        {"houtian", "老人", "东南", "--at", "2025-01-16", "15:02"},
        {"time", "--at", "2025-02-03", "22:05", "--state", "sitting", "--unit", "month"},
    };
    for (std::vector<std::string> json : casts) {
        json.insert(json.begin(), "--json");
        SCOPED_TRACE(json[1]);
        const Outcome source = RunCast(json, "", {"LANG=zh_CN.UTF-8"});
        ASSERT_EQ(source.status, 0) << source.err;
        EXPECT_NE(source.out.find("\"why\""), std::string::npos);
        for (const char* locale : {"LANG=zh_TW.UTF-8", "LANG=en_US.UTF-8"}) {
            SCOPED_TRACE(locale);
            EXPECT_EQ(RunCast(json, "", {locale}).out, source.out);
        }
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

namespace {

// The runs of meihua-cast whose words are all the command line's own: every help page, and a
// usage error or refusal of each kind.
std::vector<std::vector<std::string>> HelpAndUsageRuns() {
    std::vector<std::vector<std::string>> runs = {{"--help"}};
    for (const char* command : {"numbers", "length", "time", "count", "characters", "houtian",
                                "lunar", "calendar", "journal", "texts", "selfcheck", "help"}) {
        runs.push_back({command, "--help"});
    }
    for (const char* action :
         {"list", "show", "export", "import", "note", "stats", "delete", "backup", "check"}) {
        runs.push_back({"journal", action, "--help"});
    }
    const std::vector<std::vector<std::string>> errors = {
        {},
        {"cast"},
        {"--jsn"},
        {"help", "nosuch"},
        {"numbers", "6", "4"},
        {"numbers", "1", "2", "3", "4"},
        {"numbers", "1", "2", "3", "--at"},
        {"numbers", "1", "2", "3", "--state", "running"},
        {"numbers", "1", "2", "3", "--longitude", "999"},
        {"numbers", "1", "2", "3", "--utc-offset", "8"},
        {"numbers", "1", "2", "3", "--at", "2026-12-11", "7"},
        {"calendar", "2026-02-30"},
        {"calendar", "2026-12-11", "25:00"},
        {"calendar", "1899-12-31"},
        {"calendar", "--month-basis", "lunar"},
        {"--save", "calendar"},
        {"time", "--add", "x"},
        {"time", "--add-strokes", "abc"},
        {"time", "2026-12-11", "--at", "2026-12-11"},
        {"count"},
        {"characters", "abc"},
        {"characters", "天地", "--count", "x"},
        {"characters", "天地", "--split", "1"},
        {"houtian", "老虎", "南"},
        {"houtian", "老人", "上"},
        {"lunar", "2026", "闰1", "1", "子"},
        {"lunar", "2025", "2", "30", "子"},
        {"lunar", "2025", "13", "1", "子"},
        {"lunar", "x"},
        {"lunar", "1", "2"},
        {"journal"},
        {"journal", "nosuch"},
        {"journal", "list", "--limit", "abc"},
        {"journal", "note", "x"},
        {"journal", "note", "x", "--window", "2026"},
        {"journal", "note", "x", "--omen", "x"},
        {"journal", "export", "--format", "xml"},
        {"journal", "stats", "--by", "colour"},
        {"texts"},
        {"texts", "nosuch"},
        {"texts", "show", "x"},
    };
    runs.insert(runs.end(), errors.begin(), errors.end());
    return runs;
}

// `text` without the words a user may type, which the English pages and sentences keep in
// Chinese: matters, omen categories, verdicts, trigrams and their images, directions, lunar
// months, days and hours, the labels of a text's lines, and what the user typed.
std::string WithoutTypedWords(std::string text) {
    static const char* const kTyped[] = {
        // the examples and headings a user types as they stand
        "辰年十二月十七日申时", "2024年腊月十七", "今日动静如何", "第四十九卦", "泽火革", "澤火革",
        "今日", "12个", "甲辰", "辰年", "申时",
        // matters and omen categories
        "天时", "人事", "家宅", "屋舍", "婚姻", "生产", "饮食", "求谋", "求名", "求财", "交易",
        "出行", "行人", "谒见", "失物", "疾病", "官讼", "坟墓", "地理", "时令", "方卦", "动物",
        "静物", "言语", "声音", "五色", "写字",
        // verdicts
        "部分应", "不应", "未验", "作废", "应",
        // images and directions
        "老人", "老翁", "少女", "中女", "长男", "长女", "中男", "少男", "少年", "老妇", "东南",
        "西南", "东北", "西北", "父", "马", "羊", "雉", "龙", "鸡", "猪", "豕", "狗", "犬", "母",
        "牛", "东", "西", "南", "北", "老虎", "上",
        // lunar months, days and the labels of the lines of a text
        "正月", "冬月", "腊月", "初一", "三十", "初九", "六二", "上六", "用九", "用六", "闰",
        // trigrams, branches, hexagrams named by one character
        "乾", "兑", "离", "震", "巽", "坎", "艮", "坤", "辰", "申", "子", "革", "訟", "天", "地",
        "年", "月"};
    std::vector<std::string> words(std::begin(kTyped), std::end(kTyped));
    std::sort(words.begin(), words.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& word : words) {
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) {
            text.replace(at, word.size(), " ");
        }
    }
    return text;
}

}  // namespace

// The command line's own words, its help and its usage errors: English under en_US but for the
// words a user types; Chinese under zh_CN; under zh_TW, Traditional characters throughout, as
// OpenCC's s2twp would write them.
TEST(MeihuaCastLanguage, HelpAndUsageErrorsAreWhollyInTheLanguage) {
    const std::string journal = JournalSetting();
    // Where the book's usage differs from s2twp's conversion, a line may hold: 占 (to divine;
    // s2twp writes 佔), 進程 (the course; s2twp reads a computer's process).
    const std::vector<std::string> traditionalExceptions = {"占", "進程"};
    std::string traditional;
    for (const std::vector<std::string>& args : HelpAndUsageRuns()) {
        std::string shown;
        for (const std::string& arg : args) {
            shown += arg + " ";
        }
        SCOPED_TRACE(shown);
        const Outcome english = RunCast(args, "", {"LANG=en_US.UTF-8", journal});
        EXPECT_EQ(FirstHan(WithoutTypedWords(english.out + english.err)), "")
            << english.out << english.err;

        const Outcome simplified = RunCast(args, "", {"LANG=zh_CN.UTF-8", journal});
        EXPECT_EQ(simplified.status, english.status);
        const std::string said = simplified.out + simplified.err;
        EXPECT_NE(FirstHan(said), "") << said;
        // No English sentence: four English words in a row, but for the commands quoted.
        for (const std::string& line : Lines(said)) {
            std::smatch sentence;
            EXPECT_TRUE(line.find("meihua-cast ") != std::string::npos ||
                        !std::regex_search(line, sentence,
                                           std::regex("\\b[a-z]{2,} [a-z]{2,} [a-z]{2,} [a-z]{2,}\\b")))
                << sentence.str() << "\n" << said;
        }

        const Outcome tw = RunCast(args, "", {"LANG=zh_TW.UTF-8", journal});
        traditional += tw.out + tw.err;
    }
    const std::optional<std::string> converted = S2twp(traditional);
    if (!converted) {
        GTEST_SKIP() << "opencc is not installed";
    }
    const std::vector<std::string> lines = Lines(traditional), convertedLines = Lines(*converted);
    ASSERT_EQ(lines.size(), convertedLines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == convertedLines[i]) {
            continue;
        }
        const bool excepted =
            std::any_of(traditionalExceptions.begin(), traditionalExceptions.end(),
                        [&](const std::string& word) { return lines[i].find(word) != std::string::npos; });
        EXPECT_TRUE(excepted) << lines[i] << "\n  s2twp: " << convertedLines[i];
    }
}
