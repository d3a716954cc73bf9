#pragma once

// A kept case's inputs: what the cast was made from, as the user gave it, in the one shape
// the window and the command line both write and read (JournalCase::inputs holds it as JSON
// text). The characters method's stroke basis, four-by-strokes and add-hour are conventions
// and are kept with them, not here.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/lunar_calendar.h"
#include "casting/lunar_cast.h"
#include "characters/characters_cast.h"

namespace meihua {

struct CaseInputs {
    // The moment the cast read, as entered (before any solar time): "2026-12-10" and the
    // texts of the hour, minute and second ("09", "05", "07"). Empty when not known.
    std::string date{};
    std::string hour{};
    std::string minute{};
    std::string second{};

    std::string count{};                 ///< count: the count as typed
    std::string text{};                  ///< characters: the text as typed
    std::string firstLength{};           ///< length: the two lengths as typed
    std::string secondLength{};          ///<
    std::string unit{};                  ///< length: the unit's name ("丈"); empty if none given
    std::vector<std::string> numbers{};  ///< numbers: upper, lower and moving line as typed
    std::string image{};                 ///< houtian: the image as given ("老人")
    std::string direction{};             ///< houtian: the direction as given ("东南")
    std::optional<LunarCastInput> lunar{};  ///< lunar: the date as written
    std::string add{};         ///< time, lunar: the number added (起卦加数) as typed
    std::string addStrokes{};  ///< time, lunar: the text whose strokes were added

    // characters: the user's corrections and split, and what each character counted, so a
    // kept case can be checked and counted again as it was.
    std::vector<CharacterCorrection> corrections{};
    std::optional<SplitCounts> split{};
    std::vector<CountRevision> revisions{};  ///< what 校正字数 changed, oldest first
    std::vector<CountedCharacter> counted{};
    std::optional<SplitCounts> countedSplit{};
    std::string ignored{};  ///< what the count left out
};

/// Sets the moment's four texts to `moment`'s: "2026-12-10", "09", "05", "07".
void SetCaseMoment(CaseInputs& inputs, CalendarMoment moment);

/// Sets what each character counted (counted, countedSplit, ignored) from `cast`.
void SetCaseCounted(CaseInputs& inputs, const CharactersCast& cast);

/// The corrections, split and revisions of `inputs` added to `options`, which bring the
/// conventions'.
CharactersOptions CaseCharactersOptions(const CaseInputs& inputs, CharactersOptions options);

/// The inputs as a JSON object: "date", "hour", "minute", "second", then the method's members
/// ("count"; "text", "counted", "left", "right", "ignored", "corrections", "split",
/// "revisions" [{"index", "char", "from", "to"}];
/// "firstLength", "unit", "secondLength"; "numbers"; "image", "direction"; "lunar" {"year"
/// or "yearBranch" ("辰"), "month", "leapMonth" when true, "day", "hour" ("申") or "time"
/// ("16:00:00")}; "add", "addStrokes"). Members with nothing to say are left out.
nlohmann::ordered_json CaseInputsToJson(const CaseInputs& inputs);

/// The inputs a JSON object describes. Never throws: a member missing or of the wrong type
/// is left empty, as is everything for a value that is no object.
CaseInputs CaseInputsFromJson(const nlohmann::ordered_json& j);

/// The same from JSON text, as JournalCase::inputs holds it; empty inputs for text that is no
/// JSON.
CaseInputs CaseInputsFromText(std::string_view text);

}  // namespace meihua
