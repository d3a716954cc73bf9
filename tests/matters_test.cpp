// Readings by matter: the book's worked case of each matter, cast again from its numbers and
// moment and read for its matter, fact by fact; and the 应期 of a matter (待时, the hold-up,
// the branch rule).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/moment_text.h"
#include "cast/cast_flow.h"
#include "engine/trigram.h"
#include "reading/matters.h"

namespace meihua {
namespace {

CastOutcome Cast(const std::string& numbers, GregorianDate date, const std::string& hour,
                 std::optional<Matter> matter, BranchRule rule = BranchRule::Element,
                 std::vector<int> omens = {}) {
    CastRequest r;
    r.method = CastMethod::Numbers;
    r.moment = MomentInput{date, hour, "00", "00"};
    r.numbers = {numbers.substr(0, 1), numbers.substr(2, 1), numbers.substr(4, 1)};
    r.matter = matter;
    r.omens = std::move(omens);
    r.timing.branchRule = rule;
    return RunCast(r, {CastInstant(std::chrono::milliseconds(1'765'000'000'000)), {date, {10, 0, 0}}});
}

std::string Days(const std::vector<TimingDay>& days, std::size_t most = 3) {
    std::string text;
    for (std::size_t i = 0; i < days.size() && i < most; ++i) {
        text += (text.empty() ? "" : " ") + DateText(days[i].date).substr(5) + days[i].pillar;
    }
    return text;
}

// The matter's own facts in one line, in a fixed order: "images 乾2离2巽1", "remedy 坎
// 寒凉之药", "sex 男", "place 坤/震", "term 28 ends", "eased 艮<震", "wait 申 2025-08-07".
std::string OwnFacts(const CastOutcome& o) {
    const MatterReading& m = *o.matter;
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    if (m.images) {
        std::string counts;
        for (int t = 1; t <= 8; ++t) {
            if (const int n = (*m.images)[static_cast<std::size_t>(t)]) {
                counts += std::string(TrigramName(t)) + std::to_string(n);
            }
        }
        add("images " + counts);
    }
    if (m.weather) {
        std::string w = "weather " + std::string(SeasonName(m.weather->season));
        for (const WeatherCheck c : m.weather->checks) w += " " + std::string(WeatherCheckName(c));
        for (const WeatherNote n : m.weather->notes) w += " " + std::string(WeatherNoteName(n));
        add(w);
    }
    if (m.remedy) {
        std::string r = "remedy";
        for (const int t : m.remedy->trigrams) r += " " + std::string(TrigramName(t));
        add(r + " " + std::string(m.remedy->kind ? RemedyKindName(*m.remedy->kind) : "-"));
    }
    if (m.child) add("sex " + std::string(ChildSexName(m.child->sex)));
    if (m.place) {
        add("place " + std::string(TrigramName(m.place->trigram)) + "/" +
            std::string(TrigramName(m.place->secondary)));
    }
    if (m.food) {
        add(std::string("food ") + (m.food->food ? "食" : "") + (m.food->wine ? "酒" : "") +
            (m.food->foodChecked ? " 食受制" : "") + (m.food->wineChecked ? " 酒受制" : ""));
    }
    if (m.journey) add("journey " + std::string(JourneyGoName(m.journey->go)));
    if (m.traveller) {
        std::string t = "traveller";
        for (const TravellerState s : m.traveller->states) t += " " + std::string(TravellerStateName(s));
        add(t);
    }
    if (m.term) add("term " + std::to_string(m.term->years) + (m.term->ends ? " ends" : ""));
    for (const EasedHarm& e : m.eased) {
        add("eased " + std::string(TrigramName(e.trigram)) + "<" + std::string(TrigramName(e.by)));
    }
    const Timing& t = *o.timing;
    if (t.wait) {
        add("wait " + std::string(BranchText(t.wait->branch)) + " " + DateText(*t.wait->from));
    }
    if (!t.dated) add("undated");
    return text;
}

TEST(Matters, EachWorkedCaseReadsAsTheBookHasIt) {
    struct Row {
        Matter matter;
        const char* numbers;
        GregorianDate date;
        const char* hour;
        const char* signs;    // the four stages' signs, 近 中体互 中用互 终
        const char* near;     // the label of 近
        const char* summary;  // by the matter's signs
        const char* own;
        const char* goodDays;  // the first favourable days, "" to leave them unchecked
        const char* badDays;
    } const rows[] = {
        {Matter::Weather, "1 3 5", {2025, 6, 20}, "14", "", "", "",
         "images 乾2离2巽1; weather 夏 金多于木：风雷不起 夏离多无坎：亢旱; undated", "", ""},
        {Matter::Affairs, "8 4 3", {2026, 1, 12}, "10", "-+++", "不利", "先凶后吉", "", "", ""},
        {Matter::Household, "5 6 4", {2025, 5, 20}, "09", "---+", "耗散·防失盗", "先凶后吉",
         "eased 艮<巽; wait 申 2025-08-07", "08-07戊申 08-08己酉 08-09庚戌", "05-23壬辰 05-26乙未"},
        {Matter::Building, "3 7 6", {2025, 4, 10}, "09", "+---", "门户兴隆", "先吉后凶",
         "term 28 ends; eased 巽<兑; eased 震<兑", "", ""},
        {Matter::Marriage, "3 2 2", {2025, 9, 15}, "10", "±-++", "可成而迟", "始终吉",
         "wait 寅 2026-02-04; undated", "", ""},
        {Matter::Birth, "7 1 6", {2025, 10, 25}, "10", "++-+", "利母", "始终吉", "sex 男",
         "10-26戊辰 10-27己巳 10-29辛未", ""},
        {Matter::Food, "2 1 1", {2025, 12, 20}, "11", "+++-", "饮食丰足", "先吉后凶",
         "images 乾3兑1巽1; food 食", "", ""},
        {Matter::Plan, "6 2 3", {2025, 9, 20}, "10", "+--+", "不谋而成", "始终吉",
         "eased 艮<震", "09-28庚子", "09-23乙未 09-26戊戌"},
        {Matter::Name, "1 3 1", {2026, 6, 15}, "10", "-+±+", "名不可成", "先凶后吉",
         "wait 未 2026-07-07", "07-08癸未 07-11丙戌 07-13戊子", ""},
        {Matter::Money, "4 8 1", {2026, 2, 20}, "10", "++++", "有财", "始终吉", "",
         "02-23戊辰 02-24己巳", ""},
        {Matter::Trade, "1 6 6", {2025, 8, 25}, "10", "++-+", "即成·有财", "始终吉", "",
         "08-29庚午 08-30辛未 08-31壬申", ""},
        {Matter::Journey, "4 1 5", {2025, 10, 12}, "08", "++++", "可行·所至得意", "始终吉",
         "images 乾2兑2震1; journey 动多于静：可行", "", ""},
        {Matter::Traveller, "3 4 2", {2026, 3, 20}, "10", "+--±", "即归", "始终吉",
         "images 兑1离1震1坎1艮1; traveller 用得生：在外安好 坎：险难 兑：口舌; eased 坎<艮",
         "03-21甲午 03-22乙未", "03-26己亥 03-27庚子"},
        {Matter::Audience, "2 8 4", {2025, 7, 20}, "10", "-+-+", "难见·无益", "先凶后吉",
         "eased 巽<兑", "", ""},
        {Matter::Lost, "5 4 1", {2026, 3, 8}, "10", "+±±±", "物不失", "始终吉", "place 坤/震", "", ""},
        {Matter::Illness, "2 4 4", {2026, 3, 25}, "10", "-+++", "虽药无功", "先凶后吉",
         "remedy 坎 寒凉之药", "03-26己亥 03-27庚子 03-29壬寅", "03-27庚子 03-28辛丑 04-04戊申"},
        {Matter::Lawsuit, "8 7 6", {2026, 5, 20}, "10", "++-+", "最吉·主和", "始终吉", "", "", ""},
        {Matter::Grave, "8 5 4", {2025, 11, 20}, "10", "+-++", "葬之吉", "始终吉",
         "term 28 ends; undated", "", ""},
        // The worked case of 待时: a loan asked for when 体 木 is 死 in 申.
        {Matter::Plan, "6 4 5", {2025, 8, 20}, "10", "+±±±", "不谋而成", "始终吉",
         "wait 亥 2025-11-07", "11-09壬午 11-10癸未 11-14丁亥", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(MatterName(row.matter)) + " " + row.numbers);
        const CastOutcome o = Cast(row.numbers, row.date, row.hour, row.matter);
        ASSERT_TRUE(o.matter && o.timing);
        std::string signs;
        for (const MatterStage& s : o.matter->stages) signs += SignKey(s.sign);
        EXPECT_EQ(signs, row.signs);
        EXPECT_EQ(o.matter->stages.empty() ? "" : o.matter->stages[0].label, std::string(row.near));
        EXPECT_EQ(o.matter->summary, row.summary);
        EXPECT_EQ(OwnFacts(o), row.own);
        if (*row.goodDays) {
            const std::string days = Days(o.timing->favourableDays);
            EXPECT_EQ(days.substr(0, std::string(row.goodDays).size()), row.goodDays);
        }
        if (*row.badDays) {
            const std::string days = Days(o.timing->unfavourableDays);
            EXPECT_EQ(days.substr(0, std::string(row.badDays).size()), row.badDays);
        }
    }
}

TEST(Matters, TheBookCrossChecksIllnessOnPi) {
    // 天地否 (乾 over 坤), 体 乾 for lines 1..3: line 1 and line 3 end with a trigram producing
    // 体, line 6 (体 坤) is drained by 乾 and 兑 on every side.
    struct Row {
        const char* numbers;
        const char* summary;
        const char* remedy;
    } const rows[] = {{"1 8 1", "始终吉", "坤 艮"}, {"1 8 3", "始终吉", "坤 艮"}, {"1 8 6", "始终凶", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.numbers);
        const CastOutcome o = Cast(row.numbers, {2025, 3, 10}, "10", Matter::Illness);
        EXPECT_EQ(o.matter->summary, row.summary);
        std::string remedy;
        for (const int t : o.matter->remedy->trigrams) remedy += (remedy.empty() ? "" : " ") + std::string(TrigramName(t));
        EXPECT_EQ(remedy, row.remedy);
    }
}

TEST(Matters, TimingReadsABranchByItsOwnElementUnlessThePositionRuleIsChosen) {
    // 观梅 (体 兑 金, cast in 丑): the next earth month is 辰 by its own element; under
    // 支从卦位 寅 counts as 艮 土.
    const CastOutcome element = Cast("2 3 1", {2025, 1, 16}, "16", std::nullopt);
    ASSERT_TRUE(element.timing && element.timing->favourableMonth);
    EXPECT_EQ(DateText(element.timing->favourableMonth->date), "2025-04-04");
    EXPECT_FALSE(element.timing->wait);  // no matter, no waiting
    const CastOutcome position = Cast("2 3 1", {2025, 1, 16}, "16", std::nullopt, BranchRule::Position);
    EXPECT_EQ(DateText(position.timing->favourableMonth->date), "2025-02-03");
    // Inside the waited 亥 month 亥 is 乾's under the position rule: 丁亥 drops out, the month
    // waited for stays 亥 whatever the rule.
    const CastOutcome waited = Cast("6 4 5", {2025, 8, 20}, "10", Matter::Plan, BranchRule::Position);
    EXPECT_EQ(waited.timing->wait->branch, 12);
    EXPECT_EQ(Days(waited.timing->favourableDays), "11-09壬午 11-10癸未 11-15戊子");
}

TEST(Matters, AWeakTiReadByTheLunarMonthWaitsForASolarMonthAlreadyUnderWay) {
    // 2025-11-10 is in the lunar 九月 (戌, 体 木 囚) but past 立冬: the 亥 month waited for
    // has begun, so the good days follow at once rather than a year later.
    CastRequest r;
    r.method = CastMethod::Numbers;
    r.moment = MomentInput{{2025, 11, 10}, "10", "00", "00"};
    r.numbers = {"6", "4", "5"};
    r.matter = Matter::Plan;
    r.reading.monthBasis = MonthBasis::Lunar;
    const CastOutcome o = RunCast(r, {CastInstant(std::chrono::milliseconds(1'765'000'000'000)),
                                      {{2025, 11, 10}, {10, 0, 0}}});
    ASSERT_TRUE(o.timing && o.timing->wait);
    EXPECT_EQ(o.timing->wait->castBranch, 11);  // 戌
    EXPECT_EQ(DateText(*o.timing->wait->from), "2025-11-07");
    EXPECT_EQ(Days(o.timing->favourableDays), "11-14丁亥 11-15戊子 11-19壬辰");
}

TEST(Matters, SignsSeenAroundTheCastAreWeighedAgainstTi) {
    // 体 兑 金: 坤 produces it, 离 overcomes it, 兑 shares it; a number that is no trigram is
    // skipped.
    const CastOutcome o = Cast("2 3 1", {2025, 1, 16}, "16", Matter::Affairs, BranchRule::Element,
                               {8, 3, 2, 9});
    ASSERT_EQ(o.matter->omens.size(), 3u);
    EXPECT_EQ(o.matter->omens[1].relation, Relation::YongKeTi);
    EXPECT_EQ(o.matter->omensFor, 2);
    EXPECT_EQ(o.matter->omensAgainst, 1);
    // Without a matter the reading is the general one.
    EXPECT_FALSE(Cast("2 3 1", {2025, 1, 16}, "16", std::nullopt).matter);
}

TEST(Matters, TheTrigramsProducingOrOvercomingTiSayWhatKindOfGoodOrTrouble) {
    // 家宅 5 6 4: 用互 艮 overcomes 体 坎 (things stall), 变用 乾 produces it (help from an
    // official or an older man).
    const CastOutcome o = Cast("5 6 4", {2025, 5, 20}, "09", Matter::Household);
    ASSERT_EQ(o.matter->fortunes.size(), 2u);
    EXPECT_EQ(o.matter->fortunes[0].role, Role::MutualYong);
    EXPECT_FALSE(o.matter->fortunes[0].produces);
    EXPECT_EQ(FortuneName(o.matter->fortunes[0].trigram, false), "诸事阻滞、失山田、东北之害、坟墓之忧");
    EXPECT_EQ(FortuneName(o.matter->fortunes[1].trigram, true), "官府贵人之助、财宝、尊长之财");
    EXPECT_EQ(FortuneName(2, true), "西方之财、喜悦、饮食金宝、宾客");  // 兑
    EXPECT_EQ(FortuneName(9, true), "");
}

// Each matter's image of the trigram it reads, as the worked cases name it, and 屋舍's years by
// the elements around 体 (体 艮 土 in 3 7 6: 火 gains, 土 contentment, 木 losses, 金 expenses).
TEST(Matters, EachMatterReadsTheImageOfItsOwnTrigram) {
    struct Row {
        Matter matter;
        const char* numbers;
        GregorianDate date;
        const char* notes;  // role trigram: note; …
    } const rows[] = {
        {Matter::Marriage, "3 2 2", {2025, 9, 15}, "用兑：身高，多言而喜，肤白"},
        {Matter::Building, "3 7 6", {2025, 4, 10}, "用离：明亮多窗，向南"},
        {Matter::Lost, "5 4 1", {2026, 3, 8}, "变用坤：田园场院、仓库，种植之处，土坑地窖，瓦器方匣之中"},
        {Matter::Audience, "2 8 4", {2025, 7, 20}, "用兑：西方之人；或有口舌"},
        {Matter::Name, "1 3 1", {2026, 6, 15}, "用离：文职；变用艮：多阻；地方、山城之职"},
        {Matter::Grave, "8 5 4", {2025, 11, 20}, "用坤：西南平地近田，宜低葬"},
        {Matter::Affairs, "8 4 3", {2026, 1, 12}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(MatterName(row.matter)) + " " + row.numbers);
        const CastOutcome o = Cast(row.numbers, row.date, "10", row.matter);
        ASSERT_TRUE(o.matter);
        std::string notes;
        for (const TrigramNote& n : o.matter->notes) {
            notes += (notes.empty() ? "" : "；") + std::string(RoleName(n.role)) +
                     std::string(TrigramName(n.trigram)) + "：" +
                     std::string(MatterTrigramNote(row.matter, n.trigram));
        }
        EXPECT_EQ(notes, row.notes);
        EXPECT_EQ(o.matter->years.empty(), row.matter != Matter::Building);
    }
    const CastOutcome building = Cast("3 7 6", {2025, 4, 10}, "09", Matter::Building);
    std::string years;
    for (const BuildingYears& y : building.matter->years) {
        years += std::string(ElementName(y.element)) + std::string(YearsBringName(y.bring)) + " ";
    }
    EXPECT_EQ(years, "火进益 土安乐 木损失 金耗费 ");
}

TEST(Matters, EveryMatterHasItsNameAndEveryRelationALabel) {
    for (const Matter m : kMatters) {
        EXPECT_EQ(ParseMatter(MatterName(m)), m);
        for (const Relation r : {Relation::YongShengTi, Relation::BiHe, Relation::TiKeYong,
                                 Relation::TiShengYong, Relation::YongKeTi}) {
            EXPECT_EQ(MeaningIn(m, r).label.empty(), m == Matter::Weather);
        }
    }
    EXPECT_FALSE(ParseMatter(""));
    EXPECT_FALSE(ParseMatter("天氣"));
}

}  // namespace
}  // namespace meihua
