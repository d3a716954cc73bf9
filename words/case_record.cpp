/*
 * Turns a cast outcome into the flat record the journal stores. InputsOf copies, for each method,
 * only the request fields that method reads. CaseOfOutcome then fills the record's moment, method
 * key, numbers, five names, summary and relation. It stores the nested parts (inputs, warnings,
 * conventions) as compact JSON strings. WarningsToJson is shared with other callers and always
 * writes the Simplified message, whatever language is shown.
 */
#include "words/case_record.h"

#include "calendar/moment_text.h"
#include "cast/cast_methods.h"
#include "engine/hexagram_name.h"
#include "journal/case_conventions.h"
#include "journal/case_inputs.h"
#include "words/report.h"
#include "words/warning_text.h"

namespace meihua {

namespace {

using Json = nlohmann::ordered_json;

// The moment is copied whenever the request has one; the switch then adds only the fields its
// method uses, so a Count case carries no text and a Numbers case no lengths.
CaseInputs InputsOf(const CastOutcome& o) {
    const CastRequest& r = o.request;
    CaseInputs in;
    if (r.moment) {
        in.date = DateText(r.moment->date);
        in.hour = r.moment->hour;
        in.minute = r.moment->minute;
        in.second = r.moment->second;
    }
    switch (r.method) {
        case CastMethod::Time:
            in.add = r.add;
            in.addStrokes = r.addStrokes;
            break;
        case CastMethod::Lunar:
            in.lunar = r.lunar;
            in.add = r.add;
            in.addStrokes = r.addStrokes;
            break;
        case CastMethod::Houtian:
            in.image = r.image;
            in.direction = r.direction;
            break;
        case CastMethod::Count:
            in.count = r.count;
            break;
        case CastMethod::Characters:
            in.text = r.text;
            in.corrections = r.characters.corrections;
            in.split = r.characters.split;
            in.revisions = r.characters.revisions;
            // A characters cast that failed keeps what was typed but no per-character counts,
            // because SetCaseCounted runs only when the cast reports no error.
            if (o.characters && o.characters->error == CharactersError::None) {
                SetCaseCounted(in, *o.characters);
            }
            break;
        case CastMethod::Length:
            in.firstLength = r.firstLength;
            in.unit = r.unit;
            in.secondLength = r.secondLength;
            break;
        case CastMethod::Numbers:
            in.numbers = r.numbers;
            break;
    }
    return in;
}

}  // namespace

Json WarningsToJson(const std::vector<CastWarning>& warnings) {
    Json out = Json::array();
    for (const CastWarning& w : warnings) {
        Json item = {{"kind", w.kind}, {"message", WarningText(w, Language::Simplified)}};
        // The alternative object is written only when the warning carries one.
        if (w.alternative) {
            item["alternative"] = {{"upper", w.alternative->upper},
                                   {"lower", w.alternative->lower},
                                   {"movingLine", w.alternative->movingLine},
                                   {"main", w.alternative->main}};
        }
        out.push_back(std::move(item));
    }
    return out;
}

JournalCase CaseOfOutcome(const CastOutcome& o) {
    const CastRequest& r = o.request;
    JournalCase c;
    c.castAt = o.castAt;
    // With a moment, the text is the date then hour, minute and second joined by colons. A lunar
    // cast without a moment gets the "农历 " text instead. Any other method without a moment leaves
    // momentUsed untouched.
    if (r.moment) {
        c.momentUsed = DateText(r.moment->date) + " " + r.moment->hour + ":" + r.moment->minute +
                       ":" + r.moment->second;
    } else if (r.method == CastMethod::Lunar && r.lunar) {
        c.momentUsed = "农历 " + LunarCastText(*r.lunar);  // a date with only its year's branch
    }
    c.method = CastMethodOf(r.method).key;
    // The dump is compact (-1 indent) and keeps non-ASCII as UTF-8. The replace handler writes any
    // invalid UTF-8 in typed inputs as U+FFFD instead of throwing.
    c.inputs = CaseInputsToJson(InputsOf(o)).dump(-1, ' ', false, Json::error_handler_t::replace);
    c.reason = r.reason;
    if (r.matter) {
        c.category = MatterName(*r.matter);
    }
    // Numbers and names are filled only for a charted cast; otherwise they keep JournalCase's
    // defaults.
    if (o.charted) {
        c.upper = o.computation.numbers.upper;
        c.lower = o.computation.numbers.lower;
        c.movingLine = o.computation.numbers.movingLine;
        c.mainName = HexagramName(o.chart.main);
        c.mutualName = HexagramName(o.chart.mutual);
        c.changedName = HexagramName(o.chart.changed);
        c.oppositeName = HexagramName(o.chart.opposite);
        c.reversedName = HexagramName(o.chart.reversed);
    }
    // Without a reading the summary is an empty string, and relation and state below stay unset.
    c.summary = o.reading ? ReadingSummary(*o.reading) : std::string();
    c.warnings = WarningsToJson(o.warnings).dump(-1, ' ', false, Json::error_handler_t::replace);
    const CaseConventions conventions{.calendar = r.conventions,
                                      .reading = r.reading,
                                      .timing = r.timing,
                                      .strokeBasis = r.characters.strokeBasis,
                                      .fourByStrokes = r.characters.fourByStrokes,
                                      .addHour = r.characters.addHour};
    // The second argument is true only for a characters cast, telling CaseConventionsToJson which
    // kind of cast the conventions belong to.
    c.conventions = CaseConventionsToJson(conventions, r.method == CastMethod::Characters).dump();
    if (o.reading) {
        c.relation = RelationName(o.reading->yong.relation);
        c.state = StateName(o.reading->ti.state);
    }
    return c;
}

}  // namespace meihua
