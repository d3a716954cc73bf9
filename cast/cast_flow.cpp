#include "cast/cast_flow.h"

#include <ctime>

#include "calendar/lunar_text.h"
#include "calendar/moment_text.h"
#include "cast/cast_methods.h"
#include "casting/cast_moment.h"
#include "casting/houtian.h"
#include "characters/characters_warnings.h"
#include "i18n/catalogue.h"

namespace meihua {

namespace {

// The request's inputs as the rules read them: views into `request`, valid while it lives.
CastInputs InputsOf(const CastRequest& request, const CastOutcome& outcome) {
    static const MomentInput kNoMoment{};
    const MomentInput& moment = request.moment ? *request.moment : kNoMoment;
    const auto number = [&request](std::size_t i) {
        return i < request.numbers.size() ? std::string_view(request.numbers[i])
                                          : std::string_view();
    };
    return {.method = request.method,
            .date = moment.date,
            .hourText = moment.hour,
            .minuteText = moment.minute,
            .secondText = moment.second,
            .countText = request.count,
            .firstLengthText = request.firstLength,
            .secondLengthText = request.secondLength,
            .upperText = number(0),
            .lowerText = number(1),
            .movingText = number(2),
            .added = outcome.added,
            .imageTrigram = ImageTrigram(request.image).value_or(0),
            .directionTrigram = DirectionTrigram(request.direction).value_or(0),
            .lunar = request.lunar};
}

// The whole numbers a user adds are small; a longer one counts by its remainder by 24, as
// every rule reads it, so that no sum can overflow.
int AddedNumberOf(std::string_view text) {
    const TextNumber n = TextToInteger(text);
    return n.value && *n.value > -1'000'000'000 && *n.value < 1'000'000'000
               ? static_cast<int>(*n.value)
               : n.residue24;
}

}  // namespace

CastRefusal HoutianRefusal(const std::string& image, const std::string& direction) {
    if (!ImageTrigram(image)) {
        return {.kind = CastRefusal::Kind::UnknownImage, .typed = image};
    }
    if (!DirectionTrigram(direction)) {
        return {.kind = CastRefusal::Kind::UnknownDirection, .typed = direction};
    }
    return {};
}

namespace {

// Settles what the request's method needs before it is counted: a lunar cast's moment, the
// trigrams of a houtian cast, the number added to a time cast. False, with the refusal set,
// when the request names nothing that can be cast.
bool Prepare(CastOutcome& o) {
    CastRequest& r = o.request;
    if (r.method != CastMethod::Time && r.method != CastMethod::Lunar) {
        r.add.clear();  // only the time rule has a base sum to add to
        r.addStrokes.clear();
    }
    o.added = AddedNumberOf(r.add);
    if (!r.addStrokes.empty()) {
        o.addedStrokes = CountStrokes(r.addStrokes);
        o.added += o.addedStrokes->total;
    }
    if (r.method == CastMethod::Houtian) {
        o.refusal = HoutianRefusal(r.image, r.direction);
        return !o.refusal;
    }
    if (r.method != CastMethod::Lunar) {
        return true;
    }
    const bool complete =
        r.lunar && (r.lunar->year || (r.lunar->yearBranch >= 1 && r.lunar->yearBranch <= 12)) &&
        r.lunar->month >= 1 && r.lunar->month <= 12 && r.lunar->day >= 1 && r.lunar->day <= 30 &&
        (r.lunar->clock ? IsValidTime(*r.lunar->clock)
                        : r.lunar->hourBranch >= 1 && r.lunar->hourBranch <= 12);
    if (!complete) {
        o.refusal.kind = CastRefusal::Kind::LunarIncomplete;
        return false;
    }
    if (!r.lunar->year) {
        // Only the year's branch: there is no moment, and 月令 can come only from the month.
        r.moment.reset();
        r.reading.monthBasis = MonthBasis::Lunar;
        return true;
    }
    const LunarMoment found = LunarCastMoment(*r.lunar, r.conventions.monthTable);
    if (!found.moment) {
        o.refusal = {.kind = CastRefusal::Kind::LunarDate, .lunar = *r.lunar, .lookup = found.lookup};
        return false;
    }
    r.moment = MomentInputOf(*found.moment);
    return true;
}

// With a longitude and no offset given, the system zone's offset at the moment, fixed in
// the request so that the case reads the same on a machine in another zone. An offset of
// seconds (a zone's local mean time before its standard time) is left to the system zone.
void FixUtcOffset(CastRequest& request) {
    CalendarConventions& conventions = request.conventions;
    if (!request.moment || !conventions.longitude || conventions.utcOffsetMinutes) {
        return;
    }
    const MomentInput& m = *request.moment;
    const std::optional<CastMoment> moment = BuildCastMoment(m.date, m.hour, m.minute, m.second);
    if (!moment) {
        return;
    }
    if (const std::optional<int> seconds = SystemUtcOffsetSeconds(*moment);
        seconds && *seconds % 60 == 0) {
        conventions.utcOffsetMinutes = *seconds / 60;
    }
}

// The one place that decides which warnings a method gets: a method that counts the moment
// names the other chart across each boundary; one that only reads it names the boundary.
std::vector<CastWarning> WarningsOf(const CastOutcome& o, const CastInputs& inputs) {
    const std::optional<MomentFacts>& facts = o.computation.facts;
    if (!facts) {
        return {};
    }
    const CastRequest& r = o.request;
    if (r.method == CastMethod::Characters) {
        return CharactersCastWarnings(r.text, r.characters, facts->entered, r.conventions);
    }
    if (CastMethodOf(r.method).moment == MomentUse::ReadingOnly) {
        return MomentWarnings(facts->entered, r.conventions);
    }
    return CastWarnings(inputs, r.conventions);
}

// A typed number as a term of the sum: its value while no sum of two such terms can overflow
// (beyond kLargestCount the sum is refused anyway), else nothing.
std::optional<std::int64_t> Term(std::string_view text) {
    const std::optional<std::int64_t> value = TextToInteger(text).value;
    if (value && -kLargestCount <= *value && *value <= kLargestCount) return value;
    return std::nullopt;
}

// The number added to a time cast, as counted: the typed --add only while AddedNumberOf took
// it whole, not by its remainder.
std::optional<std::int64_t> AddedTerm(const CastOutcome& o) {
    const std::optional<std::int64_t> typed = Term(o.request.add);
    if (!o.request.add.empty() && (!typed || *typed <= -1'000'000'000 || *typed >= 1'000'000'000)) {
        return std::nullopt;
    }
    return o.added;
}

// The exact sum the moving line was taken from; nothing when a term is too long to be read
// exactly (it is then counted by its remainder, which gives the chart but no count).
std::optional<std::int64_t> SumOf(const CastOutcome& o) {
    const CastRequest& r = o.request;
    const CastComputation& c = o.computation;
    switch (r.method) {
        case CastMethod::Time:
        case CastMethod::Lunar: {
            int month = r.lunar ? r.lunar->month : 0;
            int day = r.lunar ? r.lunar->day : 0;
            if (c.facts) {
                month = c.facts->lunar.month;
                day = c.facts->lunar.day;
            }
            const std::optional<std::int64_t> added = AddedTerm(o);
            if (!added) return std::nullopt;
            return std::int64_t{c.yearNumber} + month + day + *added + c.hourNumber;
        }
        case CastMethod::Count: {
            const std::optional<std::int64_t> n = Term(r.count);
            if (!n) return std::nullopt;
            return *n + c.hourNumber;
        }
        case CastMethod::Length: {
            const std::optional<std::int64_t> a = Term(r.firstLength);
            const std::optional<std::int64_t> b = Term(r.secondLength);
            if (!a || !b) return std::nullopt;
            return *a + *b;
        }
        case CastMethod::Numbers:
            return r.numbers.size() == 3 ? Term(r.numbers[2]) : std::nullopt;
        case CastMethod::Houtian:
            return std::int64_t{o.chart.upper} + o.chart.lower + c.hourNumber;
        case CastMethod::Characters:
            if (o.characters) return o.characters->movingSum;
            return std::nullopt;
    }
    return std::nullopt;
}

void Time(CastOutcome& o) {
    o.timing.reset();
    o.matter.reset();
    if (!o.reading) {
        return;
    }
    if (o.request.matter) {
        o.matter = ReadMatter(*o.request.matter, *o.reading, o.chart, o.request.omens);
    }
    std::optional<TimingStart> start;
    if (o.computation.facts) {
        start = TimingStart{o.computation.facts->day, o.computation.facts->used,
                            o.computation.facts->conventions.terms};
    }
    // A sum too long to read exactly is past every count: ComputeTiming refuses it.
    o.timing = ComputeTiming(*o.reading, CastCount(o).value_or(kLargestCount + 1),
                             o.request.timing, start,
                             PlanTiming(*o.reading, o.matter ? &*o.matter : nullptr));
}

// Derives the chart of the outcome's numbers and reads it.
void ChartAndRead(CastOutcome& o) {
    const CastNumbers& n = o.computation.numbers;
    o.chart = DeriveHexagrams(n.upper, n.lower, n.movingLine);
    o.reading.reset();
    o.mutualUsed = o.chart.mutual;
    const std::optional<LunarCastInput>& lunar = o.request.lunar;
    int month = 0;
    if (o.computation.facts) {
        month = MonthCommandBranch(*o.computation.facts, o.request.reading.monthBasis);
    } else if (o.request.method == CastMethod::Lunar && lunar && !lunar->year) {
        month = LunarMonthBranch(lunar->month);  // the basis is the lunar month's here
    }
    if (month < 1 || month > 12) {
        return;
    }
    o.reading = ReadChart(o.chart, month, o.request.reading);
    o.mutualUsed = o.reading->mutual;
    Time(o);
}

}  // namespace

CastTime ClockAt(CastInstant instant) {
    const std::time_t seconds = static_cast<std::time_t>(
        std::chrono::floor<std::chrono::seconds>(instant).time_since_epoch().count());
    std::tm local{};
    localtime_r(&seconds, &local);
    return {instant,
            {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
             {local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec}}};
}

CastTime ClockNow() {
    return ClockAt(std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()));
}

