#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace meihua {

/// A date as written then: in the Gregorian calendar from 1582-10-15, in the Julian before
/// (1582-10-04 is followed by 1582-10-15), years numbered astronomically (0 is 1 BCE, -103 is
/// 104 BCE). It may not exist (2023-02-29, 1582-10-10); IsValidDate tells.
struct GregorianDate {
    int year = 0;
    int month = 0;  ///< 1..12
    int day = 0;    ///< 1..31

    friend auto operator<=>(const GregorianDate&, const GregorianDate&) = default;
};

/// A wall-clock time of day, China Standard Time.
struct TimeOfDay {
    int hour = 0;    ///< 0..23
    int minute = 0;  ///< 0..59
    int second = 0;  ///< 0..59

    friend auto operator<=>(const TimeOfDay&, const TimeOfDay&) = default;
};

/// A wall-clock moment: a date and a time of day.
struct CalendarMoment {
    GregorianDate date;
    TimeOfDay time;

    friend auto operator<=>(const CalendarMoment&, const CalendarMoment&) = default;
};

/// The first and last days the calendar covers: every moment from -103-02-22 00:00:00 (Julian;
/// the first day of the first month of the 太初 calendar, 104 BCE) to 2100-12-31 23:59:59.
inline constexpr GregorianDate kFirstCalendarDate{-103, 2, 22};
inline constexpr GregorianDate kLastCalendarDate{2100, 12, 31};

/// The first day of the modern tables: from it on, the months follow the new moons and the
/// terms are the true terms to the second; before it, the months and terms of the calendars
/// then in force.
inline constexpr GregorianDate kFirstModernDate{1900, 1, 31};

/// The calendar a date is written in.
enum class CalendarSystem {
    Julian,     ///< before 1582-10-15
    Gregorian,  ///< from 1582-10-15
};

/// The calendar a date is written in.
CalendarSystem CalendarSystemOf(GregorianDate date);

/// The JSON keys: "julian", "gregorian".
std::string_view CalendarSystemKey(CalendarSystem system);

/// Which solar terms decide the year and month pillars (and so 立春 and 月令).
enum class TermConvention {
    /// The terms as the calendar then in force issued them (the default): before 1645 the
    /// mean terms (平气), by the day; from 1645 the true terms (定气), to the second where the
    /// modern moment falls on the calendar's day, otherwise by the day.
    AsIssued,
    /// The true terms by modern astronomy (现代定气), to the second, everywhere.
    Modern,
};

/// The JSON and command-line keys: "as-issued", "modern".
std::string_view TermConventionKey(TermConvention terms);

/// Which published month table decides the lunar date. They differ on 1933-07-22..08-20
/// and 2097-08-07..09-05, where a new moon falls within a minute of midnight.
enum class MonthTable {
    NewMoon,  ///< months start on the day of the astronomical new moon, UTC+8 (the default)
    Older,    ///< the long-standing table that most calendar libraries copy
};

/// A date of the lunar calendar.
struct LunarDate {
    int year = 0;            ///< the lunar year, named by the year its first month falls in
    int month = 0;           ///< 1..12; a leap month carries the number of the month it repeats
    bool leapMonth = false;  ///< true inside a leap month
    int day = 0;             ///< 1..30

    friend bool operator==(const LunarDate&, const LunarDate&) = default;
};

/// True when the date exists as written then (Julian before 1582-10-15, Gregorian after).
bool IsValidDate(GregorianDate date);

/// True when the date exists and lies within kFirstCalendarDate..kLastCalendarDate.
bool InCalendarRange(GregorianDate date);

/// True for hour 0..23, minute 0..59, second 0..59.
bool IsValidTime(TimeOfDay time);

/// The lunar date of a day in range, nothing otherwise. The time of day plays no part: the
/// lunar day does not move on at 23:00.
std::optional<LunarDate> ToLunar(GregorianDate date, MonthTable table = MonthTable::NewMoon);

/// What a lunar date comes to in the Gregorian calendar.
struct LunarDateLookup {
    enum class Fault {
        None,
        OutOfRange,   ///< the lunar year lies outside the tables, or the day outside the range
        NoSuchMonth,  ///< the month is not 1..12, a leap month the year does not have, or a
                      ///< month a year cut short lacks (the third of 237, the twelfth of 8)
        NoSuchDay,    ///< the day is not within the month's length
        /// The month's number named another month then, or none (the months the 武周, the
        /// 唐 of 761-762 and the 魏 of 239 numbered otherwise, IssuedMonthOf): the number
        /// cannot say which month is meant.
        Renumbered,
    };
    Fault fault = Fault::None;
    std::optional<GregorianDate> date;  ///< the day, when the lunar date exists in the range
    /// The days of the month asked for (29 or 30), when the year has that month.
    int monthLength = 0;
    /// The month the year's leap month repeats, 0 when it has none; known whenever the year
    /// lies in the tables.
    int leapMonth = 0;
};

