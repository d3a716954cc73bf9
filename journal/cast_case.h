#pragma once

// A kept case cast again: the window and the command line reopen a case exactly this way
// (words/case_record.h makes the case kept of a cast).

#include <nlohmann/json.hpp>
#include <vector>

#include "cast/cast_flow.h"
#include "casting/cast_warnings.h"
#include "journal/journal.h"

namespace meihua {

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

/// 用 against 体 of 本卦 for the case's numbers ("用生体" …), empty when they are unknown.
std::string RelationOfNumbers(int upper, int lower, int movingLine);

/// Sets the case's relation and 体's 旺衰 from its chart when they are missing: the state
/// from the case cast again (empty when its moment cannot be read).
void FillCaseFacts(JournalCase& c);

/// The trigram number 1..8 of a name (乾 … 坤), or 0.
int TrigramNumberOf(std::string_view name);

/// A sign against 体 of the case, judged as 用 is (用生体 比和 体克用 体生用 用克体): the
/// relation's name, or empty when the case has no numbers or the sign no trigram.
std::string OmenRelation(const JournalCase& c, const JournalOmen& omen);

}  // namespace meihua
