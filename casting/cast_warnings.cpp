/*
 * Lists the boundaries a cast's moment sits near and, for each one, the chart the other side would
 * give. WarningBuilder holds the moment's facts, the current numbers and an optional recast
 * function. Build runs the five checks in a fixed order; each check fills in a warning and hands
 * it to Add, which recasts on the other side and records how that side differs. Boundaries are
 * measured on the used moment, but recasts take an entered moment, so EnteredFor carries the shift
 * back. CastWarnings recasts by rewriting the window's date and time texts, while the
 * MomentWarnings overloads take the caller's numbers and recast, or none.
 */
#include "casting/cast_warnings.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "calendar/day_number.h"
#include "calendar/moment_text.h"
#include "calendar/moment_facts.h"
#include "calendar/solar_terms.h"
#include "casting/casting_rules.h"
#include "engine/cast_result.h"
#include "engine/hexagram_name.h"

namespace meihua {
namespace {

// How far either side of a boundary a warning reaches, in seconds: 5 minutes for a double hour's
// edge, 10 for a solar term.
constexpr std::int64_t kHourEdgeReach = 5 * 60;
constexpr std::int64_t kSolarTermReach = 10 * 60;
// A moment moved across a boundary lands at least this far beyond it, so that rounding the
// solar time to the second cannot leave it on the same side.
constexpr std::int64_t kAcrossMargin = 30;

/// The used moment mirrored across `boundary`, at least kAcrossMargin beyond it.
std::int64_t Across(std::int64_t used, std::int64_t boundary) {
    // A moment exactly on the boundary counts as after it. With the boundary at 1000, used 1012
    // gives min(988, 970) = 970, and used 990 gives max(1010, 1030) = 1030.
    return used >= boundary ? std::min(2 * boundary - used, boundary - kAcrossMargin)
                            : std::max(2 * boundary - used, boundary + kAcrossMargin);
}

class WarningBuilder {
public:
    WarningBuilder(const MomentFacts& facts, CastNumbers current, CastRecast recast)
        : m_facts(facts), m_current(current), m_recast(std::move(recast)) {}

    // The checks run in the order of the kinds listed in CastWarning, and that is the order of the
    // returned warnings.
    std::vector<CastWarning> Build() {
        HourEdge();
        SolarTermEdges();
        LateZiHour();
        DisputedDay();
        TermConventions();
        return std::move(m_warnings);
    }

private:
    std::int64_t Used() const { return MomentSeconds(m_facts.used); }

    /// The entered moment that puts the used moment at `usedSeconds`.
    CalendarMoment EnteredFor(std::int64_t usedSeconds) const {
        // Keeps the difference between the entered and the used moment. With the used moment 20
        // minutes behind the entered one, a used target of 11:00:30 gives an entered 11:20:30.
        return MomentFromSeconds(MomentSeconds(m_facts.entered) + usedSeconds - Used());
    }

    /// A warning of `kind` about the moment used.
    CastWarning Begin(std::string kind) const {
        CastWarning warning;
        warning.kind = std::move(kind);
        warning.used = m_facts.used;
        warning.solarTime = m_facts.solarTime.has_value();
        return warning;
    }

    /// Adds `warning` with the chart at `entered` under `conventions`; `same` says what the
    /// other side is when that chart is this one.
    void Add(CastWarning warning, CalendarMoment entered, const CalendarConventions& conventions,
             OtherSide same = OtherSide::Same) {
        // Without a recast the other side is taken to hold the current numbers, so it reports
        // `same` and never a chart; a recast that returns nothing marks the side out of range.
        const std::optional<CastNumbers> other =
            m_recast ? m_recast(entered, conventions) : std::optional(m_current);
        if (!other) {
            warning.other = OtherSide::OutOfRange;
        } else if (*other == m_current) {
            warning.other = same;
        } else {
            // The hexagram is derived only to name the other chart's main hexagram.
            const CastResult chart = DeriveHexagrams(other->upper, other->lower, other->movingLine);
            warning.other = OtherSide::Chart;
            warning.alternative = CastAlternative{other->upper, other->lower, other->movingLine,
                                                  HexagramName(chart.main)};
        }
        m_warnings.push_back(std::move(warning));
    }

