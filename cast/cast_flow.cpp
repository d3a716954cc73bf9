#include "cast/cast_flow.h"

#include <ctime>

#include "calendar/moment_text.h"
#include "cast/cast_methods.h"
#include "casting/cast_moment.h"
#include "characters/characters_warnings.h"
#include "reading/cast_steps.h"
#include "reading/moment_report.h"

namespace meihua {

namespace {

// The request's inputs as the rules read them: views into `request`, valid while it lives.
CastInputs InputsOf(const CastRequest& request) {
    const MomentInput& moment = *request.moment;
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
            .movingText = number(2)};
}

// With a longitude and no offset given, the system zone's offset at the moment, fixed in
// the request so that the case reads the same on a machine in another zone. An offset of
// seconds (a zone's local mean time before its standard time) is left to the system zone.
void FixUtcOffset(CastRequest& request) {
    CalendarConventions& conventions = request.conventions;
    if (!conventions.longitude || conventions.utcOffsetMinutes) {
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

std::vector<std::string> StepsOf(const CastOutcome& o) {
    const CastRequest& r = o.request;
    const CastComputation& c = o.computation;
    switch (r.method) {
        case CastMethod::Time:
            if (!c.facts) {
                return {};
            }
            return TimeCastSteps(c.yearNumber, c.facts->lunar.month, c.facts->lunar.day,
                                 c.hourNumber);
        case CastMethod::Count:
            return CountCastSteps(r.count, c.hourNumber);
        case CastMethod::Length:
            return LengthCastSteps(r.firstLength, r.secondLength);
        case CastMethod::Numbers:
            return r.numbers.size() == 3
                       ? NumbersCastSteps(r.numbers[0], r.numbers[1], r.numbers[2])
                       : std::vector<std::string>();
        case CastMethod::Characters:
            return o.characters ? CharactersCastSteps(*o.characters) : std::vector<std::string>();
    }
    return {};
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

// Derives the chart of the outcome's numbers and reads it.
void ChartAndRead(CastOutcome& o) {
    const CastNumbers& n = o.computation.numbers;
    o.chart = DeriveHexagrams(n.upper, n.lower, n.movingLine);
    o.reading.reset();
    o.mutualUsed = o.chart.mutual;
    if (!o.computation.facts) {
        return;
    }
    const int month = MonthCommandBranch(*o.computation.facts, o.request.reading.monthBasis);
    if (month < 1 || month > 12) {
        return;
    }
    o.reading = ReadChart(o.chart, month, o.request.reading);
    o.mutualUsed = o.reading->mutual;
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
    FixUtcOffset(o.request);
    const CastInputs inputs = InputsOf(o.request);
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
    o.steps = StepsOf(o);
    o.warnings = WarningsOf(o, inputs);
    return o;
}

void SetChartNumbers(CastOutcome& outcome, const CastNumbers& numbers) {
    outcome.computation.numbers = numbers;
    outcome.charted = true;
    ChartAndRead(outcome);
}

}  // namespace meihua
