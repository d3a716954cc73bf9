/*
 * Computes the equation of time from the sun's mean elements, reads the system zone's UTC offset
 * for a wall-clock moment through mktime, and combines the two into local apparent solar time.
 * TrueSolarTime takes the offset as an argument, so a caller may pass the one
 * SystemUtcOffsetSeconds gives or its own. The result is rounded to whole seconds and turned back
 * into a moment by MomentFromSeconds.
 */
#include "calendar/conventions.h"

#include <cmath>
#include <ctime>
#include <numbers>

#include "calendar/day_number.h"

namespace meihua {

double EquationOfTimeSeconds(std::int64_t utcSeconds) {
    constexpr double kDegree = std::numbers::pi / 180;
    // Julian centuries from J2000.0; the few seconds between UT and dynamical time do not
    // matter at this precision.
    const double t = (static_cast<double>(utcSeconds) / 86400.0 + 2440587.5 - 2451545.0) / 36525.0;
    // Only the longitude is reduced modulo 360. The anomaly enters only through sines, where its
    // size does not change the value.
    const double meanLongitude =
        std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0) * kDegree;
    const double meanAnomaly = (357.52911 + t * (35999.05029 - 0.0001537 * t)) * kDegree;
    const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double meanObliquity =
        23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    const double node = (125.04 - 1934.136 * t) * kDegree;
    const double obliquity = (meanObliquity + 0.00256 * std::cos(node)) * kDegree;
    // y is tan² of half the obliquity, the factor every obliquity term of the series carries.
    const double y = std::pow(std::tan(obliquity / 2), 2);

    const double l2 = 2 * meanLongitude;
    // The series sums to radians of hour angle. The return turns these into degrees, then into
    // seconds at 240 seconds per degree.
    const double radians = y * std::sin(l2) - 2 * eccentricity * std::sin(meanAnomaly) +
                           4 * eccentricity * y * std::sin(meanAnomaly) * std::cos(l2) -
                           0.5 * y * y * std::sin(2 * l2) -
                           1.25 * eccentricity * eccentricity * std::sin(2 * meanAnomaly);
    // The sun moves 360 degrees in 86,400 seconds of hour angle.
    return radians / kDegree * 240.0;
}

std::optional<int> SystemUtcOffsetSeconds(CalendarMoment wallClock) {
    if (!IsValidDate(wallClock.date) || !IsValidTime(wallClock.time)) {
        return std::nullopt;
    }
    std::tm local{};
    local.tm_year = wallClock.date.year - 1900;
    local.tm_mon = wallClock.date.month - 1;
    local.tm_mday = wallClock.date.day;
    local.tm_hour = wallClock.time.hour;
    local.tm_min = wallClock.time.minute;
    local.tm_sec = wallClock.time.second;
    local.tm_isdst = -1;  // let the zone's rules say whether daylight saving applies
    local.tm_wday = -1;   // mktime sets it only when it succeeds
    // mktime's error return of -1 is also a real time, one second before the epoch, so the tm_wday
    // sentinel is checked for success instead.
    std::mktime(&local);
    if (local.tm_wday == -1) {
        return std::nullopt;
    }
    return static_cast<int>(local.tm_gmtoff);
}

std::optional<CalendarMoment> TrueSolarTime(CalendarMoment wallClock, double longitude,
                                            int utcOffsetSeconds) {
    if (!IsValidDate(wallClock.date) || !IsValidTime(wallClock.time) ||
        !LongitudeInBounds(longitude)) {
        return std::nullopt;
    }
    // For example, 12:00 at +28800 s is 04:00 UTC. At longitude 116.4, adding 27936 s gives
    // 11:45:36 mean solar time, before the equation of time is added.
    const std::int64_t utc = MomentSeconds(wallClock) - utcOffsetSeconds;
    const double solar = static_cast<double>(utc) + longitude * 240.0 + EquationOfTimeSeconds(utc);
    return MomentFromSeconds(std::llround(solar));
}

}  // namespace meihua
