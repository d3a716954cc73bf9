#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calendar/conventions.h"
#include "calendar/lunar_calendar.h"
#include "casting/cast_numbers.h"

namespace meihua {

/// The chart a cast would give on the other side of a boundary.
struct CastAlternative {
    int upper = 0;       ///< 1..8
    int lower = 0;       ///< 1..8
    int movingLine = 0;  ///< 1..6
    std::string main;    ///< the main hexagram's name, e.g. "泽火革"

    friend bool operator==(const CastAlternative&, const CastAlternative&) = default;
};

/// What lies on the other side of a boundary.
enum class OtherSide {
    Chart,         ///< another chart: CastWarning::alternative
    Same,          ///< the same chart
    SameChartOnly, ///< the same chart, but 月令 and 旺衰 change with the month
    OutOfRange,    ///< a moment the calendar does not cover
};

/// A boundary the cast's moment sits on, where a minute or a convention changes a fact: the
/// facts a sentence about it is made from (the words layer words it, in any language).
struct CastWarning {
    /// "hour-edge": within 5 minutes of the edge of a double hour;
    /// "start-of-spring": within 10 minutes of 立春 (the year and month branches change);
    /// "solar-term": within 10 minutes of a sectional term other than 立春 (the month branch
    ///     changes, the chart does not; 旺衰 by the month does);
    /// "late-zi": in 23:00-23:59, where the late-zi convention decides the lunar day;
    /// "disputed-day": on a day the published month tables date differently;
    /// "term-convention": before 1900, where the terms as the calendar then issued them and
    ///     the true terms of modern astronomy put the moment in another year or month pillar.
    std::string kind;
    /// The other chart; absent when it would be the same as this one (a method that does not
    /// count the fact, or a fact no method counts, as the month branch).
    std::optional<CastAlternative> alternative;
    OtherSide other = OtherSide::Same;

    /// The moment every lookup used, and whether it is the true solar time.
    CalendarMoment used{};
    bool solarTime = false;
    /// Seconds from the boundary to the moment used: negative before it.
    std::int64_t seconds = 0;

    /// hour-edge: the hour the double hours meet at (1, 3 … 23), the branches (1..12) before
    /// and after it, and the one the other side would take.
    int edgeHour = 0;
    int hourBefore = 0;
    int hourAfter = 0;
    int otherHour = 0;

    /// start-of-spring, solar-term: the term and its moment; the month pillar here and on the
    /// other side (empty when that side cannot be read); start-of-spring: the year pillars.
    std::string termName;
    CalendarMoment termAt{};
    std::string monthPillar;
    std::string otherMonthPillar;
    std::string yearPillar;
    std::string otherYearPillar;

    /// late-zi: the convention in force, and the lunar date and day pillar under it and under
    /// the other (absent when that cannot be read).
    LateZi lateZi = LateZi::SameDay;
    LunarDate lunar{};
    std::string dayPillar;
    std::optional<LunarDate> otherLunar;
    std::string otherDayPillar;

    /// term-convention: the convention of the terms in force (the pillars above are its, the
    /// other ones those of the other convention).
    TermConvention terms = TermConvention::AsIssued;

    /// disputed-day: the day, and whether this chart follows the new-moon table (lunar is its
    /// date, otherLunar the other table's).
    GregorianDate day{};
    bool newMoonTable = false;

    friend bool operator==(const CastWarning&, const CastWarning&) = default;
};

/// The warnings of a cast from `inputs` read under `conventions`, in the order of the kinds
/// above. The boundaries are those of the moment every lookup uses (the solar time with a
/// longitude). Each other chart comes from ComputeCastNumbers on the other side: the moment
/// mirrored across the boundary (at least 30 seconds beyond it), or the other late-zi
/// convention, or the other month table. Empty when the inputs give no readable moment.
std::vector<CastWarning> CastWarnings(const CastInputs& inputs,
                                      const CalendarConventions& conventions = {});

/// The same warnings for a chart whose numbers do not come from the moment (three numbers
/// typed in, two lengths): none has an alternative. Empty for an invalid moment or one
/// outside the range.
std::vector<CastWarning> MomentWarnings(CalendarMoment moment,
                                        const CalendarConventions& conventions = {});

/// The numbers a cast gives at another entered moment or under other conventions; nothing
/// when that moment cannot be read.
using CastRecast =
    std::function<std::optional<CastNumbers>(CalendarMoment, const CalendarConventions&)>;

/// The same warnings for a cast by a rule of the caller's own that may count the moment (the
/// characters with the hour added): `numbers` are the cast's, and each other chart is
/// `recast` on the other side of the boundary, as CastWarnings finds it. Empty for an
/// invalid moment or one outside the range.
std::vector<CastWarning> MomentWarnings(CalendarMoment moment,
                                        const CalendarConventions& conventions,
                                        const CastNumbers& numbers, const CastRecast& recast);

}  // namespace meihua
