#include "reading/matters.h"

#include <algorithm>
#include <cstddef>

#include "i18n/catalogue.h"
#include "reading/course.h"

namespace meihua {

namespace {

constexpr std::array<std::string_view, 18> kMatterNames{
    N_("天时"), N_("人事"), N_("家宅"), N_("屋舍"), N_("婚姻"), N_("生产"),
    N_("饮食"), N_("求谋"), N_("求名"), N_("求财"), N_("交易"), N_("出行"),
    N_("行人"), N_("谒见"), N_("失物"), N_("疾病"), N_("官讼"), N_("坟墓")};

constexpr Sign G = Sign::Good;
constexpr Sign B = Sign::Bad;
constexpr Sign P = Sign::Partial;

// Each matter's meanings in the order of Relation: 用生体, 比和, 体克用, 体生用, 用克体.
using Meanings = std::array<MatterMeaning, 5>;
constexpr std::array<Meanings, 18> kMeanings{{
    // 天时 reads no relations.
    {{{G, ""}, {G, ""}, {G, ""}, {B, ""}, {B, ""}}},
    {{{G, NC_("matter label", "有进益")}, {G, NC_("matter label", "谋为顺遂")},
      {G, NC_("matter label", "吉")}, {B, NC_("matter label", "有耗失")},
      {B, NC_("matter label", "不利")}}},
    {{{G, NC_("matter label", "进益·有馈送")}, {G, NC_("matter label", "安稳")},
      {G, NC_("matter label", "家宅多吉")}, {B, NC_("matter label", "耗散·防失盗")},
      {B, NC_("matter label", "家宅多凶")}}},
    {{{G, NC_("matter label", "门户兴隆")}, {G, NC_("matter label", "安稳")},
      {G, NC_("matter label", "居之吉")}, {B, NC_("matter label", "资财衰退")},
      {B, NC_("matter label", "居之凶")}}},
    {{{G, NC_("matter label", "易成·有得")}, {G, NC_("matter label", "吉利")},
      {P, NC_("matter label", "可成而迟")}, {B, NC_("matter label", "难成·有失")},
      {B, NC_("matter label", "不成·成亦有害")}}},
    {{{G, NC_("matter label", "利母")}, {G, NC_("matter label", "生育顺快")},
      {B, NC_("matter label", "不利子")}, {G, NC_("matter label", "利子")},
      {B, NC_("matter label", "不利母")}}},
    {{{G, NC_("matter label", "饮食必丰")}, {G, NC_("matter label", "饮食丰足")},
      {B, NC_("matter label", "饮食有阻")}, {B, NC_("matter label", "饮食难就")},
      {B, NC_("matter label", "饮食必无")}}},
    {{{G, NC_("matter label", "不谋而成")}, {G, NC_("matter label", "称意")},
      {P, NC_("matter label", "可成而迟")}, {B, NC_("matter label", "多谋少遂")},
      {B, NC_("matter label", "不成·有害")}}},
    {{{G, NC_("matter label", "名易成")}, {G, NC_("matter label", "功名称意")},
      {P, NC_("matter label", "可成而迟")}, {B, NC_("matter label", "名不可就")},
      {B, NC_("matter label", "名不可成")}}},
    {{{G, NC_("matter label", "财有进益")}, {G, NC_("matter label", "财利快意")},
      {G, NC_("matter label", "有财")}, {B, NC_("matter label", "财有损耗")},
      {B, NC_("matter label", "无财")}}},
    {{{G, NC_("matter label", "即成·有财")}, {G, NC_("matter label", "易成")},
      {G, NC_("matter label", "有财")}, {B, NC_("matter label", "难成·有失")},
      {B, NC_("matter label", "不成")}}},
    {{{G, NC_("matter label", "有意外之财")}, {G, NC_("matter label", "出行顺快")},
      {G, NC_("matter label", "可行·所至得意")}, {B, NC_("matter label", "有破耗")},
      {B, NC_("matter label", "出则有祸")}}},
    {{{G, NC_("matter label", "即归")}, {G, NC_("matter label", "归期不远")},
      {P, NC_("matter label", "归迟")}, {B, NC_("matter label", "未归")},
      {B, NC_("matter label", "不归")}}},
    {{{G, NC_("matter label", "可见·有得")}, {G, NC_("matter label", "欢然相见")},
      {G, NC_("matter label", "可见")}, {B, NC_("matter label", "难见·无益")},
      {B, NC_("matter label", "不见")}}},
    {{{G, NC_("matter label", "物易寻")}, {G, NC_("matter label", "物不失")},
      {P, NC_("matter label", "可寻迟得")}, {B, NC_("matter label", "物难见")},
      {B, NC_("matter label", "不可寻")}}},
    {{{G, NC_("matter label", "即愈")}, {G, NC_("matter label", "病易安")},
      {G, NC_("matter label", "病易安")}, {B, NC_("matter label", "迁延难好")},
      {B, NC_("matter label", "虽药无功")}}},
    {{{G, NC_("matter label", "得理有得")}, {G, NC_("matter label", "最吉·主和")},
      {G, NC_("matter label", "己胜人")}, {B, NC_("matter label", "因讼有丧")},
      {B, NC_("matter label", "人胜己")}}},
    {{{G, NC_("matter label", "主兴隆")}, {G, NC_("matter label", "吉地")},
      {G, NC_("matter label", "葬之吉")}, {B, NC_("matter label", "主运退")},
      {B, NC_("matter label", "葬之凶")}}},
}};

constexpr int kQian = 1, kDui = 2, kLi = 3, kZhen = 4, kXun = 5, kKan = 6, kGen = 7, kKun = 8;

bool Has(const std::array<int, 9>& n, int trigram) { return n[static_cast<std::size_t>(trigram)] > 0; }
int Count(const std::array<int, 9>& n, int trigram) { return n[static_cast<std::size_t>(trigram)]; }

std::array<int, 9> FiveTrigrams(const Reading& r) {
    std::array<int, 9> n{};
    for (const TrigramReading* t : {&r.ti, &r.yong, &r.mutualTi, &r.mutualYong, &r.changedYong}) {
        ++n[static_cast<std::size_t>(t->trigram)];
    }
    return n;
}

Season SeasonOf(int monthBranch) {
    // 寅卯辰 spring … 亥子丑 winter; the branches run 子 1 .. 亥 12.
    switch (monthBranch) {
        case 3: case 4: case 5:
            return Season::Spring;
        case 6: case 7: case 8:
            return Season::Summer;
        case 9: case 10: case 11:
            return Season::Autumn;
        default:
            return Season::Winter;
    }
}

void Check(std::vector<WeatherCheck>& checks, int stronger, int weaker, WeatherCheck wins,
           WeatherCheck equal) {
    if (stronger == 0 && weaker == 0) {
        return;
    }
    if (stronger > weaker && weaker > 0) {
        checks.push_back(wins);
    } else if (stronger == weaker) {
        checks.push_back(equal);
    }
}

WeatherReading ReadWeather(const std::array<int, 9>& n, int monthBranch, int upper, int lower,
                           const Reading& r) {
    WeatherReading w;
    w.season = SeasonOf(monthBranch);
    const int most = *std::max_element(n.begin() + 1, n.end());
    for (int t = 1; t <= 8; ++t) {
        if (Count(n, t) == most) {
            w.leading.push_back(t);
        }
    }
    const int metal = Count(n, kQian) + Count(n, kDui);
    const int wood = Count(n, kZhen) + Count(n, kXun);
    const int earth = Count(n, kKun) + Count(n, kGen);
    // A check holds back what is there to be held back; with nothing of the weaker kind
    // present there is nothing to check.
    if (wood > 0) {
        Check(w.checks, metal, wood, WeatherCheck::NoWind, WeatherCheck::WindByTurns);
    }
    if (Count(n, kKan) > 0) {
        Check(w.checks, earth, Count(n, kKan), WeatherCheck::NoRain, WeatherCheck::RainByTurns);
    }
    if (Count(n, kLi) > 0) {
        Check(w.checks, Count(n, kKan), Count(n, kLi), WeatherCheck::NoSun, WeatherCheck::SunByTurns);
    }

    const bool winter = w.season == Season::Winter;
    const bool warm = w.season == Season::Spring || w.season == Season::Summer;
    auto& notes = w.notes;
    if (w.season == Season::Summer && Count(n, kLi) >= 2 && !Has(n, kKan)) {
        notes.push_back(WeatherNote::Drought);
    }
    if (winter && Has(n, kKan)) {
        notes.push_back(Count(n, kKan) >= 2 && !Has(n, kLi) ? WeatherNote::ColdRainSnow
                                                            : WeatherNote::Snow);
    }
    if (winter && Has(n, kQian)) {
        notes.push_back(WeatherNote::Frost);
    }
    if (Has(n, kZhen)) {
        if (warm) {
            notes.push_back(WeatherNote::Thunder);
        } else {
            notes.push_back(Count(n, kZhen) >= 2 && metal == 0 ? WeatherNote::UnseasonalThunder
                                                                : WeatherNote::Gusts);
        }
    }
    if (Has(n, kLi) && Has(n, kZhen)) notes.push_back(WeatherNote::ThunderLightning);
    if (Has(n, kKan) && Has(n, kXun)) notes.push_back(WeatherNote::WindAndRain);
    if (Has(n, kGen) && Has(n, kXun)) notes.push_back(WeatherNote::DustWind);
    if (Has(n, kQian) && Has(n, kKun)) notes.push_back(WeatherNote::ClearAndRain);
    if (Has(n, kKun) && Has(n, kGen)) notes.push_back(WeatherNote::Unsettled);
    if (Count(n, kKan) >= 2 && Count(n, kLi) >= 2) notes.push_back(WeatherNote::SunRainByTurns);

    const auto main = [&](int u, int l) { return upper == u && lower == l; };
    if (main(kKun, kQian) || main(kKan, kQian)) notes.push_back(WeatherNote::Hazy);
    if (main(kQian, kKun) || main(kKan, kKun)) notes.push_back(WeatherNote::Dark);
    if (main(kLi, kLi)) notes.push_back(WeatherNote::DryClear);
    if (main(kKan, kKan)) notes.push_back(WeatherNote::ColdWet);
    if (main(kKan, kLi) || main(kLi, kKan)) notes.push_back(WeatherNote::Changeable);
    if (winter && (main(kXun, kDui) || main(kDui, kXun))) notes.push_back(WeatherNote::DeepWinterSnow);
    if (main(kKan, kGen)) notes.push_back(WeatherNote::RainFog);
    if (main(kGen, kKan)) notes.push_back(WeatherNote::Rain);
    if (main(kKan, kDui)) notes.push_back(WeatherNote::FrostSnow);
    if (main(kKun, kXun) || main(kXun, kKun)) notes.push_back(WeatherNote::GaleForBoats);
    if (main(kLi, kGen)) notes.push_back(WeatherNote::DuskRainDawnClear);
    const bool mutualLi = r.mutualTi.trigram == kLi || r.mutualYong.trigram == kLi;
    const bool mutualKan = r.mutualTi.trigram == kKan || r.mutualYong.trigram == kKan;
    if ((main(kKan, kXun) && mutualLi) || (main(kXun, kLi) && mutualKan)) {
        notes.push_back(WeatherNote::Rainbow);
    }

    if (Has(n, kGen) || Has(n, kQian)) w.conditions.push_back(WeatherNote::AfterRainClearing);
    if (Has(n, kKun)) w.conditions.push_back(WeatherNote::AfterDryRain);
    if (!Has(n, kKan) && !Has(n, kDui)) w.conditions.push_back(WeatherNote::DrySpellGoesOn);
    return w;
}

std::optional<RemedyKind> RemedyOf(int trigram) {
    switch (trigram) {
        case kLi:
            return RemedyKind::Warming;
        case kKan:
        case kQian:
        case kDui:
            return RemedyKind::Cooling;
        case kGen:
        case kKun:
            return RemedyKind::WarmingTonic;
        default:
            return std::nullopt;
    }
}

bool YangTrigram(int trigram) {
    return trigram == kQian || trigram == kZhen || trigram == kKan || trigram == kGen;
}

}  // namespace

std::string_view MatterName(Matter matter) { return kMatterNames[static_cast<std::size_t>(matter)]; }

std::optional<Matter> ParseMatter(std::string_view name) {
    for (const Matter m : kMatters) {
        if (MatterName(m) == name) {
            return m;
        }
    }
    return std::nullopt;
}

std::string_view SignKey(Sign sign) {
    switch (sign) {
        case Sign::Good:
            return "+";
        case Sign::Bad:
            return "-";
        case Sign::Partial:
            break;
    }
    return "±";
}

MatterMeaning MeaningIn(Matter matter, Relation relation) {
    return kMeanings[static_cast<std::size_t>(matter)][static_cast<std::size_t>(relation)];
}

std::string_view StageKey(Stage stage) {
    static constexpr std::array<std::string_view, 4> kKeys{"near", "middleTi", "middleYong", "end"};
    return kKeys[static_cast<std::size_t>(stage)];
}

std::array<std::pair<Role, const TrigramReading*>, 4> StagesOf(const Reading& r) {
    return {{{Role::Yong, &r.yong},
             {Role::MutualTi, &r.mutualTi},
             {Role::MutualYong, &r.mutualYong},
             {Role::ChangedYong, &r.changedYong}}};
}

MatterReading ReadMatter(Matter matter, const Reading& r, const CastResult& chart,
                         const std::vector<int>& omenTrigrams) {
    MatterReading m;
    m.matter = matter;
    const auto stages = StagesOf(r);
    const int upper = r.ti.position == Position::Upper ? r.ti.trigram : r.yong.trigram;
    const int lower = r.ti.position == Position::Upper ? r.yong.trigram : r.ti.trigram;
    const std::array<int, 9> five = FiveTrigrams(r);

    for (const int t : omenTrigrams) {
        if (!IsTrigramNumber(t)) {
            continue;
        }
        const Relation rel = RelationToTi(r.ti.element, TrigramElement(t));
        m.omens.push_back({t, rel});
        if (SupportsTi(rel)) {
            ++m.omensFor;
        } else if (rel == Relation::YongKeTi) {
            ++m.omensAgainst;
        }
    }

    if (matter == Matter::Weather) {
        m.images = five;
        m.weather = ReadWeather(five, r.monthBranch, upper, lower, r);
        return m;
    }

    constexpr std::array<Stage, 4> kStages{Stage::Near, Stage::MiddleTi, Stage::MiddleYong, Stage::End};
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const TrigramReading& t = *stages[i].second;
        const MatterMeaning meaning = MeaningIn(matter, t.relation);
        m.stages.push_back({kStages[i], t.trigram, t.relation, meaning.sign, meaning.label});
    }
    const bool near = Favourable(m.stages.front().sign);
    const bool end = Favourable(m.stages.back().sign);
    m.summary = near ? (end ? N_("始终吉") : N_("先吉后凶")) : (end ? N_("先凶后吉") : N_("始终凶"));

