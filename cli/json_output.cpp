#include "cli/json_output.h"

#include "calendar/branches.h"
#include "engine/hexagram_name.h"

namespace meihua::cli {

Json ChartJson(std::string_view method, const CastResult& chart, const Moment* moment) {
    Json out;
    out["method"] = method;
    if (moment != nullptr) {
        out["date"] = DateText(moment->date);
        out["time"] = TimeText(moment->time);
        if (moment->facts.solarTime) {
            out["solarTime"] = MomentText(*moment->facts.solarTime);
        }
        out["yearNumber"] = moment->yearNumber;
        out["hourNumber"] = moment->hourNumber;
        out["lunarMonth"] = moment->lunar.month;
        out["lunarDay"] = moment->lunar.day;
    }
    out["upper"] = chart.upper;
    out["lower"] = chart.lower;
    out["movingLine"] = chart.movingLine;
    Json& hexagrams = out["hexagrams"];
    for (const ChartHexagram& place : kChartHexagrams) {
        const Hexagram& h = chart.*place.hexagram;
        hexagrams[std::string(place.key)] = {{"name", HexagramName(h)}, {"lines", h.Pattern()}};
    }
    return out;
}

namespace {

Json TermJson(const SolarTerm& term) {
    return {{"name", term.name}, {"at", MomentText(term.moment)}};
}

}  // namespace

Json CalendarJson(const Moment& m) {
    const MomentFacts& f = m.facts;
    Json out = {{"date", DateText(m.date)},
                {"time", TimeText(m.time)},
                {"lunarYear", m.lunar.year},
                {"lunarMonth", m.lunar.month},
                {"leapMonth", m.lunar.leapMonth},
                {"lunarDay", m.lunar.day},
                {"yearBranch", BranchText(m.yearNumber)},
                {"yearNumber", m.yearNumber},
                {"hourBranch", BranchText(m.hourNumber)},
                {"hourNumber", m.hourNumber}};
    out["pillars"] = {{"year", f.pillars.year},
                      {"month", f.pillars.month},
                      {"day", f.pillars.day},
                      {"hour", f.pillars.hour}};
    out["dayEmpty"] = f.dayEmpty;
    out["solarTerm"] = TermJson(f.solarTerm);
    out["nextSolarTerm"] = TermJson(f.nextSolarTerm);
    if (f.solarTime) {
        out["solarTime"] = MomentText(*f.solarTime);
    }
    return out;
}

Json LineErrorJson(int line, std::string_view input, std::string_view error) {
    return {{"line", line}, {"input", input}, {"error", error}};
}

std::string JsonLine(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace meihua::cli
