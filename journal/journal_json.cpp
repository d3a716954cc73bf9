/*
 * Converts journal cases to and from JSON objects for export and import, and writes and reads the
 * ISO 8601 UTC times they carry. CaseToJson puts each field under a camelCase key, turning JSON
 * kept as text back into values and absent times, windows and verdict flags into null.
 * CaseFromJson checks the object's depth and its id, then reads each field through helpers that
 * throw CaseJsonFault on a value of the wrong kind, filling missing times from `now`; ReadRecord
 * adds the judgement, its versions, matter, verdict, window and signs. FormatJournalTime and
 * ParseJournalTime share the year range 0000 to 9999, so every time that parses can be written
 * back as the same kind of text.
 */
#include "journal/journal_json.h"

#include "journal/cast_case.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"

#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

namespace meihua {
namespace {

using nlohmann::ordered_json;
using std::chrono::days;
using std::chrono::milliseconds;

// The times FormatJournalTime writes with four-digit years.
constexpr JournalTime kFirstWritableTime{
    std::chrono::sys_days{std::chrono::year{0} / std::chrono::January / 1}};
// An exclusive bound: year 10000 would need five digits.
constexpr JournalTime kPastLastWritableTime{
    std::chrono::sys_days{std::chrono::year{10000} / std::chrono::January / 1}};

// Reads `count` decimal digits at `pos`, advancing past them.
std::optional<int> Digits(std::string_view text, std::size_t& pos, int count) {
    // Fails when fewer than `count` characters remain. `pos` moves only on success, so a failed
    // read leaves it where it was. Four digits give at most 9999, so `value` cannot overflow.
    if (pos + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    pos += count;
    return value;
}

// Consumes `c` only when it is there, which lets the parser test for optional parts such as '.',
// 'Z' or a sign.
bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// A JSON value kept as text in the journal, back to a value for export. The empty text is the
// kind's empty value, as the journal stores it.
ordered_json EmbeddedJson(const std::string& text, bool array) {
    if (text.empty()) {
        return array ? ordered_json::array() : ordered_json::object();
    }
    // Parsing without exceptions marks bad text as discarded. Such text is then exported as a JSON
    // string (text abc becomes "abc") instead of stopping the export.
    ordered_json value = ordered_json::parse(text, nullptr, false);
    return value.is_discarded() ? ordered_json(text) : value;
}

[[noreturn]] void Fault(const Phrase& what) { throw CaseJsonFault(what); }

// A missing or null field reads as empty unless `required`. An empty string still passes when
// required; a number such as 5 faults.
std::string TextField(const ordered_json& j, const char* key, bool required = false) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        if (required) {
            Fault(Phrased("缺少字段 {1}", key));
        }
        return {};
    }
    if (!it->is_string()) {
        Fault(Phrased("字段 {1} 应为文本", key));
    }
    return it->get<std::string>();
}

int NumberField(const ordered_json& j, const char* key, int highest) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        return 0;
    }
    // The range is checked on the 64-bit value before get<int>, so a huge number faults instead of
    // being cut short. For example, upper 9 with `highest` 8 faults.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 ||
        it->get<std::int64_t>() > highest) {
        Fault(Phrased("字段 {1} 应为 0 到 {2} 的整数", key, highest));
    }
    return it->get<int>();
}

JournalTime TimeField(const ordered_json& j, const char* key, JournalTime fallback) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        return fallback;
    }
    // A non-string and a string that ParseJournalTime rejects both fault. Only a missing or null
    // field takes `fallback`.
    const std::optional<JournalTime> t =
        it->is_string() ? ParseJournalTime(it->get_ref<const std::string&>()) : std::nullopt;
    if (!t) {
        Fault(Phrased("字段 {1} 应为 ISO 8601 时间文本", key));
    }
    return *t;
}

// inputs, warnings and conventions: any JSON value of the expected kind, kept as its text.
std::string JsonField(const ordered_json& j, const char* key, bool array) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        return array ? "[]" : "{}";
    }
    // Missing or null reads as the empty kind. dump() keeps a value of the right kind as compact
    // text.
    if (array ? !it->is_array() : !it->is_object()) {
        Fault(array ? Phrased("字段 {1} 应为 JSON 数组", key) : Phrased("字段 {1} 应为 JSON 对象", key));
    }
    return it->dump();
}

