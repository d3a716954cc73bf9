#include "words/cast_report.h"

#include "calendar/moment_text.h"
#include "cast/cast_methods.h"
#include "casting/houtian.h"
#include "engine/hexagram_name.h"
#include "i18n/catalogue.h"
#include "words/cast_steps.h"
#include "words/moment_report.h"
#include "words/report.h"
#include "words/shown_names.h"
#include "words/warning_text.h"

namespace meihua {

namespace {

// The steps of a time rule, after the line that says where an added number of strokes came
// from.
std::vector<std::string> WithAdded(const CastOutcome& o, std::vector<std::string> steps) {
    if (o.addedStrokes && !steps.empty()) {
        steps.insert(steps.begin(),
                     AddedNumberStep(o.request.add, o.addedStrokes->characters, o.added));
    }
    return steps;
}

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

std::vector<std::string> CastStepLines(const CastOutcome& o) {
    const CastRequest& r = o.request;
    const CastComputation& c = o.computation;
    switch (r.method) {
        case CastMethod::Time:
            if (!c.facts) {
                return {};
            }
            return WithAdded(o, TimeCastSteps(c.yearNumber, c.facts->lunar.month,
                                              c.facts->lunar.day, c.hourNumber, o.added));
        case CastMethod::Lunar: {
            if (!r.lunar) {
                return {};
            }
            std::string date = Fill(Tr("农历 {1}"), {ShownLunarCastText(*r.lunar)});
            if (c.facts) {
                date += " → " + Fill(Tr("公历 {1}"), {MomentText(c.facts->entered)});
            }
            const int month = c.facts ? c.facts->lunar.month : r.lunar->month;
            const int day = c.facts ? c.facts->lunar.day : r.lunar->day;
            std::vector<std::string> steps = {date};
            for (std::string& step :
                 WithAdded(o, TimeCastSteps(c.yearNumber, month, day, c.hourNumber, o.added))) {
                steps.push_back(std::move(step));
            }
            return steps;
        }
        case CastMethod::Houtian:
            return HoutianCastSteps(r.image, ImageTrigram(r.image).value_or(0), r.direction,
                                    DirectionTrigram(r.direction).value_or(0), c.hourNumber);
        case CastMethod::Count:
            return CountCastSteps(r.count, c.hourNumber);
        case CastMethod::Length:
            return LengthCastSteps(r.firstLength, r.secondLength);
        case CastMethod::Numbers:
            return r.numbers.size() == 3
                       ? NumbersCastSteps(r.numbers[0], r.numbers[1], r.numbers[2])
                       : std::vector<std::string>();
        case CastMethod::Characters: {
            if (!o.characters) {
                return {};
            }
            std::vector<std::string> steps = CharactersCastSteps(*o.characters);
            for (std::string& note : CharactersNotes(*o.characters, r.characters.revisions)) {
                steps.push_back(std::move(note));
            }
            return steps;
        }
    }
    return {};
}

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
    facts.castSteps = CastStepLines(o);
    facts.chart = o.chart;
    facts.reading = *o.reading;
    for (const CastWarning& warning : o.warnings) {
        facts.warnings.push_back(WarningText(warning));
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
