#include "cast/cast_report.h"

#include "engine/hexagram_name.h"
#include "i18n/catalogue.h"
#include "i18n/shown_names.h"
#include "reading/moment_report.h"
#include "reading/report.h"

namespace meihua {

namespace {

// A chart whose moment the calendar could not read: the numbers and the names only.
std::string ChartOnly(const CastOutcome& o) {
    const CastNumbers& n = o.computation.numbers;
    std::string text = ReportLine(Tr("起卦"), Fill(Tr("上卦 {1}  下卦 {2}  动爻 {3}"),
                                                   {std::to_string(n.upper), std::to_string(n.lower),
                                                    std::to_string(n.movingLine)}));
    const CastResult shown = o.ShownChart();
    for (const ChartHexagram& h : kChartHexagrams) {
        text += std::string(Tr(std::string(h.title))) + " " +
                ShownHexagramName(HexagramName(shown.*h.hexagram)) + "\n";
    }
    return text + Tr("起卦时间不在历表之内，无法断体用旺衰。") + "\n";
}

}  // namespace

std::string CastReportText(const CastOutcome& o, const TextsLibrary* texts, TextFace face) {
    if (!o.charted) {
        return {};
    }
    std::string text;
    if (!o.request.reason.empty()) {
        text = ReportLine(Tr("占测缘由"), o.request.reason);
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
        facts.moment.lunar = Fill(Tr("{1}（只有年支，无公历日期与四柱）"), {ShownLunarCastText(lunar)});
        facts.moment.monthTerm = Fill(Tr("农历{1}（只有年支，月令取农历月）"),
                                      {ShownLunarMonth(lunar.month, lunar.leapMonth)});
    }
    facts.castSteps = o.steps;
    facts.chart = o.chart;
    facts.reading = *o.reading;
    for (const CastWarning& warning : o.warnings) {
        facts.warnings.push_back(warning.shown.empty() ? warning.message : warning.shown);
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
