#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calendar/lunar_calendar.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace meihua::cli {

/// A date or time the user typed that cannot be used; `what` says why, in one line.
struct MomentError {
    std::string what;
};

/// The calendar's range as the user reads it: "1900-01-31 to 2100-12-31".
std::string CalendarRangeText();

/// A date as YYYY-MM-DD that exists and lies within the calendar's range; throws MomentError
/// naming the fault and the accepted range otherwise.
GregorianDate ParseDate(std::string_view text);

/// A time as HH:MM or HH:MM:SS within 00:00:00..23:59:59; throws MomentError otherwise.
TimeOfDay ParseTime(std::string_view text);

/// True for a text shaped like a time at all (it has a ':'), right or wrong.
bool LooksLikeTime(std::string_view text);

/// The local clock's date and time, whole seconds.
void Now(GregorianDate& date, TimeOfDay& time);

/// "2026-12-10" and "09:05:07".
std::string DateText(GregorianDate date);
std::string TimeText(TimeOfDay time);

/// The calendar facts of a moment that lies in range.
struct Moment {
    GregorianDate date;
    TimeOfDay time;
    LunarDate lunar;
    int yearNumber = 0;  ///< branch ordinal of the year pillar, 1..12
    int hourNumber = 0;  ///< branch ordinal of the hour pillar, 1..12
};

/// The facts of a valid date and time; throws MomentError, naming the range, when the moment
/// lies outside it.
Moment MomentAt(GregorianDate date, TimeOfDay time);

/// The moment of [DATE [TIME]] as typed: each defaults to now by the local clock. Throws
/// MomentError for a text that is not a usable date or time (the date is judged first).
Moment MomentFrom(const std::vector<std::string>& dateAndTime);

/// Adds `--at DATE [TIME]` to a command: the one or two texts land in `at`, empty when the
/// option is not given.
CLI::Option* AddAtOption(CLI::App& command, std::vector<std::string>& at);

}  // namespace meihua::cli
