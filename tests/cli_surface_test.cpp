// Every command a person runs, over a small journal made by real casts, speaks the language
// shown: under en_US not one Chinese character is left but for what the user typed; under
// zh_TW every line is as OpenCC's s2twp would write it, but for the words listed with why.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_run.h"
#include "language_check.h"

namespace {

namespace fs = std::filesystem;

// A folder of a test's own, with a journal, kept texts and settings in it.
struct Home {
    fs::path dir;
    std::vector<std::string> environment;

    explicit Home(const std::string& name) {
        dir = fs::path(testing::TempDir()) /
              ("meihua_surface_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        environment = {"MEIHUA_JOURNAL=" + (dir / "journal.sqlite3").string(),
                       "XDG_DATA_HOME=" + (dir / "data").string(),
                       "XDG_CONFIG_HOME=" + (dir / "config").string(),
                       "XDG_STATE_HOME=" + (dir / "state").string()};
    }
    ~Home() { fs::remove_all(dir); }

    Outcome Run(const std::vector<std::string>& args, const std::string& input,
                const std::string& locale) const {
        std::vector<std::string> settings = environment;
        settings.push_back(locale);
        return RunCast(args, input, settings);
    }

    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
};

// Saves a cast and returns its id.
std::string Saved(const Home& home, std::vector<std::string> args) {
    args.insert(args.end(), {"--save", "--json"});
    const Outcome saved = home.Run(args, "", "LANG=C.UTF-8");
    std::smatch id;
    EXPECT_TRUE(std::regex_search(saved.out, id, std::regex("\"saved\":\"([0-9a-f-]+)\"")))
        << saved.out << saved.err;
    return id.size() > 1 ? id[1].str() : std::string("none");
}

// `text` with each of `words` blanked out.
std::string Without(std::string text, const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) {
            text.replace(at, word.size(), " ");
        }
    }
    return text;
}

// What the user typed and the program gives back as typed: the characters counted, and the
// kept texts of the 周易, which are the user's own.
const std::vector<std::string> kTyped = {
    "天4", "地6", "李7", "己日乃孚，元亨利贞，悔亡。", "巩用黄牛之革。", "己日乃革之，征吉，无咎。",
};

const char kTexts[] = "革\n己日乃孚，元亨利贞，悔亡。\n初九\n巩用黄牛之革。\n六二\n己日乃革之，征吉，无咎。\n";


// Where a line of ours differs from s2twp's conversion of it, and rightly: 咸 names hexagram
// 31 (s2twp reads 鹹, salty); 丑 is the branch (s2twp reads 醜, ugly); 凶 is the book's word
// (s2twp writes 兇 in some compounds); 占 is to divine (s2twp writes 佔); 進程 is the course
// of a matter (s2twp reads a computer's process, 程序); 克 is the phases' overcoming (s2twp
// writes 剋 in some compounds).
// Each pair is our word and s2twp's; both are blanked on both sides.
const std::vector<std::string> kTraditionalExceptions = {"咸", "鹹", "丑", "醜", "凶", "兇", "占",
                                                         "佔", "進程", "程序", "克", "剋"};

struct CommandRun {
    std::string what;
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> typed = {};  // what the user typed, which the output gives back
};