    for (const auto& [role, t] : stages) {
        if (t->relation == Relation::YongShengTi || t->relation == Relation::YongKeTi) {
            m.fortunes.push_back({role, t->trigram, t->relation == Relation::YongShengTi});
        }
        if (t->relation != Relation::YongKeTi) {
            continue;
        }
        for (const auto& [byRole, by] : stages) {
            if (by != t && Overcomes(by->element, t->element)) {
                m.eased.push_back({role, t->trigram, byRole, by->trigram});
                break;
            }
        }
    }

    switch (matter) {
        case Matter::Food: {
            m.images = five;
            FoodReading f;
            f.wine = Has(five, kKan);
            f.food = Has(five, kDui);
            f.wineChecked = f.wine && (Has(five, kKun) || Has(five, kGen));
            f.foodChecked = f.food && Has(five, kLi);
            for (const auto& [role, t] : stages) {
                if ((t->trigram == kKan || t->trigram == kDui) && t->relation == Relation::YongShengTi) {
                    f.fill = true;
                }
            }
            m.food = f;
            break;
        }
        case Matter::Journey: {
            m.images = five;
            JourneyReading j;
            j.moving = Count(five, kQian) + Count(five, kZhen);
            j.still = Count(five, kKun) + Count(five, kGen);
            j.go = j.moving > j.still ? JourneyGo::Goes
                   : j.still > j.moving ? JourneyGo::Stays
                                        : JourneyGo::Undecided;
            if (Has(five, kXun)) j.notes.push_back(JourneyNote::ByWater);
            if (Has(five, kLi)) j.notes.push_back(JourneyNote::ByLand);
            if (Has(five, kKan)) j.notes.push_back(JourneyNote::Theft);
            if (Has(five, kDui)) j.notes.push_back(JourneyNote::Quarrels);
            m.journey = j;
            break;
        }
        case Matter::Traveller: {
            m.images = five;
            TravellerReading t;
            bool fed = false;
            bool overcome = false;
            bool helped = false;  // a trigram producing 体 or of its element: a datable return
            for (const auto& [role, s] : stages) {
                if (role != Role::Yong && Produces(s->element, r.yong.element)) fed = true;
                if (role != Role::Yong && Overcomes(s->element, r.yong.element)) overcome = true;
                if (SupportsTi(s->relation)) helped = true;
            }
            const bool weak = r.yong.state == State::Xiu || r.yong.state == State::Qiu ||
                              r.yong.state == State::Si;
            if (fed) t.states.push_back(TravellerState::Well);
            if (weak && overcome) t.states.push_back(TravellerState::Trouble);
            if (Count(five, kZhen) >= 2) t.states.push_back(TravellerState::Restless);
            if (Count(five, kGen) >= 2) t.states.push_back(TravellerState::HeldUp);
            if (Has(five, kKan)) t.states.push_back(TravellerState::Hardship);
            if (Has(five, kDui)) t.states.push_back(TravellerState::Disputes);
            if (upper == kZhen && lower == kXun) t.states.push_back(TravellerState::Late);  // 恒
            if (upper == kKun && lower == kXun) t.states.push_back(TravellerState::Gone);   // 升
            t.dated = helped;
            m.traveller = t;
            break;
        }
        case Matter::Illness: {
            Remedy remedy;
            for (const auto& [role, t] : stages) {
                if (t->relation == Relation::YongShengTi &&
                    std::find(remedy.trigrams.begin(), remedy.trigrams.end(), t->trigram) ==
                        remedy.trigrams.end()) {
                    remedy.trigrams.push_back(t->trigram);
                    if (!remedy.kind) {
                        remedy.kind = RemedyOf(t->trigram);
                    }
                }
            }
            m.remedy = remedy;
            break;
        }
        case Matter::Birth: {
            ChildReading c;
            c.yongYang = YangTrigram(r.yong.trigram);
            for (int line = 1; line <= kLineCount; ++line) {
                c.yangLines += chart.main.Get(line);
            }
            const std::optional<bool> linesYang =
                c.yangLines >= 4 ? std::optional(true)
                : c.yangLines <= 2 ? std::optional(false)
                                   : std::nullopt;
            c.sex = linesYang && *linesYang == c.yongYang ? (c.yongYang ? ChildSex::Boy : ChildSex::Girl)
                                                          : ChildSex::Even;
            m.child = c;
            break;
        }
        case Matter::Lost:
            m.place = LostPlace{r.changedYong.trigram, r.yong.trigram};
            break;
        case Matter::Building:
        case Matter::Grave: {
            Term term;
            term.years = r.ti.trigram + r.yong.trigram + r.mutualTi.trigram + r.mutualYong.trigram +
                         r.changedYong.trigram + r.ti.trigram;  // 变卦's unchanged half is 体
            for (const auto& [role, t] : stages) {
                term.ends = term.ends || t->relation == Relation::YongKeTi;
            }
            m.term = term;
            break;
        }
        default:
            break;
    }
    if (!MatterNoteHeading(matter).empty()) {
        // 失物 looks where 变用 points; 求名's post follows 用 or 变用; the rest read 用.
        if (matter != Matter::Lost) {
            m.notes.push_back({Role::Yong, r.yong.trigram});
        }
        if (matter == Matter::Lost || (matter == Matter::Name && r.changedYong.trigram != r.yong.trigram)) {
            m.notes.push_back({Role::ChangedYong, r.changedYong.trigram});
        }
    }
    if (matter == Matter::Building) {
        const Element ti = r.ti.element;
        for (const Element e : {Element::Wood, Element::Fire, Element::Earth, Element::Metal, Element::Water}) {
            if (Produces(e, ti)) {
                m.years.push_back({e, YearsBring::Gains});
            }
        }
        m.years.push_back({ti, YearsBring::Contentment});
        for (const Element e : {Element::Wood, Element::Fire, Element::Earth, Element::Metal, Element::Water}) {
            if (Overcomes(e, ti)) {
                m.years.push_back({e, YearsBring::Losses});
            }
        }
        for (const Element e : {Element::Wood, Element::Fire, Element::Earth, Element::Metal, Element::Water}) {
            if (Produces(ti, e)) {
                m.years.push_back({e, YearsBring::Expenses});
            }
        }
    }
    return m;
}

