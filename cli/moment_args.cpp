#include "cli/moment_args.h"

#include <CLI/CLI.hpp>
#include <optional>

#include "cast/cast_flow.h"

namespace meihua::cli {

namespace {

std::string RangeSentence() { return "the calendar covers " + CalendarRangeText(); }

}  // namespace

std::string CalendarRangeText() {
    return DateText(kFirstCalendarDate) + " to " + DateText(kLastCalendarDate);
}

GregorianDate ParseDate(std::string_view text) {
    const std::optional<GregorianDate> date = ReadDateText(text);
    if (!date) {
        throw MomentError{"date \"" + std::string(text) + "\" is not YYYY-MM-DD; " +
                          RangeSentence()};
    }
    if (!IsValidDate(*date)) {
        throw MomentError{"date " + std::string(text) + " does not exist"};
    }
    if (!InCalendarRange(*date)) {
        throw MomentError{"date " + std::string(text) + " is out of range; " + RangeSentence()};
    }
    return *date;
}

TimeOfDay ParseTime(std::string_view text) {
    const std::optional<TimeOfDay> time = ReadTimeText(text);
    if (!time || !IsValidTime(*time)) {
        throw MomentError{"time \"" + std::string(text) +
                          "\" is not HH:MM or HH:MM:SS within 00:00:00..23:59:59"};
    }
    return *time;
}

bool LooksLikeTime(std::string_view text) { return text.find(':') != std::string_view::npos; }

void Now(GregorianDate& date, TimeOfDay& time) {
    const CalendarMoment now = ClockNow().wallClock;  // the cast flow's clock
    date = now.date;
    time = now.time;
}

std::string MomentEnteredText(const Moment& m) {
    std::string text = MomentText({m.date, m.time});
    if (m.facts.solarTime) {
        text += " 真太阳时 " + MomentText(*m.facts.solarTime);
    }
    return text;
}

Moment MomentAt(GregorianDate date, TimeOfDay time, const CalendarConventions& conventions) {
    const std::optional<MomentFacts> facts = ComputeMomentFacts({date, time}, conventions);
    if (!facts) {
        const std::string moment = MomentText({date, time});
        if (conventions.longitude && InCalendarRange(date) && IsValidTime(time)) {
            const bool zoneKnown = conventions.utcOffsetMinutes.has_value() ||
                                   SystemUtcOffsetSeconds({date, time}).has_value();
            throw MomentError{"the solar time of " + moment + " " +
                              (zoneKnown ? "lies outside the calendar; " + RangeSentence()
                                         : "cannot be found: the system's time zone does not "
                                           "place it; give --utc-offset")};
        }
        throw MomentError{"the moment " + moment + " is out of range; " + RangeSentence()};
    }
    return {date, time, facts->lunar, facts->yearNumber, facts->hourNumber, *facts};
}

Moment MomentFrom(const std::vector<std::string>& dateAndTime,
                  const CalendarConventions& conventions) {
    GregorianDate date;
    TimeOfDay time;
    Now(date, time);
    return MomentFrom(dateAndTime, conventions, {date, time});
}

Moment MomentFrom(const std::vector<std::string>& dateAndTime,
                  const CalendarConventions& conventions, CalendarMoment now) {
    GregorianDate date = now.date;
    TimeOfDay time = now.time;
    if (!dateAndTime.empty()) {
        date = ParseDate(dateAndTime[0]);
    }
    if (dateAndTime.size() > 1) {
        time = ParseTime(dateAndTime[1]);
    }
    return MomentAt(date, time, conventions);
}

Moment MomentOf(const MomentFacts& facts) {
    return {facts.entered.date, facts.entered.time, facts.lunar,
            facts.yearNumber,   facts.hourNumber,   facts};
}

CLI::Option* AddAtOption(CLI::App& command, std::vector<std::string>& at) {
    return command.add_option("--at", at, "the moment, DATE [TIME]")
        ->type_name("DATE [TIME]")
        ->expected(1, 2)
        ->allow_extra_args(false);
}

}  // namespace meihua::cli