ordered_json TimeOrNull(const std::optional<JournalTime>& t) {
    return t ? ordered_json(FormatJournalTime(*t)) : ordered_json();
}

ordered_json JudgementJson(const JournalJudgement& j) {
    // "at" is null only for an empty judgement at the zero time, so an unset judgement exports as
    // null and reads back the same way.
    return {{"text", j.text},
            {"at", j.text.empty() && j.at == JournalTime{} ? ordered_json()
                                                           : ordered_json(FormatJournalTime(j.at))}};
}

JournalJudgement JudgementFrom(const ordered_json& j, const char* key, JournalTime now) {
    if (!j.is_object()) Fault(Phrased("字段 {1} 应为含 text 与 at 的对象", key));
    JournalJudgement v;
    v.text = TextField(j, "text");
    // An empty text with no "at" gives the zero time, matching JudgementJson. Otherwise a missing
    // "at" takes `now`, so {"text":"x"} is stamped with the import time.
    v.at = v.text.empty() && (j.find("at") == j.end() || j["at"].is_null())
               ? JournalTime{}
               : TimeField(j, "at", now);
    return v;
}

// The kept case's judgement, its versions, matter, verdict, 应期 window and signs.
void ReadRecord(const ordered_json& j, JournalCase& c, JournalTime now) {
    // Each part is read only when present and non-null. Lists are appended to, and come from
    // CaseFromJson's fresh case empty.
    if (const auto it = j.find("judgement"); it != j.end() && !it->is_null()) {
        c.judgement = JudgementFrom(*it, "judgement", now);
    }
    if (const auto it = j.find("judgementHistory"); it != j.end() && !it->is_null()) {
        if (!it->is_array()) Fault(Phrased("字段 {1} 应为数组", "judgementHistory"));
        for (const ordered_json& v : *it) {
            c.judgementHistory.push_back(JudgementFrom(v, "judgementHistory", now));
        }
    }
    if (const auto it = j.find("frozenAt"); it != j.end() && !it->is_null()) {
        c.frozenAt = TimeField(j, "frozenAt", now);
    }
    c.category = TextField(j, "category");
    c.verdict = TextField(j, "verdict");
    if (const auto it = j.find("window"); it != j.end() && !it->is_null()) {
        if (!it->is_object()) Fault(Phrased("字段 window 应为含 from 与 to 的对象"));
        // Either end of the window may be missing and then reads as empty.
        c.windowFrom = TextField(*it, "from");
        c.windowTo = TextField(*it, "to");
    }
    if (const auto it = j.find("inWindow"); it != j.end() && !it->is_null()) {
        if (!it->is_boolean()) Fault(Phrased("字段 inWindow 应为 true、false 或 null"));
        // Left unset when the field is null or missing.
        c.inWindow = it->get<bool>();
    }
    if (const auto it = j.find("omens"); it != j.end() && !it->is_null()) {
        if (!it->is_array()) Fault(Phrased("字段 {1} 应为数组", "omens"));
        for (const ordered_json& o : *it) {
            if (!o.is_object()) Fault(Phrased("字段 omens 的每一项应为对象"));
            // Only category, trigram and note are read, so the "relation" that CaseToJson writes
            // is passed over on import.
            c.omens.push_back(
                {TextField(o, "category"), TextField(o, "trigram"), TextField(o, "note")});
        }
    }
}

}  // namespace

std::string FormatJournalTime(JournalTime t) {
    // floor (not a cast) takes a time before 1970 to the day that contains it, so the time of day
    // stays positive. The zero time gives 1970-01-01T00:00:00.000Z.
    const auto day = std::chrono::floor<days>(t);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss<milliseconds> hms{t - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ",
                  static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()),
                  static_cast<int>(hms.subseconds().count()));
    return text;
}