TimingPlan PlanTiming(const Reading& r, const MatterReading* m) {
    const Element ti = r.ti.element;
    TimingPlan plan = GeneralPlan(ti);
    const auto stages = StagesOf(r);
    const auto nearest = [&](auto pred) -> const TrigramReading* {
        for (const auto& [role, t] : stages) {
            if (pred(*t)) {
                return t;
            }
        }
        return nullptr;
    };
    const TrigramReading* producing =
        nearest([](const TrigramReading& t) { return t.relation == Relation::YongShengTi; });
    const TrigramReading* same =
        nearest([](const TrigramReading& t) { return t.relation == Relation::BiHe; });
    const TrigramReading* overcoming =
        nearest([](const TrigramReading& t) { return t.relation == Relation::YongKeTi; });
    const TrigramReading* good = producing ? producing : same ? same : &r.ti;
    if (m && m->matter == Matter::Name && !overcoming) {
        good = &r.ti;
    }
    if (m && m->matter == Matter::Weather) {
        // The sky has no 体 to time: the images are read, never dated.
        plan.dated = false;
        return plan;
    }
    const bool birth = m && m->matter == Matter::Birth;
    if (birth) {
        plan.counts.push_back({r.yong.trigram, r.yong.trigram, TimingCount::What::Birth});
    } else {
        plan.counts.push_back({good->trigram, good->trigram, TimingCount::What::Good});
    }
    if (overcoming) {
        plan.counts.push_back({overcoming->trigram, overcoming->trigram, TimingCount::What::Bad});
    }
    const bool holdUp = m && producing && overcoming && m->matter != Matter::Birth &&
                        m->matter != Matter::Illness && m->matter != Matter::Traveller &&
                        m->matter != Matter::Weather;
    if (holdUp) {
        plan.counts.push_back({overcoming->trigram, overcoming->trigram, TimingCount::What::HoldUp});
        plan.holdUpDays = overcoming->trigram;
    }
    const int upper = r.ti.position == Position::Upper ? r.ti.trigram : r.yong.trigram;
    const int lower = r.ti.position == Position::Upper ? r.yong.trigram : r.ti.trigram;
    plan.counts.push_back({0, upper + lower, TimingCount::What::Pair});
    plan.counts.push_back({0, r.ti.trigram + r.yong.trigram + r.mutualTi.trigram +
                                  r.mutualYong.trigram + r.changedYong.trigram + r.ti.trigram,
                           TimingCount::What::Chart});
    if (!m) {
        return plan;
    }

    const auto add = [](std::vector<Element>& set, Element e) {
        if (std::find(set.begin(), set.end(), e) == set.end()) {
            set.push_back(e);
        }
    };
    plan.favourable.clear();
    plan.unfavourable.clear();
    for (const auto& [role, t] : stages) {
        if (t->relation == Relation::YongKeTi ||
            (m->matter == Matter::Money && t->relation == Relation::TiShengYong)) {
            add(plan.unfavourable, t->element);
        }
    }
    switch (m->matter) {
        case Matter::Birth:
            add(plan.favourable, r.yong.element);
            break;
        case Matter::Illness:
            add(plan.favourable, ti);
            for (const auto& [role, t] : stages) {
                if (t->relation == Relation::YongShengTi) add(plan.favourable, t->element);
            }
            break;
        case Matter::Money:
            for (const auto& [role, t] : stages) {
                if (t->relation == Relation::YongShengTi || t->relation == Relation::TiKeYong) {
                    add(plan.favourable, t->element);
                }
            }
            break;
        default:
            add(plan.favourable, good->element);
            break;
    }
    const bool end = !m->stages.empty() && Favourable(m->stages.back().sign);
    plan.waits = end && m->matter != Matter::Birth && m->matter != Matter::Weather;
    plan.dated = !(m->matter == Matter::Weather || m->matter == Matter::Marriage ||
                   m->matter == Matter::Grave || (m->traveller && !m->traveller->dated));
    return plan;
}

