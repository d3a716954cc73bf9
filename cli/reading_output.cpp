#include "cli/reading_output.h"

#include "calendar/branches.h"
#include "calendar/lunar_text.h"
#include "calendar/moment_text.h"
#include "calendar/solar_terms.h"
#include "casting/houtian.h"
#include "engine/hexagram_name.h"
#include "engine/trigram.h"
#include "i18n/catalogue.h"
#include "words/warning_text.h"
#include "words/shown_names.h"
#include "journal/cast_case.h"
#include "words/case_record.h"
#include "reading/course.h"
#include "words/report.h"

namespace meihua::cli {

namespace {

// "月令" and its text, the label padded as the reading's own lines are.
std::string Labelled(std::string_view label, const std::string& text) {
    return ReportLine(label, text, CurrentLanguage());
}

// "丑 (土)", "Chou (Earth)"
std::string MonthBranchText(int branch) {
    return ShownBranch(branch, CurrentLanguage()) + " (" + ShownElementName(BranchElement(branch), CurrentLanguage()) + ")";
}

Json Trigram(const TrigramReading& t) {
    return {{"trigram", TrigramName(t.trigram)}, {"element", ElementName(t.element)}};
}

Json Judged(const TrigramReading& t) {
    Json out = Trigram(t);
    out["relation"] = RelationName(t.relation);
    return out;
}

std::string MonthText(const Reading& reading, const MomentFacts& facts) {
    const std::string text = MonthBranchText(reading.monthBranch) + "  ";
    if (reading.monthBasis == MonthBasis::Lunar) {
        return text + Fill(Tr("以农历{1}"),
                           {ShownLunarMonth(facts.lunar.month, facts.lunar.leapMonth, CurrentLanguage())});
    }
    const std::optional<SolarTerm> term = SectionalTermAt(facts.used, facts.conventions.terms);
    if (!term) {
        return text;
    }
    const std::string at = term->timeKnown
                               ? MomentText(term->moment)
                               : Fill(Tr("{1}（只知其日）"), {DateText(term->moment.date)});
    return text + Fill(Tr("{1} {2} 起"), {ShownSolarTerm(term->name, CurrentLanguage()), at});
}

// The reading's lines under the 月令 line `month`.
std::string Lines(const Reading& reading, const std::string& month,
                  const std::vector<CastWarning>& warnings) {
    std::string text = Labelled(Tr("月令"), month);
    if (reading.mutualOfChanged) {
        text += Labelled(Tr("乾坤无互"), Fill(Tr("互其变卦：取 {1}"),
                                              {ShownHexagramName(HexagramName(reading.mutual), CurrentLanguage())}));
    }
    text += ReadingText(reading, CurrentLanguage());
    for (const CastWarning& w : warnings) {
        text += Labelled(Tr("提示"), WarningText(w, CurrentLanguage()));
    }
    return text;
}

}  // namespace

int MonthBranchOf(const MomentFacts& facts, MonthBasis basis) {
    return basis == MonthBasis::Lunar ? LunarMonthBranch(facts.lunar.month) : facts.monthNumber;
}

Json WarningsJson(const std::vector<CastWarning>& warnings) { return WarningsToJson(warnings); }

Json ReadingJson(const Reading& r) {
    Json out;
    out["monthBranch"] = BranchText(r.monthBranch);
    out["monthBasis"] = MonthBasisKey(r.monthBasis);
    Json& ti = out["ti"] = Trigram(r.ti);
    ti["position"] = PositionKey(r.ti.position);
    ti["state"] = StateName(r.ti.state);
    Json& yong = out["yong"] = Judged(r.yong);
    yong["state"] = StateName(r.yong.state);
    out["mutualTi"] = Judged(r.mutualTi);
    out["mutualYong"] = Judged(r.mutualYong);
    out["changedYong"] = Judged(r.changedYong);
    out["tiParty"] = r.tiParty;
    out["yongParty"] = r.yongParty;
    if (r.qianKunAlternative) {
        const MutualReading& alt = *r.qianKunAlternative;
        out["qianKunAlternative"] = {{"mutual", HexagramName(alt.hexagram)},
                                     {"mutualTi", Judged(alt.ti)},
                                     {"mutualYong", Judged(alt.yong)},
                                     {"tiParty", alt.tiParty},
                                     {"yongParty", alt.yongParty}};
    }
    if (r.mutualOfChanged) {
        out["mutualOfChanged"] = HexagramName(r.mutual);
    }
    const Course course = ReadCourse(r);
    out["course"] = {
        {"near", FavourName(course.near)},
        {"middle", {{"ti", FavourName(course.middleTi)}, {"yong", FavourName(course.middleYong)}}},
        {"end", FavourName(course.end)},
        {"summary", course.summary}};
    out["mutualYongToYong"] = YongRelationName(course.mutualYongToYong);
    for (const auto& [key, members] : {std::pair<const char*, const std::vector<Role>*>{
                                           "tiPartyMembers", &course.tiPartyMembers},
                                       {"yongPartyMembers", &course.yongPartyMembers}}) {
        Json& list = out[key] = Json::array();
        for (const Role role : *members) {
            list.push_back(RoleName(role));
        }
    }
    return out;
}

Json TimingJson(const Timing& t) {
    Json out;
    // A count that cannot be read is null, and countFault says why.
    const bool counted = t.countFault == CountFault::None;
    out["count"] = counted ? Json(t.count) : Json();
    out["state"] = AskerStateKey(t.state);
    out["scaled"] = counted ? Json(t.scaled) : Json();
    out["unit"] = TimingUnitKey(t.unit);
    if (!counted) {
        out["countFault"] = t.countFault == CountFault::NotPositive ? "not-positive" : "too-large";
    }
    for (const auto& [key, days] : {std::pair<const char*, const std::vector<TimingDay>*>{
                                        "favourableDays", &t.favourableDays},
                                    {"unfavourableDays", &t.unfavourableDays}}) {
        Json& list = out[key] = Json::array();
        for (const TimingDay& d : *days) {
            list.push_back({{"date", DateText(d.date)}, {"pillar", d.pillar}, {"why", d.why}});
        }
    }
    for (const auto& [key, month] : {std::pair<const char*, const std::optional<TimingMonth>*>{
                                         "favourableMonth", &t.favourableMonth},
                                     {"unfavourableMonth", &t.unfavourableMonth}}) {
        if (*month) {
            const TimingMonth& m = **month;
            out[key] = {
                {"date", DateText(m.date)}, {"term", m.term}, {"pillar", m.pillar}, {"why", m.why}};
        }
    }
    out["branchRule"] = BranchRuleKey(t.branchRule);
    if (t.wait) {
        const TimingWait& w = *t.wait;
        out["wait"] = {{"branch", BranchText(w.branch)},
                       {"from", w.from ? Json(DateText(*w.from)) : Json(nullptr)},
                       {"why", "体" + std::string(StateName(w.castState)) + "于" +
                                   std::string(BranchText(w.castBranch)) + "月，" +
                                   std::string(BranchText(w.branch)) + "月得" +
                                   std::string(StateName(w.state))}};
    } else {
        out["wait"] = nullptr;
    }
    Json& counts = out["counts"] = Json::array();
    for (const TimingCount& c : t.counts) {
        counts.push_back({{"trigram", c.trigram ? Json(TrigramName(c.trigram)) : Json(nullptr)},
                          {"number", c.number},
                          {"what", CountKey(c.what)}});
    }
    out["dated"] = t.dated;
    return out;
}

Json MatterJson(const MatterReading& m) {
    Json out;
    out["category"] = MatterName(m.matter);
    Json& stages = out["stages"] = Json::array();
    for (const MatterStage& s : m.stages) {
        stages.push_back({{"stage", StageKey(s.stage)},
                          {"trigram", TrigramName(s.trigram)},
                          {"relation", RelationName(s.relation)},
                          {"sign", SignKey(s.sign)},
                          {"label", s.label}});
    }
    out["summary"] = m.summary;
    if (m.images) {
        Json& images = out["images"] = Json::object();
        for (int t = 1; t <= 8; ++t) {
            if (const int n = (*m.images)[static_cast<std::size_t>(t)]) {
                images[std::string(TrigramName(t))] = n;
            }
        }
    }
    const auto names = [](const auto& list, auto name) {
        Json a = Json::array();
        for (const auto& v : list) {
            a.push_back(name(v));
        }
        return a;
    };
    const auto trigramName = [](int t) { return TrigramName(t); };
    if (m.weather) {
        const WeatherReading& w = *m.weather;
        out["weather"] = {{"season", SeasonName(w.season)},
                          {"leading", names(w.leading, trigramName)},
                          {"checks", names(w.checks, WeatherCheckName)},
                          {"notes", names(w.notes, WeatherNoteName)},
                          {"conditions", names(w.conditions, WeatherNoteName)}};
    }
    if (m.remedy) {
        out["remedy"] = {{"trigrams", names(m.remedy->trigrams, trigramName)},
                         {"kind", m.remedy->kind ? Json(RemedyKindName(*m.remedy->kind)) : Json(nullptr)}};
    }
    if (m.child) {
        out["sex"] = ChildSexName(m.child->sex);
        out["yongSex"] = m.child->yongYang ? "男" : "女";
        out["yangLines"] = m.child->yangLines;
    }
    if (m.place) {
        const auto direction = [](int t) {
            const std::optional<CompassDirection> d = DirectionOfTrigram(t);
            return d ? Json(d->name) : Json(nullptr);
        };
        out["place"] = {{"trigram", TrigramName(m.place->trigram)},
                        {"direction", direction(m.place->trigram)},
                        {"secondary", {{"trigram", TrigramName(m.place->secondary)},
                                       {"direction", direction(m.place->secondary)}}}};
    }
    if (m.food) {
        out["food"] = {{"wine", m.food->wine},
                       {"food", m.food->food},
                       {"wineChecked", m.food->wineChecked},
                       {"foodChecked", m.food->foodChecked},
                       {"fill", m.food->fill}};
    }
    if (m.journey) {
        out["journey"] = {{"go", JourneyGoName(m.journey->go)},
                          {"moving", m.journey->moving},
                          {"still", m.journey->still},
                          {"notes", names(m.journey->notes, JourneyNoteName)}};
    }
    if (m.traveller) {
        out["traveller"] = {{"states", names(m.traveller->states, TravellerStateName)},
                            {"dated", m.traveller->dated}};
    }
    if (m.term) {
        out["term"] = {{"years", m.term->years}, {"ends", m.term->ends}};
    }
    if (!m.notes.empty()) {
        Json& notes = out["trigramNotes"] = Json::array();
        for (const TrigramNote& n : m.notes) {
            notes.push_back({{"role", RoleName(n.role)},
                             {"trigram", TrigramName(n.trigram)},
                             {"note", MatterTrigramNote(m.matter, n.trigram)}});
        }
    }
    if (!m.years.empty()) {
        Json& years = out["years"] = Json::array();
        for (const BuildingYears& y : m.years) {
            years.push_back({{"element", ElementName(y.element)}, {"brings", YearsBringName(y.bring)}});
        }
    }
    Json& eased = out["eased"] = Json::array();
    for (const EasedHarm& e : m.eased) {
        eased.push_back({{"role", RoleName(e.role)},
                         {"trigram", TrigramName(e.trigram)},
                         {"byRole", RoleName(e.byRole)},
                         {"by", TrigramName(e.by)}});
    }
    Json& fortunes = out["fortunes"] = Json::array();
    for (const Fortune& f : m.fortunes) {
        fortunes.push_back({{"role", RoleName(f.role)},
                            {"trigram", TrigramName(f.trigram)},
                            {"relation", f.produces ? "生体" : "克体"}});
    }
    Json& omens = out["omens"] = Json::array();
    for (const OmenWeight& o : m.omens) {
        omens.push_back({{"trigram", TrigramName(o.trigram)}, {"relation", RelationVerb(o.relation)}});
    }
    out["omensFor"] = m.omensFor;
    out["omensAgainst"] = m.omensAgainst;
    return out;
}

Json TextsJson(const ChartTexts& t) {
    return {{"main", t.main},         {"line", t.line},         {"changed", t.changed},
            {"mainName", t.mainName}, {"lineName", t.lineName}, {"changedName", t.changedName}};
}

std::string ReadingLines(const Reading& reading, const MomentFacts& facts,
                         const std::vector<CastWarning>& warnings) {
    return Lines(reading, MonthText(reading, facts), warnings);
}

std::string ReadingLines(const Reading& reading, const LunarCastInput& lunar) {
    return Lines(reading,
                 MonthBranchText(reading.monthBranch) + "  " +
                     Fill(Tr("以农历{1}（只有年支）"),
                          {ShownLunarMonth(lunar.month, lunar.leapMonth, CurrentLanguage())}),
                 {});
}

}  // namespace meihua::cli
