// The calendars in force before 1900: the Julian dates, the months and terms as issued, and
// the conventions that read them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/conventions.h"
#include "calendar/day_number.h"
#include "calendar/lunar_calendar.h"
#include "calendar/moment_facts.h"
#include "calendar/moment_text.h"
#include "calendar/solar_terms.h"
#include "casting/lunar_cast.h"
#include "tsv_data.h"

namespace meihua {
namespace {

// The Julian day number of 1970-01-01; the tables give each day's Julian day number, an
// oracle for the day count that shares no code with the calendar's.
constexpr std::int64_t kEpochJd = 2440588;

GregorianDate Date(const std::string& text) {
    const std::optional<GregorianDate> date = ReadDateText(text);
    EXPECT_TRUE(date) << text;
    return date.value_or(GregorianDate{});
}

// Every month of the historical table starts where the table says, with its number, leap flag
// and length, read both ways; each first day is the table's Julian day number.
TEST(HistoricalCalendar, EveryMonthAsTheTablesGiveIt) {
    int mismatches = 0;
    for (const auto& row : ReadTsv("lunar-months-historical.tsv")) {
        ASSERT_EQ(row.size(), 6u);
        const int year = std::stoi(row[0]);
        if (year < kFirstCalendarDate.year || year > 1899) {
            continue;
        }
        const LunarDate first{year, std::stoi(row[1]), row[2] == "1", 1};
        const GregorianDate date = Date(row[3]);
        const int days = std::stoi(row[4]);
        // A month the calendar then named otherwise is refused by its number here.
        const LunarDateLookup found = FromLunar(first.year, first.month, first.leapMonth, 1);
        const bool renamed = IssuedMonthOf(first.year, first.month, first.leapMonth).has_value();
        const bool ok = DayNumber(date) + kEpochJd == std::stoll(row[5]) &&
                        DateOfDayNumber(DayNumber(date)) == date && ToLunar(date) == first &&
                        (renamed ? found.fault == LunarDateLookup::Fault::Renumbered && !found.date
                                 : found.date == date) &&
                        found.monthLength == days &&
                        ToLunar(DateOfDayNumber(DayNumber(date) + days - 1)) ==
                            LunarDate{first.year, first.month, first.leapMonth, days};
        if (!ok && ++mismatches <= 10) {
            ADD_FAILURE() << row[0] << "/" << row[1] << (first.leapMonth ? " leap" : "") << " "
                          << row[3];
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Every term as issued: from the midnight of its day under the calendar then in force (before
// 1645 by the day only); under the modern convention at the true term, to the minute.
TEST(HistoricalCalendar, EveryTermOnTheDayTheCalendarGaveIt) {
    int mismatches = 0;
    for (const auto& row : ReadTsv("solar-terms-historical.tsv")) {
        ASSERT_EQ(row.size(), 6u);
        const int year = std::stoi(row[0]);
        const GregorianDate day = Date(row[3]);
        if (day < kFirstCalendarDate) {
            continue;
        }
        const int index = std::stoi(row[1]);
        const std::optional<SolarTerm> issued = SolarTermAt({day, {23, 59, 59}});
        const std::optional<SolarTerm> before =
            SolarTermAt({DateOfDayNumber(DayNumber(day) - 1), {23, 59, 59}});
        bool ok = issued && issued->index == index && issued->name == row[2] &&
                  issued->moment.date == day && before && before->index != index;
        // The true term, rounded to the minute.
        const GregorianDate trueDay = Date(row[5].substr(0, row[5].find(' ')));
        const std::string clock = row[5].substr(row[5].find(' ') + 1);
        const std::int64_t trueSeconds = std::int64_t{DayNumber(trueDay)} * 86400 +
                                         std::stoi(clock.substr(0, 2)) * 3600 +
                                         std::stoi(clock.substr(3, 2)) * 60 +
                                         std::stoi(clock.substr(6, 2));
        const std::int64_t shifted = trueSeconds + 30;  // to the nearest minute, rounding down
        const std::int64_t minute = (shifted - ((shifted % 60) + 60) % 60);
        const CalendarMoment trueMoment = MomentFromSeconds(minute);
        const std::optional<SolarTerm> modern = SolarTermAt(trueMoment, TermConvention::Modern);
        const std::optional<SolarTerm> modernBefore =
            SolarTermAt(MomentFromSeconds(minute - 1), TermConvention::Modern);
        // From 1645 the calendar's terms are the true ones: the moment is known where the
        // true term falls on the calendar's day.
        const bool known = year >= 1645 && trueMoment.date == day;
        ok = ok && issued->timeKnown == known &&
             issued->moment == (known ? trueMoment : CalendarMoment{day, {}});
        if (trueMoment.date >= kFirstCalendarDate) {
            ok = ok && modern && modern->index == index && modern->moment == trueMoment &&
                 modern->timeKnown && modernBefore && modernBefore->index != index;
        }
        if (!ok && ++mismatches <= 10) {
            ADD_FAILURE() << row[0] << " " << row[2] << " " << row[3] << ": issued "
                          << (issued ? std::string(issued->name) + " " +
                                           MomentText(issued->moment) +
                                           (issued->timeKnown ? " known" : "")
                                     : "nothing")
                          << ", true " << MomentText(trueMoment) << " read as "
                          << (modern ? std::string(modern->name) + " " + MomentText(modern->moment)
                                     : "nothing");
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Month starts from an independent transcription of the historical tables (Y. T. Liu's tables
// of the Han calendars, after 張培瑜), written as day of the Julian year: the leap month
// before the reform of 8 CE, the 后九月 of the Han years, and a month where the two disagree.
TEST(HistoricalCalendar, AgreesWithAnIndependentTranscription) {
    struct Row {
        GregorianDate date;
        LunarDate lunar;
    };
    const Row rows[] = {
        {{-103, 2, 22}, {-103, 1, false, 1}},   // 太初元年正月 (day 53)
        {{-103, 6, 20}, {-103, 5, false, 1}},   // 五月 (day 171)
        {{-101, 7, 27}, {-101, 6, true, 1}},    // 太初三年闰六月 (day 208)
        {{-93, 10, 26}, {-93, 9, true, 1}},     // 太始四年闰九月 (day 299)
        {{1, 2, 12}, {1, 1, false, 1}},         // 元始元年正月 (day 43)
        {{8, 1, 27}, {8, 1, false, 1}},         // 初始元年正月 (day 27)
        {{8, 2, 25}, {8, 1, true, 1}},          // 闰正月 (day 56)
        {{8, 3, 26}, {8, 2, false, 1}},         // 二月 (day 86)
        {{160, 2, 25}, {160, 1, true, 1}},      // 延熹三年闰正月 (day 56)
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(DateText(row.date));
        EXPECT_EQ(ToLunar(row.date), row.lunar);
        EXPECT_EQ(CalendarSystemOf(row.date), CalendarSystem::Julian);
    }
    // The second month of 104 BCE: the new-moon table opens it on 23 March, the other on the
    // 24th; the days up to the fifth month are disputed, and each table reads its own.
    EXPECT_EQ(ToLunar({-103, 3, 23}), (LunarDate{-103, 2, false, 1}));
    EXPECT_EQ(ToLunar({-103, 3, 23}, MonthTable::Older), (LunarDate{-103, 1, false, 30}));
    EXPECT_EQ(ToLunar({-103, 4, 22}, MonthTable::Older), (LunarDate{-103, 2, false, 30}));
    EXPECT_EQ(ToLunar({-103, 5, 22}, MonthTable::Older), (LunarDate{-103, 4, false, 1}));
    EXPECT_EQ(ToLunar({-103, 6, 19}, MonthTable::Older), (LunarDate{-103, 4, false, 29}));
    EXPECT_TRUE(IsDisputedDay({-103, 3, 23}));
    EXPECT_TRUE(IsDisputedDay({-103, 5, 21}));
    EXPECT_FALSE(IsDisputedDay({-103, 6, 20}));
    EXPECT_FALSE(IsDisputedDay({-103, 3, 22}));
}

// Dates whose conversion is published apart from the tables the calendar is generated from.
// Each row names its source; the 进朔 of the first was found here by computing the new moon
// (Meeus's algorithm with ΔT), not taken from the source.
TEST(HistoricalCalendar, AgreesWithPublishedConversions) {
    struct Row {
        const char* what;
        GregorianDate date;  // Julian
        LunarDate lunar;
    };
    const Row rows[] = {
        // 苏轼 born 景祐三年十二月十九日 = 8 January 1037: "依公历推算，则是1037年1月8日"
        // (http://www.360doc.com/content/20/0915/02/47758239_935677429.shtml; also
        // http://npbww.com/chuntiandeshiju/2n4sbivli0.html, "1037年1月8日—1101年8月24日").
        // The month is a 进朔 month: the new moon fell on 20 December 1036 near 19:55 (UTC+8),
        // and the calendar opened the month on the 21st, so the 19th is 8 January, not the 7th.
        {"苏轼", {1037, 1, 8}, {1036, 12, false, 19}},
        // 汉武帝 died 后元二年二月十四日 (http://his.newdu.com/a/201711/09/528813.html; 《汉书·
        // 武帝纪》 gives the day as 丁卯), 29 March 87 BCE, Julian (English Wikipedia, "Emperor
        // Wu of Han", as mirrored at http://academickids.com/encyclopedia/index.php/Emperor_Wu_of_Han:
        // "Dates given here are in the proleptic Julian calendar").
        {"汉武帝", {-86, 3, 29}, {-86, 2, false, 14}},
        // 靖康元年正月初六日立春 (https://m.guoxuedashi.com/a/6743s/64945l.html): the day of
        // the calendar's 立春, below.
        {"靖康元年立春", {1126, 1, 30}, {1126, 1, false, 6}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ToLunar(row.date), row.lunar);
        EXPECT_EQ(FromLunar(row.lunar.year, row.lunar.month, row.lunar.leapMonth, row.lunar.day).date,
                  row.date);
    }
    // The 进朔 month of 苏轼's birth opens on 21 December, the day after the new moon.
    EXPECT_EQ(FromLunar(1036, 12, false, 1).date, (GregorianDate{1036, 12, 21}));
    EXPECT_EQ(FourPillars({-86, 3, 29}, {12, 0, 0}).day, "丁卯");

    // 1126: the calendar's 立春 on 正月初六, 30 January; the true term on the 28th. On the 29th
    // the two readings give other year and month pillars, which a cast warns of.
    const std::optional<SolarTerm> issued = SolarTermAt({{1126, 1, 30}, {12, 0, 0}});
    ASSERT_TRUE(issued);
    EXPECT_EQ(issued->name, "立春");
    EXPECT_EQ(issued->moment.date, (GregorianDate{1126, 1, 30}));
    const std::optional<SolarTerm> modern =
        SolarTermAt({{1126, 1, 30}, {12, 0, 0}}, TermConvention::Modern);
    ASSERT_TRUE(modern);
    EXPECT_EQ(modern->name, "立春");
    EXPECT_EQ(modern->moment.date, (GregorianDate{1126, 1, 28}));
    const std::optional<MomentFacts> between = ComputeMomentFacts({{1126, 1, 29}, {12, 0, 0}});
    ASSERT_TRUE(between && between->otherTerms);
    EXPECT_EQ(between->pillars.year, "乙巳");
    EXPECT_EQ(between->otherTerms->yearPillar, "丙午");

    // A leap month before 1645: the chronicles of the fall of 汴京 date its last days in the
    // 闰十一月 of 靖康元年, 1126 (the 2nd: https://ancientwarhistory.com/the-fall-of-bianjing-a-pivotal-moment-in-the-jin-song-wars-2,
    // "the second day of the intercalary eleventh month"; the 25th: the city taken).
    ASSERT_TRUE(FromLunar(1126, 11, true, 25).date);
    EXPECT_EQ(FromLunar(1126, 11, true, 25).leapMonth, 11);
    EXPECT_EQ(ToLunar(*FromLunar(1126, 11, true, 25).date), (LunarDate{1126, 11, true, 25}));

    // The Gregorian reform (the bull Inter gravissimas, 1582): Thursday 4 October 1582 was
    // followed by Friday 15 October, one lunar day apart.
    EXPECT_EQ(DayNumber({1582, 10, 4}) + 1, DayNumber({1582, 10, 15}));
    EXPECT_EQ(ToLunar({1582, 10, 4})->day + 1, ToLunar({1582, 10, 15})->day);
}

TEST(HistoricalCalendar, JulianDatesBceYearsAndTheRange) {
    // 1582-10-04 (Julian) is followed by 1582-10-15 (Gregorian); the days between never were.
    EXPECT_EQ(DayNumber({1582, 10, 4}) + 1, DayNumber({1582, 10, 15}));
    EXPECT_FALSE(IsValidDate({1582, 10, 10}));
    EXPECT_TRUE(IsValidDate({1500, 2, 29}));   // a Julian leap year
    EXPECT_FALSE(IsValidDate({1700, 2, 29}));  // not a Gregorian one
    EXPECT_TRUE(IsValidDate({-104, 2, 29}));   // 105 BCE
    EXPECT_EQ(CalendarSystemOf({1582, 10, 4}), CalendarSystem::Julian);
    EXPECT_EQ(CalendarSystemOf({1582, 10, 15}), CalendarSystem::Gregorian);
    const LunarDate before = *ToLunar({1582, 10, 4});
    const LunarDate after = *ToLunar({1582, 10, 15});
    EXPECT_EQ(before.month, after.month);
    EXPECT_EQ(before.day + 1, after.day);
    // The day pillar runs on across the reform: 1582-10-04 was a 癸酉 day, 1582-10-15 甲戌.
    EXPECT_EQ(FourPillars({1582, 10, 4}, {12, 0, 0}).day, "癸酉");
    EXPECT_EQ(FourPillars({1582, 10, 15}, {12, 0, 0}).day, "甲戌");

    // 104 BCE is the astronomical year -103, read both ways and written astronomically.
    EXPECT_EQ(ReadDateText("-0103-02-22"), (GregorianDate{-103, 2, 22}));
    EXPECT_EQ(ReadDateText("-103-02-22"), (GregorianDate{-103, 2, 22}));
    EXPECT_EQ(ReadDateText("104-02-22 BCE"), (GregorianDate{-103, 2, 22}));
    EXPECT_EQ(ReadDateText("1-01-01 BCE"), (GregorianDate{0, 1, 1}));
    EXPECT_EQ(ReadDateText("0-01-01 BCE"), std::nullopt);
    EXPECT_EQ(ReadDateText("-12345-01-01"), std::nullopt);
    EXPECT_EQ(DateText({-103, 2, 22}), "-0103-02-22");
    EXPECT_EQ(kFirstCalendarDate, (GregorianDate{-103, 2, 22}));
    EXPECT_EQ(ToLunar(kFirstCalendarDate), (LunarDate{-103, 1, false, 1}));
    EXPECT_EQ(ToLunar({-103, 2, 21}), std::nullopt);
    EXPECT_EQ(FromLunar(-104, 12, false, 1).fault, LunarDateLookup::Fault::OutOfRange);
    EXPECT_FALSE(ComputeMomentFacts({{-103, 2, 21}, {12, 0, 0}}).has_value());
    ASSERT_TRUE(ComputeMomentFacts({kFirstCalendarDate, {0, 0, 0}}).has_value());
    EXPECT_EQ(ComputeMomentFacts({kFirstCalendarDate, {0, 0, 0}})->calendar,
              CalendarSystem::Julian);

    // The years the dynasties cut short lack a month number.
    EXPECT_EQ(FromLunar(237, 3, false, 1).fault, LunarDateLookup::Fault::NoSuchMonth);
    EXPECT_EQ(FromLunar(237, 4, false, 1).date, (GregorianDate{237, 4, 12}));
    EXPECT_EQ(FromLunar(8, 12, false, 1).fault, LunarDateLookup::Fault::NoSuchMonth);
    EXPECT_EQ(FromLunar(236, 12, false, 1).monthLength, 28);
}

// 武周 (689-700), 唐 (761-762) and the end of 魏's 239 named months otherwise than their number
// here: the facts carry the name then, and a lunar date by that number is refused, never
// taken as either month it might mean.
TEST(HistoricalCalendar, MonthsNumberedOtherwiseAreNamedAndTheirNumbersRefused) {
    struct Row {
        int year, month;
        bool leap;
        std::optional<IssuedMonth> issued;
    };
    using enum MonthNumbering;
    const Row rows[] = {
        {689, 10, false, std::nullopt},             // before the change
        {689, 11, false, IssuedMonth{WuZhou, "正月"}},  // opens 690 then
        {689, 12, false, IssuedMonth{WuZhou, "腊月"}},
        {690, 1, false, IssuedMonth{WuZhou, "一月"}},
        {690, 2, false, std::nullopt},              // 二月 .. 十月 kept their numbers
        {697, 12, true, IssuedMonth{WuZhou, "闰腊月"}},
        {700, 1, false, IssuedMonth{WuZhou, "一月"}},
        {700, 11, false, std::nullopt},             // 十一月 again after the return
        {761, 10, false, std::nullopt},
        {761, 11, false, IssuedMonth{Tang, "建子月"}},
        {762, 1, false, IssuedMonth{Tang, "建寅月"}},
        {762, 4, false, IssuedMonth{Tang, "建巳月"}},
        {762, 5, false, std::nullopt},
        {239, 11, false, std::nullopt},
        {239, 11, true, IssuedMonth{Wei, "十二月"}},
        {239, 12, false, IssuedMonth{Wei, "后十二月"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.year) + "/" + std::to_string(row.month) +
                     (row.leap ? " leap" : ""));
        EXPECT_EQ(IssuedMonthOf(row.year, row.month, row.leap), row.issued);
        const LunarDateLookup found = FromLunar(row.year, row.month, row.leap, 1);
        EXPECT_EQ(found.fault, row.issued ? LunarDateLookup::Fault::Renumbered
                                          : LunarDateLookup::Fault::None);
        EXPECT_EQ(found.date.has_value(), !row.issued);
    }
    // The day keeps its lunar date here, and the facts name the month as it was then.
    const std::optional<MomentFacts> zheng = ComputeMomentFacts({{689, 12, 18}, {12, 0, 0}});
    ASSERT_TRUE(zheng);
    EXPECT_EQ(zheng->lunar, (LunarDate{689, 11, false, 1}));
    EXPECT_EQ(zheng->issuedMonth, (IssuedMonth{MonthNumbering::WuZhou, "正月"}));
    EXPECT_FALSE(ComputeMomentFacts({{690, 3, 16}, {12, 0, 0}})->issuedMonth);
    // A lunar date by its year branch offers no year where the month's number was ambiguous:
    // 691 and 703 are 卯 years; only 703's 正月 is a month of the ordinary numbering.
    LunarCastInput byBranch;
    byBranch.yearBranch = 4;
    byBranch.month = 1;
    byBranch.day = 1;
    byBranch.hourBranch = 1;
    const std::vector<LunarCandidate> candidates = LunarCandidateYears(byBranch, 690, 705);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].year, 703);
}

// The Song calendars put 立春 on the day of the mean term, a day or two after the true one:
// the year and month pillars turn at different days under the two conventions, and the facts
// carry the other reading where they differ.
TEST(HistoricalCalendar, TermConventionsTurnTheYearOnDifferentDays) {
    // 1016 (Julian): the calendar's 立春 on 31 January, the true term on the 30th at 00:46.
    const std::optional<SolarTerm> issued = SolarTermAt({{1016, 2, 2}, {0, 0, 0}});
    ASSERT_TRUE(issued);
    EXPECT_EQ(issued->name, "立春");
    EXPECT_FALSE(issued->timeKnown);
    const std::optional<SolarTerm> modern =
        SolarTermAt({{1016, 2, 2}, {0, 0, 0}}, TermConvention::Modern);
    ASSERT_TRUE(modern);
    EXPECT_EQ(modern->name, "立春");
    EXPECT_LT(modern->moment.date, issued->moment.date);

    const CalendarMoment between{modern->moment.date, {23, 0, 0}};
    const std::optional<MomentFacts> asIssued = ComputeMomentFacts(between);
    CalendarConventions trueTerms;
    trueTerms.terms = TermConvention::Modern;
    const std::optional<MomentFacts> asNow = ComputeMomentFacts(between, trueTerms);
    ASSERT_TRUE(asIssued && asNow);
    EXPECT_EQ(asIssued->pillars.year, "乙卯");  // 1015, until the calendar's 立春
    EXPECT_EQ(asNow->pillars.year, "丙辰");     // 1016 from the true one
    EXPECT_EQ(asIssued->pillars.month, "己丑");
    EXPECT_EQ(asNow->pillars.month, "庚寅");
    ASSERT_TRUE(asIssued->otherTerms);
    EXPECT_EQ(asIssued->otherTerms->yearPillar, asNow->pillars.year);
    EXPECT_EQ(asIssued->otherTerms->monthPillar, asNow->pillars.month);
    EXPECT_EQ(asIssued->pillars.day, asNow->pillars.day);
    // Away from the terms the conventions agree, and from 1900 on they are one table.
    EXPECT_FALSE(ComputeMomentFacts({{1016, 3, 20}, {12, 0, 0}})->otherTerms);
    EXPECT_FALSE(ComputeMomentFacts({{1990, 2, 4}, {12, 0, 0}})->otherTerms);
}

}  // namespace
}  // namespace meihua
