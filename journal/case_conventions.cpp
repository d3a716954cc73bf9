/*
 * Writes the conventions a case was cast under into JSON and reads them back from whatever the
 * JSON holds. Timing choices are written only when they differ from TimingOptions' defaults.
 * Reading falls back to those defaults when a key is absent, so cases written with or without them
 * read alike.
 */
#include "journal/case_conventions.h"

#include <cmath>
#include <string>

namespace meihua {

namespace {

using Json = nlohmann::ordered_json;

// A member of a kept case's conventions, or `otherwise` when it is missing or of another
// kind: an imported case may hold anything.
bool Flag(const Json& j, const char* key) {
    const auto it = j.find(key);
    // Any missing or non-boolean member reads as false.
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

std::string Word(const Json& j, const char* key) {
    const auto it = j.find(key);
    // A missing or non-string member gives empty text, which matches no key, so the caller's
    // default wins.
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Json CaseConventionsToJson(const CaseConventions& c, bool characters) {
    Json j;
    j["lateZi"] = c.calendar.lateZi == LateZi::NextDay ? "next-day" : "same-day";
    // The flag mirrors whether a longitude is kept; reading takes the longitude only when this
    // flag is true.
    j["trueSolarTime"] = c.calendar.longitude.has_value();
    if (c.calendar.longitude) {
        j["longitude"] = *c.calendar.longitude;
    }
    if (c.calendar.utcOffsetMinutes) {
        j["utcOffsetMinutes"] = *c.calendar.utcOffsetMinutes;
    }
    j["monthBasis"] = MonthBasisKey(c.reading.monthBasis);
    j["qianKunMutual"] = c.reading.qianKunMutual;
    // A value-initialised TimingOptions supplies the defaults to compare with.
    if (c.timing.state != TimingOptions{}.state) {
        j["askerState"] = AskerStateKey(c.timing.state);
    }
    if (c.timing.unit != TimingOptions{}.unit) {
        j["timingUnit"] = TimingUnitKey(c.timing.unit);
    }
    if (c.timing.branchRule != TimingOptions{}.branchRule) {
        j["branchRule"] = BranchRuleKey(c.timing.branchRule);
    }
    // The characters method's settings are written only for its casts; read back without them they
    // give Traditional and false.
    if (characters) {
        j["strokeBasis"] = c.strokeBasis == StrokeBasis::AsWritten ? "as-written" : "traditional";
        j["fourByStrokes"] = c.fourByStrokes;
        j["addHour"] = c.addHour;
    }
    return j;
}

CaseConventions CaseConventionsFromJson(const Json& j) {
    CaseConventions c;
    if (!j.is_object()) {
        return c;
    }
    // Anything but "next-day", a missing key included, gives the same-day rule.
    c.calendar.lateZi = Word(j, "lateZi") == "next-day" ? LateZi::NextDay : LateZi::SameDay;
    if (Flag(j, "trueSolarTime")) {
        const auto it = j.find("longitude");
        if (it != j.end() && it->is_number()) {
            const double longitude = it->get<double>();
            if (LongitudeInBounds(longitude)) {
                c.calendar.longitude = longitude;
            }
        }
    }
    if (const auto it = j.find("utcOffsetMinutes"); it != j.end() && it->is_number_integer()) {
        // Read as long long and checked by UtcOffsetInBounds before it is narrowed to int.
        const long long minutes = it->get<long long>();
        if (UtcOffsetInBounds(minutes)) {
            c.calendar.utcOffsetMinutes = static_cast<int>(minutes);
        }
    }
    c.reading.monthBasis =
        Word(j, "monthBasis") == "lunar" ? MonthBasis::Lunar : MonthBasis::SolarTerm;
    c.reading.qianKunMutual = Flag(j, "qianKunMutual");
    c.strokeBasis =
        Word(j, "strokeBasis") == "as-written" ? StrokeBasis::AsWritten : StrokeBasis::Traditional;
    c.fourByStrokes = Flag(j, "fourByStrokes");
    c.addHour = Flag(j, "addHour");
    // value_or keeps the default when the key is missing or the parser finds nothing in it.
    c.timing.state = ParseAskerState(Word(j, "askerState")).value_or(c.timing.state);
    c.timing.unit = ParseTimingUnit(Word(j, "timingUnit")).value_or(c.timing.unit);
    c.timing.branchRule = ParseBranchRule(Word(j, "branchRule")).value_or(c.timing.branchRule);
    return c;
}

}  // namespace meihua