// Accepts YYYY-MM-DDTHH:MM:SS, an optional fraction, then Z, ±HH:MM or nothing, where nothing is
// read as UTC.
std::optional<JournalTime> ParseJournalTime(std::string_view text) {
    std::size_t pos = 0;
    const auto year = Digits(text, pos, 4);
    if (!year || !Expect(text, pos, '-')) return std::nullopt;
    const auto month = Digits(text, pos, 2);
    if (!month || !Expect(text, pos, '-')) return std::nullopt;
    const auto day = Digits(text, pos, 2);
    if (!day || !Expect(text, pos, 'T')) return std::nullopt;
    const auto hour = Digits(text, pos, 2);
    if (!hour || !Expect(text, pos, ':')) return std::nullopt;
    const auto minute = Digits(text, pos, 2);
    if (!minute || !Expect(text, pos, ':')) return std::nullopt;
    const auto second = Digits(text, pos, 2);
    if (!second) return std::nullopt;

    int millis = 0;
    if (Expect(text, pos, '.')) {
        int digits = 0;
        // Up to nine fraction digits are consumed, but only the first three count, cut rather than
        // rounded: ".1239" gives 123 ms. A tenth digit stops the loop and then fails the end
        // check.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 9) {
            if (digits < 3) {
                millis = millis * 10 + (text[pos] - '0');
            }
            ++digits;
            ++pos;
        }
        if (digits == 0) return std::nullopt;
        // Short fractions are scaled up: ".5" gives 500 ms.
        for (int d = digits; d < 3; ++d) millis *= 10;
    }

    int offsetMinutes = 0;
    // 'Z' leaves the offset at zero.
    if (Expect(text, pos, 'Z')) {
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos++] == '+' ? 1 : -1;
        const auto oh = Digits(text, pos, 2);
        if (!oh || !Expect(text, pos, ':')) return std::nullopt;
        const auto om = Digits(text, pos, 2);
        if (!om || *oh > 23 || *om > 59) return std::nullopt;
        // The offset is subtracted below, so 10:00+08:00 becomes 02:00 UTC.
        offsetMinutes = sign * (*oh * 60 + *om);
    }
    // Any trailing text rejects the whole string.
    if (pos != text.size()) return std::nullopt;

    const std::chrono::year_month_day ymd{std::chrono::year{*year},
                                          std::chrono::month{static_cast<unsigned>(*month)},
                                          std::chrono::day{static_cast<unsigned>(*day)}};
    // ok() rejects dates such as February 30 or month 13. Second 60 is refused too.
    if (!ymd.ok() || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    const auto local = std::chrono::sys_days{ymd} + std::chrono::hours{*hour} +
                       std::chrono::minutes{*minute} + std::chrono::seconds{*second} +
                       milliseconds{millis};
    const JournalTime utc{local - std::chrono::minutes{offsetMinutes}};
    // An offset can carry the time past year 0000 or 9999 in UTC, where it could not be
    // written back as this text: a case holding it would make an export that cannot be read.
    if (utc < kFirstWritableTime || utc >= kPastLastWritableTime) {
        return std::nullopt;
    }
    return utc;
}

bool NestsDeeperThan(const nlohmann::ordered_json& value, int levels) {
    // A loop over an explicit stack, so deep input cannot exhaust the call stack. Each array or
    // object adds a level, even an empty one, and scalars add none. With `levels` 1, [[1]] is too
    // deep: the outer array is level 1 and the inner array level 2.
    std::vector<std::pair<const ordered_json*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [v, depth] = pending.back();
        pending.pop_back();
        if (!v->is_structured()) continue;
        if (depth + 1 > levels) return true;
        for (const ordered_json& child : *v) {
            pending.emplace_back(&child, depth + 1);
        }
    }
    return false;
}