/// The Gregorian day of a lunar date by `table`: `year` the lunar year (named by the
/// Gregorian year it starts in), `month` 1..12 with `leapMonth` for the leap month that repeats
/// it, `day` 1..30. The inverse of ToLunar on every day of the range; a date that does not
/// exist (a leap month the year lacks, 三十 of a month of 29 days) or that falls outside the
/// range gives no date and says why.
LunarDateLookup FromLunar(int year, int month, bool leapMonth, int day,
                          MonthTable table = MonthTable::NewMoon);

/// The calendars that numbered some months otherwise than the lunar dates here do.
enum class MonthNumbering {
    WuZhou,  ///< 武周, 689-700: the 子 month was 正月, the 丑 month 腊月, the 寅 month 一月
    Tang,    ///< 唐, 761-762: the year opened with the 子 month, the months named 建子月 .. 建巳月
    Wei,     ///< 魏, 239: back to the 寅 month first, the last two months 十二月 and 后十二月
};

/// The JSON keys: "wu-zhou", "tang", "wei".
std::string_view MonthNumberingKey(MonthNumbering numbering);

/// A month as the calendar then in force named it, where that name differs from the one the
/// lunar dates here give it (which keep the 寅 month as the first, the months running on).
struct IssuedMonth {
    MonthNumbering numbering;
    std::string_view name;  ///< the month's name then, UTF-8 ("正月", "闰腊月", "建子月", "后十二月")

    friend bool operator==(const IssuedMonth&, const IssuedMonth&) = default;
};

/// The name the calendar then in force gave a lunar month, when it differs from the number
/// here; nothing for every other month. FromLunar refuses these months' numbers (Renumbered).
std::optional<IssuedMonth> IssuedMonthOf(int year, int month, bool leapMonth);

/// True on the days where the two published month tables give different lunar dates.
bool IsDisputedDay(GregorianDate date);

/// The branch ordinal 1..12 (子 1 .. 亥 12) of the year pillar at that moment, or nothing
/// for an invalid moment or one outside the range. The year turns at the exact moment of
/// the Start of Spring (立春), China Standard Time.
std::optional<int> YearBranchOrdinal(GregorianDate date, TimeOfDay time,
                                     TermConvention terms = TermConvention::AsIssued);

/// The branch ordinal 1..12 of the double hour: hours 23 and 0 give 1 (子), 1 and 2 give 2
/// (丑), ... 21 and 22 give 12 (亥); nothing for an hour outside 0..23.
std::optional<int> HourBranchOrdinal(int hour);

/// The branch ordinal 1..12 of the month pillar: the month of the sectional solar terms, 寅
/// (3) from the exact moment of 立春, 卯 from 惊蛰 .. 子 (1) from 大雪, 丑 (2) from 小寒.
/// Nothing for an invalid moment or one outside the range.
std::optional<int> MonthBranchOrdinal(GregorianDate date, TimeOfDay time,
                                      TermConvention terms = TermConvention::AsIssued);

/// The stem-branch texts of a moment, each a stem and a branch in UTF-8 ("甲子"). The year
/// pillar follows the Start of Spring. The month pillar follows the sectional solar terms, to
/// the second; its stem runs on from the year's (甲 and 己 years open with 丙寅, 乙 and 庚
/// with 戊寅, and so on). The day pillar is that of the calendar date, changing at midnight.
/// The 子 hour that starts at 23:00 already opens the next day, so its hour pillar is the
/// same as at 00:00 after midnight: its stem follows the next day's stem.
struct FourPillarsResult {
    std::string year;
    std::string month;
    std::string day;
    std::string hour;
};

/// The pillars of a moment; all texts empty for an invalid moment or one outside the range.
FourPillarsResult FourPillars(GregorianDate date, TimeOfDay time,
                              TermConvention terms = TermConvention::AsIssued);

/// The day's 旬空: the two branches that the ten-day cycle of its day pillar leaves without a
/// stem, e.g. "戌亥" for the days 甲子 .. 癸酉. Empty for a date outside the range.
std::string DayEmptyBranches(GregorianDate date);

/// The stem-branch name of a sexagenary year ("甲子" for 1984, "丙午" for 2026), for any
/// year. It names the year pillar from the Start of Spring on and the lunar year from its
/// first day on.
std::string YearStemBranch(int year);

}  // namespace meihua