std::string_view SeasonName(Season season) {
    static constexpr std::array<std::string_view, 4> kNames{N_("春"), N_("夏"), N_("秋"), N_("冬")};
    return kNames[static_cast<std::size_t>(season)];
}

std::string_view WeatherCheckName(WeatherCheck check) {
    static constexpr std::array<std::string_view, 6> kNames{
        N_("金多于木：风雷不起"), N_("金木相当：风雷间作"), N_("土多于坎：无雨"),
        N_("土坎相当：雨晴间作"), N_("坎多于离：不见日"),   N_("坎离相当：晴雨间作")};
    return kNames[static_cast<std::size_t>(check)];
}

std::string_view WeatherNoteName(WeatherNote note) {
    static constexpr std::array<std::string_view, 28> kNames{
        N_("夏离多无坎：亢旱"),   N_("冬坎：雪"),           N_("冬坎多无离：雨雪寒冻"),
        N_("冬乾：霜冰雹"),       N_("震：雷"),             N_("秋冬之震：风动而已"),
        N_("震多无制：非时之雷"), N_("离震：雷电"),         N_("坎巽：骤风雨"),
        N_("艮巽：风云扬尘"),     N_("乾坤：晴雨反复"),     N_("坤艮：阴晦不定"),
        N_("坎离皆多：晴雨相间"), N_("本卦泰需：霾"),       N_("本卦否比：阴暗"),
        N_("离为火：燥，四时晴"), N_("坎为水：冬寒，四时湿"), N_("既济未济：四时不定"),
        N_("中孚大过：深冬雨雪"), N_("蹇：雨，雾低云"),     N_("蒙：有雨"),
        N_("节：霜雪"),           N_("升观：风大不利行舟"), N_("旅：暮雨朝晴"),
        N_("井家人：虹霓彩云"),   N_("久雨：艮乾主晴"),     N_("久晴：坤主雨"),
        N_("祈雨：无坎无兑，旱仍续")};
    return kNames[static_cast<std::size_t>(note)];
}

