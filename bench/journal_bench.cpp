// The case journal with 100,000 cases: the first screen of the list, and searches of a two- and
// a four-character Chinese text as the journal window runs them (the first screen of matches
// and their count). The journal is built once per run in a temporary folder.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/cast_result.h"
#include "engine/hexagram_name.h"
#include <QImage>
#include <QPainter>

#include "app/widgets/stats_views.h"
#include "journal/journal.h"
#include "journal/journal_json.h"

namespace meihua {
namespace {

namespace fs = std::filesystem;

constexpr int kCases = 100'000;
constexpr int kScreen = 50;

// Question words a practitioner writes, combined at random into reasons and notes.
const std::vector<std::string> kSubjects = {"父亲", "母亲", "同事", "朋友", "孩子",
                                            "客户", "房东", "老师", "邻居", "合伙人"};
const std::vector<std::string> kMatters = {
    "出行", "病情", "考试", "婚事", "求财", "合同", "官司",     "升职加薪", "搬家",
    "失物", "天气", "投资", "面试", "归期", "买房", "生意成败", "身体康复", "家宅平安"};
const std::vector<std::string> kSigns = {"门外鹊鸣", "见白犬过", "电话响起", "东南风起",
                                         "小儿啼哭", "有人敲门", "茶杯落地"};

class BenchJournal {
public:
    BenchJournal() {
        char tmpl[] = "/tmp/meihua-journal-bench-XXXXXX";
        m_dir = ::mkdtemp(tmpl);
        m_file = m_dir / "journal.sqlite3";
        std::mt19937 random(20260310);
        const auto pick = [&](const std::vector<std::string>& words) {
            return words[random() % words.size()];
        };
        const JournalTime start = *ParseJournalTime("2016-01-01T00:00:00Z");
        std::stringstream lines;
        for (int i = 0; i < kCases; ++i) {
            const CastResult r = DeriveHexagrams(static_cast<int>(random() % 8 + 1),
                                                 static_cast<int>(random() % 8 + 1),
                                                 static_cast<int>(random() % 6 + 1));
            JournalCase c;
            c.id = NewCaseId();
            // About one cast an hour over ten years and more.
            c.castAt = start + std::chrono::minutes(60 * i + static_cast<int>(random() % 60));
            c.createdAt = c.updatedAt = c.castAt;
            c.momentUsed = FormatJournalTime(c.castAt).substr(0, 19);
            c.method = "time";
            c.inputs = R"({"hour":"09","minute":"05","second":"07"})";
            c.reason =
                "问" + pick(kSubjects) + pick(kMatters) + "如何，" + pick(kMatters) + "能否顺遂";
            c.upper = r.upper;
            c.lower = r.lower;
            c.movingLine = r.movingLine;
            c.mainName = HexagramName(r.main);
            c.mutualName = HexagramName(r.mutual);
            c.changedName = HexagramName(r.changed);
            c.oppositeName = HexagramName(r.opposite);
            c.reversedName = HexagramName(r.reversed);
            c.summary = "体卦" + c.mainName + "，用卦" + c.changedName +
                        "，体用相生为吉，相克为凶；互卦" + c.mutualName + "示事之中途。";
            if (i % 5 == 0) {
                c.signs = pick(kSigns);
                c.outcome = pick(kSubjects) + pick(kMatters) + "已有结果";
            }
            // The record that teaches: a matter, a verdict, now and then a warning.
            c.category = std::string(kJournalCategories[random() % std::size(kJournalCategories)]);
            c.verdict = std::string(kJournalVerdicts[random() % std::size(kJournalVerdicts)]);
            if (random() % 7 == 0) c.warnings = R"([{"kind":"hour","message":"时辰交界"}])";
            lines << CaseToJson(c).dump() << '\n';
        }
        Journal(m_file).ImportJsonLines(lines, "bench.jsonl");
    }
    ~BenchJournal() {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    const fs::path& file() const { return m_file; }
    double FileMegabytes() const {
        std::uintmax_t bytes = 0;
        for (const char* suffix : {"", "-wal"}) {
            std::error_code ec;
            const auto size = fs::file_size(m_file.string() + suffix, ec);
            bytes += ec ? 0 : size;
        }
        return static_cast<double>(bytes) / (1 << 20);
    }

private:
    fs::path m_dir;
    fs::path m_file;
};

const BenchJournal& Shared() {
    static const BenchJournal journal;
    return journal;
}

void Report(benchmark::State& state, std::size_t rows) {
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["fileMB"] = Shared().FileMegabytes();
}

// The list as the journal window opens it: the newest 50 cases and the total.
void JournalFirstScreen(benchmark::State& state) {
    Journal journal(Shared().file());
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::vector<JournalCase> page = journal.List({.limit = kScreen});
        benchmark::DoNotOptimize(journal.Count());
        rows = page.size();
    }
    Report(state, rows);
}
BENCHMARK(JournalFirstScreen)->Unit(benchmark::kMillisecond);

// A search as the window runs it: the first screen of matches and their count.
void Search(benchmark::State& state, const char* text, bool found = true) {
    Journal journal(Shared().file());
    const JournalQuery query{.search = text, .limit = kScreen};
    std::size_t rows = 0;
    std::int64_t total = 0;
    for (auto _ : state) {
        rows = journal.List(query).size();
        total = journal.Count(query);
        benchmark::DoNotOptimize(total);
    }
    if ((rows > 0) != found) {
        state.SkipWithError(found ? "the search found nothing" : "the search found something");
    }
    Report(state, rows);
    state.counters["matches"] = static_cast<double>(total);
}

void JournalSearch2Chars(benchmark::State& state) { Search(state, "出行"); }
BENCHMARK(JournalSearch2Chars)->Unit(benchmark::kMillisecond);

void JournalSearch4Chars(benchmark::State& state) { Search(state, "升职加薪"); }
BENCHMARK(JournalSearch4Chars)->Unit(benchmark::kMillisecond);

// Two characters that only the outcome notes of a fifth of the cases hold.
void JournalSearch2Notes(benchmark::State& state) { Search(state, "结果"); }
BENCHMARK(JournalSearch2Notes)->Unit(benchmark::kMillisecond);

// The slowest kind: two characters no case holds, so every case is scanned twice (the page
// and the count).
void JournalSearch2None(benchmark::State& state) { Search(state, "离婚", false); }
BENCHMARK(JournalSearch2None)->Unit(benchmark::kMillisecond);

// The statistics of one grouping over every case, as the 统计 page asks for them.
void JournalStatsBy(benchmark::State& state) {
    Journal journal(Shared().file());
    const StatsBy by = kStatsGroupings[static_cast<std::size_t>(state.range(0))];
    std::size_t groups = 0;
    for (auto _ : state) {
        groups = journal.Stats(by).groups.size();
    }
    state.SetLabel(std::string(StatsByKey(by)));
    Report(state, groups);
}
BENCHMARK(JournalStatsBy)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The counts the heat map and the 时辰 × month grid show: a year's days, and every case.
void JournalCastDaysAndHours(benchmark::State& state) {
    Journal journal(Shared().file());
    std::size_t days = 0;
    for (auto _ : state) {
        days = journal.CastDays("2025-12-01", "2026-12-01").size();
        benchmark::DoNotOptimize(journal.HourMonthCounts());
    }
    Report(state, days);
}
BENCHMARK(JournalCastDaysAndHours)->Unit(benchmark::kMillisecond);

// The heat map of a full year drawn, as the window paints it.
void HeatMapDraw(benchmark::State& state) {
    const std::vector<DayCount> days =
        Journal(Shared().file()).CastDays("2025-11-20", "2026-12-01");
    CastHeatMap map;
    map.SetDays(days, QDate(2026, 11, 30));
    map.resize(map.sizeHint());
    QImage image(map.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        map.render(&painter);
    }
    state.counters["days"] = static_cast<double>(days.size());
}
BENCHMARK(HeatMapDraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace meihua
