#include "calendar/lunar_calendar.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "calendar/branches.h"
#include "calendar/calendar_detail.h"
#include "calendar/day_number.h"
#include "calendar/historical_tables.h"
#include "calendar/lunar_tables.h"
#include "i18n/catalogue.h"

namespace meihua {
namespace {

using lunar_tables::kFirstLunarYear;
using lunar_tables::kFirstSolarTermYear;
using lunar_tables::kLunarYears;
using lunar_tables::kLunarYearsEndDay;
using lunar_tables::kSolarTerms;

constexpr bool IsLeapYear(int year) {
    if (year < kGregorianReform.year) {
        return year % 4 == 0;  // Julian, also for negative years
    }
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int DaysInMonth(int year, int month) {
    constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

/// The lengths of a year's months add up to the distance to the next year.
constexpr bool LunarYearsAreContiguous() {
    for (std::size_t i = 0; i < kLunarYears.size(); ++i) {
        const auto& year = kLunarYears[i];
        const int months = year.leapMonth == 0 ? 12 : 13;
        std::int32_t day = year.firstDay;
        for (int m = 0; m < months; ++m) {
            day += (year.longMonths >> m & 1) != 0 ? 30 : 29;
        }
        const std::int32_t next =
            i + 1 < kLunarYears.size() ? kLunarYears[i + 1].firstDay : kLunarYearsEndDay;
        if (day != next) {
            return false;
        }
    }
    return true;
}

/// Consecutive terms lie 14 to 16 days apart, and the Start of Spring of every year falls on
/// 3, 4 or 5 February.
constexpr bool SolarTermsAreSpaced() {
    for (std::size_t i = 1; i < kSolarTerms.size(); ++i) {
        const std::int64_t gap = kSolarTerms[i] - kSolarTerms[i - 1];
        if (gap < 14 * 86400 || gap > 16 * 86400) {
            return false;
        }
    }
    for (std::size_t i = 2; i < kSolarTerms.size(); i += 24) {
        const GregorianDate date = MomentFromSeconds(kSolarTerms[i]).date;
        if (date.year != kFirstSolarTermYear + static_cast<int>(i / 24) || date.month != 2 ||
            date.day < 3 || date.day > 5) {
            return false;
        }
    }
    return true;
}

static_assert(LunarYearsAreContiguous());
static_assert(historical_tables::kLunarYearsEndDay == kLunarYears.front().firstDay);
static_assert(historical_tables::kFirstLunarYear + historical_tables::kLunarYears.size() ==
              kFirstLunarYear);
static_assert(historical_tables::kFirstTermYear + historical_tables::kTermYears.size() ==
              kFirstSolarTermYear);
static_assert(kLunarYears.front().firstDay == DayNumber(kFirstModernDate));
static_assert(historical_tables::kLunarYears[1].firstDay == DayNumber(kFirstCalendarDate));
static_assert(DayNumber(kLastCalendarDate) < kLunarYearsEndDay);
static_assert(kSolarTerms.size() % 24 == 0);
static_assert(SolarTermsAreSpaced());
static_assert(kSolarTerms.front() <= MomentSeconds({kFirstModernDate, {}}));
static_assert(kSolarTerms.back() > MomentSeconds({kLastCalendarDate, {23, 59, 59}}));

/// Where the older table starts a month a day before or after the new moon's day. Between
/// them and up to the next month's start the two tables' lunar days differ by one.
struct DisputedMonthStart {
    GregorianDate newMoon;
    GregorianDate older;
};
constexpr std::array<DisputedMonthStart, 5> kDisputedMonthStarts{{
    // The second to fourth months of 104 BCE: the tables that reckon the 太初 calendar from
    // its first month start them here; those that keep the old calendar until the fifth
    // month start each a day later.
    {{-103, 3, 23}, {-103, 3, 24}},
    {{-103, 4, 22}, {-103, 4, 23}},
    {{-103, 5, 21}, {-103, 5, 22}},
    {{1933, 7, 23}, {1933, 7, 22}},  // the new moon at 00:03:43
    {{2097, 8, 7}, {2097, 8, 8}},    // the new moon close to midnight, by another ephemeris
}};

constexpr bool StartsAMonth(std::int32_t day) {
    for (const auto& year : historical_tables::kLunarYears) {
        std::int32_t start = year.firstDay;
        for (int m = 0; m < 12 + (year.leapMonth != 0 ? 1 : 0) - (year.missingMonth != 0 ? 1 : 0);
             ++m) {
            if (start == day) {
                return true;
            }
            start += (year.longMonths >> m & 1) != 0 ? 30 : 29;
        }
    }
    for (const auto& year : kLunarYears) {
        std::int32_t start = year.firstDay;
        for (int m = 0; m < (year.leapMonth == 0 ? 12 : 13); ++m) {
            if (start == day) {
                return true;
            }
            start += (year.longMonths >> m & 1) != 0 ? 30 : 29;
        }
    }
    return false;
}
constexpr bool DisputesStartMonths() {
    for (const DisputedMonthStart& dispute : kDisputedMonthStarts) {
        if (!StartsAMonth(DayNumber(dispute.newMoon))) {
            return false;
        }
    }
    return true;
}
static_assert(DisputesStartMonths());

// 1949-10-01 was a 甲子 day, the first of the sixty.
constexpr std::int32_t kJiaZiDay = DayNumber({1949, 10, 1});

constexpr int FloorMod(std::int64_t value, int divisor) {
    const auto r = static_cast<int>(value % divisor);
    return r < 0 ? r + divisor : r;
}

/// 0 for 甲子 .. 59 for 癸亥.
constexpr int SexagenaryDayIndex(std::int32_t dayNumber) {
    return FloorMod(std::int64_t{dayNumber} - kJiaZiDay, 60);
}

std::string StemBranchText(int stem, int branch) {
    std::string text;
    text.reserve(6);
    text += kStems[stem];
    text += kBranches[branch];
    return text;
}

// The months of the calendars in force before 1900: as the modern table, and a year cut short
// by a change of dynasty lacks one month number; a year's last month lasts until the next
// year starts.
using HistoricalYear = historical_tables::LunarYear;

/// The long months among the first `place` of a year: the set bits below `place`, counted
/// in registers (without a popcount instruction the library call costs more than the walk).
constexpr int LongMonthsBefore(std::uint16_t longMonths, int place) {
    std::uint32_t bits = longMonths & ((1U << place) - 1);
    bits = bits - ((bits >> 1) & 0x5555U);
    bits = (bits & 0x3333U) + ((bits >> 2) & 0x3333U);
    bits = (bits + (bits >> 4)) & 0x0F0FU;
    return static_cast<int>((bits + (bits >> 8)) & 0x1FU);
}
static_assert(LongMonthsBefore(0x1fff, 13) == 13 && LongMonthsBefore(0x0aaa, 5) == 2 &&
              LongMonthsBefore(0x0aaa, 0) == 0);

constexpr int MonthsIn(const HistoricalYear& year) {
    return 12 + (year.leapMonth != 0 ? 1 : 0) - (year.missingMonth != 0 ? 1 : 0);
}

/// The number and leap flag of the month at `place` (0 first) of a historical year.
constexpr std::pair<int, bool> MonthAtPlace(const HistoricalYear& year, int place) {
    int month = 0;
    bool leap = false;
    for (int i = 0; i <= place; ++i) {
        if (!leap && month == year.leapMonth && month != 0) {
            leap = true;
            continue;
        }
        leap = false;
        ++month;
        if (month == year.missingMonth) {
            ++month;
        }
    }
    return {month, leap};
}

constexpr std::int32_t HistoricalYearEnd(std::size_t index) {
    return index + 1 < historical_tables::kLunarYears.size()
               ? historical_tables::kLunarYears[index + 1].firstDay
               : historical_tables::kLunarYearsEndDay;
}

static_assert(MonthAtPlace(historical_tables::kLunarYears[8 - historical_tables::kFirstLunarYear],
                           1) == std::pair{1, true});
static_assert(MonthAtPlace(historical_tables::kLunarYears[237 - historical_tables::kFirstLunarYear],
                           2) == std::pair{4, false});

std::optional<LunarDate> HistoricalLunarOfDay(std::int32_t day) {
    const auto& years = historical_tables::kLunarYears;
    if (day < years.front().firstDay || day >= historical_tables::kLunarYearsEndDay) {
        return std::nullopt;
    }
    const auto next = std::upper_bound(
        years.begin(), years.end(), day,
        [](std::int32_t d, const HistoricalYear& year) { return d < year.firstDay; });
    const auto index = static_cast<std::size_t>(next - 1 - years.begin());
    const HistoricalYear& year = years[index];
    int offset = day - year.firstDay;
    // The month's place: months run 29.5 days on average, so offset / 29.5 is at most one
    // place off, and the starts of the places, from the long-month bits, settle it.
    const int last = MonthsIn(year) - 1;
    const auto startOf = [&](int place) {
        return 29 * place + LongMonthsBefore(year.longMonths, place);
    };
    int place = std::min(last, offset * 2 / 59);
    while (place > 0 && startOf(place) > offset) {
        --place;
    }
    while (place < last && startOf(place + 1) <= offset) {
        ++place;
    }
    offset -= startOf(place);
    // Its number, as MonthAtPlace gives it: the leap month follows the month it repeats, and
    // the number a shortened year lacks is skipped.
    const int leapPlace = year.leapMonth == 0
                              ? 99
                              : year.leapMonth - (year.missingMonth != 0 &&
                                                          year.missingMonth < year.leapMonth
                                                      ? 1
                                                      : 0);
    const bool leap = place == leapPlace;
    const int ordinal = place - (place >= leapPlace ? 1 : 0);  // 0 for the first number
    const int month =
        ordinal + 1 + (year.missingMonth != 0 && ordinal + 1 >= year.missingMonth ? 1 : 0);
    return LunarDate{historical_tables::kFirstLunarYear + static_cast<int>(index), month, leap,
                     offset + 1};
}

/// FromLunar for the lunar years of the historical table.
LunarDateLookup HistoricalFromLunar(int year, int month, bool leapMonth, int day) {
    LunarDateLookup found;
    const auto index = static_cast<std::size_t>(year - historical_tables::kFirstLunarYear);
    const HistoricalYear& entry = historical_tables::kLunarYears[index];
    found.leapMonth = entry.leapMonth;
    if (month < 1 || month > 12 || month == entry.missingMonth ||
        (leapMonth && entry.leapMonth != month)) {
        found.fault = LunarDateLookup::Fault::NoSuchMonth;
        return found;
    }
    std::int32_t start = entry.firstDay;
    int place = 0;
    while (MonthAtPlace(entry, place) != std::pair{month, leapMonth}) {
        start += (entry.longMonths >> place & 1) != 0 ? 30 : 29;
        ++place;
    }
    found.monthLength = place == MonthsIn(entry) - 1
                            ? static_cast<int>(HistoricalYearEnd(index) - start)
                            : ((entry.longMonths >> place & 1) != 0 ? 30 : 29);
    if (day < 1 || day > found.monthLength) {
        found.fault = LunarDateLookup::Fault::NoSuchDay;
        return found;
    }
    const GregorianDate date = DateOfDayNumber(start + day - 1);
    if (!InCalendarRange(date)) {
        found.fault = LunarDateLookup::Fault::OutOfRange;
        return found;
    }
    found.date = date;
    return found;
}

/// The lunar date by the month table generated from the new moons.
std::optional<LunarDate> NewMoonLunarOfDay(std::int32_t day) {
    if (day < kLunarYears.front().firstDay) {
        return HistoricalLunarOfDay(day);
    }
    if (day >= kLunarYearsEndDay) {
        return std::nullopt;
    }
    const auto next = std::upper_bound(
        kLunarYears.begin(), kLunarYears.end(), day,
        [](std::int32_t d, const lunar_tables::LunarYear& year) { return d < year.firstDay; });
    const auto& year = *(next - 1);

    int offset = day - year.firstDay;
    int index = 0;  // the month's place in the year, a leap month counted in its place
    for (;;) {
        const int length = (year.longMonths >> index & 1) != 0 ? 30 : 29;
        if (offset < length) {
            break;
        }
        offset -= length;
        ++index;
    }

    LunarDate lunar;
    lunar.year = kFirstLunarYear + static_cast<int>(next - 1 - kLunarYears.begin());
    lunar.day = offset + 1;
    if (year.leapMonth == 0 || index < year.leapMonth) {
        lunar.month = index + 1;
    } else {
        lunar.month = index;
        lunar.leapMonth = index == year.leapMonth;
    }
    return lunar;
}

/// The other table's lunar date where it differs from the new-moon table, nothing elsewhere.
/// In the other table a disputed month runs from its own start to the other table's start of
/// the next month (itself disputed, or the same as the new-moon table's).
std::optional<LunarDate> OlderTableDifference(std::int32_t day) {
    const auto nextStart = [](std::int32_t start) {
        std::int32_t next = start + 29;
        if (NewMoonLunarOfDay(next)->day != 1) {
            ++next;
        }
        return next;
    };
    const auto otherStartOf = [](std::int32_t ours) {
        for (const DisputedMonthStart& dispute : kDisputedMonthStarts) {
            if (DayNumber(dispute.newMoon) == ours) {
                return DayNumber(dispute.older);
            }
        }
        return ours;
    };
    // True when the month before the one starting at `ours` is itself disputed.
    const auto followsADispute = [&nextStart](std::int32_t ours) {
        for (const DisputedMonthStart& dispute : kDisputedMonthStarts) {
            const std::int32_t start = DayNumber(dispute.newMoon);
            if (start < ours && start > ours - 31 && nextStart(start) == ours) {
                return true;
            }
        }
        return false;
    };
    for (const DisputedMonthStart& dispute : kDisputedMonthStarts) {
        const std::int32_t here = DayNumber(dispute.newMoon);
        const std::int32_t older = DayNumber(dispute.older);
        if (day < std::min(here, older) - 1 || day > here + 31) {
            continue;
        }
        const std::int32_t olderNext = otherStartOf(nextStart(here));
        if (day >= older && day < olderNext) {
            LunarDate lunar = *NewMoonLunarOfDay(here);
            lunar.day = day - older + 1;
            return lunar;
        }
        if (day >= here && day < older && !followsADispute(here)) {
            // The other table still counts the month before, as the new-moon table has it.
            LunarDate lunar = *NewMoonLunarOfDay(here - 1);
            lunar.day += day - (here - 1);
            return lunar;
        }
    }
    return std::nullopt;
}

// The terms: the historical table's 24 a year from kFirstTermYear, then the modern table's.
constexpr std::size_t kHistoricalTerms = historical_tables::kTermYears.size() * 24;
// The first year whose calendar reckoned the true terms (定气).
constexpr int kFirstTrueTermYear = 1645;

constexpr std::int32_t IssuedTermDay(std::size_t index) {
    const historical_tables::TermYear& year = historical_tables::kTermYears[index / 24];
    const int i = static_cast<int>(index % 24);
    if (i == 0) {
        return year.firstDay;
    }
    const int nibble = year.offsets[static_cast<std::size_t>(i - 1) / 2] >> ((i - 1) % 2 * 4) & 0xf;
    return year.firstDay + 15 * i + nibble - 4;
}

struct TermMoment {
    std::int64_t seconds = 0;
    bool timeKnown = true;
};

TermMoment TermMomentOf(std::size_t index, TermConvention terms) {
    if (index >= kHistoricalTerms) {
        return {kSolarTerms[index - kHistoricalTerms], true};
    }
    const std::int64_t midnight = std::int64_t{IssuedTermDay(index)} * 86400;
    const std::int64_t trueTerm =
        midnight + std::int64_t{historical_tables::TrueTermMinutes(index)} * 60;
    if (terms == TermConvention::Modern) {
        return {trueTerm, true};
    }
    const int year = historical_tables::kFirstTermYear + static_cast<int>(index / 24);
    if (year >= kFirstTrueTermYear && trueTerm >= midnight && trueTerm < midnight + 86400) {
        return {trueTerm, true};
    }
    return {midnight, false};
}

/// The index of the latest historical term at or before `seconds`, under `terms`; nothing
/// before the first. `seconds` lies before the modern table's first term.
std::optional<std::size_t> HistoricalTermAt(std::int64_t seconds, TermConvention terms) {
    const auto& years = historical_tables::kTermYears;
    const std::int64_t day = seconds >= 0 ? seconds / 86400 : (seconds + 1) / 86400 - 1;
    // A true term lies within a few days of the calendar's.
    const auto after = std::upper_bound(
        years.begin(), years.end(), day + 4,
        [](std::int64_t d, const historical_tables::TermYear& year) { return d < year.firstDay; });
    if (after == years.begin()) {
        return std::nullopt;
    }
    const auto yearIndex = static_cast<std::size_t>(after - years.begin()) - 1;
    const std::int64_t intoYear = day - years[yearIndex].firstDay;
    std::size_t index =
        yearIndex * 24 + static_cast<std::size_t>(std::clamp<std::int64_t>(intoYear * 100 / 1522, 0, 23));
    while (TermMomentOf(index, terms).seconds > seconds) {
        if (index == 0) {
            return std::nullopt;
        }
        --index;
    }
    while (TermMomentOf(index + 1, terms).seconds <= seconds) {
        ++index;
    }
    return index;
}

bool IsValidMoment(GregorianDate date, TimeOfDay time) {
    return InCalendarRange(date) && IsValidTime(time);
}

}  // namespace

namespace calendar_detail {

std::optional<LunarDate> LunarOfDay(std::int32_t dayNumber, MonthTable table) {
    if (table == MonthTable::Older) {
        if (const std::optional<LunarDate> older = OlderTableDifference(dayNumber)) {
            return older;
        }
    }
    return NewMoonLunarOfDay(dayNumber);
}

int FirstTermYear() { return historical_tables::kFirstTermYear; }

std::optional<SolarPosition> SolarPositionAt(std::int64_t seconds, TermConvention terms) {
    if (seconds >= kSolarTerms.back()) {
        return std::nullopt;
    }
    SolarPosition position;
    if (seconds < kSolarTerms.front()) {
        const std::optional<std::size_t> index = HistoricalTermAt(seconds, terms);
        if (!index) {
            return std::nullopt;
        }
        position.termIndex = *index;
    } else {
        const auto after = std::upper_bound(kSolarTerms.begin(), kSolarTerms.end(), seconds);
        position.termIndex =
            kHistoricalTerms + static_cast<std::size_t>(after - kSolarTerms.begin()) - 1;
    }
    const int year = historical_tables::kFirstTermYear + static_cast<int>(position.termIndex / 24);
    const int term = static_cast<int>(position.termIndex % 24);  // 0 小寒, 2 立春 .. 22 大雪
    position.sexagenaryYear = term >= 2 ? year : year - 1;
    position.monthBranch = (term / 2 + 1) % 12;
    return position;
}

SolarTerm SolarTermOfIndex(std::size_t termIndex, TermConvention terms) {
    const int index = static_cast<int>(termIndex % 24) + 1;
    const TermMoment moment = TermMomentOf(termIndex, terms);
    return {index, lunar_tables::kSolarTermNames[static_cast<std::size_t>(index - 1)],
            MomentFromSeconds(moment.seconds), moment.timeKnown};
}

std::string MonthPillar(int sexagenaryYear, int monthBranch) {
    // The 寅 month of a 甲 or 己 year is 丙寅, of an 乙 or 庚 year 戊寅, and so on.
    const int yearStem = FloorMod(std::int64_t{sexagenaryYear} - 4, 10);
    const int monthsFromYin = (monthBranch + 10) % 12;
    return StemBranchText((yearStem % 5 * 2 + 2 + monthsFromYin) % 10, monthBranch);
}

std::string DayPillar(std::int32_t dayNumber) {
    const int index = SexagenaryDayIndex(dayNumber);
    return StemBranchText(index % 10, index % 12);
}

std::string HourPillar(std::int32_t dayNumber, int hour) {
    // The 子 hour from 23:00 belongs to the next day. A day's 子 hour takes the stems 甲, 丙,
    // 戊, 庚, 壬 for day stems 甲/己, 乙/庚, 丙/辛, 丁/壬, 戊/癸, and the stems then run on.
    const int hourBranch = (hour + 1) / 2 % 12;
    const int owningDayStem = SexagenaryDayIndex(dayNumber + (hour == 23 ? 1 : 0)) % 10;
    return StemBranchText((owningDayStem % 5 * 2 + hourBranch) % 10, hourBranch);
}

std::string DayEmpty(std::int32_t dayNumber) {
    // A ten-day cycle starts on a 甲 day; its branch and the nine after it are taken, the
    // next two are left empty.
    const int index = SexagenaryDayIndex(dayNumber);
    const int firstBranch = (index - index % 10) % 12;
    std::string text(kBranches[(firstBranch + 10) % 12]);
    text += kBranches[(firstBranch + 11) % 12];
    return text;
}

}  // namespace calendar_detail

bool IsValidDate(GregorianDate date) {
    // The ten days the reform left out.
    if (date.year == 1582 && date.month == 10 && date.day > 4 && date.day < 15) {
        return false;
    }
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= DaysInMonth(date.year, date.month);
}

std::string_view CalendarSystemKey(CalendarSystem system) {
    return system == CalendarSystem::Julian ? "julian" : "gregorian";
}

std::string_view TermConventionKey(TermConvention terms) {
    return terms == TermConvention::Modern ? "modern" : "as-issued";
}

CalendarSystem CalendarSystemOf(GregorianDate date) {
    return date < kGregorianReform ? CalendarSystem::Julian : CalendarSystem::Gregorian;
}

bool InCalendarRange(GregorianDate date) {
    return IsValidDate(date) && date >= kFirstCalendarDate && date <= kLastCalendarDate;
}

bool IsValidTime(TimeOfDay time) {
    return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 &&
           time.second >= 0 && time.second <= 59;
}

std::string_view MonthNumberingKey(MonthNumbering numbering) {
    switch (numbering) {
        case MonthNumbering::WuZhou:
            return "wu-zhou";
        case MonthNumbering::Tang:
            return "tang";
        case MonthNumbering::Wei:
            break;
    }
    return "wei";
}

std::optional<IssuedMonth> IssuedMonthOf(int year, int month, bool leapMonth) {
    // 武周 (the eleventh month of 689 to the first of 700): the 子 and 丑 months opened the
    // next year as 正月 and 腊月, the 寅 month was 一月; the second to tenth kept their numbers.
    if ((month == 11 || month == 12) && year >= 689 && year <= 699) {
        return IssuedMonth{MonthNumbering::WuZhou,
                           month == 11 ? (leapMonth ? N_("闰正月") : N_("正月"))
                                       : (leapMonth ? N_("闰腊月") : N_("腊月"))};
    }
    if (month == 1 && year >= 690 && year <= 700) {
        return IssuedMonth{MonthNumbering::WuZhou, leapMonth ? N_("闰一月") : N_("一月")};
    }
    // 唐 (the eleventh month of 761 to the fourth of 762): the months named by their branch,
    // the year opening with 建子月, until 建巳月 became the fourth month again.
    if (!leapMonth && ((year == 761 && month >= 11) || (year == 762 && month <= 4))) {
        constexpr std::array<std::string_view, 6> kTang{N_("建子月"), N_("建丑月"), N_("建寅月"),
                                                        N_("建卯月"), N_("建辰月"), N_("建巳月")};
        return IssuedMonth{MonthNumbering::Tang, kTang[year == 761 ? month - 11 : month + 1]};
    }
    // 魏 (239): the 子 month, the twelfth under the 丑-first calendar, kept its number, and the
    // 丑 month before the 寅-first year was 后十二月; the tables count them 闰十一月 and 十二月.
    if (year == 239 && ((month == 11 && leapMonth) || (month == 12 && !leapMonth))) {
        return IssuedMonth{MonthNumbering::Wei, month == 11 ? N_("十二月") : N_("后十二月")};
    }
    return std::nullopt;
}

std::optional<LunarDate> ToLunar(GregorianDate date, MonthTable table) {
    if (!InCalendarRange(date)) {
        return std::nullopt;
    }
    return calendar_detail::LunarOfDay(DayNumber(date), table);
}

LunarDateLookup FromLunar(int year, int month, bool leapMonth, int day, MonthTable table) {
    LunarDateLookup found;
    if (year >= historical_tables::kFirstLunarYear && year < kFirstLunarYear) {
        LunarDateLookup historical = HistoricalFromLunar(year, month, leapMonth, day);
        if (historical.fault != LunarDateLookup::Fault::NoSuchMonth &&
            IssuedMonthOf(year, month, leapMonth)) {
            historical.fault = LunarDateLookup::Fault::Renumbered;
            historical.date.reset();
        }
        return historical;
    }
    const int index = year - kFirstLunarYear;
    if (index < 0 || index >= static_cast<int>(kLunarYears.size())) {
        found.fault = LunarDateLookup::Fault::OutOfRange;
        return found;
    }
    const lunar_tables::LunarYear& entry = kLunarYears[static_cast<std::size_t>(index)];
    found.leapMonth = entry.leapMonth;
    if (month < 1 || month > 12 || (leapMonth && entry.leapMonth != month)) {
        found.fault = LunarDateLookup::Fault::NoSuchMonth;
        return found;
    }
    // The month's place in the year: a leap month follows the month it repeats.
    const int place = month - 1 +
                      (entry.leapMonth != 0 &&
                               (month > entry.leapMonth || (leapMonth && month == entry.leapMonth))
                           ? 1
                           : 0);
    std::int32_t start = entry.firstDay;
    for (int m = 0; m < place; ++m) {
        start += (entry.longMonths >> m & 1) != 0 ? 30 : 29;
    }
    found.monthLength = (entry.longMonths >> place & 1) != 0 ? 30 : 29;
    // The day a lunar date falls on under `table`: where the older table starts a month a day
    // apart from the new moon's, the same date is a day off, and the month may be a day longer.
    const auto dayOf = [&](int d) -> std::optional<std::int32_t> {
        const LunarDate wanted{year, month, leapMonth, d};
        for (const std::int32_t near : {start + d - 1, start + d - 2, start + d}) {
            if (calendar_detail::LunarOfDay(near, table) == wanted) {
                return near;
            }
        }
        return std::nullopt;
    };
    if (table == MonthTable::Older) {
        found.monthLength = dayOf(30) ? 30 : 29;
    }
    const std::optional<std::int32_t> dayNumber =
        day >= 1 && day <= found.monthLength ? dayOf(day) : std::nullopt;
    if (!dayNumber) {
        found.fault = LunarDateLookup::Fault::NoSuchDay;
        return found;
    }
    const GregorianDate date = DateOfDayNumber(*dayNumber);
    if (!InCalendarRange(date)) {
        found.fault = LunarDateLookup::Fault::OutOfRange;
        return found;
    }
    found.date = date;
    return found;
}

bool IsDisputedDay(GregorianDate date) {
    return InCalendarRange(date) && OlderTableDifference(DayNumber(date)).has_value();
}

std::optional<int> YearBranchOrdinal(GregorianDate date, TimeOfDay time, TermConvention terms) {
    if (!IsValidMoment(date, time)) {
        return std::nullopt;
    }
    const int year =
        calendar_detail::SolarPositionAt(MomentSeconds({date, time}), terms)->sexagenaryYear;
    return FloorMod(year - 4, 12) + 1;
}

std::optional<int> MonthBranchOrdinal(GregorianDate date, TimeOfDay time, TermConvention terms) {
    if (!IsValidMoment(date, time)) {
        return std::nullopt;
    }
    return calendar_detail::SolarPositionAt(MomentSeconds({date, time}), terms)->monthBranch + 1;
}

std::optional<int> HourBranchOrdinal(int hour) {
    if (hour < 0 || hour > 23) {
        return std::nullopt;
    }
    return (hour + 1) / 2 % 12 + 1;
}

FourPillarsResult FourPillars(GregorianDate date, TimeOfDay time, TermConvention terms) {
    FourPillarsResult pillars;
    if (!IsValidMoment(date, time)) {
        return pillars;
    }
    const calendar_detail::SolarPosition position =
        *calendar_detail::SolarPositionAt(MomentSeconds({date, time}), terms);
    pillars.year = YearStemBranch(position.sexagenaryYear);
    pillars.month = calendar_detail::MonthPillar(position.sexagenaryYear, position.monthBranch);
    pillars.day = calendar_detail::DayPillar(DayNumber(date));
    pillars.hour = calendar_detail::HourPillar(DayNumber(date), time.hour);
    return pillars;
}

std::string DayEmptyBranches(GregorianDate date) {
    return InCalendarRange(date) ? calendar_detail::DayEmpty(DayNumber(date)) : std::string();
}

std::string YearStemBranch(int year) {
    // 4 CE was a 甲子 year.
    return StemBranchText(FloorMod(std::int64_t{year} - 4, 10),
                          FloorMod(std::int64_t{year} - 4, 12));
}

}  // namespace meihua
