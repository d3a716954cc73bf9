// meihua-cast's costs, through the code the command runs: the calendar batch (`calendar -`)
// in text and in JSON.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "cast/cast_flow.h"
#include "words/cast_report.h"
#include "cli/calendar_lines.h"
#include "journal/cast_case.h"
#include "words/case_record.h"

namespace meihua::cli {
namespace {

// Counts what is written and keeps none of it, so the figure is the command's own work.
class CountingBuffer final : public std::streambuf {
public:
    std::int64_t bytes = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += n;
        return n;
    }
    int_type overflow(int_type c) override {
        ++bytes;
        return traits_type::not_eof(c);
    }
};

// A day of each month of every year the calendar covers, at times that cycle through the
// night's edges and the day: 2,412 lines.
std::string BatchLines(int& count) {
    const char* const times[] = {"00:00:00", "12:00:00", "23:30:00", "23:59:59", "07:07:07"};
    std::string text;
    count = 0;
    for (int year = 1900; year <= 2100; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const GregorianDate date{year, month, 1 + (year * 7 + month * 3) % 28};
            if (InCalendarRange(date)) {
                text += DateText(date) + " " + times[count++ % 5] + "\n";
            }
        }
    }
    return text;
}

// The calendar facts of every line, as `calendar -` (text) or `--json calendar -` answers it.
void CalendarBatch(benchmark::State& state, bool json) {
    int count = 0;
    const std::string lines = BatchLines(count);
    CountingBuffer sink;
    std::ostream out(&sink);
    for (auto _ : state) {
        std::istringstream in(lines);
        if (!AnswerCalendarLines(in, out, json, {})) {
            state.SkipWithError("every line of the batch should be answered");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["bytes/line"] =
        static_cast<double>(sink.bytes) / static_cast<double>(state.iterations() * count);
}
BENCHMARK_CAPTURE(CalendarBatch, text, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CalendarBatch, json, true)->Unit(benchmark::kMicrosecond);

// A single cast through the cast flow, beside the batch: a count request at a moment read as
// true solar time, run to its outcome (numbers, chart, reading, warnings), with the report
// and the case the journal keeps, as a cast command and the window make them.
void CastThroughTheFlow(benchmark::State& state) {
    CastRequest request;
    request.method = CastMethod::Count;
    request.moment = MomentInput{{2026, 12, 11}, "12", "58", "30"};  // an hour's edge: a warning
    request.count = "１２个";
    request.conventions.longitude = 116.4;
    request.conventions.utcOffsetMinutes = 480;
    request.reason = "问出行";
    const CastTime now = ClockNow();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const CastOutcome outcome = RunCast(request, now);
        bytes += CastReportText(outcome, CurrentLanguage()).size() + CaseOfOutcome(outcome).inputs.size();
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(CastThroughTheFlow)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace meihua::cli
