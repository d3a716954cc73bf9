#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/conventions.h"
#include "calendar/lunar_calendar.h"
#include "calendar/lunar_text.h"
#include "calendar/moment_facts.h"
#include "calendar/moment_text.h"
#include "calendar/solar_terms.h"
#include "casting/cast_moment.h"
#include "casting/casting_rules.h"
#include "tsv_data.h"

namespace meihua {
namespace {

namespace chr = std::chrono;

// The published tables the calendar was built from are read afresh (tsv_data.h); date
// arithmetic is done with std::chrono so that it does not share code with the calendar.
chr::sys_days ToSysDays(const std::string& isoDate) {
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    EXPECT_EQ(std::sscanf(isoDate.c_str(), "%d-%u-%u", &y, &m, &d), 3) << isoDate;
    return chr::year_month_day{chr::year{y}, chr::month{m}, chr::day{d}};
}

GregorianDate ToDate(chr::sys_days days) {
    const chr::year_month_day ymd{days};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

std::string ToText(GregorianDate date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

// 1984 was a 甲子 year.
std::string ExpectedYearPillar(int year) {
    constexpr std::array<std::string_view, 10> kStems{"甲", "乙", "丙", "丁", "戊",
                                                      "己", "庚", "辛", "壬", "癸"};
    constexpr std::array<std::string_view, 12> kBranches{"子", "丑", "寅", "卯", "辰", "巳",
                                                         "午", "未", "申", "酉", "戌", "亥"};
    return std::string(kStems[(year - 1984 + 600) % 10]) +
           std::string(kBranches[(year - 1984 + 600) % 12]);
}

int ExpectedYearBranch(int year) { return (year - 1984 + 600) % 12 + 1; }

chr::sys_seconds ToSys(CalendarMoment m) {
    return chr::sys_days{chr::year_month_day{chr::year{m.date.year},
                                             chr::month{static_cast<unsigned>(m.date.month)},
                                             chr::day{static_cast<unsigned>(m.date.day)}}} +
           chr::hours{m.time.hour} + chr::minutes{m.time.minute} + chr::seconds{m.time.second};
}

CalendarMoment ToMoment(chr::sys_seconds t) {
    const auto day = chr::floor<chr::days>(t);
    const chr::hh_mm_ss clock{t - day};
    return {ToDate(day),
            {static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
             static_cast<int>(clock.seconds().count())}};
}

// "YYYY-MM-DD HH:MM:SS"
chr::sys_seconds ParseMoment(const std::string& text) {
    int h = 0;
    int m = 0;
    int s = 0;
    EXPECT_EQ(std::sscanf(text.c_str() + 11, "%d:%d:%d", &h, &m, &s), 3) << text;
    return ToSysDays(text.substr(0, 10)) + chr::hours{h} + chr::minutes{m} + chr::seconds{s};
}

std::string ToText(CalendarMoment m) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", m.date.year, m.date.month,
                  m.date.day, m.time.hour, m.time.minute, m.time.second);
    return text;
}

TEST(LunarCalendar, EveryDayOfTheRangeMatchesTheMonthTable) {
    const auto first = ToSysDays("1900-01-31");
    const auto last = ToSysDays("2100-12-31");
    int checked = 0;
    int mismatches = 0;
    for (const auto& row : ReadTsv("lunar-months.tsv")) {
        ASSERT_EQ(row.size(), 5u);
        const LunarDate month{std::stoi(row[0]), std::stoi(row[1]), row[2] == "1", 0};
        const auto monthStart = ToSysDays(row[3]);
        const int length = std::stoi(row[4]);
        for (int i = 0; i < length; ++i) {
            const auto day = monthStart + chr::days{i};
            if (day < first || day > last) {
                continue;
            }
            ++checked;
            LunarDate expected = month;
            expected.day = i + 1;
            const auto lunar = ToLunar(ToDate(day));
            if (lunar != expected && ++mismatches <= 10) {
                ADD_FAILURE() << ToText(ToDate(day)) << ": expected " << expected.year << "/"
                              << expected.month << (expected.leapMonth ? " leap" : "") << "/"
                              << expected.day << ", got "
                              << (lunar ? std::to_string(lunar->year) + "/" +
                                              std::to_string(lunar->month) +
                                              (lunar->leapMonth ? " leap" : "") + "/" +
                                              std::to_string(lunar->day)
                                        : "nothing");
            }
        }
    }
    EXPECT_EQ(checked, (last - first).count() + 1) << "the table does not cover the range";
}

// FromLunar undoes ToLunar on every day of the range, under both month tables, and knows
// the lengths and leap months it refuses by.
TEST(LunarCalendar, EveryLunarDateLeadsBackToItsDay) {
    for (const MonthTable table : {MonthTable::NewMoon, MonthTable::Older}) {
        int mismatches = 0;
        for (auto day = ToSysDays("1900-01-31"); day <= ToSysDays("2100-12-31");
             day += chr::days{1}) {
            const GregorianDate date = ToDate(day);
            const LunarDate lunar = *ToLunar(date, table);
            const LunarDateLookup found =
                FromLunar(lunar.year, lunar.month, lunar.leapMonth, lunar.day, table);
            if (found.date != date && ++mismatches <= 10) {
                ADD_FAILURE() << ToText({date, {}}) << " under table " << static_cast<int>(table);
            }
        }
    }
    struct Row {
        const char* what;
        int year, month;
        bool leap;
        int day;
        LunarDateLookup::Fault fault;
        int monthLength, leapMonth;
    };
    const Row rows[] = {
        {"2024 has no leap month", 2024, 5, true, 1, LunarDateLookup::Fault::NoSuchMonth, 0, 0},
        {"2025 repeats the sixth", 2025, 5, true, 1, LunarDateLookup::Fault::NoSuchMonth, 0, 6},
        {"2025's 闰六月 has 29 days", 2025, 6, true, 30, LunarDateLookup::Fault::NoSuchDay, 29, 6},
        {"2024's 腊月 has 29 days", 2024, 12, false, 30, LunarDateLookup::Fault::NoSuchDay, 29, 0},
        {"month 13", 2024, 13, false, 1, LunarDateLookup::Fault::NoSuchMonth, 0, 0},
        {"day 0", 2024, 1, false, 0, LunarDateLookup::Fault::NoSuchDay, 29, 0},
        {"105 BCE is before the tables", -104, 12, false, 1, LunarDateLookup::Fault::OutOfRange, 0,
         0},
        // 2100's 腊月 begins on the range's last day; its second day is past it.
        {"past the range's end", 2100, 12, false, 2, LunarDateLookup::Fault::OutOfRange, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const LunarDateLookup found = FromLunar(row.year, row.month, row.leap, row.day);
        EXPECT_FALSE(found.date);
        EXPECT_EQ(found.fault, row.fault);
        if (row.fault != LunarDateLookup::Fault::OutOfRange) {
            EXPECT_EQ(found.monthLength, row.monthLength);
            EXPECT_EQ(found.leapMonth, row.leapMonth);
        }
    }
    EXPECT_EQ(FromLunar(2024, 12, false, 17).date, (GregorianDate{2025, 1, 16}));
    EXPECT_EQ(FromLunar(2100, 12, false, 1).date, kLastCalendarDate);
}

TEST(LunarCalendar, YearTurnsAtTheStartOfSpring) {
    const auto first = chr::sys_days{ToSysDays("1900-01-31")};
    const auto end = chr::sys_days{ToSysDays("2101-01-01")};
    int probed = 0;
    for (const auto& row : ReadTsv("start-of-spring.tsv")) {
        ASSERT_GE(row.size(), 2u);
        const int year = std::stoi(row[0]);
        int h = 0;
        int m = 0;
        int s = 0;
        ASSERT_EQ(std::sscanf(row[1].c_str() + 11, "%d:%d:%d", &h, &m, &s), 3) << row[1];
        const chr::sys_seconds moment =
            ToSysDays(row[1].substr(0, 10)) + chr::hours{h} + chr::minutes{m} + chr::seconds{s};
        if (moment < first || moment >= end) {
            continue;
        }
        ++probed;
        for (const auto& [offset, expectedYear] :
             {std::pair{-chr::minutes{3}, year - 1}, std::pair{chr::minutes{3}, year}}) {
            const chr::sys_seconds probe = moment + offset;
            const auto day = chr::floor<chr::days>(probe);
            const chr::hh_mm_ss clock{probe - day};
            const GregorianDate date = ToDate(day);
            const TimeOfDay time{static_cast<int>(clock.hours().count()),
                                 static_cast<int>(clock.minutes().count()),
                                 static_cast<int>(clock.seconds().count())};
            SCOPED_TRACE(ToText(date) + " " + std::to_string(time.hour) + ":" +
                         std::to_string(time.minute) + ":" + std::to_string(time.second));
            EXPECT_EQ(YearBranchOrdinal(date, time), ExpectedYearBranch(expectedYear));
            EXPECT_EQ(FourPillars(date, time).year, ExpectedYearPillar(expectedYear));
        }
    }
    EXPECT_EQ(probed, 2100 - 1900 + 1);
}

TEST(LunarCalendar, KnownPillars) {
    struct Row {
        const char* what;
        GregorianDate date;
        TimeOfDay time;
        FourPillarsResult pillars;
        const char* dayEmpty;
    };
    const std::array<Row, 9> rows{{
        {"a widely published chart: 己丑年 癸酉月 甲子日 壬申时",
         {1949, 10, 1},
         {15, 0, 0},
         {"己丑", "癸酉", "甲子", "壬申"},
         "戌亥"},
        {"the opening of the 2008 Olympic Games",
         {2008, 8, 8},
         {20, 8, 0},
         {"戊子", "庚申", "庚辰", "丙戌"},
         "申酉"},
        {"戊午 day, its 子 hour after midnight",
         {2000, 1, 1},
         {0, 30, 0},
         {"己卯", "丙子", "戊午", "壬子"},
         "子丑"},
        // The 子 hour from 23:00 opens the next (戊午) day: 壬子, not the 庚子 of a 丁巳 day.
        {"23:30 on a 丁巳 day",
         {1999, 12, 31},
         {23, 30, 0},
         {"己卯", "丙子", "丁巳", "壬子"},
         "子丑"},
        {"before the Start of Spring 2024 (16:27:07)",
         {2024, 2, 4},
         {16, 24, 0},
         {"癸卯", "乙丑", "戊戌", "庚申"},
         "辰巳"},
        {"after the Start of Spring 2024",
         {2024, 2, 4},
         {16, 30, 0},
         {"甲辰", "丙寅", "戊戌", "庚申"},
         "辰巳"},
        {"1 January is still the old year",
         {2026, 1, 1},
         {12, 0, 0},
         {"乙巳", "戊子", "乙亥", "壬午"},
         "申酉"},
        {"after 大雪 2026", {2026, 12, 11}, {15, 30, 0}, {"丙午", "庚子", "己未", "壬申"}, "子丑"},
        {"the first day of the range, before 立春 1900",
         {1900, 1, 31},
         {0, 0, 0},
         {"己亥", "丁丑", "甲辰", "甲子"},
         "寅卯"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const FourPillarsResult got = FourPillars(row.date, row.time);
        EXPECT_EQ(got.year, row.pillars.year);
        EXPECT_EQ(got.month, row.pillars.month);
        EXPECT_EQ(got.day, row.pillars.day);
        EXPECT_EQ(got.hour, row.pillars.hour);
        EXPECT_EQ(DayEmptyBranches(row.date), row.dayEmpty);
    }
    EXPECT_EQ(YearStemBranch(1984), "甲子");
    EXPECT_EQ(YearStemBranch(2026), "丙午");
    EXPECT_EQ(DayEmptyBranches({-103, 2, 21}), "");
}

TEST(LunarCalendar, HourBranchFollowsTheDoubleHour) {
    // 子 runs from 23:00 to 01:00, so hour 23 and hour 0 share it.
    const std::array<int, 24> expected{1, 2, 2, 3, 3, 4,  4,  5,  5,  6,  6,  7,
                                       7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 1};
    for (int hour = 0; hour < 24; ++hour) {
        SCOPED_TRACE(hour);
        EXPECT_EQ(HourBranchOrdinal(hour), expected[hour]);
        // The hour pillar's branch is the same character.
        const std::string pillar = FourPillars({2026, 12, 10}, {hour, 59, 59}).hour;
        ASSERT_EQ(pillar.size(), 6u);
        EXPECT_EQ(pillar.substr(3), FourPillars({2026, 12, 10}, {hour, 0, 0}).hour.substr(3));
    }
    EXPECT_EQ(HourBranchOrdinal(-1), std::nullopt);
    EXPECT_EQ(HourBranchOrdinal(24), std::nullopt);
}

TEST(LunarCalendar, LeapMonthsCarryTheNumberTheyRepeat) {
    struct Row {
        const char* what;
        GregorianDate date;
        LunarDate lunar;
    };
    const std::array<Row, 7> rows{{
        {"second month of 2023", {2023, 2, 20}, {2023, 2, false, 1}},
        {"its leap month", {2023, 3, 22}, {2023, 2, true, 1}},
        {"the third month after it", {2023, 4, 20}, {2023, 3, false, 1}},
        {"eleventh month of 2033", {2033, 11, 22}, {2033, 11, false, 1}},
        {"a leap eleventh month, rare", {2033, 12, 22}, {2033, 11, true, 1}},
        // The older tables start the sixth month of 1933 a day early; the new moon fell
        // minutes after midnight of 07-23.
        {"1933-07-22 stays in the leap fifth month", {1933, 7, 22}, {1933, 5, true, 30}},
        {"1933-07-23 begins the sixth", {1933, 7, 23}, {1933, 6, false, 1}},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ToLunar(row.date), row.lunar);
    }
}

TEST(LunarText, MonthsAndDaysAreNamedAsAlmanacsWriteThem) {
    const std::pair<int, const char*> days[] = {{1, "初一"},  {9, "初九"},  {10, "初十"},
                                                {11, "十一"}, {19, "十九"}, {20, "二十"},
                                                {21, "廿一"}, {29, "廿九"}, {30, "三十"}};
    for (const auto& [day, text] : days) {
        EXPECT_EQ(LunarDayText(day), text) << day;
    }
    EXPECT_EQ(LunarMonthText(1, false), "正月");
    EXPECT_EQ(LunarMonthText(11, false), "冬月");
    EXPECT_EQ(LunarMonthText(12, false), "腊月");
    EXPECT_EQ(LunarDateText({2023, 2, true, 1}), "闰二月初一");
    EXPECT_EQ(LunarDayText(0), "");
    EXPECT_EQ(LunarDayText(31), "");
    EXPECT_EQ(LunarMonthText(13, false), "");
}

TEST(MomentText, WritesAndReadsTheOneShapeOfDatesAndTimes) {
    EXPECT_EQ(MomentText({{1900, 1, 31}, {0, 0, 0}}), "1900-01-31 00:00:00");
    EXPECT_EQ(MomentText({{2026, 12, 10}, {9, 5, 7}}), "2026-12-10 09:05:07");
    EXPECT_EQ(ShortTimeText({15, 30, 0}), "15:30");
    EXPECT_EQ(ShortTimeText({15, 30, 7}), "15:30:07");

    struct Row {
        const char* text;
        std::optional<GregorianDate> date;
        std::optional<TimeOfDay> time;
    };
    const Row rows[] = {
        {"2026-12-10", GregorianDate{2026, 12, 10}, std::nullopt},
        {"2026-02-30", GregorianDate{2026, 2, 30}, std::nullopt},  // shape only: IsValidDate
        {"2026-1-05", std::nullopt, std::nullopt},
        {"2026-12-10 ", std::nullopt, std::nullopt},
        {"09:05", std::nullopt, TimeOfDay{9, 5, 0}},
        {"23:59:59", std::nullopt, TimeOfDay{23, 59, 59}},
        {"9:05", std::nullopt, std::nullopt},
        {"09:05:", std::nullopt, std::nullopt},
        {"０９:05", std::nullopt, std::nullopt},  // full-width digits are not read
        {"", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ReadDateText(row.text), row.date);
        EXPECT_EQ(ReadTimeText(row.text), row.time);
    }
}

TEST(LunarCalendar, RangeEndsAndInvalidMoments) {
    struct Row {
        const char* what;
        GregorianDate date;
        TimeOfDay time;
        std::optional<LunarDate> lunar;  // nothing: the moment gives no facts at all
        int yearBranch;
    };
    const std::array<Row, 12> rows{{
        // Before the Start of Spring of 1900: still a 亥 year.
        {"first day", {1900, 1, 31}, {0, 0, 0}, LunarDate{1900, 1, false, 1}, 12},
        {"day before the first", {-103, 2, 21}, {23, 59, 59}, std::nullopt, 0},
        {"last second", {2100, 12, 31}, {23, 59, 59}, LunarDate{2100, 12, false, 1}, 9},
        {"day after the last", {2101, 1, 1}, {0, 0, 0}, std::nullopt, 0},
        {"year 1899", {1899, 6, 1}, {12, 0, 0}, LunarDate{1899, 4, false, 23}, 12},
        {"29 February of a common year", {2023, 2, 29}, {12, 0, 0}, std::nullopt, 0},
        {"29 February of a leap year", {2024, 2, 29}, {12, 0, 0}, LunarDate{2024, 1, false, 20}, 5},
        {"month 13", {2023, 13, 1}, {12, 0, 0}, std::nullopt, 0},
        {"day 0", {2023, 1, 0}, {12, 0, 0}, std::nullopt, 0},
        {"hour 24", {2023, 6, 1}, {24, 0, 0}, LunarDate{2023, 4, false, 14}, 0},
        {"minute 60", {2023, 6, 1}, {12, 60, 0}, LunarDate{2023, 4, false, 14}, 0},
        {"negative second", {2023, 6, 1}, {12, 0, -1}, LunarDate{2023, 4, false, 14}, 0},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ToLunar(row.date), row.lunar);
        EXPECT_EQ(InCalendarRange(row.date), row.lunar.has_value());
        const bool validMoment = row.yearBranch != 0;
        EXPECT_EQ(YearBranchOrdinal(row.date, row.time),
                  validMoment ? std::optional<int>(row.yearBranch) : std::nullopt);
        const FourPillarsResult pillars = FourPillars(row.date, row.time);
        EXPECT_EQ(pillars.year.empty(), !validMoment);
        EXPECT_EQ(pillars.hour.empty(), !validMoment);
        if (!validMoment) {
            EXPECT_TRUE(pillars.day.empty());
        }
    }
    EXPECT_TRUE(IsValidDate({2000, 2, 29}));
    EXPECT_FALSE(IsValidDate({1900, 2, 29}));
    EXPECT_FALSE(IsValidDate({2023, 4, 31}));
}

TEST(PillarBranchNumber, ReadsTheTimeTexts) {
    struct Row {
        const char* what;
        GregorianDate date;
        const char* hour;
        const char* minute;
        const char* second;
        int yearNumber;
        int hourNumber;
    };
    // 2026-12-10 is in a 午 (7) year; the Start of Spring of 2026 was at 04:02:08.
    const std::array<Row, 18> rows{{
        {"morning", {2026, 12, 10}, "09", "05", "07", 7, 6},
        {"23 is 子", {2026, 12, 10}, "23", "00", "00", 7, 1},
        {"00 is 子", {2026, 12, 10}, "00", "00", "00", 7, 1},
        {"empty texts count as 0", {2026, 12, 10}, "", "", "", 7, 1},
        {"one digit", {2026, 12, 10}, "1", "0", "0", 7, 2},
        {"full-width digits", {2026, 12, 10}, "１２", "５９", "５９", 7, 7},
        {"hour 24", {2026, 12, 10}, "24", "00", "00", 0, 0},
        {"a digit and a letter", {2026, 12, 10}, "1a", "00", "00", 0, 0},
        {"a minus sign", {2026, 12, 10}, "-1", "00", "00", 0, 0},
        {"three digits", {2026, 12, 10}, "012", "00", "00", 0, 0},
        {"a leading space", {2026, 12, 10}, " 1", "00", "00", 0, 0},
        {"minute 60", {2026, 12, 10}, "12", "60", "00", 0, 0},
        {"full-width second 60", {2026, 12, 10}, "12", "00", "６０", 0, 0},
        {"before the Start of Spring", {2026, 2, 4}, "04", "00", "00", 6, 3},
        {"after the Start of Spring", {2026, 2, 4}, "04", "05", "00", 7, 3},
        {"29 February of a common year", {2023, 2, 29}, "12", "00", "00", 0, 0},
        {"before the range", {-103, 2, 21}, "12", "00", "00", 0, 0},
        {"after the range", {2101, 1, 1}, "00", "00", "00", 0, 0},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(PillarBranchNumber(PillarKind::Year, row.date, row.hour, row.minute, row.second),
                  row.yearNumber);
        EXPECT_EQ(PillarBranchNumber(PillarKind::Hour, row.date, row.hour, row.minute, row.second),
                  row.hourNumber);
    }
}

// Every term of the published table inside the range: the term in force and the next one a few
// minutes either side, and for the sectional terms the month branch they open.
TEST(SolarTerms, EveryTermTurnsAtItsPublishedMoment) {
    const auto first = chr::sys_seconds{ToSysDays("1900-01-31")};
    const auto end = chr::sys_seconds{ToSysDays("2101-01-01")};
    const auto rows = ReadTsv("solar-terms.tsv");
    ASSERT_EQ(rows.size(), 24u * 202);
    int probed = 0;
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
        const auto& row = rows[i];
        const chr::sys_seconds moment = ParseMoment(row[4]);
        if (moment < first || moment >= end) {
            continue;
        }
        ++probed;
        const int index = std::stoi(row[1]);
        const SolarTerm term{index, row[2], ToMoment(moment)};
        const SolarTerm before{std::stoi(rows[i - 1][1]), rows[i - 1][2],
                               ToMoment(ParseMoment(rows[i - 1][4]))};
        const CalendarMoment early = ToMoment(moment - chr::minutes{3});
        const CalendarMoment late = ToMoment(moment + chr::minutes{3});
        SCOPED_TRACE(row[0] + " " + row[2]);
        EXPECT_EQ(SolarTermAt(early), before);
        EXPECT_EQ(NextSolarTerm(early), term);
        EXPECT_EQ(SolarTermAt(late), term);
        EXPECT_EQ(SolarTermAt(term.moment), term);  // at or before: the exact second counts
        EXPECT_EQ(SolarTermName(index), row[2]);
        if (IsSectionalTerm(index)) {
            // 小寒 (1) opens 丑 (2), 立春 (3) 寅 (3) .. 大雪 (23) 子 (1).
            const int branch = (index - 1) / 2 % 12 + 2 - (index == 23 ? 12 : 0);
            EXPECT_EQ(MonthBranchOrdinal(late.date, late.time), branch);
            EXPECT_EQ(MonthBranchOrdinal(early.date, early.time), branch == 1 ? 12 : branch - 1);
            EXPECT_EQ(FourPillars(late.date, late.time).month.substr(3), BranchText(branch));
            EXPECT_EQ(SectionalTermAt(late), term);
        } else {
            EXPECT_EQ(SectionalTermAt(late), before);
        }
    }
    EXPECT_EQ(probed, 24 * 201 - 2);  // 1900's 小寒 and 大寒 come before the range
    // The last moment of the range still has a next term.
    EXPECT_EQ(NextSolarTerm({{2100, 12, 31}, {23, 59, 59}})->name, "小寒");
    EXPECT_EQ(SolarTermAt({{2101, 1, 1}, {0, 0, 0}}), std::nullopt);
    EXPECT_EQ(NextSolarTerm({{2026, 1, 1}, {24, 0, 0}}), std::nullopt);
    EXPECT_EQ(SolarTermName(0), "");
    EXPECT_EQ(SolarTermName(25), "");
}

// The month table follows the new moon; on 60 days the older published table is a day off.
TEST(LunarCalendar, DisputedDaysFollowTheNewMoonAndKnowTheOtherTable) {
    struct Row {
        const char* what;
        GregorianDate date;
        LunarDate newMoon;
        LunarDate older;
    };
    const std::array<Row, 8> rows{{
        {"1933: the day the older table starts the sixth month",
         {1933, 7, 22},
         {1933, 5, true, 30},
         {1933, 6, false, 1}},
        {"its second day", {1933, 7, 23}, {1933, 6, false, 1}, {1933, 6, false, 2}},
        {"the last day of the disputed month",
         {1933, 8, 20},
         {1933, 6, false, 29},
         {1933, 6, false, 30}},
        {"both tables agree again", {1933, 8, 21}, {1933, 7, false, 1}, {1933, 7, false, 1}},
        {"the day before agrees", {1933, 7, 21}, {1933, 5, true, 29}, {1933, 5, true, 29}},
        {"2097: the new moon's day", {2097, 8, 7}, {2097, 7, false, 1}, {2097, 6, false, 30}},
        {"a day later", {2097, 8, 8}, {2097, 7, false, 2}, {2097, 7, false, 1}},
        {"2097: both agree again", {2097, 9, 6}, {2097, 8, false, 1}, {2097, 8, false, 1}},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ToLunar(row.date), row.newMoon);
        EXPECT_EQ(ToLunar(row.date, MonthTable::Older), row.older);
        EXPECT_EQ(IsDisputedDay(row.date), !(row.newMoon == row.older));
    }
}

// Published values of the equation of time (apparent minus mean solar time) at its turning
// points, which move little from year to year, and the worked example of Meeus' Astronomical
// Algorithms (1992-10-13 0h: +13 min 42.7 s).
TEST(SolarTime, EquationOfTimeMatchesPublishedValues) {
    struct Row {
        const char* when;  // UTC
        double seconds;
    };
    const std::array<Row, 6> rows{{
        {"1992-10-13 00:00:00", 13 * 60 + 42.7},
        {"2026-02-11 12:00:00", -(14 * 60 + 14)},
        {"2026-05-14 12:00:00", 3 * 60 + 39},
        {"2026-07-26 12:00:00", -(6 * 60 + 32)},
        {"2026-11-03 12:00:00", 16 * 60 + 25},
        {"1900-11-03 12:00:00", 16 * 60 + 20},
    }};
    for (const Row& row : rows) {
        const auto utc = ParseMoment(row.when).time_since_epoch().count();
        EXPECT_NEAR(EquationOfTimeSeconds(utc), row.seconds, 30.0) << row.when;
    }
}

TEST(SolarTime, LongitudeAndZoneGiveTheLocalApparentTime) {
    struct Row {
        const char* what;
        const char* wallClock;
        double longitude;
        int offsetMinutes;
        const char* solar;  // worked by hand: 4 min a degree, plus the equation of time
    };
    const std::array<Row, 5> rows{{
        // 12:00 - (120 - 116.4) x 4 min + 16 min 25 s
        {"Beijing, early November", "2026-11-03 12:00:00", 116.4, 480, "2026-11-03 12:02:01"},
        // 12:00 - 32.4 x 4 min + 16 min 25 s
        {"Urumqi, early November", "2026-11-03 12:00:00", 87.6, 480, "2026-11-03 10:06:49"},
        // 01:00 - 2 h 9 min 36 s - 14 min 14 s: the evening before
        {"Urumqi after midnight in February", "2026-02-11 01:00:00", 87.6, 480,
         "2026-02-10 22:36:10"},
        {"a zone's own meridian, east of Greenwich", "2026-11-03 12:00:00", 135.0, 540,
         "2026-11-03 12:16:25"},
        {"west of Greenwich, daylight saving", "2026-07-26 12:00:00", -74.0, -240,
         "2026-07-26 10:57:28"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::optional<CalendarMoment> solar = TrueSolarTime(
            ToMoment(ParseMoment(row.wallClock)), row.longitude, row.offsetMinutes * 60);
        ASSERT_TRUE(solar.has_value());
        const auto error = ToSys(*solar) - ParseMoment(row.solar);
        EXPECT_LE(std::abs(error.count()), 30) << ToText(*solar);
    }
    EXPECT_EQ(TrueSolarTime({{2026, 2, 30}, {12, 0, 0}}, 116.4, 28800), std::nullopt);
    EXPECT_EQ(TrueSolarTime({{2026, 2, 1}, {12, 0, 0}}, 180.5, 28800), std::nullopt);
    EXPECT_EQ(TrueSolarTime({{2026, 2, 1}, {12, 0, 0}}, std::nan(""), 28800), std::nullopt);
}

// The zone's offset comes from the C library's rules, daylight saving included.
TEST(SolarTime, SystemOffsetFollowsTheZoneOnThatDate) {
    const char* saved = std::getenv("TZ");
    const std::string restore = saved ? saved : "";
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    EXPECT_EQ(SystemUtcOffsetSeconds({{2026, 1, 15}, {12, 0, 0}}), -5 * 3600);
    EXPECT_EQ(SystemUtcOffsetSeconds({{2026, 7, 15}, {12, 0, 0}}), -4 * 3600);
    // Without an offset of their own, the facts take the zone's: 12:00 EDT at 74 W is about
    // 10:57 solar time (11:04 mean, minus 6 min 32 s).
    const auto facts = ComputeMomentFacts({{2026, 7, 26}, {12, 0, 0}}, {.longitude = -74.0});
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->utcOffsetSeconds, -4 * 3600);
    EXPECT_EQ(facts->used.time.hour, 10);
    if (saved) {
        setenv("TZ", restore.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    EXPECT_EQ(SystemUtcOffsetSeconds({{2026, 2, 29}, {12, 0, 0}}), std::nullopt);
}

TEST(MomentFacts, ReadEveryFactAtTheMomentTheConventionsGive) {
    struct Row {
        const char* what;
        CalendarMoment entered;
        CalendarConventions conventions;
        const char* used;
        GregorianDate day;
        LunarDate lunar;
        FourPillarsResult pillars;
        const char* dayEmpty;
        const char* term;
        const char* nextTerm;
    };
    const std::array<Row, 6> rows{{
        {"the known answer after 大雪",
         {{2026, 12, 11}, {15, 30, 0}},
         {},
         "2026-12-11 15:30:00",
         {2026, 12, 11},
         {2026, 11, false, 3},
         {"丙午", "庚子", "己未", "壬申"},
         "子丑",
         "大雪",
         "冬至"},
        {"23:30 keeps its day by default",
         {{1999, 12, 31}, {23, 30, 0}},
         {},
         "1999-12-31 23:30:00",
         {1999, 12, 31},
         {1999, 11, false, 24},
         {"己卯", "丙子", "丁巳", "壬子"},
         "子丑",
         "冬至",
         "小寒"},
        {"or counts as the next day",
         {{1999, 12, 31}, {23, 30, 0}},
         {.lateZi = LateZi::NextDay},
         "1999-12-31 23:30:00",
         {2000, 1, 1},
         {1999, 11, false, 25},
         {"己卯", "丙子", "戊午", "壬子"},
         "子丑",
         "冬至",
         "小寒"},
        {"the next-day rule leaves 22:59 alone",
         {{1999, 12, 31}, {22, 59, 59}},
         {.lateZi = LateZi::NextDay},
         "1999-12-31 22:59:59",
         {1999, 12, 31},
         {1999, 11, false, 24},
         {"己卯", "丙子", "丁巳", "辛亥"},
         "子丑",
         "冬至",
         "小寒"},
        {"solar time at Urumqi moves the moment to the evening before",
         {{2026, 2, 11}, {1, 0, 0}},
         {.longitude = 87.6, .utcOffsetMinutes = 480},
         "2026-02-10 22:36:10",
         {2026, 2, 10},
         {2025, 12, false, 23},
         {"丙午", "庚寅", "乙卯", "丁亥"},
         "子丑",
         "立春",
         "雨水"},
        {"the last moment of the range, next day by the rule",
         {{2100, 12, 31}, {23, 59, 59}},
         {.lateZi = LateZi::NextDay},
         "2100-12-31 23:59:59",
         {2101, 1, 1},
         {2100, 12, false, 2},
         {"庚申", "戊子", "戊申", "壬子"},
         "寅卯",
         "冬至",
         "小寒"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::optional<MomentFacts> facts = ComputeMomentFacts(row.entered, row.conventions);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->entered, row.entered);
        EXPECT_LE(std::abs((ToSys(facts->used) - ParseMoment(row.used)).count()), 30)
            << ToText(facts->used);
        EXPECT_EQ(facts->solarTime.has_value(), row.conventions.longitude.has_value());
        EXPECT_EQ(facts->day, row.day);
        EXPECT_EQ(facts->lunar, row.lunar);
        EXPECT_EQ(facts->pillars.year, row.pillars.year);
        EXPECT_EQ(facts->pillars.month, row.pillars.month);
        EXPECT_EQ(facts->pillars.day, row.pillars.day);
        EXPECT_EQ(facts->pillars.hour, row.pillars.hour);
        EXPECT_EQ(facts->dayEmpty, row.dayEmpty);
        EXPECT_EQ(facts->solarTerm.name, row.term);
        EXPECT_EQ(facts->nextSolarTerm.name, row.nextTerm);
        EXPECT_EQ(BranchText(facts->yearNumber), row.pillars.year.substr(3));
        EXPECT_EQ(BranchText(facts->monthNumber), row.pillars.month.substr(3));
        EXPECT_EQ(BranchText(facts->hourNumber), row.pillars.hour.substr(3));
        EXPECT_EQ(facts->conventions, row.conventions);
    }
}

TEST(MomentFacts, RefuseWhatTheyCannotRead) {
    struct Row {
        const char* what;
        CalendarMoment entered;
        CalendarConventions conventions;
    };
    const std::array<Row, 5> rows{{
        {"before the range", {{-103, 2, 21}, {12, 0, 0}}, {}},
        {"after the range", {{2101, 1, 1}, {0, 0, 0}}, {}},
        {"an invalid time", {{2026, 1, 1}, {12, 60, 0}}, {}},
        {"a longitude past 180", {{2026, 1, 1}, {12, 0, 0}}, {.longitude = 181.0}},
        {"an offset past 18 hours",
         {{2026, 1, 1}, {12, 0, 0}},
         {.longitude = 116.4, .utcOffsetMinutes = 1081}},
    }};
    for (const Row& row : rows) {
        EXPECT_EQ(ComputeMomentFacts(row.entered, row.conventions), std::nullopt) << row.what;
    }
    // Solar time at Urumqi is more than two hours behind: on the range's first day it falls on
    // the last day of the year before, which the tables still hold.
    const auto early = ComputeMomentFacts({kFirstCalendarDate, {1, 0, 0}},
                                          {.longitude = 87.6, .utcOffsetMinutes = 480});
    ASSERT_TRUE(early.has_value());
    EXPECT_EQ(early->lunar, (LunarDate{-104, 12, false, 29}));
    // Both ends alike: the farthest longitude and offset carry the solar time more than a day
    // past either, and it is read there.
    const auto first = ComputeMomentFacts({kFirstCalendarDate, {0, 0, 0}},
                                          {.longitude = -180.0, .utcOffsetMinutes = 1080});
    const auto last = ComputeMomentFacts({kLastCalendarDate, {23, 59, 0}},
                                         {.longitude = 180.0, .utcOffsetMinutes = -1080});
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->used.date, (GregorianDate{-103, 2, 20}));
    EXPECT_EQ(last->used.date, (GregorianDate{2101, 1, 2}));
    EXPECT_EQ(last->lunar, (LunarDate{2100, 12, false, 3}));
    // The other table's date shows on a disputed day; an offset is ignored without a longitude.
    const auto disputed =
        ComputeMomentFacts({{1933, 7, 22}, {12, 0, 0}}, {.utcOffsetMinutes = 1200});
    ASSERT_TRUE(disputed.has_value());
    EXPECT_EQ(disputed->otherTableLunar, (LunarDate{1933, 6, false, 1}));
    EXPECT_EQ(disputed->used, disputed->entered);
    EXPECT_EQ(ComputeMomentFacts({{1933, 7, 21}, {12, 0, 0}})->otherTableLunar, std::nullopt);
}

}  // namespace
}  // namespace meihua
