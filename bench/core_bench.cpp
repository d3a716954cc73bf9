// The core's costs: a cast from three numbers, a cast from typed texts, a cast from a
// hundred characters, one calendar lookup and the whole calendar range.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "calendar/lunar_calendar.h"
#include "calendar/moment_facts.h"
#include "casting/cast_numbers.h"
#include "characters/characters_cast.h"
#include "casting/cast_warnings.h"
#include "engine/cast_result.h"
#include "engine/hexagram_name.h"

namespace meihua {
namespace {

GregorianDate NextDay(GregorianDate d) {
    if (IsValidDate({d.year, d.month, d.day + 1})) {
        return {d.year, d.month, d.day + 1};
    }
    return d.month < 12 ? GregorianDate{d.year, d.month + 1, 1} : GregorianDate{d.year + 1, 1, 1};
}

std::vector<GregorianDate> WholeRange() {
    std::vector<GregorianDate> days;
    for (GregorianDate d = kFirstCalendarDate; d <= kLastCalendarDate; d = NextDay(d)) {
        days.push_back(d);
    }
    return days;
}

void NameAll(const CastResult& r) {
    for (const ChartHexagram& place : kChartHexagrams) {
        std::string name = HexagramName(r.*place.hexagram);
        benchmark::DoNotOptimize(name);
    }
}

// Derive the five hexagrams and name them, walking through all 384 casts.
void CastFromNumbers(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        const CastResult r = DeriveHexagrams(i % 8 + 1, i / 8 % 8 + 1, i / 64 % 6 + 1);
        NameAll(r);
        i = (i + 1) % 384;
    }
}
BENCHMARK(CastFromNumbers);

// A count cast as the window takes it: the date box, the three time lists and a count typed
// in full-width digits, to the five names.
void CastFromTexts(benchmark::State& state) {
    CastInputs in;
    in.method = CastMethod::Count;
    in.date = {2026, 12, 10};
    in.hourText = "09";
    in.minuteText = "05";
    in.secondText = "07";
    in.countText = "１２个";
    for (auto _ : state) {
        const CastComputation c = ComputeCastNumbers(in);
        const CastResult r =
            DeriveHexagrams(c.numbers.upper, c.numbers.lower, c.numbers.movingLine);
        NameAll(r);
    }
}
BENCHMARK(CastFromTexts);

// A hundred characters with a comma after every fourth, to the numbers and what each
// character counted (the rule counts characters then, but each one is still looked up).
void CastFromHundredCharacters(benchmark::State& state) {
    const char* const phrase[] = {"天", "地", "玄", "黄", "宇", "宙", "洪", "荒"};
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += phrase[i % 8];
        text += i % 4 == 3 ? "，" : "";
    }
    if (CharactersCastNumbers(text, 9).hanCount != 100) {
        state.SkipWithError("the text should hold a hundred Han characters");
    }
    for (auto _ : state) {
        const CharactersCast cast = CharactersCastNumbers(text, 9);
        benchmark::DoNotOptimize(cast.numbers);
    }
}
BENCHMARK(CastFromHundredCharacters)->Unit(benchmark::kMicrosecond);

// The lunar date of one day, taking days spread over the range in turn.
void CalendarLookup(benchmark::State& state) {
    const std::vector<GregorianDate> all = WholeRange();
    std::vector<GregorianDate> days;
    for (std::size_t i = 0; i < all.size(); i += 53) {
        days.push_back(all[i]);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ToLunar(days[i]));
        i = i + 1 < days.size() ? i + 1 : 0;
    }
}
BENCHMARK(CalendarLookup);

// The lunar date of every day the calendar covers, first to last: the whole range (0), the
// modern tables' 1900-2100 (1) or the calendars in force before 1900 (2).
void WholeCalendarRange(benchmark::State& state) {
    std::vector<GregorianDate> days = WholeRange();
    if (state.range(0) != 0) {
        std::erase_if(days, [&state](GregorianDate d) {
            return (d >= kFirstModernDate) != (state.range(0) == 1);
        });
    }
    for (auto _ : state) {
        for (const GregorianDate& d : days) {
            benchmark::DoNotOptimize(ToLunar(d));
        }
    }
    state.counters["days"] = static_cast<double>(days.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(days.size()));
}
BENCHMARK(WholeCalendarRange)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Every fact of one moment (lunar date, four pillars, 旬空, the solar terms), as `calendar`
// prints them, taking days spread over the range in turn; with true solar time at Urumqi.
void MomentFactsLookup(benchmark::State& state) {
    const std::vector<GregorianDate> all = WholeRange();
    std::vector<GregorianDate> days;
    for (std::size_t i = 0; i < all.size(); i += 53) {
        days.push_back(all[i]);
    }
    CalendarConventions conventions;
    if (state.range(0) != 0) {
        conventions.longitude = 87.6;
        conventions.utcOffsetMinutes = 480;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeMomentFacts({days[i], {15, 30, 0}}, conventions));
        i = i + 1 < days.size() ? i + 1 : 0;
    }
}
BENCHMARK(MomentFactsLookup)->Arg(0)->Arg(1);

// The warnings of a time cast on the 未/申 edge: the other chart is cast again.
void CastWarningsAtAnEdge(benchmark::State& state) {
    CastInputs in;
    in.date = {2026, 12, 11};
    in.hourText = "15";
    in.minuteText = "01";
    for (auto _ : state) {
        benchmark::DoNotOptimize(CastWarnings(in));
    }
}
BENCHMARK(CastWarningsAtAnEdge);

// Baseline: copying one hexagram name.
void BaselineCopyName(benchmark::State& state) {
    const std::string name = "水雷屯";
    for (auto _ : state) {
        std::string copy = name;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BaselineCopyName);

}  // namespace
}  // namespace meihua