MomentInput MomentInputOf(CalendarMoment moment) {
    return {moment.date, TwoDigits(moment.time.hour), TwoDigits(moment.time.minute),
            TwoDigits(moment.time.second)};
}

CastResult CastOutcome::ShownChart() const {
    CastResult shown = chart;
    shown.mutual = mutualUsed;
    return shown;
}

std::optional<long long> CastCount(const CastOutcome& outcome) { return SumOf(outcome); }

CastOutcome RunCast(const CastRequest& request, const CastTime& now) {
    CastOutcome o;
    o.request = request;
    o.castAt = now.instant;
    if (!o.request.moment) {
        o.request.moment = MomentInputOf(now.wallClock);
    }
    if (o.request.method != CastMethod::Characters) {
        o.request.characters = {};  // only a characters cast counts by them
    }
    if (!Prepare(o)) {
        return o;
    }
    FixUtcOffset(o.request);
    const CastInputs inputs = InputsOf(o.request, o);
    o.computation = ComputeCastNumbers(inputs, o.request.conventions);
    if (o.request.method == CastMethod::Characters) {
        o.characters =
            CharactersCastNumbers(o.request.text, o.computation.hourNumber, o.request.characters);
        if (o.characters->error != CharactersError::None) {
            return o;
        }
        o.computation.numbers = o.characters->numbers;
    }
    o.charted = true;
    ChartAndRead(o);
    o.warnings = WarningsOf(o, inputs);
    return o;
}

void SetMatter(CastOutcome& outcome, std::optional<Matter> matter) {
    outcome.request.matter = matter;
    Time(outcome);
}

void SetTimingOptions(CastOutcome& outcome, const TimingOptions& options) {
    outcome.request.timing = options;
    Time(outcome);
}

void SetChartNumbers(CastOutcome& outcome, const CastNumbers& numbers) {
    outcome.computation.numbers = numbers;
    outcome.charted = true;
    ChartAndRead(outcome);
}

}  // namespace meihua
