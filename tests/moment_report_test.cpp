#include "words/moment_report.h"

#include <gtest/gtest.h>

#include "calendar/moment_facts.h"

namespace meihua {
namespace {

// The moment's lines of the report under the conventions a user may pick.
TEST(MomentReport, NamesTheMomentTheSolarTimeAndTheMonthsTerm) {
    struct Row {
        const char* what;
        CalendarMoment moment;
        CalendarConventions conventions;
        MonthBasis basis;
        ReportMoment expected;
    };
    const Row rows[] = {
        {"观梅 at the wall clock",
         {{2025, 1, 16}, {15, 30, 0}},
         {},
         MonthBasis::SolarTerm,
         {.gregorian = "2025-01-16 15:30",
          .solarTime = "",
          .lunar = "甲辰年 腊月 十七 申时",
          .pillars = "甲辰 丁丑 乙酉 甲申",
          .voidBranches = "午未",
          .monthTerm = "小寒 (01-05 10:32) 后第 11 天"}},
        // 87.6° E is 130 minutes behind the zone's meridian: the solar time is the evening
        // before, and the lunar date, the pillars and the hour follow it.
        {"Urumqi just after midnight, by the lunar month",
         {{2025, 1, 16}, {0, 10, 5}},
         {.lateZi = LateZi::SameDay,
          .longitude = 87.6,
          .utcOffsetMinutes = 480,
          .monthTable = MonthTable::NewMoon},
         MonthBasis::Lunar,
         {.gregorian = "2025-01-16 00:10:05",
          .solarTime = "真太阳时 2025-01-15 21:50:56, 东经 87.6°",
          .lunar = "甲辰年 腊月 十六 亥时",
          .pillars = "甲辰 丁丑 甲申 乙亥",
          .voidBranches = "午未",
          .monthTerm = "农历腊月"}},
        // 大雪 2026 falls at 10:52:32 China Standard Time.
        {"on the day of the term, after it",
         {{2026, 12, 7}, {12, 0, 0}},
         {},
         MonthBasis::SolarTerm,
         {.gregorian = "2026-12-07 12:00",
          .solarTime = "",
          .lunar = "丙午年 十月 廿九 午时",
          .pillars = "丙午 庚子 乙卯 壬午",
          .voidBranches = "子丑",
          .monthTerm = "大雪 (12-07 10:52) 当天"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::optional<MomentFacts> facts = ComputeMomentFacts(row.moment, row.conventions);
        ASSERT_TRUE(facts);
        const ReportMoment m = MomentReport(*facts, row.basis, Language::Simplified);
        EXPECT_EQ(m.gregorian, row.expected.gregorian);
        EXPECT_EQ(m.solarTime, row.expected.solarTime);
        EXPECT_EQ(m.lunar, row.expected.lunar);
        EXPECT_EQ(m.pillars, row.expected.pillars);
        EXPECT_EQ(m.voidBranches, row.expected.voidBranches);
        EXPECT_EQ(m.monthTerm, row.expected.monthTerm);
    }
}

TEST(MomentReport, ListsEveryConventionInForce) {
    EXPECT_EQ(CastConventions({}, {}, Language::Simplified),
              (std::vector<std::string>{"年以立春为界", "月令以节气", "晚子时不换日",
                                        "真太阳时：不用", "乾坤无互：不用"}));
    EXPECT_EQ(CastConventions({.lateZi = LateZi::NextDay,
                               .longitude = -73.95,
                               .utcOffsetMinutes = std::nullopt,
                               .monthTable = MonthTable::NewMoon},
                              {.monthBasis = MonthBasis::Lunar, .qianKunMutual = true}, Language::Simplified),
              (std::vector<std::string>{"年以立春为界", "月令以农历月", "晚子时换日",
                                        "真太阳时：西经 74.0°", "乾坤无互：用"}));
}

}  // namespace
}  // namespace meihua