    void HourEdge() {
        // The double hours meet at 01:00, 03:00 .. 23:00; 子 spans midnight.
        const TimeOfDay time = m_facts.used.time;
        const std::int64_t second = time.hour * 3600 + time.minute * 60 + time.second;
        for (int edgeHour = 1; edgeHour <= 23; edgeHour += 2) {
            const std::int64_t edge = edgeHour * 3600;
            if (second < edge - kHourEdgeReach || second > edge + kHourEdgeReach) {
                continue;
            }
            CastWarning warning = Begin("hour-edge");
            warning.seconds = second - edge;
            warning.edgeHour = edgeHour;
            warning.hourBefore = *HourBranchOrdinal(edgeHour - 1);
            warning.hourAfter = *HourBranchOrdinal(edgeHour);
            // After the edge the other side lies in the double hour before it; before the edge it
            // lies in the one after.
            warning.otherHour = second >= edge ? warning.hourBefore : warning.hourAfter;
            // Absolute seconds of the used day's midnight, so that dayStart + edge is the edge on
            // that same day.
            const std::int64_t dayStart = Used() - second;
            Add(std::move(warning), EnteredFor(Across(Used(), dayStart + edge)),
                m_facts.conventions);
        }
    }

    void SolarTermEdges() {
        for (const SolarTerm& term : {m_facts.solarTerm, m_facts.nextSolarTerm}) {
            const std::int64_t at = MomentSeconds(term.moment);
            // A term known by its day only has no minute to be near.
            if (!term.timeKnown || !IsSectionalTerm(term.index) || Used() < at - kSolarTermReach ||
                Used() > at + kSolarTermReach) {
                continue;
            }
            const bool after = Used() >= at;
            const CalendarMoment entered = EnteredFor(Across(Used(), at));
            // Read at the mirrored moment only for its month pillar; an unreadable moment leaves
            // the other pillar empty.
            const std::optional<MomentFacts> other =
                ComputeMomentFacts(entered, m_facts.conventions);
            // The Start of Spring turns the year and the month together.
            CastWarning warning = Begin(term.index == 3 ? "start-of-spring" : "solar-term");
            warning.seconds = Used() - at;
            warning.termName = std::string(term.name);
            warning.termAt = term.moment;
            warning.monthPillar = m_facts.pillars.month;
            warning.otherMonthPillar = other ? other->pillars.month : std::string();
            if (term.index == 3) {
                // After the Start of Spring the other side is in the year before the term's year;
                // before it, the other side is in the term's own year. A term in year Y read after
                // it gives Y - 1.
                const int year = term.moment.date.year - (after ? 1 : 0);
                warning.yearPillar = m_facts.pillars.year;
                warning.otherYearPillar = YearStemBranch(year);
            }
            // SameChartOnly, because the month pillar changes even when the numbers do not.
            Add(std::move(warning), entered, m_facts.conventions, OtherSide::SameChartOnly);
        }
    }

    void LateZiHour() {
        if (m_facts.used.time.hour != 23) {
            return;
        }
        CalendarConventions flipped = m_facts.conventions;
        flipped.lateZi = flipped.lateZi == LateZi::SameDay ? LateZi::NextDay : LateZi::SameDay;
        // The same entered moment under the other late-zi convention, so the convention alone
        // separates the two sides.
        const std::optional<MomentFacts> other = ComputeMomentFacts(m_facts.entered, flipped);
        CastWarning warning = Begin("late-zi");
        warning.lateZi = m_facts.conventions.lateZi;
        warning.lunar = m_facts.lunar;
        warning.dayPillar = m_facts.pillars.day;
        if (other) {
            warning.otherLunar = other->lunar;
            warning.otherDayPillar = other->pillars.day;
        }
        // Recast at the unchanged entered moment, with only the convention flipped.
        Add(std::move(warning), m_facts.entered, flipped);
    }

