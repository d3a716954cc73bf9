#pragma once

#include <optional>
#include <string_view>

#include "calendar/lunar_calendar.h"

namespace meihua {

/// One of the 24 solar terms (节气) of a year, at its exact moment.
struct SolarTerm {
    int index = 0;  ///< 1 小寒, 2 大寒, 3 立春 .. 24 冬至: the order within a Gregorian year
    std::string_view name;  ///< "小寒" .. "冬至", UTF-8
    CalendarMoment moment;  ///< China Standard Time, to the second
    /// False where only the day of the term is known (the calendars before 1645 gave their
    /// mean terms by the day): `moment` is then the midnight that opens that day.
    bool timeKnown = true;

    friend bool operator==(const SolarTerm&, const SolarTerm&) = default;
};

/// The name of term 1..24 ("立春" for 3), empty for any other number.
std::string_view SolarTermName(int index);

/// True for the twelve sectional terms (节), the odd indices 1 小寒 .. 23 大雪, which start the
/// months of the month pillar.
bool IsSectionalTerm(int index);

/// The latest solar term at or before the moment: on a term's exact second, that term.
/// Nothing for an invalid moment or one outside the calendar's range.
std::optional<SolarTerm> SolarTermAt(CalendarMoment moment,
                                   TermConvention terms = TermConvention::AsIssued);

/// The first solar term after the moment; nothing as for SolarTermAt. Defined for the whole
/// range: the terms run on into 2101.
std::optional<SolarTerm> NextSolarTerm(CalendarMoment moment,
                                   TermConvention terms = TermConvention::AsIssued);

/// The latest sectional term at or before the moment, the one that opened its month pillar's
/// month; nothing as for SolarTermAt.
std::optional<SolarTerm> SectionalTermAt(CalendarMoment moment,
                                   TermConvention terms = TermConvention::AsIssued);

}  // namespace meihua
