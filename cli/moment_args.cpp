/*
 * Turns command-line date and time words into a Moment. ParseDate and ParseTime read and check
 * each word, and throw a MomentError that holds its message twice: once in the spoken language and
 * once in fixed English for the JSON. MomentFrom fills any word left out from the current wall
 * clock. It then hands the result to MomentAt, which asks ComputeMomentFacts for the moment's
 * facts and, when none come back, chooses which fault to raise. MomentOf builds the same Moment
 * from facts already computed, and AddAtOption registers --at with one or two words.
 */
#include "cli/moment_args.h"

#include <CLI/CLI.hpp>
#include <optional>
#include <vector>

#include "cast/cast_flow.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "words/refusal_text.h"

namespace meihua::cli {

namespace {

// A fault of `what` (a date, a time, a moment) whose sentence `pattern` (marked N_) may name
// the calendar's first and last day at {2} and {3}: in the language spoken, and as `written`
// for the JSON, whose words never change.
MomentError Fault(const char* pattern, const char* written, const std::string& what) {
    // Both ends of the range are passed to Fill even when the pattern names only {1}, so one
    // helper serves every fault.
    const std::string first = DateText(kFirstCalendarDate), last = DateText(kLastCalendarDate);
    return MomentError{Fill(Tr(pattern), what, first, last), Fill(written, what, first, last)};
}

}  // namespace

std::string CalendarRangeText() { return meihua::CalendarRangeText(CurrentLanguage()); }

GregorianDate ParseDate(std::string_view text) {
    const std::optional<GregorianDate> date = ReadDateText(text);
    if (!date) {
        throw Fault(N_("日期“{1}”不是 YYYY-MM-DD；历法范围为 {2} 至 {3}"), "date \"{1}\" is not YYYY-MM-DD; the calendar covers {2} to {3}",
                    std::string(text));
    }
    // A date can read as YYYY-MM-DD and still not exist, as 2023-02-30 does. The checks run from
    // form to existence to range, so the fault names the first thing wrong.
    if (!IsValidDate(*date)) {
        throw Fault(N_("日期 {1} 不存在"), "date {1} does not exist", std::string(text));
    }
    if (!InCalendarRange(*date)) {
        throw Fault(N_("日期 {1} 超出范围；历法范围为 {2} 至 {3}"), "date {1} is out of range; the calendar covers {2} to {3}",
                    std::string(text));
    }
    return *date;
}

TimeOfDay ParseTime(std::string_view text) {
    const std::optional<TimeOfDay> time = ReadTimeText(text);
    // One fault covers both cases: text that does not read as a time, and text that reads but
    // falls outside 00:00:00..23:59:59.
    if (!time || !IsValidTime(*time)) {
        throw Fault(N_("时间“{1}”不是 00:00:00..23:59:59 之内的 HH:MM 或 HH:MM:SS"), "time \"{1}\" is not HH:MM or HH:MM:SS within 00:00:00..23:59:59",
                    std::string(text));
    }
    return *time;
}

// Any colon is enough, so "12:00" counts as a time and "2024-01-01" does not; nothing else is
// checked here.
bool LooksLikeTime(std::string_view text) { return text.find(':') != std::string_view::npos; }

void Now(GregorianDate& date, TimeOfDay& time) {
    // Date and time come from one clock reading, so they cannot straddle midnight.
    const CalendarMoment now = ClockNow().wallClock;  // the cast flow's clock
    date = now.date;
    time = now.time;
}

std::string MomentEnteredText(const Moment& m) {
    const std::string text = MomentText({m.date, m.time});
    // When the facts carry a solar time, it is shown after the entered moment.
    if (m.facts.solarTime) {
        return Fill(Tr("{1} 真太阳时 {2}"), text, MomentText(*m.facts.solarTime));
    }
    return text;
}

Moment MomentAt(GregorianDate date, TimeOfDay time, const CalendarConventions& conventions) {
    const std::optional<MomentFacts> facts = ComputeMomentFacts({date, time}, conventions);
    if (!facts) {
        const std::string moment = MomentText({date, time});
        // With a longitude set and a valid, in-range entry, only the solar time can have failed.
        // If a zone offset is known, from --utc-offset or the system, the shifted moment left the
        // calendar; otherwise no offset could place it.
        if (conventions.longitude && InCalendarRange(date) && IsValidTime(time)) {
            const bool zoneKnown = conventions.utcOffsetMinutes.has_value() ||
                                   SystemUtcOffsetSeconds({date, time}).has_value();
            throw zoneKnown ? Fault(N_("{1} 的太阳时在历法范围之外；历法范围为 {2} 至 {3}"), "the solar time of {1} lies outside the calendar; the calendar covers {2} to {3}",
                                    moment)
                            : Fault(N_("无法求得 {1} 的太阳时：本机时区定不了它；请给 --utc-offset"), "the solar time of {1} cannot be found: the system's time zone does not place it; give --utc-offset",
                                    moment);
        }
        throw Fault(N_("时刻 {1} 超出范围；历法范围为 {2} 至 {3}"), "the moment {1} is out of range; the calendar covers {2} to {3}", moment);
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
    // Missing words fall back to now. No words means the current moment; one word gives that date
    // at the current time of day.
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

// No computation runs here; the entered date and time are taken back out of the facts.
Moment MomentOf(const MomentFacts& facts) {
    return {facts.entered.date, facts.entered.time, facts.lunar,
            facts.yearNumber,   facts.hourNumber,   facts};
}

// --at takes one or two words and no extra arguments, matching MomentFrom, which reads word 0 as
// the date and word 1 as the time.
CLI::Option* AddAtOption(CLI::App& command, std::vector<std::string>& at) {
    return command.add_option("--at", at, Tr("起卦的时刻（time 也可把它作为参数）"))
        ->type_name("DATE [TIME]")
        ->expected(1, 2)
        ->allow_extra_args(false);
}

}  // namespace meihua::cli
