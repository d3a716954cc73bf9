#pragma once

#include <cstdint>

#include "calendar/lunar_calendar.h"

namespace meihua {

/// The first day of the Gregorian calendar; the day before it is 1582-10-04 (Julian).
inline constexpr GregorianDate kGregorianReform{1582, 10, 15};

/// Days since 1970-01-01 of a date as written then: by the Julian calendar before 1582-10-15,
/// by the Gregorian from then on (H. Hinnant's days_from_civil), years numbered
/// astronomically. Meaningful for valid dates; any fields give some number.
constexpr std::int32_t DayNumber(GregorianDate date) {
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    if (date < kGregorianReform) {
        // Julian: four-year cycles of 1461 days from 0000-03-01, which is day -719470.
        const int cycle = (y >= 0 ? y : y - 3) / 4;
        const int yearOfCycle = y - cycle * 4;
        return cycle * 1461 + yearOfCycle * 365 + dayOfYear - 719470;
    }
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

/// The date of a day number, the inverse of DayNumber: Julian before 1582-10-15.
constexpr GregorianDate DateOfDayNumber(std::int32_t dayNumber) {
    std::int32_t yearFromMarch = 0;
    std::int32_t dayOfYear = 0;
    if (dayNumber < DayNumber(kGregorianReform)) {
        const std::int32_t z = dayNumber + 719470;
        const std::int32_t cycle = (z >= 0 ? z : z - 1460) / 1461;
        const std::int32_t dayOfCycle = z - cycle * 1461;
        const std::int32_t yearOfCycle = (dayOfCycle - dayOfCycle / 1460) / 365;
        yearFromMarch = cycle * 4 + yearOfCycle;
        dayOfYear = dayOfCycle - 365 * yearOfCycle;
    } else {
        const std::int32_t z = dayNumber + 719468;
        const std::int32_t era = (z >= 0 ? z : z - 146096) / 146097;
        const std::int32_t dayOfEra = z - era * 146097;
        const std::int32_t yearOfEra =
            (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        yearFromMarch = yearOfEra + era * 400;
        dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    }
    const std::int32_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearFromMarch + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

/// Seconds since 1970-01-01 00:00:00 of a wall-clock moment, counted on that same clock.
constexpr std::int64_t MomentSeconds(CalendarMoment moment) {
    return std::int64_t{DayNumber(moment.date)} * 86400 + moment.time.hour * 3600 +
           moment.time.minute * 60 + moment.time.second;
}

/// The moment `seconds` after 1970-01-01 00:00:00, the inverse of MomentSeconds.
constexpr CalendarMoment MomentFromSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const int s = static_cast<int>(rest);
    return {DateOfDayNumber(static_cast<std::int32_t>(days)), {s / 3600, s / 60 % 60, s % 60}};
}

static_assert(DayNumber({1970, 1, 1}) == 0 && DayNumber({2000, 3, 1}) == 11017);
static_assert(DateOfDayNumber(11017) == GregorianDate{2000, 3, 1});
static_assert(DateOfDayNumber(-25537) == GregorianDate{1900, 1, 31});
// 1582-10-04 (Julian) is followed by 1582-10-15; 1 CE began on 0001-01-01 Julian, JD 1721424.
static_assert(DayNumber({1582, 10, 4}) + 1 == DayNumber(kGregorianReform));
static_assert(DateOfDayNumber(DayNumber(kGregorianReform) - 1) == GregorianDate{1582, 10, 4});
static_assert(DayNumber({1, 1, 1}) == 1721424 - 2440588);
static_assert(DayNumber({-103, 2, 22}) == 1683490 - 2440588);
static_assert(DateOfDayNumber(1683490 - 2440588) == GregorianDate{-103, 2, 22});
static_assert(DateOfDayNumber(DayNumber({-1, 12, 31}) + 1) == GregorianDate{0, 1, 1});
static_assert(DateOfDayNumber(DayNumber({-4, 2, 28}) + 1) == GregorianDate{-4, 2, 29});
static_assert(MomentFromSeconds(-1) == CalendarMoment{{1969, 12, 31}, {23, 59, 59}});

}  // namespace meihua
