#pragma once

// The conventions a kept case was cast under, in the one shape the window and the command
// line both write and read (JournalCase::conventions holds it as JSON text).

#include <nlohmann/json.hpp>

#include "calendar/conventions.h"
#include "characters/characters_cast.h"
#include "reading/reading.h"
#include "reading/timing.h"

namespace meihua {

struct CaseConventions {
    CalendarConventions calendar{};  ///< 晚子时, the longitude of true solar time, a UTC offset
    ReadingOptions reading{};        ///< the basis of 月令 and 乾坤无互
    TimingOptions timing{};          ///< the asker's state and the unit of 应期
    // The characters method's own: stroke basis, four characters by strokes, hour added.
    StrokeBasis strokeBasis = StrokeBasis::Traditional;
    bool fourByStrokes = false;
    bool addHour = false;
};

/// The conventions as a JSON object: "lateZi" ("same-day" | "next-day"), "trueSolarTime",
/// "longitude" (with true solar time), "utcOffsetMinutes" (when given), "monthBasis"
/// ("solar-term" | "lunar"), "qianKunMutual", and for a characters cast "strokeBasis"
/// ("traditional" | "as-written"), "fourByStrokes", "addHour"; "askerState" ("walking" |
/// "sitting" | "lying"), "timingUnit" ("month" | "year") and "branchRule" ("position") when
/// not the defaults (standing, day, element), so that cases kept before these were asked
/// read as they did.
nlohmann::ordered_json CaseConventionsToJson(const CaseConventions& conventions, bool characters);

/// The conventions a JSON object describes. Never throws: a member missing or of the wrong
/// type, or a value that is no object, gives that convention's default.
CaseConventions CaseConventionsFromJson(const nlohmann::ordered_json& j);

}  // namespace meihua
