#include "cast/cast_report.h"

#include "calendar/lunar_text.h"
#include "engine/hexagram_name.h"
#include "reading/moment_report.h"
#include "reading/report.h"

namespace meihua {

namespace {

// A chart whose moment the calendar could not read: the numbers and the names only.
std::string ChartOnly(const CastOutcome& o) {
    const CastNumbers& n = o.computation.numbers;
    std::string text = "起卦      上卦 " + std::to_string(n.upper) + "  下卦 " +
                       std::to_string(n.lower) + "  动爻 " + std::to_string(n.movingLine) + "\n";
    const CastResult shown = o.ShownChart();
    for (const ChartHexagram& h : kChartHexagrams) {
        text += std::string(h.title) + " " + HexagramName(shown.*h.hexagram) + "\n";
    }
    return text + "起卦时间不在历表之内，无法断体用旺衰。\n";
}

}  // namespace

std::string CastReportText(const CastOutcome& o, const TextsLibrary* texts, TextFace face) {
    if (!o.charted) {
        return {};
    }
    std::string text;
    if (!o.request.reason.empty()) {
        text = "占测缘由  " + o.request.reason + "\n";
    }
    if (!o.reading) {
        return text + ChartOnly(o);
    }
    ReportFacts facts;
    if (o.computation.facts) {
        facts.moment = MomentReport(*o.computation.facts, o.request.reading.monthBasis);
    } else if (o.request.method == CastMethod::Lunar && o.request.lunar) {
        // A date with only its year's branch: no Gregorian day, no pillars, 月令 by the month.
        const LunarCastInput& lunar = *o.request.lunar;
        facts.moment.lunar = LunarCastText(lunar) + "（只有年支，无公历日期与四柱）";
        facts.moment.monthTerm =
            "农历" + LunarMonthText(lunar.month, lunar.leapMonth) + "（只有年支，月令取农历月）";
    }
    facts.castSteps = o.steps;
    facts.chart = o.chart;
    facts.reading = *o.reading;
    for (const CastWarning& warning : o.warnings) {
        facts.warnings.push_back(warning.message);
    }
    facts.conventions = CastConventions(o.request.conventions, o.request.reading);
    facts.timing = o.timing;
    facts.face = face;
    if (texts != nullptr) {
        facts.texts = TextsForChart(*texts, o.chart);
    }
    return text + BuildReport(facts);
}

}  // namespace meihua
