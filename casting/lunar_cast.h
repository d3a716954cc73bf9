#pragma once

// A lunar date and hour as old cases write them (「辰年十二月十七日申时」): the time rule needs
// only these four numbers, so such a case can be cast without a Gregorian date. With a lunar
// year the moment is found in the calendar; with a year branch alone there is no moment.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/lunar_calendar.h"

namespace meihua {

struct LunarCastInput {
    /// The lunar year, named by the Gregorian year it starts in; nothing when only the year's
    /// branch is known.
    std::optional<int> year;
    int yearBranch = 0;  ///< without a year: the year's branch, 1..12 (子 .. 亥); else 0
    int month = 0;       ///< 1..12; a leap month counts as the month it repeats
    bool leapMonth = false;
    int day = 0;                     ///< 1..30
    int hourBranch = 0;              ///< the double hour 1..12 (子 .. 亥), or 0 with a clock
    std::optional<TimeOfDay> clock;  ///< the hour given as a clock time instead

    friend bool operator==(const LunarCastInput&, const LunarCastInput&) = default;
};

/// Which part of a lunar date as typed cannot be read.
enum class LunarInputFault { None, Year, Month, Day, Hour, Shape };

struct LunarInputParse {
    std::optional<LunarCastInput> input;  ///< when every part reads
    LunarInputFault fault = LunarInputFault::None;
};

/// Reads the four parts of a lunar date as typed. YEAR: a lunar year in digits (2024, also
/// full-width or 二〇二四) or a year's branch (辰), or its stem and branch (甲辰, the stem
/// playing no part), each with 年 after it or not. MONTH: 1..12 in digits or Chinese (正月,
/// 二月 .. 十月, 冬月, 腊月), 月 after it or not, 闰 before a leap month (闰4, 闰四月). DAY: 1..30
/// in digits or as the calendar writes it (初一 .. 初十, 十一, 二十, 廿一, 三十), 日 after it or
/// not. HOUR: a branch (申, 申时, 甲申时) or a clock time (HH:MM or HH:MM:SS). Whether the date
/// exists is the calendar's to say (LunarCastMoment).
LunarInputParse ParseLunarCast(std::string_view year, std::string_view month, std::string_view day,
                               std::string_view hour);

/// The same from one text, the parts in order with 年 and 月 written (「辰年十二月十七日申时」,
/// 「2024年闰四月初五 16:00」); spaces between the parts are allowed. Shape when the text does
/// not split into the four parts.
LunarInputParse ParseLunarCastText(std::string_view text);

/// The branch 1..12 of the double hour of `input`: its own, or its clock time's.
int LunarHourBranch(const LunarCastInput& input);

/// The moment of an input with a year: the day by the month table, at the clock time given
/// or, for a double hour, at its middle (子 00:00, 丑 02:00 .. 亥 22:00), an hour from either
/// of its edges. Nothing without a year, or when the lookup (given too) finds no such day.
struct LunarMoment {
    LunarDateLookup lookup;
    std::optional<CalendarMoment> moment;
};
LunarMoment LunarCastMoment(const LunarCastInput& input, MonthTable table = MonthTable::NewMoon);

/// A lunar year a date given by its year branch may lie in, and the day it falls on.
struct LunarCandidate {
    int year = 0;
    GregorianDate date;

    friend bool operator==(const LunarCandidate&, const LunarCandidate&) = default;
};

/// The lunar years first..last (astronomical numbers) whose branch is `input.yearBranch` and
/// that have its month and day, in order, each with the day by `table`; days outside the
/// calendar's range are left out. Empty for an input with a year.
std::vector<LunarCandidate> LunarCandidateYears(const LunarCastInput& input, int first, int last,
                                                MonthTable table = MonthTable::NewMoon);

/// The date as a person reads it: "辰年 腊月十七 申时", "2024年 闰四月初五 16:00".
std::string LunarCastText(const LunarCastInput& input);

}  // namespace meihua
