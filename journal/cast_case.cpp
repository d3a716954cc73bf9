/*
 * Rebuilds the request a kept journal case was cast from, casts it again, and judges trigrams
 * against 体 from the case's stored numbers. RequestOfCase parses the case's inputs and conventions
 * texts and copies each input into a CastRequest. ReopenCase runs that request at the kept cast
 * time and charts the kept numbers whenever they are in range and differ from the new count.
 * RelationOfNumbers and OmenRelation take 体 from the upper or lower trigram by the moving line.
 * FillCaseFacts recasts only when the state is missing.
 */
#include "journal/cast_case.h"

#include "calendar/moment_text.h"
#include "cast/cast_methods.h"
#include "casting/houtian.h"
#include "engine/hexagram_name.h"
#include "engine/trigram.h"
#include "journal/case_conventions.h"
#include "journal/case_inputs.h"

namespace meihua {

namespace {

using Json = nlohmann::ordered_json;

// A case stored with any zero number, as when it was kept without numbers, fails this check.
bool InRange(int upper, int lower, int movingLine) {
    return upper >= 1 && upper <= 8 && lower >= 1 && lower <= 8 && movingLine >= 1 &&
           movingLine <= 6;
}

}  // namespace

KeptRequest RequestOfCase(const JournalCase& kept) {
    const CaseInputs in = CaseInputsFromText(kept.inputs);
    // Parsing with exceptions off gives a discarded value for text that is not JSON instead of
    // throwing.
    const CaseConventions conventions =
        CaseConventionsFromJson(Json::parse(kept.conventions, nullptr, false));
    KeptRequest k;
    k.castAt = ClockAt(kept.castAt);
    CastRequest& r = k.request;
    // An unknown or empty method key falls back to the time method.
    r.method = CastMethodFromKey(kept.method).value_or(CastMethod::Time);
    // When the date text cannot be read, r.moment stays unset.
    if (const std::optional<GregorianDate> date = ReadDateText(in.date)) {
        r.moment = MomentInput{*date, in.hour, in.minute, in.second};
    }
    r.count = in.count;
    r.text = in.text;
    r.firstLength = in.firstLength;
    r.secondLength = in.secondLength;
    r.unit = in.unit;
    r.numbers = in.numbers;
    r.image = in.image;
    r.direction = in.direction;
    r.lunar = in.lunar;
    r.add = in.add;
    r.addStrokes = in.addStrokes;
    r.conventions = conventions.calendar;
    r.reading = conventions.reading;
    r.timing = conventions.timing;
    // Only the characters method takes the stroke conventions; CaseCharactersOptions then adds the
    // case's corrections, split and revisions.
    if (r.method == CastMethod::Characters) {
        CharactersOptions options;
        options.strokeBasis = conventions.strokeBasis;
        options.fourByStrokes = conventions.fourByStrokes;
        options.addHour = conventions.addHour;
        r.characters = CaseCharactersOptions(in, std::move(options));
    }
    r.reason = kept.reason;
    r.matter = ParseMatter(kept.category);
    for (const JournalOmen& omen : kept.omens) {
        // Omens whose trigram name is not recognised are dropped.
        if (const std::optional<int> trigram = TrigramOfName(omen.trigram)) {
            r.omens.push_back(*trigram);
        }
    }
    return k;
}

CastOutcome ReopenCase(const JournalCase& kept) {
    const KeptRequest k = RequestOfCase(kept);
    CastOutcome o = RunCast(k.request, k.castAt);
    const CastNumbers keptNumbers{kept.upper, kept.lower, kept.movingLine};
    // Example: kept 3,5,2 while the new count gives 3,5,4, so the chart becomes 3,5,2;
    // out-of-range kept numbers leave a successful new count as it is.
    if (InRange(kept.upper, kept.lower, kept.movingLine) &&
        (!o.charted || o.computation.numbers != keptNumbers)) {
        SetChartNumbers(o, keptNumbers);
    } else if (!o.charted) {
        SetChartNumbers(o, {8, 8, 6});  // a case kept without numbers: the empty chart
    }
    return o;
}

namespace {

// 体 is the trigram without the moving line: the upper one when it moves in 1..3.
int TiOf(int upper, int lower, int movingLine) { return movingLine <= 3 ? upper : lower; }

}  // namespace

std::string RelationOfNumbers(int upper, int lower, int movingLine) {
    if (!InRange(upper, lower, movingLine)) return {};
    const int ti = TiOf(upper, lower, movingLine);
    const int yong = movingLine <= 3 ? lower : upper;
    return std::string(RelationName(RelationToTi(TrigramElement(ti), TrigramElement(yong))));
}

void FillCaseFacts(JournalCase& c) {
    if (c.relation.empty()) {
        c.relation = RelationOfNumbers(c.upper, c.lower, c.movingLine);
    }
    // Recasting is tried only for real numbers; a cast without a reading leaves the state empty.
    if (c.state.empty() && InRange(c.upper, c.lower, c.movingLine)) {
        try {
            const CastOutcome o = ReopenCase(c);
            if (o.reading) c.state = StateName(o.reading->ti.state);
        } catch (const std::exception&) {
            // A case that cannot be cast again keeps no state.
        }
    }
}

// Compares the name with each trigram's name in turn, so an unknown name gives 0.
int TrigramNumberOf(std::string_view name) {
    for (int n = 1; n <= kTrigramCount; ++n) {
        if (TrigramName(n) == name) return n;
    }
    return 0;
}

std::string OmenRelation(const JournalCase& c, const JournalOmen& omen) {
    const int trigram = TrigramNumberOf(omen.trigram);
    if (!InRange(c.upper, c.lower, c.movingLine) || trigram == 0) return {};
    const int ti = TiOf(c.upper, c.lower, c.movingLine);
    return std::string(RelationName(RelationToTi(TrigramElement(ti), TrigramElement(trigram))));
}

}  // namespace meihua