std::string_view RemedyKindName(RemedyKind kind) {
    static constexpr std::array<std::string_view, 3> kNames{N_("温热之药"), N_("寒凉之药"),
                                                            N_("温补之药")};
    return kNames[static_cast<std::size_t>(kind)];
}

std::string_view ChildSexName(ChildSex sex) {
    static constexpr std::array<std::string_view, 3> kNames{N_("男"), N_("女"), N_("相半")};
    return kNames[static_cast<std::size_t>(sex)];
}

std::string_view JourneyGoName(JourneyGo go) {
    static constexpr std::array<std::string_view, 3> kNames{N_("动多于静：可行"), N_("静多于动：难行"),
                                                            N_("动静相当：未定")};
    return kNames[static_cast<std::size_t>(go)];
}

std::string_view JourneyNoteName(JourneyNote note) {
    static constexpr std::array<std::string_view, 4> kNames{N_("巽：水路"), N_("离：陆路"),
                                                            N_("坎：防失盗"), N_("兑：防口舌")};
    return kNames[static_cast<std::size_t>(note)];
}

std::string_view TravellerStateName(TravellerState state) {
    static constexpr std::array<std::string_view, 8> kNames{
        N_("用得生：在外安好"), N_("用衰受克：在外有难"), N_("震多：不宁"),
        N_("艮多：阻滞"),       N_("坎：险难"),           N_("兑：口舌"),
        N_("本卦恒：归迟"),     N_("本卦升：去而不返")};
    return kNames[static_cast<std::size_t>(state)];
}

