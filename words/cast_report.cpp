/*
 * Builds the text shown for a cast in the chosen language. CastStepLines picks the cast_steps
 * builder for the request's method and feeds it the typed inputs and the computed numbers.
 * CastReportText gathers ReportFacts (moment, steps, chart, reading, warnings, conventions,
 * timing, matter, texts) and hands them to BuildReport. It falls back to ChartOnly when the cast
 * is charted but has no reading. Each public function first holds a Speaking for its language, and
 * every Tr(Spoken(), …) call below depends on it.
 */
#include "words/cast_report.h"

#include "calendar/moment_text.h"
#include "cast/cast_methods.h"
#include "casting/houtian.h"
#include "engine/hexagram_name.h"
#include "i18n/catalogue.h"
#include "words/speaking.h"
#include "words/cast_steps.h"
#include "words/moment_report.h"
#include "words/report.h"
#include "words/shown_names.h"
#include "words/warning_text.h"

namespace meihua {

using words_internal::Speaking;
using words_internal::Spoken;

namespace {

// The steps of a time rule, after the line that says where an added number of strokes came
// from.
std::vector<std::string> WithAdded(const CastOutcome& o, std::vector<std::string> steps) {
    // The added-number line is put first only when the time steps exist, so invalid branches or
    // dates yield no lines at all rather than a lone added line.
    if (o.addedStrokes && !steps.empty()) {
        steps.insert(steps.begin(),
                     AddedNumberStep(o.request.add, o.addedStrokes->characters, o.added, Spoken()));
    }
    return steps;
}

// A chart whose moment the calendar could not read: the numbers and the names only.
std::string ChartOnly(const CastOutcome& o) {
    const CastNumbers& n = o.computation.numbers;
    std::string text = ReportLine(Tr(Spoken(), "起卦"), Fill(Tr(Spoken(), "上卦 {1}  下卦 {2}  动爻 {3}"),
                                                   {std::to_string(n.upper), std::to_string(n.lower),
                                                    std::to_string(n.movingLine)}), Spoken());
    // The names come from ShownChart(), while the numbers line uses the computation's upper, lower
    // and moving line.
    const CastResult shown = o.ShownChart();
    for (const ChartHexagram& h : kChartHexagrams) {
        text += std::string(Tr(Spoken(), std::string(h.title))) + " " +
                ShownHexagramName(HexagramName(shown.*h.hexagram), Spoken()) + "\n";
    }
    // The last line says why 体, 用 and their strength are missing.
    return text + Tr(Spoken(), "起卦时间不在历表之内，无法断体用旺衰。") + "\n";
}

}  // namespace

std::vector<std::string> CastStepLines(const CastOutcome& o, Language language) {
    // Holding `speaking` for the whole call makes each Spoken() below give `language`.
    const Speaking speaking(language);
    const CastRequest& r = o.request;
    const CastComputation& c = o.computation;
    switch (r.method) {
        case CastMethod::Time:
            // The time method's lunar month and day come only from the calendar facts, so without
            // them there are no lines.
            if (!c.facts) {
                return {};
            }
            return WithAdded(o, TimeCastSteps(c.yearNumber, c.facts->lunar.month,
                                              c.facts->lunar.day, c.hourNumber, Spoken(), o.added));
        case CastMethod::Lunar: {
            if (!r.lunar) {
                return {};
            }
            // The typed lunar date opens the lines; the Gregorian moment is appended only when the
            // calendar converted it.
            std::string date = Fill(Tr(Spoken(), "农历 {1}"), {ShownLunarCastText(*r.lunar, Spoken())});
            if (c.facts) {
                date += " → " + Fill(Tr(Spoken(), "公历 {1}"), {MomentText(c.facts->entered)});
            }
            // Month and day come from the calendar when it read the date, else as typed in the
            // request.
            const int month = c.facts ? c.facts->lunar.month : r.lunar->month;
            const int day = c.facts ? c.facts->lunar.day : r.lunar->day;
            std::vector<std::string> steps = {date};
            for (std::string& step :
                 WithAdded(o, TimeCastSteps(c.yearNumber, month, day, c.hourNumber, Spoken(), o.added))) {
                steps.push_back(std::move(step));
            }
            return steps;
        }
        case CastMethod::Houtian:
            // An image or direction with no trigram becomes 0, which HoutianCastSteps rejects as
            // outside 1..8, so such a cast yields no lines.
            return HoutianCastSteps(r.image, ImageTrigram(r.image).value_or(0), r.direction,
                                    DirectionTrigram(r.direction).value_or(0), c.hourNumber, Spoken());
        case CastMethod::Count:
            return CountCastSteps(r.count, c.hourNumber, Spoken());
        case CastMethod::Length:
            return LengthCastSteps(r.firstLength, r.secondLength, Spoken());
        case CastMethod::Numbers:
            // The numbers method writes lines only when exactly three numbers were given.
            return r.numbers.size() == 3
                       ? NumbersCastSteps(r.numbers[0], r.numbers[1], r.numbers[2], Spoken())
                       : std::vector<std::string>();
        case CastMethod::Characters: {
            if (!o.characters) {
                return {};
            }
            std::vector<std::string> steps = CharactersCastSteps(*o.characters, Spoken());
            // Any notes on ignored text and revisions follow the four count lines.
            for (std::string& note : CharactersNotes(*o.characters, r.characters.revisions, Spoken())) {
                steps.push_back(std::move(note));
            }
            return steps;
        }
    }
    // Reached only by a method value outside the listed enumerators.
    return {};
}

std::string CastReportText(const CastOutcome& o, Language language, const TextsLibrary* texts, TextFace face) {
    const Speaking speaking(language);
    if (!o.charted) {
        return {};
    }
    std::string text;
    // The reason line appears only when one was typed.
    if (!o.request.reason.empty()) {
        text = ReportLine(Tr(Spoken(), "占测缘由"), o.request.reason, Spoken());
    }
    if (!o.reading) {
        // Without a reading the report is the reason (if any) plus the numbers, names and the
        // closing note.
        return text + ChartOnly(o);
    }
    ReportFacts facts;
    if (o.computation.facts) {
        facts.moment = MomentReport(*o.computation.facts, o.request.reading.monthBasis, Spoken());
    } else if (o.request.method == CastMethod::Lunar && o.request.lunar) {
        // A date with only its year's branch: no Gregorian day, no pillars, 月令 by the month.
        const LunarCastInput& lunar = *o.request.lunar;
        facts.moment.lunar = Fill(Tr(Spoken(), "{1}（只有年支，无公历日期与四柱）"), {ShownLunarCastText(lunar, Spoken())});
        facts.moment.monthTerm = Fill(Tr(Spoken(), "农历{1}（只有年支，月令取农历月）"),
                                      {ShownLunarMonth(lunar.month, lunar.leapMonth, Spoken())});
    }
    // Spoken() is passed so that CastStepLines' own Speaking keeps the same language.
    facts.castSteps = CastStepLines(o, Spoken());
    facts.chart = o.chart;
    facts.reading = *o.reading;
    for (const CastWarning& warning : o.warnings) {
        // Unlike the journal record, these warnings are in the language shown.
        facts.warnings.push_back(WarningText(warning, Spoken()));
    }
    facts.conventions = CastConventions(o.request.conventions, o.request.reading, Spoken());
    facts.timing = o.timing;
    facts.matter = o.matter;
    facts.face = face;
    // Without a texts library, facts.texts keeps its default and no judgements are shown.
    if (texts != nullptr) {
        facts.texts = TextsForChart(*texts, o.chart);
    }
    return text + BuildReport(facts, Spoken());
}

}  // namespace meihua
