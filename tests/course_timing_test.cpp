// The course 近·中·终, the parties' members and the 应期 candidates, against charts worked by
// hand from the rules; the day pillars are our calendar's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/moment_text.h"
#include "engine/cast_result.h"
#include "reading/course.h"
#include "reading/reading.h"
#include "reading/timing.h"

namespace meihua {
namespace {

std::vector<std::string> Names(const std::vector<Role>& roles) {
    std::vector<std::string> names;
    for (const Role role : roles) {
        names.emplace_back(RoleName(role));
    }
    return names;
}

TEST(Course, ReadsTheChartsWorkedByHand) {
    struct Row {
        const char* what;
        int upper, lower, moving;
        const char* near;
        const char* middleTi;
        const char* middleYong;
        const char* end;
        const char* summary;
        const char* mutualYongToYong;
        std::vector<std::string> tiParty, yongParty;
    };
    const Row rows[] = {
        // 泽火革 → 泽山咸, 互 天风姤: 用 离火 克体, 变用 艮土 生体; 巽木 feeds 离火.
        {"观梅",
         2,
         3,
         1,
         "凶",
         "吉",
         "吉",
         "吉",
         "先凶后吉",
         "生用",
         {"体互", "变用"},
         {"用", "用互"}},
        // 地风升 → 地天泰, 互 雷泽归妹: 体 坤土 is overcome by 巽 and 震 and drained by 兑
        // and 乾; 兑金 overcomes 巽木.
        {"今日动静如何",
         8,
         5,
         1,
         "凶",
         "凶",
         "凶",
         "凶",
         "始终凶",
         "克用",
         {},
         {"用", "体互", "用互", "变用"}},
        // 水泽节 → 水雷屯, 互 山雷颐: 用 兑金 生体 坎水, 变用 震木 drains it; 体互 艮土
        // overcomes 体, 用互 震木 is produced by it; 兑金 overcomes 震木.
        {"先吉后凶",
         6,
         2,
         2,
         "吉",
         "凶",
         "凶",
         "凶",
         "先吉后凶",
         "用克",
         {"用"},
         {"体互", "用互", "变用"}},
        // 水雷屯 → 地雷复, 互 山地剥: 用 坎水 生体 震木; 坤土 and 艮土 are overcome by 体
        // (吉, yet not of 体党); 艮土 overcomes 坎水.
        {"体克用 is 吉 but of 用党",
         6,
         4,
         5,
         "吉",
         "吉",
         "吉",
         "吉",
         "始终吉",
         "克用",
         {"用"},
         {"体互", "用互", "变用"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Reading r =
            ReadChart(DeriveHexagrams(row.upper, row.lower, row.moving), /*month 丑*/ 2);
        const Course c = ReadCourse(r);
        EXPECT_EQ(FavourName(c.near), row.near);
        EXPECT_EQ(FavourName(c.middleTi), row.middleTi);
        EXPECT_EQ(FavourName(c.middleYong), row.middleYong);
        EXPECT_EQ(FavourName(c.end), row.end);
        EXPECT_EQ(c.summary, row.summary);
        EXPECT_EQ(YongRelationName(c.mutualYongToYong), row.mutualYongToYong);
        EXPECT_EQ(Names(c.tiPartyMembers), row.tiParty);
        EXPECT_EQ(Names(c.yongPartyMembers), row.yongParty);
        EXPECT_EQ(static_cast<int>(c.tiPartyMembers.size()), r.tiParty);
        EXPECT_EQ(static_cast<int>(c.yongPartyMembers.size()), r.yongParty);
    }
}

std::vector<std::string> Days(const std::vector<TimingDay>& days) {
    std::vector<std::string> out;
    for (const TimingDay& d : days) {
        out.push_back(std::to_string(d.date.month) + "-" + std::to_string(d.date.day) + " " +
                      d.pillar);
    }
    return out;
}

TEST(Timing, OffersTheDaysAndMonthsTheRulesPointTo) {
    struct Row {
        const char* what;
        int ti;
        TimingStart start;
        std::vector<std::string> favourable, unfavourable;
        std::string favourableMonth, unfavourableMonth;  // "date term pillar"
    };
    // Under 支从卦位, a branch counts by the trigram of its direction (the own-element reading
    // is the default, checked with the matters).
    const TimingOptions position{.branchRule = BranchRule::Position};
    const Row rows[] = {
        // 体 兑金 from 乙酉 2025-01-16: 戊己庚辛 stems and 丑寅未申戌亥酉 branches are good,
        // 丙丁 and 午 bad. 丙戌 and 丁亥 pull both ways and stand in both lists.
        {"观梅, 体 兑金",
         2,
         {{2025, 1, 16}, {{2025, 1, 16}, {15, 30, 0}}},
         {"1-17 丙戌", "1-18 丁亥", "1-19 戊子"},
         {"1-17 丙戌", "1-18 丁亥", "1-25 甲午"},
         "2025-2-3 立春 戊寅",
         "2025-6-5 芒种 壬午"},
        // 体 坤土 from 己未 2026-12-11 (子 month): 丙丁戊己, 午 丑寅 未申 good; 甲乙, 卯 辰巳
        // bad. 辛酉 壬戌 癸亥 are neither; 乙丑 and 丁卯 are both.
        {"体 坤土",
         8,
         {{2026, 12, 11}, {{2026, 12, 11}, {15, 30, 0}}},
         {"12-12 庚申", "12-17 乙丑", "12-18 丙寅"},
         {"12-16 甲子", "12-17 乙丑", "12-19 丁卯"},
         "2027-1-5 小寒 辛丑",
         "2027-3-6 惊蛰 癸卯"},
    };
    const auto month = [](const std::optional<TimingMonth>& m) {
        return m ? std::to_string(m->date.year) + "-" + std::to_string(m->date.month) + "-" +
                       std::to_string(m->date.day) + " " + std::string(m->term) + " " + m->pillar
                 : std::string("none");
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Timing t = ComputeTiming(row.ti, 10, position, row.start);
        EXPECT_EQ(Days(t.favourableDays), row.favourable);
        EXPECT_EQ(Days(t.unfavourableDays), row.unfavourable);
        EXPECT_EQ(month(t.favourableMonth), row.favourableMonth);
        EXPECT_EQ(month(t.unfavourableMonth), row.unfavourableMonth);
    }
    // A day pulling both ways names both reasons, in either list.
    const Timing guanMei = ComputeTiming(2, 1, position, rows[0].start);
    EXPECT_EQ(guanMei.favourableDays[0].why, "日干 丙火 克体；日支 戌 乾金 比和");
    EXPECT_EQ(guanMei.unfavourableDays[0].why, guanMei.favourableDays[0].why);
    EXPECT_EQ(guanMei.unfavourableDays[2].why, "日支 午 离火 克体");
}

// The months are read by the terms the cast was: in 1016 the calendar's 立春 fell on 31
// January, the true one on the 30th, so the 寅 month that 体 兑金 waits for opens a day apart.
TEST(Timing, ReadsTheMonthsByTheCastsTerms) {
    const TimingOptions position{.branchRule = BranchRule::Position};
    const CalendarMoment cast{{1016, 1, 20}, {12, 0, 0}};
    const auto opens = [&](TermConvention terms) {
        const Timing t = ComputeTiming(2, 10, position, TimingStart{cast.date, cast, terms});
        return t.favourableMonth ? DateText(t.favourableMonth->date) + " " +
                                       std::string(t.favourableMonth->term) + " " +
                                       t.favourableMonth->pillar
                                 : std::string("none");
    };
    EXPECT_EQ(opens(TermConvention::AsIssued), "1016-01-31 立春 庚寅");
    EXPECT_EQ(opens(TermConvention::Modern), "1016-01-30 立春 庚寅");
}

TEST(Timing, ScalesTheCountByTheAskersState) {
    struct Row {
        AskerState state;
        long long count, scaled;
    };
    for (const Row& row : {Row{AskerState::Walking, 10, 5}, Row{AskerState::Walking, 7, 4},
                           Row{AskerState::Standing, 7, 7}, Row{AskerState::Sitting, 7, 14},
                           Row{AskerState::Lying, 7, 21}}) {
        SCOPED_TRACE(std::string(AskerStateKey(row.state)) + " " + std::to_string(row.count));
        const Timing t = ComputeTiming(
            1, row.count, {.state = row.state, .unit = TimingUnit::Month}, std::nullopt);
        EXPECT_EQ(t.scaled, row.scaled);
        EXPECT_EQ(t.unit, TimingUnit::Month);
        // Without a moment (a lunar date with only its year's branch) there are no dates.
        EXPECT_TRUE(t.favourableDays.empty() && t.unfavourableDays.empty());
        EXPECT_FALSE(t.favourableMonth || t.unfavourableMonth);
    }
    EXPECT_EQ(ParseAskerState("walking"), AskerState::Walking);
    EXPECT_EQ(ParseAskerState("running"), std::nullopt);
    EXPECT_EQ(ParseTimingUnit("year"), TimingUnit::Year);
    EXPECT_EQ(ParseTimingUnit("week"), std::nullopt);
}

TEST(Timing, StopsAtTheCalendarsEnd) {
    // The last days of the range: fewer candidates, never a date the calendar cannot name.
    const Timing t =
        ComputeTiming(2, 1, {}, TimingStart{{2100, 12, 29}, {{2100, 12, 29}, {12, 0, 0}}});
    EXPECT_LE(t.favourableDays.size() + t.unfavourableDays.size(), 4u);
    for (const TimingDay& d : t.favourableDays) {
        EXPECT_FALSE(d.pillar.empty());
    }
}

}  // namespace
}  // namespace meihua
