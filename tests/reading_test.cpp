#include "reading/reading.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "casting/casting_rules.h"
#include "characters/characters_cast.h"
#include "engine/cast_result.h"
#include "engine/hexagram_name.h"
#include "words/cast_steps.h"
#include "reading/classical_cases.h"
#include "words/report.h"

namespace meihua {
namespace {

constexpr int kZi = 1, kChou = 2, kYin = 3, kMao = 4, kChen = 5, kSi = 6, kWu = 7, kWei = 8,
              kShen = 9, kYou = 10, kXu = 11, kHai = 12;

// "兑金 相" and the like: what a reader sees of one judged trigram.
std::string Seen(const TrigramReading& t) {
    return std::string(TrigramName(t.trigram)) + std::string(ElementName(t.element)) + " " +
           std::string(PositionName(t.position)) + " " + std::string(RelationName(t.relation)) +
           " " + std::string(StateName(t.state));
}

TEST(ClassicalCases, EveryFactAgreesWithTheBook) {
    for (const ClassicalCase& c : ClassicalCaseTable) {
        SCOPED_TRACE(std::string(c.name));
        const std::vector<CaseCheck> rows = RunClassicalCase(c);
        ASSERT_GE(rows.size(), 10u);
        for (const CaseCheck& row : rows) {
            EXPECT_TRUE(row.ok) << row.what << ": book " << row.expected << ", got " << row.got;
            EXPECT_EQ(row.expected, row.got) << row.what;
        }
    }
}

TEST(ClassicalCases, AWrongExpectationIsReportedAsAFailedRow) {
    ClassicalCase c = ClassicalCaseTable[0];
    c.mutual = "天山遁";
    c.changedYong.relation = "用克体";
    std::vector<std::string> failed;
    for (const CaseCheck& row : RunClassicalCase(c)) {
        if (!row.ok) {
            failed.push_back(row.what + " " + row.got);
        }
    }
    EXPECT_EQ(failed, (std::vector<std::string>{"互卦 天风姤", "变用 艮土 用生体"}));
}

// The whole reading of the two cases, read straight from ReadChart.
TEST(ReadChart, GivesTheBooksReadingOfBothCases) {
    const Reading guanMei = ReadChart(DeriveHexagrams(2, 3, 1), kChou);
    EXPECT_EQ(Seen(guanMei.ti), "兑金 上 比和 相");
    EXPECT_EQ(Seen(guanMei.yong), "离火 下 用克体 休");
    EXPECT_EQ(Seen(guanMei.mutualTi), "乾金 上 比和 相");
    EXPECT_EQ(Seen(guanMei.mutualYong), "巽木 下 体克用 囚");
    EXPECT_EQ(Seen(guanMei.changedYong), "艮土 下 用生体 旺");
    EXPECT_EQ(guanMei.tiParty, 2);
    EXPECT_EQ(guanMei.yongParty, 2);
    EXPECT_EQ(guanMei.monthBranch, kChou);
    EXPECT_EQ(MonthBasisKey(guanMei.monthBasis), "solar-term");
    EXPECT_FALSE(guanMei.qianKunAlternative);

    const Reading today =
        ReadChart(DeriveHexagrams(8, 5, 1), kYin, {.monthBasis = MonthBasis::Lunar});
    EXPECT_EQ(Seen(today.ti), "坤土 上 比和 死");
    EXPECT_EQ(Seen(today.yong), "巽木 下 用克体 旺");
    EXPECT_EQ(Seen(today.mutualTi), "震木 上 用克体 旺");
    EXPECT_EQ(Seen(today.mutualYong), "兑金 下 体生用 囚");
    EXPECT_EQ(Seen(today.changedYong), "乾金 下 体生用 囚");
    EXPECT_EQ(today.tiParty, 0);
    EXPECT_EQ(today.yongParty, 4);
    EXPECT_EQ(MonthBasisKey(today.monthBasis), "lunar");
}

TEST(ReadChart, AnUpperMovingLinePutsTiBelowAndJudgesTheUpperSide) {
    // 泽火革 with line 4 moving: 用 兑 above, 体 离 below; 互 天风姤 gives 体互 巽 (below);
    // 变卦 水火既济 gives 变用 坎 (above).
    const Reading r = ReadChart(DeriveHexagrams(2, 3, 4), kWu);
    EXPECT_EQ(Seen(r.ti), "离火 下 比和 旺");
    EXPECT_EQ(Seen(r.yong), "兑金 上 体克用 死");
    EXPECT_EQ(Seen(r.mutualTi), "巽木 下 用生体 休");
    EXPECT_EQ(Seen(r.mutualYong), "乾金 上 体克用 死");
    EXPECT_EQ(Seen(r.changedYong), "坎水 上 用克体 囚");
    EXPECT_EQ(r.tiParty, 1);
    EXPECT_EQ(r.yongParty, 3);
}

TEST(ReadChart, RejectsAMonthOrAChartOutOfRange) {
    const CastResult chart = DeriveHexagrams(2, 3, 1);
    EXPECT_THROW(ReadChart(chart, 0), std::invalid_argument);
    EXPECT_THROW(ReadChart(chart, 13), std::invalid_argument);
    CastResult bad = chart;
    bad.movingLine = 7;
    EXPECT_THROW(ReadChart(bad, kChou), std::invalid_argument);
    bad = chart;
    bad.upper = 0;
    EXPECT_THROW(ReadChart(bad, kChou), std::invalid_argument);
    bad = chart;
    bad.changed.Set(2, 5);  // a line value no trigram has
    EXPECT_THROW(ReadChart(bad, kChou), std::invalid_argument);
}

TEST(FiveElements, TheRelationOfEveryPairToTi) {
    using E = Element;
    using R = Relation;
    struct Row {
        Element ti, other;
        Relation relation;
    };
    // Written out from the cycles: 木生火 火生土 土生金 金生水 水生木, 木克土 土克水 水克火
    // 火克金 金克木.
    constexpr std::array<Row, 25> rows{{
        {E::Wood, E::Wood, R::BiHe},         {E::Wood, E::Fire, R::TiShengYong},
        {E::Wood, E::Earth, R::TiKeYong},    {E::Wood, E::Metal, R::YongKeTi},
        {E::Wood, E::Water, R::YongShengTi}, {E::Fire, E::Wood, R::YongShengTi},
        {E::Fire, E::Fire, R::BiHe},         {E::Fire, E::Earth, R::TiShengYong},
        {E::Fire, E::Metal, R::TiKeYong},    {E::Fire, E::Water, R::YongKeTi},
        {E::Earth, E::Wood, R::YongKeTi},    {E::Earth, E::Fire, R::YongShengTi},
        {E::Earth, E::Earth, R::BiHe},       {E::Earth, E::Metal, R::TiShengYong},
        {E::Earth, E::Water, R::TiKeYong},   {E::Metal, E::Wood, R::TiKeYong},
        {E::Metal, E::Fire, R::YongKeTi},    {E::Metal, E::Earth, R::YongShengTi},
        {E::Metal, E::Metal, R::BiHe},       {E::Metal, E::Water, R::TiShengYong},
        {E::Water, E::Wood, R::TiShengYong}, {E::Water, E::Fire, R::TiKeYong},
        {E::Water, E::Earth, R::YongKeTi},   {E::Water, E::Metal, R::YongShengTi},
        {E::Water, E::Water, R::BiHe},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(ElementName(row.ti)) + " 体, " +
                     std::string(ElementName(row.other)));
        EXPECT_EQ(RelationName(RelationToTi(row.ti, row.other)), RelationName(row.relation));
        EXPECT_EQ(SupportsTi(row.relation),
                  row.relation == R::BiHe || row.relation == R::YongShengTi);
    }
}

TEST(FiveElements, TrigramElementsAndTheirNames) {
    std::string seen;
    for (int n = 1; n <= 8; ++n) {
        seen += std::string(TrigramName(n)) + std::string(ElementName(TrigramElement(n)));
    }
    EXPECT_EQ(seen, "乾金兑金离火震木巽木坎水艮土坤土");
    EXPECT_THROW(TrigramElement(0), std::out_of_range);
    EXPECT_THROW(TrigramElement(9), std::out_of_range);
}

TEST(MonthStrength, FollowsTheTableForEveryBranch) {
    struct Row {
        std::array<int, 4> branches;  // 0 pads the rows with fewer branches
        std::string states;           // 木 火 土 金 水
    };
    const std::array<Row, 5> rows{{
        {{kYin, kMao, 0, 0}, "旺相死囚休"},
        {{kSi, kWu, 0, 0}, "休旺相死囚"},
        {{kShen, kYou, 0, 0}, "死囚休旺相"},
        {{kHai, kZi, 0, 0}, "相死囚休旺"},
        {{kChen, kXu, kChou, kWei}, "囚休旺相死"},
    }};
    int covered = 0;
    for (const Row& row : rows) {
        for (const int branch : row.branches) {
            if (branch == 0) {
                continue;
            }
            ++covered;
            std::string states;
            for (const Element e :
                 {Element::Wood, Element::Fire, Element::Earth, Element::Metal, Element::Water}) {
                states += std::string(StateName(ElementState(e, branch)));
            }
            EXPECT_EQ(states, row.states) << BranchText(branch);
        }
    }
    EXPECT_EQ(covered, 12);
    EXPECT_THROW(ElementState(Element::Wood, 0), std::out_of_range);
}

TEST(MonthStrength, LunarMonthsMapToTheirBranches) {
    const std::array<std::pair<int, std::string_view>, 6> rows{
        {{1, "寅"}, {3, "辰"}, {10, "亥"}, {11, "子"}, {12, "丑"}, {0, ""}}};
    for (const auto& [month, branch] : rows) {
        EXPECT_EQ(BranchText(LunarMonthBranch(month)), branch) << month;
    }
    EXPECT_EQ(LunarMonthBranch(13), 0);
    EXPECT_EQ(LunarMonthBranch(-1), 0);
}

TEST(QianKunMutual, PureQianGivesTheRuleAsAnAlternativeOrAppliesIt) {
    // 乾为天 with line 3 moving: 变卦 天泽履, whose mutual is 风火家人. 体 is 乾 above.
    const CastResult chart = DeriveHexagrams(1, 1, 3);

    const Reading off = ReadChart(chart, kYin);
    EXPECT_EQ(HexagramName(off.mutual), "乾为天");
    EXPECT_FALSE(off.mutualOfChanged);
    EXPECT_EQ(Seen(off.mutualTi), "乾金 上 比和 囚");
    EXPECT_EQ(off.tiParty, 4);
    ASSERT_TRUE(off.qianKunAlternative);
    EXPECT_EQ(HexagramName(off.qianKunAlternative->hexagram), "风火家人");
    EXPECT_EQ(Seen(off.qianKunAlternative->ti), "巽木 上 体克用 旺");
    EXPECT_EQ(Seen(off.qianKunAlternative->yong), "离火 下 用克体 相");
    EXPECT_EQ(off.qianKunAlternative->tiParty, 2);
    EXPECT_EQ(off.qianKunAlternative->yongParty, 2);

    const Reading on = ReadChart(chart, kYin, {.qianKunMutual = true});
    EXPECT_EQ(HexagramName(on.mutual), "风火家人");
    EXPECT_TRUE(on.mutualOfChanged);
    EXPECT_EQ(on.mutualTi, off.qianKunAlternative->ti);
    EXPECT_EQ(on.mutualYong, off.qianKunAlternative->yong);
    EXPECT_EQ(on.tiParty, 2);
    EXPECT_FALSE(on.qianKunAlternative);
}

TEST(QianKunMutual, ChangesNothingAtTheOuterLinesOrOutsideQianAndKun) {
    for (const int line : {1, 6}) {
        const Reading r = ReadChart(DeriveHexagrams(8, 8, line), kYin);
        ASSERT_TRUE(r.qianKunAlternative) << line;
        EXPECT_EQ(r.qianKunAlternative->ti, r.mutualTi) << line;
        EXPECT_EQ(r.qianKunAlternative->yong, r.mutualYong) << line;
    }
    // 乾 over 坤 is not a pure chart: the option leaves it alone.
    const CastResult mixed = DeriveHexagrams(1, 8, 3);
    const Reading r = ReadChart(mixed, kYin, {.qianKunMutual = true});
    EXPECT_FALSE(r.mutualOfChanged);
    EXPECT_FALSE(r.qianKunAlternative);
    EXPECT_EQ(r.mutual, mixed.mutual);
}

TEST(Names, MovingLinesInTheClassicalWay) {
    struct Row {
        int upper, lower, line;
        std::string_view name;
    };
    const std::array<Row, 7> rows{{
        {2, 3, 1, "初九"},  // 泽火革: 离's bottom line is yang
        {2, 3, 2, "六二"},
        {2, 3, 6, "上六"},  // 兑's top line is yin
        {1, 1, 6, "上九"},
        {8, 8, 1, "初六"},
        {1, 1, 5, "九五"},
        {8, 8, 4, "六四"},
    }};
    for (const Row& row : rows) {
        const CastResult chart = DeriveHexagrams(row.upper, row.lower, row.line);
        EXPECT_EQ(MovingLineName(chart.main, row.line), row.name) << row.upper << row.lower;
    }
    EXPECT_EQ(MovingLineName(Hexagram{}, 0), "");
    EXPECT_EQ(MovingLineName(Hexagram{}, 7), "");
}

TEST(Names, RelationsTakeTheRoleThatHoldsThem) {
    struct Row {
        Role role;
        Relation relation;
        std::string_view label;
    };
    const std::array<Row, 7> rows{{
        {Role::Yong, Relation::YongKeTi, "用克体"},
        {Role::MutualTi, Relation::BiHe, "体互比和"},
        {Role::MutualYong, Relation::YongKeTi, "用互克体"},
        {Role::MutualYong, Relation::TiKeYong, "体克用互"},
        {Role::ChangedYong, Relation::YongShengTi, "变卦生体"},
        {Role::ChangedYong, Relation::TiShengYong, "体生变卦"},
        {Role::MutualTi, Relation::YongShengTi, "体互生体"},
    }};
    for (const Row& row : rows) {
        EXPECT_EQ(RelationLabel(row.role, row.relation), row.label);
    }
    EXPECT_EQ(RelationPhrase(Relation::YongKeTi), "用克体，诸事凶");
    EXPECT_EQ(RelationPhrase(Relation::BiHe), "体用比和，百事顺遂");
}

TEST(Names, MonthBasisKeysReadBack) {
    for (const MonthBasis basis : {MonthBasis::SolarTerm, MonthBasis::Lunar}) {
        EXPECT_EQ(ParseMonthBasis(MonthBasisKey(basis)), basis);
    }
    EXPECT_FALSE(ParseMonthBasis("Lunar"));
    EXPECT_FALSE(ParseMonthBasis(""));
}

TEST(CastSteps, WriteEachMethodsSumsAndRemainders) {
    EXPECT_EQ(TimeCastSteps(kChen, 12, 17, kShen, Language::Simplified),
              (std::vector<std::string>{
                  "年支 辰5 + 月 12 + 日 17 = 34 → 34 ÷ 8 余 2 兑 (上)",
                  "34 + 时支 申9 = 43 → 43 ÷ 8 余 3 离 (下)；43 ÷ 6 余 1 → 初爻动"}));
    // 子年 正月 初七 亥时: 1 + 1 + 7 = 9, 9 + 12 = 21, 21 ÷ 6 余 3.
    EXPECT_EQ(TimeCastSteps(kZi, 1, 7, kHai, Language::Simplified)[1],
              "9 + 时支 亥12 = 21 → 21 ÷ 8 余 5 巽 (下)；21 ÷ 6 余 3 → 三爻动");
    EXPECT_EQ(CountCastSteps("16", kShen, Language::Simplified),
              (std::vector<std::string>{"数 16 → 16 ÷ 8 余 0 作 8 坤 (上)",
                                        "时支 申9 → 9 ÷ 8 余 1 乾 (下)",
                                        "16 + 9 = 25 → 25 ÷ 6 余 1 → 初爻动"}));
    EXPECT_EQ(
        LengthCastSteps("15", "-3", Language::Simplified),
        (std::vector<std::string>{"长一 15 → 15 ÷ 8 余 7 艮 (上)", "长二 -3 → -3 ÷ 8 余 5 巽 (下)",
                                  "15 + (-3) = 12 → 12 ÷ 6 余 0 作 6 → 上爻动"}));
    EXPECT_EQ(
        NumbersCastSteps("2", "3", "1", Language::Simplified),
        (std::vector<std::string>{"上数 2 → 2 ÷ 8 余 2 兑 (上)", "下数 3 → 3 ÷ 8 余 3 离 (下)",
                                  "动数 1 → 1 ÷ 6 余 1 → 初爻动"}));
}

TEST(CastSteps, AgreeWithTheCastingRulesForLongNumbersAndRefuseBadMoments) {
    // 10^30 + 1 does not fit in 64 bits; written by its remainder by 24 (1 + 16 = 17), it
    // still lands where the rule does.
    const std::string huge = "1000000000000000000000000000001";
    const std::vector<std::string> steps = LengthCastSteps(huge, "7", Language::Simplified);
    CastNumbers n = LengthCastNumbers(huge, "7");
    NormaliseCastNumbers(n);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NE(steps[0].find(std::string(TrigramName(n.upper)) + " (上)"), std::string::npos)
        << steps[0];
    EXPECT_NE(steps[2].find(MovingLineStep(n.movingLine)), std::string::npos) << steps[2];

    EXPECT_TRUE(TimeCastSteps(0, 12, 17, kShen, Language::Simplified).empty());
    EXPECT_TRUE(TimeCastSteps(kChen, 13, 17, kShen, Language::Simplified).empty());
    EXPECT_TRUE(TimeCastSteps(kChen, 12, 31, kShen, Language::Simplified).empty());
    EXPECT_TRUE(CountCastSteps("5", 13, Language::Simplified).empty());
}

TEST(CastSteps, WriteWhatEachCharacterCountedByTheRuleUsed) {
    CharactersOptions withHour;
    withHour.addHour = true;
    EXPECT_EQ(CharactersCastSteps(CharactersCastNumbers("今日动静如何", kShen, withHour), Language::Simplified),
              (std::vector<std::string>{"声调 今平1 日入4 动去3 静去3 如平1 何平1",
                                        "上 1+4+3 = 8 → 8 ÷ 8 余 0 作 8 坤 (上)",
                                        "下 3+1+1 = 5 → 5 ÷ 8 余 5 巽 (下)",
                                        "动 8 + 5 + 时支 申9 = 22 → 22 ÷ 6 余 4 → 四爻动"}));
    EXPECT_EQ(CharactersCastSteps(CharactersCastNumbers("對", kShen), Language::Simplified),
              (std::vector<std::string>{"拆字 對 左 11 右 3", "上 左 11 → 11 ÷ 8 余 3 离 (上)",
                                        "下 右 3 → 3 ÷ 8 余 3 离 (下)",
                                        "动 11 + 3 = 14 → 14 ÷ 6 余 2 → 二爻动"}));
    // Strokes of the traditional form, which is named.
    const std::vector<std::string> strokes =
        CharactersCastSteps(CharactersCastNumbers("天动", kShen), Language::Simplified);
    ASSERT_EQ(strokes.size(), 4u);
    EXPECT_EQ(strokes[0], "笔画 天4 动(動)11");
    EXPECT_EQ(strokes[3], "动 4 + 11 = 15 → 15 ÷ 6 余 3 → 三爻动");
    const std::vector<std::string> many =
        CharactersCastSteps(CharactersCastNumbers("一二三四五六七八九十百", kShen), Language::Simplified);
    ASSERT_EQ(many.size(), 4u);
    EXPECT_EQ(many[0], "字数 前 5 字 后 6 字");
    EXPECT_EQ(many[1], "上 前 5 字 → 5 ÷ 8 余 5 巽 (上)");
    EXPECT_EQ(many[3], "动 5 + 6 = 11 → 11 ÷ 6 余 5 → 五爻动");
    EXPECT_TRUE(CharactersCastSteps(CharactersCastNumbers("abc", kShen), Language::Simplified).empty());
}

ReportFacts GuanMeiFacts(const ReadingOptions& options = {}) {
    ReportFacts f;
    f.moment = {.gregorian = "2025-01-16 15:30",
                .solarTime = "",
                .lunar = "甲辰年 腊月 十七 申时",
                .pillars = "甲辰 丁丑 乙酉 甲申",
                .voidBranches = "午未",
                .monthTerm = "小寒 (01-05 10:32) 后第 11 天"};
    f.castSteps = TimeCastSteps(kChen, 12, 17, kShen, Language::Simplified);
    f.chart = DeriveHexagrams(2, 3, 1);
    f.reading = ReadChart(f.chart, kChou, options);
    f.warnings = {"时辰交界：15:00 前后一刻内起卦，请核对时辰"};
    f.conventions = {"年以立春为界"};
    for (const std::string& c : ReadingConventions(options, Language::Simplified)) {
        f.conventions.push_back(c);
    }
    return f;
}

TEST(Report, ShowsTheGuanMeiCaseInThePractitionersLayout) {
    const std::string report = BuildReport(GuanMeiFacts(), Language::Simplified);
    const std::vector<std::string> lines{
        "起卦时间  公历 2025-01-16 15:30   农历 甲辰年 腊月 十七 申时\n",
        "四柱      甲辰 丁丑 乙酉 甲申     旬空 午未     月令 丑 (土)  小寒 (01-05 10:32) 后第 11 "
        "天\n",
        "起卦      年支 辰5 + 月 12 + 日 17 = 34 → 34 ÷ 8 余 2 兑 (上)\n"
        "          34 + 时支 申9 = 43 → 43 ÷ 8 余 3 离 (下)；43 ÷ 6 余 1 → 初爻动\n",
        // The five drawn as the command line draws them, with symbols and King Wen numbers.
        "本卦        互卦        变卦        错卦        综卦\n"
        "泽火革      天风姤      泽山咸      山水蒙      火风鼎\n"
        "䷰ 49        ䷫ 44        ䷞ 31        ䷃ 4         ䷱ 50\n"
        "━━━ ━━━     ━━━━━━━     ━━━ ━━━     ━━━━━━━     ━━━━━━━\n",
        "━━━━━━━ ◎   ━━━ ━━━     ━━━ ━━━     ━━━ ━━━     ━━━ ━━━\n",
        "本卦 泽火革 ䷰49    上 兑金 (体)  下 离火 (用)   动爻 初九\n",
        "互卦 天风姤 ䷫44    体互 乾金 比和      用互 巽木 体克\n",
        "变卦 泽山咸 ䷞31    变用 艮土 生体\n",
        "错卦 山水蒙 ䷃4     综卦 火风鼎\n",
        "体用      用克体：用克体，诸事凶\n"
        "          体互比和：体用比和，百事顺遂\n"
        "          体克用互：体克用，诸事吉\n"
        "          变卦生体：用生体，有进益之喜\n",
        "进程      先凶后吉（近 用 凶，终 变用 吉；中间另列）\n"
        "          近 用 离火 克体 凶\n"
        "          中 体互 乾金 比和 吉   用互 巽木 体克 吉\n"
        "          终 变用 艮土 生体 吉\n",
        "用互对用  用互 巽木 生用（用 离火）：用得中间之助，其势更盛\n",
        "旺衰      体 兑金 相    用 离火 休      体党 2  用党 2\n",
        "体党      2：体互 乾金、变用 艮土\n",
        "用党      2：用 离火、用互 巽木\n",
        "类象      体 兑 少女；羊；毁折之物、口、池泽\n"
        "          用 离 中女；雉；火、灯、枯木、文书\n",
        "提示      时辰交界：15:00 前后一刻内起卦，请核对时辰\n",
        "约定      年以立春为界 · 月令以节气 · 乾坤无互：不用\n",
    };
    std::size_t from = 0;
    for (const std::string& line : lines) {
        const std::size_t at = report.find(line, from);
        EXPECT_NE(at, std::string::npos) << "missing or out of order:\n"
                                         << line << "in\n"
                                         << report;
        if (at != std::string::npos) {
            from = at + line.size();
        }
    }
    EXPECT_EQ(report.find("乾坤无互  "), std::string::npos);  // not a pure 乾 or 坤 chart
}

TEST(Report, LeavesOutWhatIsNotKnownAndSaysWhatTheQianKunRuleGives) {
    ReportFacts f;
    f.chart = DeriveHexagrams(1, 1, 3);
    f.reading = ReadChart(f.chart, kYin);
    const std::string off = BuildReport(f, Language::Simplified);
    EXPECT_EQ(off.rfind("月令      寅 (木)\n本卦        互卦", 0), 0u) << off;
    EXPECT_NE(off.find("乾坤无互  若互其变卦 风火家人：体互 巽木 体克      用互 离火 克体   体党 "
                       "2  用党 2\n"),
              std::string::npos)
        << off;
    for (const char* absent : {"起卦时间", "起卦 ", "提示", "约定"}) {
        EXPECT_EQ(off.find(absent), std::string::npos) << absent;
    }

    f.reading = ReadChart(f.chart, kYin, {.qianKunMutual = true});
    const std::string on = BuildReport(f, Language::Simplified);
    EXPECT_NE(on.find("互卦 乾为天 ䷀1     乾坤无互，取变卦之互 风火家人：体互 巽木 体克"),
              std::string::npos)
        << on;
    EXPECT_NE(on.find("体克体互：体克用，诸事吉"), std::string::npos) << on;
}

}  // namespace
}  // namespace meihua
