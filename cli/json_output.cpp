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

Json CalendarJson(const Moment& m) {
    return {{"date", DateText(m.date)},
            {"time", TimeText(m.time)},
            {"lunarYear", m.lunar.year},
            {"lunarMonth", m.lunar.month},
            {"leapMonth", m.lunar.leapMonth},
            {"lunarDay", m.lunar.day},
            {"yearBranch", BranchText(m.yearNumber)},
            {"yearNumber", m.yearNumber},
            {"hourBranch", BranchText(m.hourNumber)},
            {"hourNumber", m.hourNumber}};
}

Json LineErrorJson(int line, std::string_view input, std::string_view error) {
    return {{"line", line}, {"input", input}, {"error", error}};
}

std::string JsonLine(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace meihua::cli
