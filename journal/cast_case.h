#pragma once

// A cast as the journal keeps it, and a kept case cast again. The window and the command
// line keep exactly this case of an outcome, and reopen a case exactly this way.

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

/// What a kept case was cast from, and when.
struct KeptRequest {
    CastRequest request;
    CastTime castAt;
};

/// The request a kept case holds. Never throws: members that cannot be read are left empty
/// or at their defaults, an unknown method is read as the time method, and a case kept
/// without its moment is read at the moment it was cast.
KeptRequest RequestOfCase(const JournalCase& kept);

/// A kept case cast again from its request at its time, so that it shows as it was cast.
/// Where the kept numbers differ from the new count (a case kept by an older count, or
/// imported), the chart is that of the kept numbers.
CastOutcome ReopenCase(const JournalCase& kept);

}  // namespace meihua
