// The reading's course and 应期 on the command line, and the texts a user brings, through the
// real meihua-cast with its data folder in a temporary directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_run.h"

namespace {

using Json = nlohmann::ordered_json;

Json JsonOf(const Outcome& r) { return Json::parse(r.out); }

TEST(MeihuaCastCourse, TheGuanMeiChartOnTheBooksDay) {
    const Outcome r = RunCast({"--json", "numbers", "2", "3", "1", "--at", "2025-01-16", "16:00"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = JsonOf(r);
    EXPECT_EQ(j["reading"]["course"]["summary"], "先凶后吉");
    EXPECT_EQ(j["reading"]["mutualYongToYong"], "生用");
    EXPECT_EQ(j["hexagrams"]["main"]["kingWen"], 49);
    EXPECT_EQ(j["hexagrams"]["main"]["symbol"], "䷰");
    // 应期 from 乙酉, the day of the cast, each branch by its own element: 戌 土 produces 体 金,
    // 丙丁 and 巳 overcome it; the next earth month is 辰 (寅 is wood).
    EXPECT_EQ(j["timing"]["favourableDays"][0]["date"], "2025-01-17");
    EXPECT_EQ(j["timing"]["favourableDays"][0]["pillar"], "丙戌");
    EXPECT_EQ(j["timing"]["favourableDays"][0]["why"], "日干 丙火 克体；日支 戌土 生体");
    EXPECT_EQ(j["timing"]["unfavourableDays"][2]["pillar"], "癸巳");
    EXPECT_EQ(j["timing"]["favourableMonth"]["pillar"], "庚辰");
    EXPECT_EQ(j["timing"]["branchRule"], "element");
    EXPECT_TRUE(j["timing"]["wait"].is_null());  // no matter: nothing waits
    EXPECT_TRUE(j["timing"]["dated"]);
    EXPECT_FALSE(j["reading"].contains("matter"));
    // Under 支从卦位 寅 counts as 艮 土.
    const Json position = JsonOf(RunCast({"--json", "numbers", "2", "3", "1", "--at", "2025-01-16",
                                          "16:00", "--branch-rule", "position"}));
    EXPECT_EQ(position["timing"]["favourableMonth"]["date"], "2025-02-03");
    EXPECT_EQ(position["timing"]["favourableMonth"]["why"], "月建 寅 艮土 生体");
    EXPECT_EQ(position["timing"]["branchRule"], "position");
}

TEST(MeihuaCastCourse, ACategoryReadsTheChartByItsMatter) {
    // Every cast takes --category, not only a saved one; an unknown matter is a usage error.
    const Outcome r = RunCast({"--json", "numbers", "2", "4", "4", "--at", "2026-03-25", "10:00",
                               "--category", "疾病", "--omen", "声音:坎"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json m = JsonOf(r)["reading"]["matter"];
    EXPECT_EQ(m["category"], "疾病");
    EXPECT_EQ(m["stages"][0], Json::parse(R"({"stage":"near","trigram":"兑","relation":"用克体","sign":"-","label":"虽药无功"})"));
    EXPECT_EQ(m["summary"], "先凶后吉");
    EXPECT_EQ(m["remedy"], Json::parse(R"({"trigrams":["坎"],"kind":"寒凉之药"})"));
    EXPECT_EQ(m["omens"][0]["relation"], "生体");
    const Outcome text = RunCast({"numbers", "2", "4", "4", "--at", "2026-03-25", "10:00",
                                  "--category", "疾病", "--omen", "声音:坎"});
    EXPECT_NE(text.out.find("事类      疾病：先凶后吉；外应 生体（坎）"), std::string::npos) << text.out;
    EXPECT_EQ(RunCast({"numbers", "2", "4", "4", "--category", "天气"}).status, 2);
}

// 应期's months follow --terms: in 1016 the calendar's 立春 and 芒种 fell a day after the true
// terms, and the months 体 兑金 waits for open on those days.
TEST(MeihuaCastCourse, TimingReadsTheMonthsByTheTermsChosen) {
    const auto months = [](const char* terms) {
        const Outcome r = RunCast({"--json", "--terms", terms, "numbers", "2", "3", "1", "--at",
                                   "1016-01-20", "12:00", "--branch-rule", "position"});
        EXPECT_EQ(r.status, 0) << r.err;
        const Json timing = JsonOf(r)["timing"];
        return timing["favourableMonth"]["date"].get<std::string>() + " " +
               timing["unfavourableMonth"]["date"].get<std::string>();
    };
    EXPECT_EQ(months("as-issued"), "1016-01-31 1016-06-01");
    EXPECT_EQ(months("modern"), "1016-01-30 1016-05-31");
}

TEST(MeihuaCastCourse, StateAndUnitScaleTheCount) {
    struct Row {
        std::vector<std::string> args;
        int count, scaled;
        const char* state;
        const char* unit;
    };
    const Row rows[] = {
        // 老人 乾1 + 东南 巽5 + 卯4 = 10, walking halves it.
        {{"houtian", "老人", "东南", "--at", "2026-12-12", "06:30", "--state", "walking"},
         10,
         5,
         "walking",
         "day"},
        {{"numbers", "1", "5", "10", "--state", "sitting", "--unit", "month"},
         10,
         20,
         "sitting",
         "month"},
        {{"time", "2025-01-16", "15:30", "--state", "lying", "--unit", "year"},
         43,
         129,
         "lying",
         "year"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args[0]);
        std::vector<std::string> args = row.args;
        args.insert(args.begin(), "--json");
        const Outcome r = RunCast(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const Json t = JsonOf(r)["timing"];
        EXPECT_EQ(t["count"], row.count);
        EXPECT_EQ(t["scaled"], row.scaled);
        EXPECT_EQ(t["state"], row.state);
        EXPECT_EQ(t["unit"], row.unit);
    }
    // A lunar date with only its year's branch: the count, no dates.
    const Json lunar = JsonOf(RunCast({"--json", "lunar", "辰年十二月十七日申时"}))["timing"];
    EXPECT_EQ(lunar["count"], 43);
    EXPECT_TRUE(lunar["favourableDays"].empty());
    EXPECT_FALSE(lunar.contains("favourableMonth"));
    // The readable output says they are candidates.
    EXPECT_NE(RunCast({"numbers", "2", "3", "1"}).out.find("以下皆为候选，非定论"),
              std::string::npos);
    for (const auto& bad : {std::vector<std::string>{"numbers", "1", "2", "3", "--state", "run"},
                            std::vector<std::string>{"numbers", "1", "2", "3", "--unit", "week"}}) {
        const Outcome r = RunCast(bad);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(bad[4]), std::string::npos) << r.err;
    }
}

// A made-up text of two hexagrams, one in traditional characters.
constexpr const char* kMadeUp =
    "泽火革\n"
    "革：假卦辞甲。\n"
    "初九：假爻辞甲一。\n"
    "六二：假爻辞甲二。\n"
    "\n"
    "澤山咸\n"
    "假卦辞乙。\n"
    "初六：假爻辞乙一。\n"
    "\n"
    "這一行不屬於任何一爻\n";

class MeihuaCastTexts : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::path(testing::TempDir()) /
                ("meihua_cli_texts_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        std::ofstream(m_dir / "made-up.txt") << kMadeUp;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    Outcome Run(const std::vector<std::string>& args, const std::string& input = "") {
        return RunCast(args, input, {"XDG_DATA_HOME=" + (m_dir / "data").string()});
    }

    std::filesystem::path m_dir;
};

TEST_F(MeihuaCastTexts, ImportShowCastAndRemove) {
    const Outcome imported = Run({"texts", "import", (m_dir / "made-up.txt").string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out.rfind("2 卦，3 爻\n", 0), 0u) << imported.out;
    EXPECT_NE(imported.out.find("第 10 行：未能归入任何卦"), std::string::npos) << imported.out;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "data" / "meihua" / "texts.txt"));

    const Outcome shown = Run({"texts", "show", "革"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out.rfind("䷰ 49 泽火革\n卦辞  假卦辞甲。\n初九  假爻辞甲一。\n", 0), 0u)
        << shown.out;
    EXPECT_NE(shown.out.find("九三  （缺）"), std::string::npos) << shown.out;

    // 泽火革 line 1 moving → 泽山咸: the judgements and the moving line's text.
    const Outcome cast = Run({"--json", "numbers", "2", "3", "1", "--at", "2025-01-16", "16:00"});
    const Json texts = JsonOf(cast)["texts"];
    EXPECT_EQ(texts["main"], "假卦辞甲。");
    EXPECT_EQ(texts["line"], "假爻辞甲一。");
    EXPECT_EQ(texts["changed"], "假卦辞乙。");
    EXPECT_NE(Run({"numbers", "2", "3", "1"}).out.find("经文      本卦 革：假卦辞甲。"),
              std::string::npos);

    const Outcome removed = Run({"texts", "remove"});
    EXPECT_EQ(removed.status, 0);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "data" / "meihua" / "texts.txt"));
    EXPECT_FALSE(JsonOf(Run({"--json", "numbers", "2", "3", "1"})).contains("texts"));
    EXPECT_EQ(Run({"texts", "show", "革"}).status, 1);
}

TEST_F(MeihuaCastTexts, WhatIsNotATextIsRefusedAndKeepsWhatWasKept) {
    ASSERT_EQ(Run({"texts", "import", (m_dir / "made-up.txt").string()}).status, 0);
    std::ofstream(m_dir / "binary.txt", std::ios::binary) << std::string("革\n\0\xFF", 5);
    ASSERT_EQ(::mkfifo((m_dir / "pipe.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink(m_dir / "made-up.txt", m_dir / "link.txt");
    // At the bound (8 MiB) as given, over it as kept ("革：" before the judgement).
    std::ofstream(m_dir / "growing.txt") << "革\n" << std::string((8 << 20) - 5, 'a') << "\n";
    struct Row {
        const char* what;
        std::vector<std::string> args;
        const char* says;
    };
    const Row rows[] = {
        {"not text", {"texts", "import", (m_dir / "binary.txt").string()}, "不是 UTF-8 纯文本"},
        {"absent", {"texts", "import", (m_dir / "absent.txt").string()}, "无法打开"},
        {"a folder", {"texts", "import", m_dir.string()}, "是文件夹"},
        {"a FIFO, without waiting for a writer",
         {"texts", "import", (m_dir / "pipe.txt").string()},
         "不是普通文件"},
        {"a link", {"texts", "import", (m_dir / "link.txt").string()}, "符号链接"},
        {"kept longer than the bound", {"texts", "import", (m_dir / "growing.txt").string()},
         "MiB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome r = Run(row.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
    }
    // From stdin, a text with no hexagram: refused too.
    EXPECT_EQ(Run({"texts", "import", "-"}, "只是一行字\n").status, 1);
    // What was kept before is still there.
    EXPECT_EQ(Run({"texts", "show", "咸"}).status, 0);
    EXPECT_EQ(Run({"texts", "show", "不是卦"}).status, 2);
    EXPECT_EQ(Run({"texts", "frobnicate"}).status, 2);

    // A kept file replaced by a FIFO is named at once, and the chart printed without it.
    const std::filesystem::path kept = m_dir / "data" / "meihua" / "texts.txt";
    std::filesystem::remove(kept);
    ASSERT_EQ(::mkfifo(kept.c_str(), 0600), 0);
    const Outcome cast = Run({"numbers", "2", "3", "1"});
    EXPECT_EQ(cast.status, 0);
    EXPECT_NE(cast.out.find("泽火革"), std::string::npos) << cast.out;
    EXPECT_NE(cast.err.find("texts.txt"), std::string::npos) << cast.err;
}

}  // namespace