TEST(MeihuaCastSurface, EveryCommandSpeaksTheLanguageShown) {
    std::string traditional;
    for (const char* locale : {"LANG=en_US.UTF-8", "LANG=zh_TW.UTF-8"}) {
        SCOPED_TRACE(locale);
        const Home home(std::string(locale).substr(5, 5));
        const std::string money = Saved(
            home, {"numbers", "2", "3", "1", "--at", "2025-01-16", "16:00", "--reason", "money",
                   "--category", "求财", "--judgement", "late gain", "--omen", "声音:震:thunder"});
        const std::string travel =
            Saved(home, {"time", "--at", "2025-02-03", "22:05", "--state", "sitting"});
        const std::string elder =
            Saved(home, {"houtian", "老人", "东南", "--at", "2025-01-16", "15:02"});
        const std::string written =
            Saved(home, {"characters", "天地", "--at", "2025-03-01", "10:00"});
        const std::string doomed = Saved(home, {"count", "7", "--at", "2025-01-16", "15:02"});
        for (const std::vector<std::string>& note :
             {std::vector<std::string>{money, "--verdict", "应", "--outcome", "paid", "--outcome-at",
                                       "2025-02-01", "--window", "2025-01-20..2025-02-10"},
              {travel, "--verdict", "不应", "--category", "出行"},
              {elder, "--verdict", "部分应", "--in-window", "yes"}}) {
            std::vector<std::string> args{"journal", "note"};
            args.insert(args.end(), note.begin(), note.end());
            ASSERT_EQ(home.Run(args, "", "LANG=C.UTF-8").status, 0);
        }
        const std::string exported = (home.dir / "export.jsonl").string();
        const std::string texts = home.Write("texts.txt", kTexts);
        const std::vector<CommandRun> runs = {
            {"list", {"journal", "list"}, ""},
            {"search", {"journal", "list", "--search", "money"}, ""},
            {"show with omens, matter and verdict", {"journal", "show", money}, ""},
            {"show a time cast", {"journal", "show", travel}, ""},
            {"show a houtian cast", {"journal", "show", elder}, ""},
            {"show a characters cast", {"journal", "show", written}, ""},
            {"stats", {"journal", "stats"}, ""},
            {"stats by method", {"journal", "stats", "--by", "method"}, ""},
            {"stats by relation", {"journal", "stats", "--by", "relation"}, ""},
            {"stats by state", {"journal", "stats", "--by", "state"}, ""},
            {"stats by category", {"journal", "stats", "--by", "category"}, ""},
            {"stats by warning", {"journal", "stats", "--by", "warning"}, ""},
            {"stats by hexagram", {"journal", "stats", "--by", "hexagram"}, ""},
            {"note", {"journal", "note", written, "--verdict", "作废", "--omen", "天时:乾:rain",
                      "--category", "疾病", "--signs", "sky", "--text", "hello"}, ""},
            {"export", {"journal", "export", exported}, ""},
            {"import", {"journal", "import", exported}, ""},
            {"import of a bad file", {"journal", "import", "-"}, "{x\n"},
            {"import of a bad case", {"journal", "import", "-"}, "{\"id\":\"x\"}\n"},
            {"check", {"journal", "check"}, ""},
            {"backup", {"journal", "backup", (home.dir / "backup.sqlite3").string()}, ""},
            {"delete", {"journal", "delete", doomed}, ""},
            {"show a deleted case", {"journal", "show", doomed}, ""},
            {"calendar", {"calendar", "2025-01-16", "16:00"}, ""},
            {"calendar before 1645", {"calendar", "1600-05-05", "10:00"}, ""},
            {"calendar batch", {"calendar", "-"}, "2025-01-16 16:00:00\n2026-02-30 10:00:00\nxx\n"},
            {"lunar", {"lunar", "2024", "12", "17", "申"}, ""},
            {"lunar text", {"lunar", "辰年十二月十七日申时"}, ""},
            {"lunar years", {"lunar", "辰", "12", "17", "申", "--years", "2000..2030"}, ""},
            {"lunar leap month", {"lunar", "2023", "闰2", "1", "子"}, ""},
            {"characters", {"characters", "天地", "--at", "2025-03-01", "10:00"}, ""},
            {"characters refused", {"characters", "一", "--at", "2025-03-01", "10:00"}, "", {"一"}},
            {"texts before an import", {"texts", "show", "革"}, ""},
            {"texts import", {"texts", "import", texts}, ""},
            {"texts import of a bad file", {"texts", "import", "-"}, "\xff\xfe"},
            {"texts import of no text", {"texts", "import", "-"}, "nothing here\n"},
            {"texts show", {"texts", "show", "澤火革"}, ""},
            {"a cast with texts", {"numbers", "2", "3", "1", "--at", "2025-01-16", "16:00"}, ""},
            {"texts remove", {"texts", "remove"}, ""},
            {"selfcheck", {"selfcheck"}, ""},
            {"length", {"length", "3", "5", "--at", "2025-01-16", "16:00", "--longitude", "100"}, ""},
            {"time", {"time", "--at", "2025-02-03", "22:05", "--state", "sitting", "--unit", "month",
                      "--add", "3", "--add-strokes", "李"}, ""},
            {"time by the lunar month", {"time", "--at", "2025-02-03", "22:05", "--month-basis",
                                         "lunar", "--qian-kun-mutual"}, ""},
            {"count", {"count", "7", "--at", "2025-01-16", "23:30", "--late-zi", "next-day"}, ""},
            {"houtian", {"houtian", "老人", "东南", "--at", "2025-01-16", "15:02", "--omen",
                         "动物:坤:ox"}, ""},
            {"houtian by letters", {"houtian", "乾", "SE", "--at", "2025-01-16", "15:02"}, ""},
            {"a cast not saved", {"numbers", "1", "2", "3", "--save", "--journal",
                                  "/nonexistent/meihua/journal.sqlite3"}, ""},
        };
        for (const CommandRun& run : runs) {
            SCOPED_TRACE(run.what);
            const Outcome r = home.Run(run.args, run.input, locale);
            std::vector<std::string> typed = kTyped;
            typed.insert(typed.end(), run.typed.begin(), run.typed.end());
            const std::string said = Without(r.out + r.err, typed);
            if (locale == std::string("LANG=en_US.UTF-8")) {
                EXPECT_EQ(FirstHan(said), "") << r.out << r.err;
            } else {
                traditional += said;
            }
        }
    }
    const std::optional<std::string> converted = S2twp(traditional);
    if (!converted) {
        GTEST_SKIP() << "opencc is not installed";
    }
    const std::vector<std::string> lines = Lines(traditional), convertedLines = Lines(*converted);
    ASSERT_EQ(lines.size(), convertedLines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A line may differ only where the words excepted stand.
        EXPECT_EQ(Without(lines[i], kTraditionalExceptions),
                  Without(convertedLines[i], kTraditionalExceptions))
            << lines[i] << "\n  s2twp: " << convertedLines[i];
    }
}

