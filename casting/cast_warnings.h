#pragma once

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

/// A boundary the cast's moment sits on, where a minute or a convention changes a fact.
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
    /// One sentence in Chinese naming the boundary, what would change and the other chart, or
    /// that the chart stays the same.
    std::string message;
    /// The other chart; absent when it would be the same as this one (a method that does not
    /// count the fact, or a fact no method counts, as the month branch).
    std::optional<CastAlternative> alternative;
    /// `message` in the language the program speaks, for a person to read (the JSON and the
    /// journal keep `message`); the same text in Simplified Chinese.
    std::string shown;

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