std::string_view FortuneName(int trigram, bool produces) {
    static constexpr std::array<std::string_view, 8> kGood{
        N_("官府贵人之助、财宝、尊长之财"), N_("田土之利、乡人女子之助、五谷布帛"),
        N_("竹木之利、东方之财、动中得利"), N_("竹木之利、东南之财、茶果菜蔬"),
        N_("北方之财、近水之人相助、鱼盐酒之利"), N_("南方之财、文书之喜、炉冶之利"),
        N_("东北之财、山田产业、事有始终"), N_("西方之财、喜悦、饮食金宝、宾客")};
    static constexpr std::array<std::string_view, 8> kBad{
        N_("官讼是非、门户之忧、失财宝、尊长之怒"), N_("田土之失、女子小人之害、失布帛五谷"),
        N_("惊恐不宁、家中怪异、木草姓人之害"), N_("木草姓人之害、山林之忧、家中妇幼不安"),
        N_("险难盗贼、近水之人之害、酒后之灾"), N_("文书之忧、火光之惊、南方之害"),
        N_("诸事阻滞、失山田、东北之害、坟墓之忧"), N_("西方之害、口舌是非、破损、饮食之忧")};
    if (!IsTrigramNumber(trigram)) {
        return {};
    }
    // 乾1 兑2 离3 震4 巽5 坎6 艮7 坤8, the tables in the order 乾 坤 震 巽 坎 离 艮 兑.
    static constexpr std::array<std::size_t, 9> kRow{0, 0, 7, 5, 2, 3, 4, 6, 1};
    const std::size_t row = kRow[static_cast<std::size_t>(trigram)];
    return produces ? kGood[row] : kBad[row];
}