    void DisputedDay() {
        // Nothing to warn of unless the facts carry the other table's lunar date for this day.
        if (!m_facts.otherTableLunar) {
            return;
        }
        CalendarConventions other = m_facts.conventions;
        const bool newMoon = other.monthTable == MonthTable::NewMoon;
        // NewMoon is switched to Older, and any other table is switched to NewMoon.
        other.monthTable = newMoon ? MonthTable::Older : MonthTable::NewMoon;
        CastWarning warning = Begin("disputed-day");
        warning.day = m_facts.day;
        warning.newMoonTable = newMoon;
        warning.lunar = m_facts.lunar;
        warning.otherLunar = *m_facts.otherTableLunar;
        Add(std::move(warning), m_facts.entered, other);
    }

    void TermConventions() {
        if (!m_facts.otherTerms) {
            return;
        }
        CalendarConventions other = m_facts.conventions;
        other.terms = other.terms == TermConvention::AsIssued ? TermConvention::Modern
                                                              : TermConvention::AsIssued;
        CastWarning warning = Begin("term-convention");
        warning.terms = m_facts.conventions.terms;
        warning.yearPillar = m_facts.pillars.year;
        warning.monthPillar = m_facts.pillars.month;
        warning.otherYearPillar = m_facts.otherTerms->yearPillar;
        warning.otherMonthPillar = m_facts.otherTerms->monthPillar;
        Add(std::move(warning), m_facts.entered, other, OtherSide::SameChartOnly);
    }

    // A reference: the builder must not outlive the facts it was built from. In the functions
    // below, those facts live until Build returns.
    const MomentFacts& m_facts;
    CastNumbers m_current;
    CastRecast m_recast;
    std::vector<CastWarning> m_warnings;
};

}  // namespace

std::vector<CastWarning> CastWarnings(const CastInputs& inputs,
                                      const CalendarConventions& conventions) {
    const CastComputation cast = ComputeCastNumbers(inputs, conventions);
    // Without a readable moment there is no boundary to measure, so there is no warning.
    if (!cast.facts) {
        return {};
    }
    // Captures the inputs by reference, which holds because the recast is only called during Build
    // below. Each call rewrites a copy's date and time texts with the other side's moment in
    // two-digit fields and recomputes the whole cast.
    const CastRecast recast = [&inputs](CalendarMoment moment, const CalendarConventions& other) {
        const std::string hour = TwoDigits(moment.time.hour);
        const std::string minute = TwoDigits(moment.time.minute);
        const std::string second = TwoDigits(moment.time.second);
        CastInputs moved = inputs;
        moved.date = moment.date;
        // These views point into the local strings above, which live until ComputeCastNumbers
        // returns.
        moved.hourText = hour;
        moved.minuteText = minute;
        moved.secondText = second;
        const CastComputation recast = ComputeCastNumbers(moved, other);
        return recast.facts ? std::optional(recast.numbers) : std::nullopt;
    };
    return WarningBuilder(*cast.facts, cast.numbers, recast).Build();
}

std::vector<CastWarning> MomentWarnings(CalendarMoment moment,
                                        const CalendarConventions& conventions) {
    const std::optional<MomentFacts> facts = ComputeMomentFacts(moment, conventions);
    if (!facts) {
        return {};
    }
    // A null recast makes every other side Same or SameChartOnly, so no warning has an
    // alternative.
    return WarningBuilder(*facts, CastNumbers{}, nullptr).Build();
}

std::vector<CastWarning> MomentWarnings(CalendarMoment moment,
                                        const CalendarConventions& conventions,
                                        const CastNumbers& numbers, const CastRecast& recast) {
    const std::optional<MomentFacts> facts = ComputeMomentFacts(moment, conventions);
    if (!facts) {
        return {};
    }
    return WarningBuilder(*facts, numbers, recast).Build();
}

}  // namespace meihua
