// The journal through meihua-cast: --save, and journal list, show, note, delete, export and
// import, on journals in a folder of each test's own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class MeihuaCastJournal : public testing::Test {
protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(testing::TempDir()) /
                ("meihua_cli_journal_" + std::to_string(getpid()) + "_" + test->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // meihua-cast ARGS --journal the test's journal `name`.
    Outcome In(const std::string& name, std::vector<std::string> args) const {
        args.push_back("--journal");
        args.push_back(Path(name));
        return RunCast(args);
    }

    // The saved case's id, from a cast with --json --save.
    std::string Save(const std::string& name, std::vector<std::string> args) const {
        const Outcome r = In(name, args);
        EXPECT_EQ(r.status, 0) << r.err;
        return json::parse(r.out).value("saved", "");
    }

    std::vector<json> ListJson(const std::string& name, std::vector<std::string> more = {}) const {
        std::vector<std::string> args = {"--json", "journal", "list"};
        args.insert(args.end(), more.begin(), more.end());
        const Outcome r = In(name, args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<json> cases;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            cases.push_back(json::parse(line));
        }
        return cases;
    }

    fs::path m_dir;
};

TEST_F(MeihuaCastJournal, CastsAreKeptOnlyWithSave) {
    EXPECT_EQ(In("j", {"numbers", "6", "4", "5"}).status, 0);
    EXPECT_FALSE(fs::exists(Path("j")));
    const std::string id =
        Save("j", {"--json", "--save", "--reason", "问行人何时归", "characters", "今日动静如何",
                   "--at", "2026-12-11", "15:30", "--late-zi", "next-day", "--add-hour"});
    ASSERT_FALSE(id.empty());
    const std::vector<json> cases = ListJson("j");
    ASSERT_EQ(cases.size(), 1u);
    const json& c = cases[0];
    EXPECT_EQ(c["id"], id);
    EXPECT_EQ(c["reason"], "问行人何时归");
    EXPECT_EQ(c["method"], "characters");
    EXPECT_EQ(c["momentUsed"], "2026-12-11 15:30:00");
    EXPECT_EQ(c["inputs"]["date"], "2026-12-11");
    EXPECT_EQ(c["inputs"]["hour"], "15");
    EXPECT_EQ(c["inputs"]["text"], "今日动静如何");
    EXPECT_EQ(c["upper"], 8);
    EXPECT_EQ(c["movingLine"], 4);  // 13 + the 申 hour (9)
    EXPECT_EQ(c["main"], "地风升");
    EXPECT_EQ(c["changed"], "雷风恒");
    // The reading's first line, the warnings and the conventions the cast was read under.
    EXPECT_EQ(c["summary"], "体克用：体克用，诸事吉");
    EXPECT_EQ(c["warnings"], json::array());
    EXPECT_EQ(c["conventions"]["lateZi"], "next-day");
    EXPECT_EQ(c["conventions"]["monthBasis"], "solar-term");
    EXPECT_EQ(c["conventions"]["addHour"], true);
    // The readable chart ends with the case's id; the journal's variable selects the file.
    const Outcome text =
        RunCast({"--save", "length", "3", "5"}, "", {"MEIHUA_JOURNAL=" + Path("env")});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("已记录 "), std::string::npos) << text.out;
    EXPECT_EQ(ListJson("env").size(), 1u);
}