namespace {

// One matter's images of the eight trigrams, in the order 乾 兑 离 震 巽 坎 艮 坤.
struct NoteTable {
    Matter matter;
    std::string_view heading;
    std::array<std::string_view, 8> notes;
};

constexpr std::array<NoteTable, 10> kNoteTables{{
    {Matter::Household, N_("宅象"),
     {N_("秋旺，夏有祸，冬平，春吉"), N_("不宁，多口舌；秋喜，夏有祸"), N_("安稳，冬不宁；克体主火灾"),
      N_("多惊扰；春冬吉，秋凶"), N_("安稳，利经商；春吉，秋不宁"), N_("不宁而幽暗，防盗"),
      N_("安稳而多阻，家人不和；春不宁"), N_("安稳而阴盛，多女；春不宁")}},
    {Matter::Building, N_("屋形"),
     {N_("官舍厅堂，有楼，向西北"), N_("近池塘，墙垣有损，向西"), N_("明亮多窗，向南"),
      N_("林木之间，有楼，向东"), N_("寺观楼阁，林木之间，向东南"), N_("近水，向北"),
      N_("山坡之上，近石近路，在东北"), N_("村舍矮屋、仓库，向西南")}},
    {Matter::Marriage, N_("对方之貌"),
     {N_("端正高大"), N_("身高，多言而喜，肤白"), N_("矮而面赤，性多变"), N_("貌美，性刚难犯"),
      N_("发疏貌平，性贪"), N_("肤黑，多妒、奢侈、行止不检"), N_("面黄，手巧"), N_("貌平腹大，面黄")}},
    {Matter::Birth, N_("产况"),
     {N_("易产；秋得贵子，夏有损"), N_("不利，得女或有损；夏凶"), N_("易产，得女；冬有损"),
      N_("多惊，胎不安；头胎男，秋有损"), N_("易产；头胎女，秋有损"),
      N_("难产有险；次胎得男，辰戌丑未月有损"), N_("难产；春有损"), N_("易产；春产难，母有险")}},
    {Matter::Food, N_("菜肴"),
     {N_("珍馐、带骨之肉、干脯、果品、辛辣"), N_("羊肉、池泽之物、辛辣"), N_("雉、煎炒烧烤之物"),
      N_("蹄肉、野味、鲜肉、酸果、蔬菜"), N_("鸡、山珍、蔬菜、酸物"), N_("猪肉、酒、凉菜、鱼鲜、汤"),
      N_("薯芋、野味、竹笋"), N_("牛肉、五谷、根茎、甜食、脏腑")}},
    {Matter::Name, N_("所任之职"),
     {N_("朝廷、刑狱或武职"), N_("难得；刑狱、武职、乐官或通译"), N_("文职"),
      N_("掌号令决断之职，或管竹木茶税"), N_("监察之职"), N_("难得；渔盐之职"),
      N_("多阻；地方、山城之职"), N_("教职或农事之职")}},
    {Matter::Audience, N_("所见之人"),
     {N_("贵人或有德之人"), N_("西方之人；或有口舌"), N_("南方之人或文人"), N_("山林之人，或有声名者"),
      N_("文士或隐者"), N_("水边之人；难见"), N_("难见；有阻"), N_("乡人、亲戚或妇人")}},
    {Matter::Lost, N_("所在之处"),
     {N_("官舍、楼上，近金石，圆器之中，高处"), N_("池塘边，破墙之内，旧井枯池"),
      N_("厨灶炉冶之旁，明窗、空屋，文书之旁，烟火之处"), N_("林木荆棘、钟鼓之旁，闹市，大路"),
      N_("林木、寺观、菜园、舟中，木器之内"), N_("水边、溪井沟渠，近酒醋，藏鱼盐之处"),
      N_("山林、路旁、石边，土穴之中"), N_("田园场院、仓库，种植之处，土坑地窖，瓦器方匣之中")}},
    {Matter::Illness, N_("病症"),
     {N_("头、肺、骨"), N_("口喉、咳喘、不思饮食"), N_("目、心、热症、暑热"), N_("足、肝、惊恐"),
      N_("股肱、风疾、肠"), N_("耳、肾、寒症、泄泻、血"), N_("手指、脾胃"), N_("腹、脾胃、食不化")}},
    {Matter::Grave, N_("墓地"),
     {N_("西北高地，宜高葬"), N_("西方；防穴中有水，或旧穴再用"), N_("南方向阳，无树，近人家"),
      N_("东方林木之间"), N_("东南林木之地"), N_("北方近水，不宜葬"), N_("东北山中，近路有石"),
      N_("西南平地近田，宜低葬")}},
}};

const NoteTable* NoteTableOf(Matter matter) {
    for (const NoteTable& t : kNoteTables) {
        if (t.matter == matter) {
            return &t;
        }
    }
    return nullptr;
}

}  // namespace

std::string_view MatterTrigramNote(Matter matter, int trigram) {
    const NoteTable* t = NoteTableOf(matter);
    return t != nullptr && IsTrigramNumber(trigram) ? t->notes[static_cast<std::size_t>(trigram - 1)]
                                                    : std::string_view{};
}

std::string_view MatterNoteHeading(Matter matter) {
    const NoteTable* t = NoteTableOf(matter);
    return t != nullptr ? t->heading : std::string_view{};
}

std::string_view YearsBringName(YearsBring bring) {
    static constexpr std::array<std::string_view, 4> kNames{N_("进益"), N_("安乐"), N_("损失"), N_("耗费")};
    return kNames[static_cast<std::size_t>(bring)];
}

}  // namespace meihua
