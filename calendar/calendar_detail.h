#pragma once

// The calendar's lookups by day number and second, shared by the calendar's own sources. They
// answer wherever the generated tables reach, a little beyond the calendar's range at both
// ends, so that a moment moved by a convention (the next day, the solar time) can still be
// read; the public functions keep to the range.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "calendar/lunar_calendar.h"
#include "calendar/solar_terms.h"

namespace meihua::calendar_detail {

/// The lunar date of a day number, or nothing outside the month table.
std::optional<LunarDate> LunarOfDay(std::int32_t dayNumber, MonthTable table);

/// Where a moment stands among the solar terms.
struct SolarPosition {
    /// The latest term at or before: its place counting 24 a year from 小寒 of
    /// kFirstTermYear, across the historical and the modern tables.
    std::size_t termIndex = 0;
    int sexagenaryYear = 0;     ///< the year by the Start of Spring (1899 before 立春 1900)
    int monthBranch = 0;        ///< 0 for 子 .. 11 for 亥, by the sectional terms
};

/// Nothing before the first term of the table or from the last one on, so the term after the
/// one found is always in the table.
std::optional<SolarPosition> SolarPositionAt(std::int64_t seconds, TermConvention terms);

/// The term at an index of the term table; the index must lie inside it.
SolarTerm SolarTermOfIndex(std::size_t termIndex, TermConvention terms);

/// The year of the first term counted by termIndex.
int FirstTermYear();

std::string MonthPillar(int sexagenaryYear, int monthBranch);
std::string DayPillar(std::int32_t dayNumber);
/// The hour pillar at `hour` of that day; the 子 hour from 23:00 takes the next day's stem.
std::string HourPillar(std::int32_t dayNumber, int hour);
std::string DayEmpty(std::int32_t dayNumber);

}  // namespace meihua::calendar_detail