TEST_F(MeihuaCastJournal, SaveThatCannotRecordStillPrintsTheChart) {
    std::ofstream(Path("a file")) << "not a folder";
    std::ofstream(Path("foreign.sqlite3")) << "not a journal";
    const std::string chart =
        RunCast({"--json", "length", "3", "5", "--at", "2026-12-11", "15:30"}).out;
    for (const std::string& journal :
         {Path("a file") + "/journal.sqlite3", Path("foreign.sqlite3")}) {
        SCOPED_TRACE(journal);
        const Outcome r = RunCast({"--json", "--save", "--journal", journal, "--reason", "问",
                                   "length", "3", "5", "--at", "2026-12-11", "15:30"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, chart);
        EXPECT_EQ(r.err.find("meihua-cast: "), 0u) << r.err;
        EXPECT_NE(r.err.find(journal), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    EXPECT_EQ(ReadFile(Path("foreign.sqlite3")), "not a journal");
}

TEST_F(MeihuaCastJournal, ListSearchNoteAndDelete) {
    const std::string first =
        Save("j", {"--json", "--save", "--reason", "问婚事", "numbers", "6", "4", "5"});
    const std::string second =
        Save("j", {"--json", "--save", "--reason", "问出行", "length", "3", "5"});
    const std::string third = Save("j", {"--json", "--save", "--reason", "问出行吉凶", "time"});

    std::vector<json> all = ListJson("j");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["id"], third);  // newest first
    EXPECT_EQ(all[2]["id"], first);
    EXPECT_EQ(ListJson("j", {"--search", "出行"}).size(), 2u);
    EXPECT_EQ(ListJson("j", {"--search", "婚"}).at(0)["id"], first);
    EXPECT_EQ(ListJson("j", {"--limit", "1"}).at(0)["id"], third);

    const Outcome noted = In("j", {"--json", "journal", "note", second, "--outcome", "途中遇雨",
                                   "--outcome-at", "2026-12-20", "--signs", "鸦鸣"});
    ASSERT_EQ(noted.status, 0) << noted.err;
    const json shown = json::parse(In("j", {"--json", "journal", "show", second}).out);
    EXPECT_EQ(shown["outcome"], "途中遇雨");
    EXPECT_EQ(shown["outcomeAt"], "2026-12-20");
    EXPECT_EQ(shown["signs"], "鸦鸣");
    EXPECT_EQ(shown["reason"], "问出行");
    // Notes are found by the search too.
    EXPECT_EQ(ListJson("j", {"--search", "遇雨"}).size(), 1u);

    EXPECT_EQ(In("j", {"journal", "delete", first}).status, 0);
    EXPECT_EQ(ListJson("j").size(), 2u);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"journal", "delete", first},
          {"journal", "show", first},
          {"journal", "note", first, "--text", "x"}}) {
        SCOPED_TRACE(args[1]);
        const Outcome gone = In("j", args);
        EXPECT_EQ(gone.status, 1);
        EXPECT_NE(gone.err.find(first), std::string::npos) << gone.err;
    }
    EXPECT_EQ(In("j", {"journal", "note", second}).status, 2);  // nothing to set
    EXPECT_EQ(In("j", {"journal", "list", "--limit", "many"}).status, 2);
}

TEST_F(MeihuaCastJournal, ExportThenImportIntoAnEmptyJournalKeepsEveryField) {
    Save("j", {"--json", "--save", "--reason", "问婚事, \"引号\"", "numbers", "6", "4", "5"});
    const std::string noted = Save("j", {"--json", "--save", "--reason", "问出行", "count", "7",
                                         "--at", "2026-12-10", "05:00"});
    Save("j", {"--json", "--save", "characters", "对", "--split", "11,3"});
    ASSERT_EQ(In("j", {"journal", "note", noted, "--outcome", "应", "--signs", "鸦鸣", "--text",
                       "第一行\n第二行"})
                  .status,
              0);

    ASSERT_EQ(In("j", {"journal", "export", Path("cases.jsonl")}).status, 0);
    const Outcome imported = In("empty", {"--json", "journal", "import", Path("cases.jsonl")});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(json::parse(imported.out), json::parse(R"({"added":3,"skipped":0,"refused":[]})"));
    const std::string before = ReadFile(Path("cases.jsonl"));
    EXPECT_EQ(In("empty", {"journal", "export"}).out, before);
    EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), 3);

    // Importing again adds nothing.
    const Outcome again = In("empty", {"--json", "journal", "import", Path("cases.jsonl")});
    EXPECT_EQ(json::parse(again.out), json::parse(R"({"added":0,"skipped":3,"refused":[]})"));

    // CSV for spreadsheets: a byte-order mark, then quoted fields.
    const Outcome csv = In("j", {"journal", "export", "--format", "csv"});
    EXPECT_EQ(csv.out.substr(0, 4), "\xEF\xBB\xBF\"");
    EXPECT_EQ(In("j", {"journal", "export", "--format", "xml"}).status, 2);
}

