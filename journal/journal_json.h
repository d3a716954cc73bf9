#pragma once

// A case as JSON (the export format, and the command line's --json), and the journal's
// times as text.

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "journal/journal.h"

namespace meihua {

/// UTC ISO 8601 text to the millisecond: "2026-12-10T01:05:07.000Z".
std::string FormatJournalTime(JournalTime t);

/// Reads "YYYY-MM-DDTHH:MM:SS", optionally with a fraction of up to 9 digits (kept to the
/// millisecond) and "Z" or an offset "+hh:mm"/"-hh:mm"; no zone means UTC. Nothing for any
/// other text, an impossible date or time, or a time that falls outside the years 0000..9999
/// in UTC (as FormatJournalTime could not write it).
std::optional<JournalTime> ParseJournalTime(std::string_view text);

/// What is wrong with an exported object: the first fault found, as a phrase.
class CaseJsonFault : public std::invalid_argument {
public:
    explicit CaseJsonFault(Phrase phrase)
        : std::invalid_argument(SourceText(phrase)), m_phrase(std::move(phrase)) {}
    const Phrase& phrase() const { return m_phrase; }

private:
    Phrase m_phrase;
};

/// The case as one JSON object with stable keys in a fixed order. inputs, warnings and
/// conventions appear as JSON values, not as strings.
nlohmann::ordered_json CaseToJson(const JournalCase& c);

/// The case an exported object describes. "id" (a UUID) and "reason" are required; any other
/// key may be missing and takes its default (times: `now`); unknown keys are ignored. Throws
/// CaseJsonFault naming the first fault, also for an object nesting more than
/// kMaxJsonNesting levels below itself.
JournalCase CaseFromJson(const nlohmann::ordered_json& j, JournalTime now);

/// How many levels of arrays and objects a case's inputs, warnings or conventions may nest:
/// the JSON library writes values by recursion, a call per level, so a file may not choose
/// the depth. Far beyond anything this program writes.
inline constexpr int kMaxJsonNesting = 64;

/// True when `value` nests arrays and objects more than `levels` deep (a scalar is 0 deep,
/// [] and [1] 1, [[]] 2). Walks the value without recursion: any depth is safe to ask about.
bool NestsDeeperThan(const nlohmann::ordered_json& value, int levels);

/// True for UUID text: 8-4-4-4-12 hexadecimal digits, either letter case.
bool IsUuid(std::string_view text);

}  // namespace meihua
