#include "calendar/lunar_calendar.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "calendar/branches.h"
#include "calendar/calendar_detail.h"
#include "calendar/day_number.h"
#include "calendar/lunar_tables.h"

namespace meihua {
namespace {

using lunar_tables::kFirstLunarYear;
using lunar_tables::kFirstSolarTermYear;
using lunar_tables::kLunarYears;
using lunar_tables::kLunarYearsEndDay;
using lunar_tables::kSolarTerms;

constexpr bool IsLeapYear(int year) {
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
static_assert(kLunarYears.front().firstDay == DayNumber(kFirstCalendarDate));
static_assert(DayNumber(kLastCalendarDate) < kLunarYearsEndDay);
static_assert(kSolarTerms.size() % 24 == 0);
static_assert(SolarTermsAreSpaced());
static_assert(kSolarTerms.front() <= MomentSeconds({kFirstCalendarDate, {}}));
static_assert(kSolarTerms.back() > MomentSeconds({kLastCalendarDate, {23, 59, 59}}));

/// Where the older table starts a month a day before or after the new moon's day. Between
/// them and up to the next month's start the two tables' lunar days differ by one.
struct DisputedMonthStart {
    GregorianDate newMoon;
    GregorianDate older;
};
constexpr std::array<DisputedMonthStart, 2> kDisputedMonthStarts{{
    {{1933, 7, 23}, {1933, 7, 22}},  // the new moon at 00:03:43
    {{2097, 8, 7}, {2097, 8, 8}},    // the new moon close to midnight, by another ephemeris
}};

constexpr bool StartsAMonth(std::int32_t day) {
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
static_assert(StartsAMonth(DayNumber(kDisputedMonthStarts[0].newMoon)) &&
              StartsAMonth(DayNumber(kDisputedMonthStarts[1].newMoon)));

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

/// The lunar date by the month table generated from the new moons.
std::optional<LunarDate> NewMoonLunarOfDay(std::int32_t day) {
    if (day < kLunarYears.front().firstDay || day >= kLunarYearsEndDay) {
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

/// The older table's lunar date where it differs from the new-moon table, nothing elsewhere.
std::optional<LunarDate> OlderTableDifference(std::int32_t day) {
    for (const DisputedMonthStart& dispute : kDisputedMonthStarts) {
        const std::int32_t here = DayNumber(dispute.newMoon);
        const std::int32_t older = DayNumber(dispute.older);
        if (day < std::min(here, older) || day > here + 30) {
            continue;
        }
        // Both tables agree again from the start of the next month, 29 or 30 days on.
        std::int32_t next = here + 29;
        if (NewMoonLunarOfDay(next)->day != 1) {
            ++next;
        }
        if (day >= next) {
            continue;
        }
        if (day < older) {
            // The older table still counts the month before.
            LunarDate lunar = *NewMoonLunarOfDay(here - 1);
            lunar.day += day - (here - 1);
            return lunar;
        }
        LunarDate lunar = *NewMoonLunarOfDay(here);
        lunar.day = day - older + 1;
        return lunar;
    }
    return std::nullopt;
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

std::optional<SolarPosition> SolarPositionAt(std::int64_t seconds) {
    if (seconds < kSolarTerms.front() || seconds >= kSolarTerms.back()) {
        return std::nullopt;
    }
    const auto after = std::upper_bound(kSolarTerms.begin(), kSolarTerms.end(), seconds);
    SolarPosition position;
    position.termIndex = static_cast<std::size_t>(after - kSolarTerms.begin()) - 1;
    const int year = kFirstSolarTermYear + static_cast<int>(position.termIndex / 24);
    const int term = static_cast<int>(position.termIndex % 24);  // 0 小寒, 2 立春 .. 22 大雪
    position.sexagenaryYear = term >= 2 ? year : year - 1;
    position.monthBranch = (term / 2 + 1) % 12;
    return position;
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
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= DaysInMonth(date.year, date.month);
}

bool InCalendarRange(GregorianDate date) {
    return IsValidDate(date) && date >= kFirstCalendarDate && date <= kLastCalendarDate;
}

bool IsValidTime(TimeOfDay time) {
    return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 &&
           time.second >= 0 && time.second <= 59;
}

std::optional<LunarDate> ToLunar(GregorianDate date, MonthTable table) {
    if (!InCalendarRange(date)) {
        return std::nullopt;
    }
    return calendar_detail::LunarOfDay(DayNumber(date), table);
}

LunarDateLookup FromLunar(int year, int month, bool leapMonth, int day, MonthTable table) {
    LunarDateLookup found;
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

std::optional<int> YearBranchOrdinal(GregorianDate date, TimeOfDay time) {
    if (!IsValidMoment(date, time)) {
        return std::nullopt;
    }
    const int year = calendar_detail::SolarPositionAt(MomentSeconds({date, time}))->sexagenaryYear;
    return FloorMod(year - 4, 12) + 1;
}

std::optional<int> MonthBranchOrdinal(GregorianDate date, TimeOfDay time) {
    if (!IsValidMoment(date, time)) {
        return std::nullopt;
    }
    return calendar_detail::SolarPositionAt(MomentSeconds({date, time}))->monthBranch + 1;
}

std::optional<int> HourBranchOrdinal(int hour) {
    if (hour < 0 || hour > 23) {
        return std::nullopt;
    }
    return (hour + 1) / 2 % 12 + 1;
}

FourPillarsResult FourPillars(GregorianDate date, TimeOfDay time) {
    FourPillarsResult pillars;
    if (!IsValidMoment(date, time)) {
        return pillars;
    }
    const calendar_detail::SolarPosition position =
        *calendar_detail::SolarPositionAt(MomentSeconds({date, time}));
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