bool IsUuid(std::string_view text) {
    // Hex digits of either case in groups of 8-4-4-4-12, joined by hyphens. The version and
    // variant digits are not checked.
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

nlohmann::ordered_json CaseToJson(const JournalCase& c) {
    ordered_json history = ordered_json::array();
    for (const JournalJudgement& v : c.judgementHistory) history.push_back(JudgementJson(v));
    ordered_json omens = ordered_json::array();
    for (const JournalOmen& o : c.omens) {
        // An empty relation is exported as null.
        const std::string relation = OmenRelation(c, o);
        omens.push_back({{"category", o.category},
                         {"trigram", o.trigram},
                         {"note", o.note},
                         {"relation", relation.empty() ? ordered_json() : ordered_json(relation)}});
    }
    // ordered_json writes the keys in the order listed here.
    return ordered_json{
        {"id", c.id},
        {"castAt", FormatJournalTime(c.castAt)},
        {"momentUsed", c.momentUsed},
        {"method", c.method},
        {"inputs", EmbeddedJson(c.inputs, false)},
        {"reason", c.reason},
        {"upper", c.upper},
        {"lower", c.lower},
        {"movingLine", c.movingLine},
        {"main", c.mainName},
        {"mutual", c.mutualName},
        {"changed", c.changedName},
        {"opposite", c.oppositeName},
        {"reversed", c.reversedName},
        {"summary", c.summary},
        {"warnings", EmbeddedJson(c.warnings, true)},
        {"conventions", EmbeddedJson(c.conventions, false)},
        {"signs", c.signs},
        {"outcome", c.outcome},
        {"outcomeAt", c.outcomeAt},
        {"notes", c.notes},
        {"createdAt", FormatJournalTime(c.createdAt)},
        {"updatedAt", FormatJournalTime(c.updatedAt)},
        {"judgement", JudgementJson(c.judgement)},
        {"judgementHistory", history},
        {"frozenAt", TimeOrNull(c.frozenAt)},
        {"category", c.category},
        {"verdict", c.verdict},
        {"window", c.windowFrom.empty() && c.windowTo.empty()
                       ? ordered_json()
                       : ordered_json{{"from", c.windowFrom}, {"to", c.windowTo}}},
        {"inWindow", c.inWindow ? ordered_json(*c.inWindow) : ordered_json()},
        {"omens", omens},
    };
}

JournalCase CaseFromJson(const nlohmann::ordered_json& j, JournalTime now) {
    if (!j.is_object()) {
        Fault(Phrased("不是 JSON 对象"));
    }
    // The case's own object is one level above its inputs, warnings and conventions.
    if (NestsDeeperThan(j, kMaxJsonNesting + 1)) {
        Fault(Phrased("JSON 嵌套超过 {1} 层", kMaxJsonNesting));
    }
    JournalCase c;
    // The id is required and must be a UUID. A kept id is later skipped by kInsert's ON CONFLICT,
    // not replaced.
    c.id = TextField(j, "id", true);
    if (!IsUuid(c.id)) {
        Fault(Phrased("字段 id 不是 UUID"));
    }
    c.reason = TextField(j, "reason", true);
    c.castAt = TimeField(j, "castAt", now);
    c.momentUsed = TextField(j, "momentUsed");
    c.method = TextField(j, "method");
    c.inputs = JsonField(j, "inputs", false);
    c.upper = NumberField(j, "upper", 8);
    c.lower = NumberField(j, "lower", 8);
    c.movingLine = NumberField(j, "movingLine", 6);
    c.mainName = TextField(j, "main");
    c.mutualName = TextField(j, "mutual");
    c.changedName = TextField(j, "changed");
    c.oppositeName = TextField(j, "opposite");
    c.reversedName = TextField(j, "reversed");
    c.summary = TextField(j, "summary");
    c.warnings = JsonField(j, "warnings", true);
    c.conventions = JsonField(j, "conventions", false);
    c.signs = TextField(j, "signs");
    c.outcome = TextField(j, "outcome");
    c.outcomeAt = TextField(j, "outcomeAt");
    c.notes = TextField(j, "notes");
    c.createdAt = TimeField(j, "createdAt", now);
    // updatedAt falls back to createdAt, so createdAt must be read first.
    c.updatedAt = TimeField(j, "updatedAt", c.createdAt);
    ReadRecord(j, c, now);
    return c;
}

}  // namespace meihua
