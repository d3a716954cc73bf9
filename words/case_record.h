#pragma once

// A cast as the journal keeps it: the window and the command line keep exactly this case of
// an outcome. Its texts (the warnings' messages, the reading's summary, a lunar moment) are
// the Simplified ones the journal stores, whatever the language shown.

#include <nlohmann/json.hpp>
#include <vector>

#include "cast/cast_flow.h"
#include "casting/cast_warnings.h"
#include "journal/journal.h"

namespace meihua {

/// The warnings as JSON: [{"kind", "message", "alternative": {"upper", "lower", "movingLine",
/// "main"}}, ...], "alternative" left out where the chart would not change.
nlohmann::ordered_json WarningsToJson(const std::vector<CastWarning>& warnings);

/// The case kept of a cast: when it was made, the moment it was read at, the method's key,
/// the inputs as typed (with what each character counted), the reason, the numbers, the five
/// names, the reading's summary, the warnings and the conventions it was read under. For a
/// cast the characters rule refused there is nothing to keep: the case has no numbers.
JournalCase CaseOfOutcome(const CastOutcome& outcome);

}  // namespace meihua
