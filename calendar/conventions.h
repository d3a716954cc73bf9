#pragma once

#include <cstdint>
#include <optional>

#include "calendar/lunar_calendar.h"

namespace meihua {

/// Which day the hour 23:00-23:59 (晚子时) belongs to.
enum class LateZi {
    SameDay,  ///< it keeps the lunar day and the day pillar of its date (the default)
    NextDay,  ///< it counts as the next day: the lunar day and the day pillar move on at 23:00
};

/// The bounds of the conventions, the one home every reader and writer of them checks
/// against: a UTC offset of at most 18 hours either way (the widest ISO 8601 and the C
/// library allow) and a longitude within -180..180 degrees.
inline constexpr int kMaxUtcOffsetMinutes = 18 * 60;
inline constexpr double kMaxLongitudeDegrees = 180.0;

/// True for an offset within -kMaxUtcOffsetMinutes..kMaxUtcOffsetMinutes.
constexpr bool UtcOffsetInBounds(long long minutes) {
    return minutes >= -kMaxUtcOffsetMinutes && minutes <= kMaxUtcOffsetMinutes;
}

/// True for a finite longitude within -180..180.
constexpr bool LongitudeInBounds(double degrees) {
    return degrees >= -kMaxLongitudeDegrees && degrees <= kMaxLongitudeDegrees;
}

/// The ways of reading a moment that practice differs on. The defaults read the wall clock as
/// China Standard Time, as the published almanacs do.
struct CalendarConventions {
    LateZi lateZi = LateZi::SameDay;
    /// Degrees east (west negative), -180..180. With it the moment entered is turned into the
    /// local apparent solar time (真太阳时) at that longitude, and every lookup uses that.
    std::optional<double> longitude{};
    /// The wall clock's offset from UTC in minutes (+480 for China Standard Time), -1080..1080.
    /// Only used with a longitude; when absent, the system zone's offset on that date,
    /// daylight saving included.
    std::optional<int> utcOffsetMinutes{};
    /// The month table for the lunar date; the two published ones differ on a few days.
    MonthTable monthTable = MonthTable::NewMoon;
    /// The solar terms that turn the year and month pillars (节气: 当时历法 / 现代定气); they
    /// differ only before 1900.
    TermConvention terms = TermConvention::AsIssued;

    friend bool operator==(const CalendarConventions&, const CalendarConventions&) = default;
};

/// The equation of time at a moment given in seconds since 1970-01-01 00:00:00 UTC: apparent
/// minus mean solar time, in seconds. Positive when a sundial is ahead of the mean sun (about
/// +16 min 25 s early in November), negative when it is behind (about -14 min 15 s in mid
/// February). From the sun's mean elements (the NOAA solar calculator's formula); good to a
/// few seconds over 1900..2100.
double EquationOfTimeSeconds(std::int64_t utcSeconds);

/// The system time zone's offset from UTC, in seconds, of a wall-clock moment in that zone
/// (daylight saving included; the zone's rules as the C library knows them, TZ honoured).
/// Nothing for an invalid moment or one the C library cannot place.
std::optional<int> SystemUtcOffsetSeconds(CalendarMoment wallClock);

/// The local apparent solar time, rounded to the second, of a wall-clock moment taken in a
/// zone `utcOffsetSeconds` ahead of UTC, at `longitude` degrees east: mean solar time (UTC
/// plus 4 minutes per degree) plus the equation of time. Nothing for an invalid moment or a
/// longitude outside -180..180; the result may lie outside the calendar's range.
std::optional<CalendarMoment> TrueSolarTime(CalendarMoment wallClock, double longitude,
                                            int utcOffsetSeconds);

}  // namespace meihua
