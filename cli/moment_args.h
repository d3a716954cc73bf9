#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calendar/conventions.h"
#include "calendar/lunar_calendar.h"
#include "calendar/moment_facts.h"
#include "calendar/moment_text.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace meihua::cli {

/// A date or time the user typed that cannot be used; `what` says why, in one line, in the
/// language spoken; `written` says it as the source writes it, for the JSON, which is the same
/// in every language (empty when it is `what`).
struct MomentError {
    MomentError(std::string what, std::string written = {})
        : what(std::move(what)), written(std::move(written)) {}
    std::string what;
    std::string written;
    /// The fault for the JSON: the same words in every language.
    const std::string& Written() const { return written.empty() ? what : written; }
};

/// A date as YYYY-MM-DD that exists and lies within the calendar's range; throws MomentError
/// naming the fault and the accepted range otherwise.
GregorianDate ParseDate(std::string_view text);

/// A time as HH:MM or HH:MM:SS within 00:00:00..23:59:59; throws MomentError otherwise.
TimeOfDay ParseTime(std::string_view text);

/// True for a text shaped like a time at all (it has a ':'), right or wrong.
bool LooksLikeTime(std::string_view text);

/// The local clock's date and time, whole seconds.
void Now(GregorianDate& date, TimeOfDay& time);

/// The calendar facts of a moment that lies in range, read under a set of conventions.
struct Moment {
    GregorianDate date;  ///< as entered
    TimeOfDay time;      ///< as entered
    LunarDate lunar;     ///< the facts below are those of the moment used (the solar time
    int yearNumber = 0;  ///< with a longitude): branch ordinal of the year pillar, 1..12
    int hourNumber = 0;  ///< branch ordinal of the hour pillar, 1..12
    MomentFacts facts;   ///< everything else the calendar says about it
};

/// The moment as entered, and after it the solar time used when there is one:
/// "2026-12-10 09:05:07" or "2026-12-10 09:05:07 真太阳时 2026-12-10 08:50:12".
std::string MomentEnteredText(const Moment& moment);

/// The facts of a valid date and time under `conventions`; throws MomentError, naming the
/// range, when the moment (or its solar time) lies outside it.
Moment MomentAt(GregorianDate date, TimeOfDay time, const CalendarConventions& conventions = {});

/// The moment of [DATE [TIME]] as typed: each defaults to now by the local clock. Throws
/// MomentError for a text that is not a usable date or time (the date is judged first).
Moment MomentFrom(const std::vector<std::string>& dateAndTime,
                  const CalendarConventions& conventions = {});

/// The same with `now` for what is not typed.
Moment MomentFrom(const std::vector<std::string>& dateAndTime,
                  const CalendarConventions& conventions, CalendarMoment now);

/// The moment of facts already read, as MomentAt gives it.
Moment MomentOf(const MomentFacts& facts);

/// Adds `--at DATE [TIME]` to a command: the one or two texts land in `at`, empty when the
/// option is not given.
CLI::Option* AddAtOption(CLI::App& command, std::vector<std::string>& at);

}  // namespace meihua::cli
