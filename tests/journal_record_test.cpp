// The record that teaches, on real journal files: a judgement frozen once a verdict is set,
// the statistics against counts made by hand on a small journal, the days and 时辰 of the
// casts, and a journal of the first format opened and brought up to date.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "journal/journal.h"
#include "journal/journal_json.h"

namespace meihua {
namespace {

namespace fs = std::filesystem;

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/journal-record-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

JournalCase Chart(int upper, int lower, int moving, const std::string& main) {
    JournalCase c;
    c.method = "numbers";
    c.upper = upper;
    c.lower = lower;
    c.movingLine = moving;
    c.mainName = main;
    c.momentUsed = "2026-03-01 10:00:00";
    return c;
}

TEST_F(RecordTest, AJudgementIsFrozenOnceAVerdictIsSetAndAnImportCannotRewriteIt) {
    Journal j(m_dir / "j.sqlite3");
    const std::string id = j.Add(Chart(2, 3, 1, "泽火革")).id;

    // Before the outcome the judgement is simply rewritten.
    j.UpdateNotes(id, {.judgement = "三日内有信"});
    j.UpdateNotes(id, {.judgement = "五日内有信"});
    JournalCase c = *j.Get(id);
    EXPECT_EQ(c.judgement.text, "五日内有信");
    EXPECT_TRUE(c.judgementHistory.empty());
    EXPECT_FALSE(c.frozenAt);

    // The verdict freezes it; an edit after becomes a version beside it, and going back to
    // 未验 does not open it again.
    j.UpdateNotes(id, {.verdict = "不应"});
    j.UpdateNotes(id, {.judgement = "其实是十日"});
    j.UpdateNotes(id, {.verdict = "未验"});
    j.UpdateNotes(id, {.judgement = "再改一次"});
    j.UpdateNotes(id, {.judgement = "再改一次"});  // the same text again adds nothing
    c = *j.Get(id);
    EXPECT_EQ(c.judgement.text, "五日内有信");
    ASSERT_EQ(c.judgementHistory.size(), 2u);
    EXPECT_EQ(c.judgementHistory[0].text, "其实是十日");
    EXPECT_EQ(c.judgementHistory[1].text, "再改一次");
    EXPECT_TRUE(c.frozenAt);

    // An export edited by hand to change the frozen judgement is refused for that line,
    // named; the other lines are imported. The unchanged case is skipped as before.
    std::stringstream exported;
    j.ExportJsonLines(exported);
    auto line = nlohmann::ordered_json::parse(exported.str());
    const std::string unchanged = line.dump();
    line["judgement"]["text"] = "早就说是十日";
    JournalCase other = Chart(1, 2, 4, "天泽履");
    other.id = NewCaseId();
    other.reason = "另一条";
    const std::string text = unchanged + "\n" + line.dump() + "\n" +
                             CaseToJson(other).dump() + "\n";
    std::stringstream in(text);
    const ImportSummary summary = j.ImportJsonLines(in, "edited.jsonl");
    EXPECT_EQ(summary.added, 1);
    EXPECT_EQ(summary.skipped, 1);
    ASSERT_EQ(summary.refused.size(), 1u);
    EXPECT_EQ(summary.refused[0].line, 2);
    EXPECT_EQ(summary.refused[0].id, id);
    EXPECT_EQ(j.Get(id)->judgement.text, "五日内有信");

    // A version history rewritten is refused just the same.
    auto history = nlohmann::ordered_json::parse(unchanged);
    history["judgementHistory"] = nlohmann::ordered_json::array();
    std::stringstream in2(history.dump() + "\n");
    EXPECT_EQ(j.ImportJsonLines(in2, "edited.jsonl").refused.size(), 1u);
    EXPECT_EQ(j.Get(id)->judgementHistory.size(), 2u);
}

TEST_F(RecordTest, RefusesVerdictsMattersSignsAndWindowsItDoesNotKnow) {
    Journal j(m_dir / "j.sqlite3");
    const std::string id = j.Add(Chart(2, 3, 1, "泽火革")).id;
    const std::vector<JournalNotes> wrong = {
        {.verdict = "大概应"},
        {.category = "投资"},
        {.window = std::pair{"2026-02-30", "2026-03-01"}},
        {.window = std::pair{"2026-03-05", "2026-03-01"}},
        {.omens = std::vector<JournalOmen>{{"鸟叫", "乾", ""}}},
        {.omens = std::vector<JournalOmen>{{"声音", "天", ""}}},
    };
    for (const JournalNotes& notes : wrong) {
        EXPECT_THROW(j.UpdateNotes(id, notes), JournalError);
    }
    const JournalCase c = *j.Get(id);
    EXPECT_EQ(c.verdict, "未验");
    EXPECT_TRUE(c.category.empty() && c.windowFrom.empty() && c.omens.empty());
}

TEST_F(RecordTest, SignsAreJudgedAgainstTiAsYongIs) {
    Journal j(m_dir / "j.sqlite3");
    // 泽火革, moving line 1: 体 is 兑 金 (upper).
    JournalCase c = Chart(2, 3, 1, "泽火革");
    c.omens = {{"声音", "乾", "高声说好了"}, {"动物", "坤", "牛"}, {"五色", "离", "红衣"},
               {"静物", "震", "竹"},         {"天时", "坎", "雨"}};
    const JournalCase kept = j.Add(c);
    EXPECT_EQ(kept.relation, "用克体");
    std::vector<std::string> relations;
    const nlohmann::ordered_json json = CaseToJson(kept);
    for (const auto& o : json["omens"]) relations.push_back(o["relation"]);
    EXPECT_EQ(relations,
              (std::vector<std::string>{"比和", "用生体", "用克体", "体克用", "体生用"}));
}

// The small journal the statistics are checked on, with the counts made by hand.
struct Fixture {
    int upper, lower, moving;
    const char* main;
    const char* method;
    const char* category;
    bool warned;
    const char* state;
    const char* verdict;
    const char* moment;
};

constexpr Fixture kFixture[] = {
    // 兑 over 坤, 体 兑 金, 用 坤 土: 用生体
    {2, 8, 1, "泽地萃", "time", "失物", false, "旺", "应", "2026-03-01 10:00:00"},
    {2, 8, 1, "泽地萃", "time", "失物", true, "旺", "不应", "2026-03-01 23:30:00"},
    // 兑 over 离: 用克体
    {2, 3, 1, "泽火革", "count", "出行", false, "死", "不应", "2026-03-02 08:00:00"},
    {2, 3, 1, "泽火革", "count", "", false, "死", "部分应", "2026-04-02 08:00:00"},
    // 乾 over 兑, moving line 4: 体 兑 金, 用 乾 金: 比和
    {1, 2, 4, "天泽履", "time", "出行", true, "相", "应", "2026-04-02 12:00:00"},
    // 震 over 坤: 体克用, never judged
    {4, 8, 1, "雷地豫", "time", "失物", false, "旺", "未验", "2026-05-05 00:30:00"},
    {4, 8, 1, "雷地豫", "time", "失物", false, "旺", "作废", "农历 辰年 腊月十七 申时"},
};

void Fill(Journal& j) {
    for (const Fixture& f : kFixture) {
        JournalCase c = Chart(f.upper, f.lower, f.moving, f.main);
        c.method = f.method;
        c.category = f.category;
        c.warnings = f.warned ? R"([{"kind":"hour","message":"时辰交界"}])" : "[]";
        c.state = f.state;
        c.verdict = f.verdict;
        c.momentUsed = f.moment;
        j.Add(c);
    }
}

using Row = std::tuple<std::string, std::int64_t, std::int64_t, std::int64_t, std::int64_t>;

std::vector<Row> Rows(const JournalStats& stats) {
    std::vector<Row> rows;
    for (const StatsGroup& g : stats.groups) {
        rows.emplace_back(g.key, g.n, g.hit, g.partial, g.miss);
        EXPECT_FALSE(g.rate) << g.key << ": fewer than 5 cases show no rate";
    }
    return rows;
}

TEST_F(RecordTest, EveryGroupingAgreesWithCountsByHand) {
    Journal j(m_dir / "j.sqlite3");
    Fill(j);
    const std::vector<std::pair<StatsBy, std::vector<Row>>> expected = {
        {StatsBy::Relation,
         {{"用生体", 2, 1, 0, 1}, {"比和", 1, 1, 0, 0}, {"体克用", 0, 0, 0, 0},
          {"体生用", 0, 0, 0, 0}, {"用克体", 2, 0, 1, 1}}},
        {StatsBy::Method, {{"time", 3, 2, 0, 1}, {"count", 2, 0, 1, 1}}},
        {StatsBy::State,
         {{"旺", 2, 1, 0, 1}, {"相", 1, 1, 0, 0}, {"休", 0, 0, 0, 0}, {"囚", 0, 0, 0, 0},
          {"死", 2, 0, 1, 1}}},
        {StatsBy::Category, {{"出行", 2, 1, 0, 1}, {"失物", 2, 1, 0, 1}, {"", 1, 0, 1, 0}}},
        {StatsBy::Warning, {{"warned", 2, 1, 0, 1}, {"clear", 3, 1, 1, 1}}},
        {StatsBy::Hexagram, {{"泽地萃", 2, 1, 0, 1}, {"泽火革", 2, 0, 1, 1}, {"天泽履", 1, 1, 0, 0}}},
    };
    for (const auto& [by, rows] : expected) {
        const JournalStats stats = j.Stats(by);
        EXPECT_EQ(Rows(stats), rows) << StatsByKey(by);
        EXPECT_EQ(stats.open, 1) << StatsByKey(by);
        EXPECT_EQ(stats.voided, 1) << StatsByKey(by);

        // Each group's cases are the ones a list filtered to it shows.
        for (const StatsGroup& g : stats.groups) {
            JournalQuery q;
            q.groupBy = StatsByKey(by);
            q.groupKey = g.key;
            EXPECT_EQ(j.Count(q), g.n) << StatsByKey(by) << " " << g.key;
            EXPECT_EQ(static_cast<std::int64_t>(j.List(q).size()), g.n);
        }
    }
}

TEST_F(RecordTest, CastsAreCountedByTheDayAndTheHourOfTheMomentCastFor) {
    Journal j(m_dir / "j.sqlite3");
    Fill(j);
    std::vector<std::pair<std::string, std::int64_t>> days;
    for (const DayCount& d : j.CastDays("2026-03-01", "2026-04-03")) days.emplace_back(d.day, d.count);
    EXPECT_EQ(days, (std::vector<std::pair<std::string, std::int64_t>>{
                        {"2026-03-01", 2}, {"2026-03-02", 1}, {"2026-04-02", 2}}));

    HourMonthGrid expected{};
    expected[5][2] = 1;  // 10:00 巳, March
    expected[0][2] = 1;  // 23:30 子
    expected[4][2] = 1;  // 08:00 辰
    expected[4][3] = 1;
    expected[6][3] = 1;  // 12:00 午, April
    expected[0][4] = 1;  // 00:30 子, May
    EXPECT_EQ(j.HourMonthCounts(), expected);

    // A day's range of the moment cast for; the lunar moment without a date is in none.
    JournalQuery day;
    day.momentFrom = "2026-03-01";
    day.momentUntil = "2026-03-02";
    EXPECT_EQ(j.Count(day), 2);
    for (const JournalCase& c : j.List(day)) EXPECT_TRUE(c.momentUsed.starts_with("2026-03-01"));
    JournalQuery from;
    from.momentFrom = "2026-04-01";
    JournalQuery until;
    until.momentUntil = "2026-04-01";
    EXPECT_EQ(j.Count(from) + j.Count(until), 6);
    // With a short text to search as well, which reads the narrow search table.
    day.search = "x";
    EXPECT_EQ(j.Count(day), 0);
}

TEST(WilsonTest, KnownBoundsAndTheRateShownOnlyFromFiveCases) {
    const Interval seven = WilsonInterval(7, 12);
    EXPECT_NEAR(seven.low, 0.3195, 5e-5);
    EXPECT_NEAR(seven.high, 0.8067, 5e-5);
    const Interval none = WilsonInterval(0, 5);
    EXPECT_DOUBLE_EQ(none.low, 0.0);
    EXPECT_NEAR(none.high, 0.4345, 5e-5);
    const Interval all = WilsonInterval(5, 5);
    EXPECT_NEAR(all.low, 0.5655, 5e-5);
    EXPECT_DOUBLE_EQ(all.high, 1.0);

    const JournalStats stats = GroupStats(
        StatsBy::Relation, {{"用生体", "应", 7}, {"用生体", "部分应", 2}, {"用生体", "不应", 3},
                            {"比和", "应", 3}, {"比和", "不应", 1}, {"比和", "未验", 4}});
    const nlohmann::ordered_json j = StatsToJson(stats);
    EXPECT_EQ(j["groups"][0].dump(),
              R"({"key":"用生体","n":12,"hit":7,"partial":2,"miss":3,"rate":0.583,"low":0.32,"high":0.807})");
    EXPECT_EQ(j["groups"][1].dump(),
              R"({"key":"比和","n":4,"hit":3,"partial":0,"miss":1,"rate":null,"low":null,"high":null})");
    EXPECT_EQ(j["excluded"].dump(), R"({"open":4,"void":0})");

    // A row whose verdict is outside the list (a foreign or damaged row) is neither a group
    // nor lost: it is excluded, and said so.
    const JournalStats odd = GroupStats(
        StatsBy::Relation, {{"比和", "应", 3}, {"比和", "大吉", 2}, {"用生体", "作废", 1}});
    EXPECT_EQ(odd.unknown, 2);
    EXPECT_EQ(StatsToJson(odd)["excluded"].dump(), R"({"open":0,"void":1,"unknown":2})");
}

// The first format's schema, as journals written by the first version hold it.
constexpr const char* kFirstSchema = R"sql(
    CREATE TABLE cases (
        seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, cast_at INTEGER NOT NULL,
        moment_used TEXT NOT NULL, method TEXT NOT NULL, inputs TEXT NOT NULL,
        reason TEXT NOT NULL, upper INTEGER NOT NULL, lower INTEGER NOT NULL,
        moving_line INTEGER NOT NULL, main_name TEXT NOT NULL, mutual_name TEXT NOT NULL,
        changed_name TEXT NOT NULL, opposite_name TEXT NOT NULL, reversed_name TEXT NOT NULL,
        summary TEXT NOT NULL, warnings TEXT NOT NULL, conventions TEXT NOT NULL,
        signs TEXT NOT NULL, outcome TEXT NOT NULL, outcome_at TEXT NOT NULL,
        notes TEXT NOT NULL, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);
    CREATE INDEX cases_by_cast_at ON cases(cast_at);
    CREATE INDEX cases_by_main_name ON cases(main_name, cast_at);
    CREATE VIRTUAL TABLE case_text USING fts5(reason, signs, outcome, notes,
        content = 'cases', content_rowid = 'seq', tokenize = 'trigram');
    CREATE TABLE case_search (cast_at INTEGER NOT NULL, seq INTEGER NOT NULL,
        text TEXT NOT NULL, PRIMARY KEY (cast_at, seq)) WITHOUT ROWID;
    CREATE TRIGGER cases_text_insert AFTER INSERT ON cases BEGIN
        INSERT INTO case_text(rowid, reason, signs, outcome, notes)
        VALUES (new.seq, new.reason, new.signs, new.outcome, new.notes);
        INSERT INTO case_search(cast_at, seq, text)
        VALUES (new.cast_at, new.seq, lower(new.reason || char(31) || new.signs ||
                char(31) || new.outcome || char(31) || new.notes));
    END;
    CREATE TRIGGER cases_text_delete AFTER DELETE ON cases BEGIN
        INSERT INTO case_text(case_text, rowid, reason, signs, outcome, notes)
        VALUES ('delete', old.seq, old.reason, old.signs, old.outcome, old.notes);
        DELETE FROM case_search WHERE cast_at = old.cast_at AND seq = old.seq;
    END;
    CREATE TRIGGER cases_text_update
    AFTER UPDATE OF cast_at, reason, signs, outcome, notes ON cases BEGIN
        INSERT INTO case_text(case_text, rowid, reason, signs, outcome, notes)
        VALUES ('delete', old.seq, old.reason, old.signs, old.outcome, old.notes);
        INSERT INTO case_text(rowid, reason, signs, outcome, notes)
        VALUES (new.seq, new.reason, new.signs, new.outcome, new.notes);
        DELETE FROM case_search WHERE cast_at = old.cast_at AND seq = old.seq;
        INSERT INTO case_search(cast_at, seq, text)
        VALUES (new.cast_at, new.seq, lower(new.reason || char(31) || new.signs ||
                char(31) || new.outcome || char(31) || new.notes));
    END;
    INSERT INTO cases VALUES (1, '0b6c3c1e-5d2a-4f3b-9c1d-2e3f4a5b6c7d', 1736985600000,
        '2025-01-16 16:00:00', 'numbers', '{"date":"2025-01-16","hour":"16","minute":"00","second":"00","numbers":["2","3","1"]}',
        '观梅', 2, 3, 1, '泽火革', '天风姤', '泽山咸', '山水蒙', '火风鼎', '用克体', '[{"kind":"term"}]',
        '{}', '邻家女子折花', '女子伤股', '2025-01-17', '旧笔记', 1736985600000, 1737072000000);
    PRAGMA application_id = 1296583217;
    PRAGMA user_version = 1;
)sql";

TEST_F(RecordTest, AJournalOfTheFirstFormatOpensUpgradedAndLosesNothing) {
    const fs::path file = m_dir / "old.sqlite3";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kFirstSchema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // Read first, as journal list does: brought up to date, nothing lost.
    EXPECT_EQ(Journal(file, JournalAccess::ReadOnly).List().at(0).reason, "观梅");
    {
        Journal j(file);
        const JournalCase c = *j.Get("0b6c3c1e-5d2a-4f3b-9c1d-2e3f4a5b6c7d");
        EXPECT_EQ(c.reason, "观梅");
        EXPECT_EQ(c.signs, "邻家女子折花");
        EXPECT_EQ(c.outcome, "女子伤股");
        EXPECT_EQ(c.outcomeAt, "2025-01-17");
        EXPECT_EQ(c.notes, "旧笔记");
        EXPECT_EQ(c.summary, "用克体");
        EXPECT_EQ(c.mainName, "泽火革");
        EXPECT_EQ(FormatJournalTime(c.updatedAt), "2025-01-17T00:00:00.000Z");
        EXPECT_EQ(c.verdict, "未验");
        EXPECT_FALSE(c.frozenAt);
        // The facts the statistics group by are filled in from the chart: 体 兑 金 in the
        // 丑 month is 相.
        EXPECT_EQ(c.relation, "用克体");
        EXPECT_EQ(c.state, "相");
        EXPECT_EQ(j.Stats(StatsBy::Warning).open, 1);
        // The search index of the old file still finds it, and a new note is kept.
        JournalQuery q;
        q.search = "女子折花";
        EXPECT_EQ(j.Count(q), 1);
        EXPECT_TRUE(j.UpdateNotes(c.id, {.verdict = "应"}));
        EXPECT_EQ(j.Stats(StatsBy::Warning).groups[0].hit, 1);  // the kept warning counts
    }
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), kJournalSchemaVersion);
    sqlite3_finalize(s);
    sqlite3_close(db);
    EXPECT_EQ(Journal(file, JournalAccess::ReadOnly).Count(), 1);
}

}  // namespace
}  // namespace meihua