// The JSON lines of `text` without what differs between two runs of the same command: ids
// and the times a case was written.
std::string Comparable(const std::string& text) {
    std::string out;
    for (const std::string& line : Lines(text)) {
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(line, nullptr, false);
        if (json.is_discarded()) {
            out += line + "\n";
            continue;
        }
        for (const char* key : {"id", "saved", "castAt", "createdAt", "updatedAt", "frozenAt",
                                "judgement"}) {
            json.erase(key);
        }
        out += json.dump() + "\n";
    }
    return out;
}

// A word the user types is taken in Traditional characters as in Simplified, and the program
// keeps and reads it as the Simplified key: the same JSON either way.
TEST(MeihuaCastSurface, TypedWordsAreTakenInEitherScript) {
    const Home home("scripts");
    home.Write("texts.txt", "讼\n有孚窒惕\n革\n己日乃孚\n");
    ASSERT_EQ(home.Run({"texts", "import", (home.dir / "texts.txt").string()}, "", "LANG=C.UTF-8")
                  .status,
              0);
    struct Row {
        const char* what;
        std::vector<std::string> simplified, traditional;  // "{id}": a case saved for the row
    };
    const std::string at = "2025-01-16";
    const Row rows[] = {
        {"a matter and omens",
         {"numbers", "1", "2", "3", "--at", at, "16:00", "--save", "--category", "求财", "--omen",
          "声音:兑:鼓声", "--omen", "天时:离:"},
         {"numbers", "1", "2", "3", "--at", at, "16:00", "--save", "--category", "求財", "--omen",
          "聲音:兌:鼓声", "--omen", "天時:離:"}},
        {"a matter noted", {"journal", "note", "{id}", "--category", "谒见"},
         {"journal", "note", "{id}", "--category", "謁見"}},
        {"each verdict", {"journal", "note", "{id}", "--verdict", "部分应"},
         {"journal", "note", "{id}", "--verdict", "部分應"}},
        {"a verdict left open", {"journal", "note", "{id}", "--verdict", "未验"},
         {"journal", "note", "{id}", "--verdict", "未驗"}},
        {"a verdict voided", {"journal", "note", "{id}", "--verdict", "作废"},
         {"journal", "note", "{id}", "--verdict", "作廢"}},
        {"an image and a direction", {"houtian", "马", "东南", "--at", at, "16:00"},
         {"houtian", "馬", "東南", "--at", at, "16:00"}},
        {"an image of two characters", {"houtian", "老妇", "东北", "--at", at, "16:00"},
         {"houtian", "老婦", "東北", "--at", at, "16:00"}},
        {"a hexagram's name", {"texts", "show", "讼"}, {"texts", "show", "訟"}},
        {"a full name", {"texts", "show", "泽火革"}, {"texts", "show", "澤火革"}},
        {"a leap month", {"lunar", "2023", "闰2", "1", "子"}, {"lunar", "2023", "閏2", "1", "子"}},
        {"a lunar date as written", {"lunar", "辰年腊月十七日申时"}, {"lunar", "辰年臘月十七日申時"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string said[2];
        for (int script = 0; script < 2; ++script) {
            std::vector<std::string> args = script == 0 ? row.simplified : row.traditional;
            for (std::string& arg : args) {
                if (arg == "{id}") arg = Saved(home, {"numbers", "4", "5", "6", "--at", at, "16:00"});
            }
            args.insert(args.begin(), "--json");
            const Outcome r = home.Run(args, "", "LANG=C.UTF-8");
            EXPECT_EQ(r.status, 0) << r.err;
            said[script] = Comparable(r.out);
        }
        EXPECT_EQ(said[1], said[0]);
        for (const char* traditional : {"聲", "兌", "離", "謁", "應", "驗", "廢", "馬", "東", "婦"}) {
            EXPECT_EQ(said[0].find(traditional), std::string::npos) << traditional << "\n" << said[0];
        }
    }
}

}  // namespace
