/*
 * Converts a case's inputs between CaseInputs and JSON, and fills CaseInputs from a cast's moment
 * and counted characters. Writers leave out empty texts and absent optionals. Readers go through
 * Member, Text, Int, Flag and Array, which give empty text, no number, false or an empty array for
 * anything missing or of the wrong kind. Any JSON therefore reads as defaults where it does not
 * fit. CaseCharactersOptions hands the kept corrections, split and revisions back to a new
 * characters cast.
 */
#include "journal/case_inputs.h"

#include <cstdint>

#include "calendar/branches.h"
#include "calendar/moment_text.h"

namespace meihua {

namespace {

using Json = nlohmann::ordered_json;

const Json* Member(const Json& j, const char* key) {
    // Arrays and scalars are refused as well, so the helpers can be handed any element of an
    // imported array.
    if (!j.is_object()) {
        return nullptr;
    }
    const auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

std::string Text(const Json& j, const char* key) {
    const Json* value = Member(j, key);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

// A whole number of a size any count here can have; nothing for anything else.
std::optional<int> IntOf(const Json* value) {
    if (value == nullptr || !value->is_number_integer()) {
        return std::nullopt;
    }
    const auto n = value->get<std::int64_t>();
    // Numbers beyond ±1,000,000 are refused before narrowing to int.
    return n >= -1'000'000 && n <= 1'000'000 ? std::optional(static_cast<int>(n)) : std::nullopt;
}

std::optional<int> Int(const Json& j, const char* key) { return IntOf(Member(j, key)); }

bool Flag(const Json& j, const char* key) {
    const Json* value = Member(j, key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

const Json& Array(const Json& j, const char* key) {
    // The empty array is static so it can be returned by reference; a missing or non-array member
    // then iterates as empty.
    static const Json kNone = Json::array();
    const Json* value = Member(j, key);
    return value != nullptr && value->is_array() ? *value : kNone;
}

void PutText(Json& j, const char* key, const std::string& text) {
    // Empty texts are left out, and Text reads a missing key back as empty, so the round trip
    // keeps them.
    if (!text.empty()) {
        j[key] = text;
    }
}

Json CorrectionJson(const CharacterCorrection& c) {
    Json one{{"index", c.index}};
    // The character is written only for a negative index; with an index of 0 or more it is left
    // out and reads back empty.
    if (c.index < 0) {
        one["char"] = c.character;
    }
    if (c.strokes) one["strokes"] = *c.strokes;
    if (c.tone) one["tone"] = *c.tone;
    if (c.count) one["count"] = *c.count;
    if (c.form) one["form"] = *c.form;
    return one;
}

CharacterCorrection CorrectionOf(const Json& one) {
    CharacterCorrection c;
    c.character = Text(one, "char");
    // A missing index reads as -1, matching the negative index under which "char" was written.
    c.index = Int(one, "index").value_or(-1);
    c.strokes = Int(one, "strokes");
    c.tone = Int(one, "tone");
    c.count = Int(one, "count");
    if (const Json* form = Member(one, "form"); form != nullptr && form->is_string()) {
        c.form = form->get<std::string>();
    }
    return c;
}

Json LunarJson(const LunarCastInput& lunar) {
    Json j = Json::object();
    // Either the year number or the year's branch is written, and either the clock time or the
    // double hour's branch, never both of a pair.
    if (lunar.year) {
        j["year"] = *lunar.year;
    } else {
        j["yearBranch"] = BranchText(lunar.yearBranch);
    }
    j["month"] = lunar.month;
    if (lunar.leapMonth) {
        j["leapMonth"] = true;
    }
    j["day"] = lunar.day;
    if (lunar.clock) {
        j["time"] = TimeText(*lunar.clock);
    } else {
        j["hour"] = BranchText(lunar.hourBranch);
    }
    return j;
}

std::optional<LunarCastInput> LunarOf(const Json& j) {
    if (!j.is_object()) {
        return std::nullopt;
    }
    LunarCastInput lunar;
    lunar.year = Int(j, "year");
    // With a year present the branch is 0.
    lunar.yearBranch = lunar.year ? 0 : BranchOrdinal(Text(j, "yearBranch"));
    lunar.month = Int(j, "month").value_or(0);
    lunar.leapMonth = Flag(j, "leapMonth");
    lunar.day = Int(j, "day").value_or(0);
    // A time ReadTimeText cannot read falls back to the "hour" branch.
    if (const std::optional<TimeOfDay> clock = ReadTimeText(Text(j, "time"))) {
        lunar.clock = *clock;
    } else {
        lunar.hourBranch = BranchOrdinal(Text(j, "hour"));
    }
    return lunar;
}

}  // namespace

void SetCaseMoment(CaseInputs& inputs, CalendarMoment moment) {
    inputs.date = DateText(moment.date);
    inputs.hour = TwoDigits(moment.time.hour);
    inputs.minute = TwoDigits(moment.time.minute);
    inputs.second = TwoDigits(moment.time.second);
}

void SetCaseCounted(CaseInputs& inputs, const CharactersCast& cast) {
    // Copies the cast's counted characters, its split and what it ignored, so they are kept with
    // the case.
    inputs.counted = cast.characters;
    inputs.countedSplit = cast.split;
    inputs.ignored = cast.ignored;
}

CharactersOptions CaseCharactersOptions(const CaseInputs& inputs, CharactersOptions options) {
    // Only these three fields come from the case; the rest of options stays as the caller passed
    // it.
    options.corrections = inputs.corrections;
    options.split = inputs.split;
    options.revisions = inputs.revisions;
    return options;
}

Json CaseInputsToJson(const CaseInputs& in) {
    Json j = Json::object();
    PutText(j, "date", in.date);
    PutText(j, "hour", in.hour);
    PutText(j, "minute", in.minute);
    PutText(j, "second", in.second);
    PutText(j, "count", in.count);
    PutText(j, "text", in.text);
    if (!in.counted.empty()) {
        Json& counted = j["counted"] = Json::array();
        for (const CountedCharacter& c : in.counted) {
            counted.push_back({{"char", c.character},
                               {"strokes", c.strokes},
                               {"tone", c.tone},
                               {"form", c.form},
                               {"corrected", c.corrected}});
        }
    }
    // The counted split is written as top-level "left" and "right", while the split asked for is
    // written below as a two-element array.
    if (in.countedSplit) {
        j["left"] = in.countedSplit->left;
        j["right"] = in.countedSplit->right;
    }
    PutText(j, "ignored", in.ignored);
    if (!in.corrections.empty()) {
        Json& corrections = j["corrections"] = Json::array();
        for (const CharacterCorrection& c : in.corrections) {
            corrections.push_back(CorrectionJson(c));
        }
    }
    if (in.split) {
        j["split"] = {in.split->left, in.split->right};
    }
    if (!in.revisions.empty()) {
        Json& revisions = j["revisions"] = Json::array();
        for (const CountRevision& r : in.revisions) {
            revisions.push_back(
                {{"index", r.index}, {"char", r.character}, {"from", r.from}, {"to", r.to}});
        }
    }
    PutText(j, "firstLength", in.firstLength);
    PutText(j, "unit", in.unit);
    PutText(j, "secondLength", in.secondLength);
    if (!in.numbers.empty()) {
        j["numbers"] = in.numbers;
    }
    PutText(j, "image", in.image);
    PutText(j, "direction", in.direction);
    if (in.lunar) {
        j["lunar"] = LunarJson(*in.lunar);
    }
    PutText(j, "add", in.add);
    PutText(j, "addStrokes", in.addStrokes);
    return j;
}

CaseInputs CaseInputsFromJson(const Json& j) {
    CaseInputs in;
    in.date = Text(j, "date");
    in.hour = Text(j, "hour");
    in.minute = Text(j, "minute");
    in.second = Text(j, "second");
    in.count = Text(j, "count");
    in.text = Text(j, "text");
    for (const Json& one : Array(j, "counted")) {
        in.counted.push_back({.character = Text(one, "char"),
                              .form = Text(one, "form"),
                              .strokes = Int(one, "strokes").value_or(0),
                              .tone = Int(one, "tone").value_or(0),
                              .corrected = Flag(one, "corrected")});
    }
    const std::optional<int> left = Int(j, "left");
    const std::optional<int> right = Int(j, "right");
    // Both halves must be whole numbers in range; one alone gives no split.
    if (left && right) {
        in.countedSplit = SplitCounts{.left = *left, .right = *right};
    }
    in.ignored = Text(j, "ignored");
    for (const Json& one : Array(j, "corrections")) {
        // Non-object entries are dropped here, whereas revisions below keep every entry, a bad one
        // reading as index -1 with empty texts.
        if (one.is_object()) {
            in.corrections.push_back(CorrectionOf(one));
        }
    }
    const Json& split = Array(j, "split");
    // Exactly two in-range integers make a split; any other array leaves none.
    if (split.size() == 2 && IntOf(&split[0]) && IntOf(&split[1])) {
        in.split = SplitCounts{.left = *IntOf(&split[0]), .right = *IntOf(&split[1])};
    }
    for (const Json& one : Array(j, "revisions")) {
        in.revisions.push_back({.index = Int(one, "index").value_or(-1),
                                .character = Text(one, "char"),
                                .from = Text(one, "from"),
                                .to = Text(one, "to")});
    }
    in.firstLength = Text(j, "firstLength");
    in.unit = Text(j, "unit");
    in.secondLength = Text(j, "secondLength");
    for (const Json& one : Array(j, "numbers")) {
        // A non-string entry becomes empty text, so the numbers after it keep their positions.
        in.numbers.push_back(one.is_string() ? one.get<std::string>() : std::string());
    }
    in.image = Text(j, "image");
    in.direction = Text(j, "direction");
    if (const Json* lunar = Member(j, "lunar")) {
        // A "lunar" member that is no object gives no lunar input.
        in.lunar = LunarOf(*lunar);
    }
    in.add = Text(j, "add");
    in.addStrokes = Text(j, "addStrokes");
    return in;
}

CaseInputs CaseInputsFromText(std::string_view text) {
    // Parsing with exceptions off gives a discarded value for bad text, and since that is no
    // object, every field reads as its default.
    return CaseInputsFromJson(Json::parse(text, nullptr, false));
}

}  // namespace meihua