TEST_F(MeihuaCastJournal, DamagedImportNamesTheLineAndImportsNothing) {
    Save("j", {"--json", "--save", "--reason", "问", "numbers", "1", "2", "3"});
    const std::string good = In("j", {"journal", "export"}).out;
    struct Row {
        const char* what;
        std::string file;
        int line;
    };
    const Row rows[] = {
        {"a line that is not JSON", good + "{\"id\":\n", 2},
        {"a case without its reason",
         good + "\n{\"id\":\"0b6f2f9e-3c1a-4c55-9b1e-2d3f4a5b6c7d\"}\n", 3},
        {"an id that is no UUID", "{\"id\":\"7\",\"reason\":\"问\"}\n" + good, 1},
        {"a foreign file", "PK\x03\x04 binary", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::ofstream(Path("bad.jsonl"), std::ios::binary) << row.file;
        const Outcome r = In("empty", {"journal", "import", Path("bad.jsonl")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("第 " + std::to_string(row.line) + " 行"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(ListJson("empty").size(), 0u);
    }
    EXPECT_EQ(In("empty", {"journal", "import", Path("missing.jsonl")}).status, 1);
}

TEST_F(MeihuaCastJournal, AJudgementKeptAtTheCastIsFrozenByTheVerdict) {
    // 观梅: 泽火革, 体 兑 金; the sign 乾 金 is 比和, 坤 土 用生体.
    const std::string id =
        Save("j", {"--json", "--save", "--judgement", "明日有女子折花", "--category", "人事",
                   "--omen", "声音:乾:窗外有人高声说好了", "numbers", "2", "3", "1", "--at",
                   "2025-01-16", "16:00"});
    const Outcome noted =
        In("j", {"--json", "journal", "note", id, "--verdict", "应", "--window",
                 "2025-01-17..2025-01-18", "--outcome-at", "2025-01-17", "--omen", "动物:坤:牛"});
    ASSERT_EQ(noted.status, 0) << noted.err;
    json c = json::parse(noted.out);
    EXPECT_EQ(c["judgement"]["text"], "明日有女子折花");
    EXPECT_EQ(c["category"], "人事");
    EXPECT_EQ(c["verdict"], "应");
    EXPECT_EQ(c["window"], json::parse(R"({"from":"2025-01-17","to":"2025-01-18"})"));
    EXPECT_EQ(c["inWindow"], true);
    EXPECT_EQ(c["omens"], json::parse(R"([
        {"category":"声音","trigram":"乾","note":"窗外有人高声说好了","relation":"比和"},
        {"category":"动物","trigram":"坤","note":"牛","relation":"用生体"}])"));

    // Written after the outcome: a version beside the judgement, shown, never over it.
    c = json::parse(In("j", {"--json", "journal", "note", id, "--judgement", "后来改的",
                             "--omen-clear"})
                        .out);
    EXPECT_EQ(c["judgement"]["text"], "明日有女子折花");
    EXPECT_EQ(c["judgementHistory"][0]["text"], "后来改的");
    EXPECT_EQ(c["omens"], json::array());
    const std::string shown = In("j", {"journal", "show", id}).out;
    EXPECT_NE(shown.find("断语  明日有女子折花"), std::string::npos) << shown;
    EXPECT_NE(shown.find("后改  后来改的"), std::string::npos) << shown;

    // An export edited to rewrite it is refused for that line, named, with status 1.
    json line = json::parse(In("j", {"journal", "export"}).out);
    line["judgement"]["text"] = "早就知道";
    std::ofstream(Path("edited.jsonl")) << line.dump() << "\n";
    const Outcome refused = In("j", {"--json", "journal", "import", Path("edited.jsonl")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(json::parse(refused.out)["refused"][0]["line"], 1);
    EXPECT_NE(refused.err.find(id), std::string::npos) << refused.err;

    const Outcome stats = In("j", {"--json", "journal", "stats", "--by", "category"});
    ASSERT_EQ(stats.status, 0) << stats.err;
    EXPECT_EQ(json::parse(stats.out), json::parse(R"({"by":"category","groups":[{"key":"人事",
        "n":1,"hit":1,"partial":0,"miss":0,"rate":null,"low":null,"high":null}],
        "excluded":{"open":0,"void":0}})"));
    EXPECT_NE(In("j", {"journal", "stats"}).out.find("用克体  n=1  应 1"), std::string::npos);
}

TEST_F(MeihuaCastJournal, SaveOptionsBelongToCasts) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--save", "calendar"},
                                                 {"--save", "journal", "list"},
                                                 {"--reason", "问", "numbers", "1", "2", "3"},
                                                 {"--judgement", "吉", "numbers", "1", "2", "3"},
                                                 {"--save", "--category", "炒股", "numbers", "1",
                                                  "2", "3"},
                                                 {"--save", "--omen", "声音", "numbers", "1", "2",
                                                  "3"},
                                                 {"--judgement", "吉", "journal", "list"},
                                                 {"journal", "stats", "--by", "colour"},
                                                 {"journal", "note", "x", "--in-window", "maybe"},
                                                 {"journal", "note", "x", "--window",
                                                  "2025-01-18..2025-01-17"},
                                                 {"journal", "note", "x", "--window",
                                                  "2025-02-30.."},
                                                 {"journal", "note", "x", "--verdict", "大吉"},
                                                 {"journal", "note", "x", "--outcome-at",
                                                  "2025-01-01junk"},
                                                 {"journal", "note", "x", "--outcome-at",
                                                  "2025-13-45"},
                                                 {"journal", "frob"},
                                                 {"journal"}}) {
        const Outcome r = In("j", args);
        SCOPED_TRACE(args.back());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fs::exists(Path("j")));
}

}  // namespace
