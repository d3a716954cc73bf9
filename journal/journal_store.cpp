// The case store: a case in and out of its row, checked before it is kept, and the actions
// on one case.

#include <sqlite3.h>
#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <tuple>

#include "casting/utf8.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "journal/cast_case.h"
#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "journal/journal_json.h"
#include "journal/sqlite.h"

namespace meihua {
namespace journal_internal {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Builds the InvalidCase error that Add and UpdateNotes throw, both for a case that fails its
// checks and for an id already taken; the file is quoted and `what` becomes the reason.
JournalError Invalid(const fs::path& file, const Phrase& what) {
    return JournalError(JournalError::Kind::InvalidCase, file,
                        Phrased("无法写入起卦记录 {1}：{2}。", Quoted(file), what));
}

namespace {

// Times are kept as integer milliseconds; a NULL column reads as 0, so nullable time columns are
// tested with IsNull before this is called.
JournalTime TimeAt(const sqlite::Statement& s, int column) {
    return JournalTime{std::chrono::milliseconds{s.Int(column)}};
}

// The kept JSON texts back to values; what cannot be read reads as nothing.
std::vector<JournalJudgement> HistoryOf(const std::string& text) {
    std::vector<JournalJudgement> history;
    // Parsing with exceptions off turns malformed text into a discarded value, which is not an
    // array, so bad text yields an empty history instead of an error.
    const ordered_json j = ordered_json::parse(text, nullptr, false);
    if (!j.is_array()) return history;
    for (const ordered_json& v : j) {
        if (!v.is_object()) continue;
        JournalJudgement version;
        version.text = v.value("text", std::string());
        // A missing "text" reads as empty and a missing "at" as time zero; items that are not
        // objects are dropped without notice.
        version.at = JournalTime{std::chrono::milliseconds{v.value("at", std::int64_t{0})}};
        history.push_back(std::move(version));
    }
    return history;
}

std::vector<JournalOmen> OmensOf(const std::string& text) {
    std::vector<JournalOmen> omens;
    // Same lenient reading as HistoryOf: unreadable text or non-object items give fewer omens, and
    // missing fields read as empty strings.
    const ordered_json j = ordered_json::parse(text, nullptr, false);
    if (!j.is_array()) return omens;
    for (const ordered_json& v : j) {
        if (!v.is_object()) continue;
        omens.push_back({v.value("category", std::string()), v.value("trigram", std::string()),
                         v.value("note", std::string())});
    }
    return omens;
}

// What is wrong with a kept JSON array text that ReadCase would read as fewer items than it
// holds: not an array, an item not an object, or a field of an item not of its kind.
std::optional<Phrase> ArrayFault(const std::string& text, const char* field,
                                 const std::vector<std::pair<const char*, bool>>& keys) {
    // Each key pair is a field name and whether it must be an integer (true) or a string (false);
    // a missing key passes, because the readers default it. Example: an item {"at":"x"} checked
    // with {"at", true} returns the fault naming field and key.
    const ordered_json j = ordered_json::parse(text, nullptr, false);
    if (!j.is_array()) return Phrased("字段 {1} 不是 JSON 数组", field);
    for (const ordered_json& v : j) {
        if (!v.is_object()) return Phrased("字段 {1} 的一项不是对象", field);
        for (const auto& [key, number] : keys) {
            const auto it = v.find(key);
            if (it != v.end() && !(number ? it->is_number_integer() : it->is_string())) {
                return Phrased("字段 {1} 的一项中 {2} 的值无效", field, key);
            }
        }
    }
    return std::nullopt;
}

bool IsDay(const std::string& text) {
    // The shape test comes first, so stoi below only ever sees digits and cannot throw.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // Positions 4 and 7 are skipped because they hold the dashes.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    const std::chrono::year_month_day day{
        std::chrono::year{std::stoi(text.substr(0, 4))},
        std::chrono::month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))},
        std::chrono::day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
    // year_month_day::ok rejects what is well-shaped but not on the calendar, such as month 13 or
    // a 31st in a 30-day month.
    return day.ok();
}

template <std::size_t N>
bool OneOf(const std::string& text, const std::string_view (&list)[N]) {
    // Exact byte comparison, so a value differing only in case or spacing is not a member.
    for (std::string_view item : list) {
        if (item == text) return true;
    }
    return false;
}

}  // namespace

std::string HistoryText(const std::vector<JournalJudgement>& history) {
    // The inverse of HistoryOf; dumping compact, without escaping non-ASCII and replacing bytes
    // that are not UTF-8, means this never throws on odd text.
    ordered_json j = ordered_json::array();
    for (const JournalJudgement& v : history) {
        j.push_back({{"text", v.text}, {"at", Millis(v.at)}});
    }
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string OmensText(const std::vector<JournalOmen>& omens) {
    // The inverse of OmensOf, written with the same dump settings as HistoryText.
    ordered_json j = ordered_json::array();
    for (const JournalOmen& o : omens) {
        j.push_back({{"category", o.category}, {"trigram", o.trigram}, {"note", o.note}});
    }
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::optional<Phrase> RecordFault(const std::string& verdict, const std::string& category,
                                       const std::string& windowFrom, const std::string& windowTo,
                                       const std::vector<JournalOmen>& omens) {
    // Checks run in this order and only the first fault is returned. The verdict must be one of
    // the list, while category and the two window days may be empty.
    if (!OneOf(verdict, kJournalVerdicts)) {
        return Phrased("应验结论“{1}”不是 应、部分应、不应、未验、作废 之一", verdict);
    }
    if (!category.empty() && !OneOf(category, kJournalCategories)) {
        return Phrased("事类“{1}”不在事类表中", category);
    }
    for (const std::string* day : {&windowFrom, &windowTo}) {
        if (!day->empty() && !IsDay(*day)) return Phrased("应期“{1}”不是 YYYY-MM-DD 日期", *day);
    }
    // Both days are zero-padded YYYY-MM-DD at this point, so string order equals calendar order.
    if (!windowFrom.empty() && !windowTo.empty() && windowTo < windowFrom) {
        return Phrased("应期的止日早于起日");
    }
    for (const JournalOmen& o : omens) {
        if (!OneOf(o.category, kOmenCategories)) {
            return Phrased("外应类别“{1}”不在十应之中", o.category);
        }
        // A trigram number of zero is taken to mean the text names no trigram.
        if (TrigramNumberOf(o.trigram) == 0) {
            return Phrased("外应之卦“{1}”不是八卦之一", o.trigram);
        }
        if (!IsUtf8(o.note)) return Phrased("文字不是有效的 UTF-8");
    }
    return std::nullopt;
}

std::optional<Phrase> StoredFault(const sqlite::Statement& s) {
    // Columns 25 and 32 are the same ones ReadCase decodes into judgementHistory and omens; this
    // reports when that decoding would lose or misread items.
    if (auto fault = ArrayFault(s.Text(25), "judgementHistory", {{"text", false}, {"at", true}})) {
        return fault;
    }
    return ArrayFault(s.Text(32), "omens",
                      {{"category", false}, {"trigram", false}, {"note", false}});
}

// Column indices must follow the select list in kColumns; 26 (frozen_at) and 31 (in_window) are
// the only nullable ones and map to optionals.
JournalCase ReadCase(const sqlite::Statement& s) {
    JournalCase c;
    c.id = s.Text(0);
    c.castAt = TimeAt(s, 1);
    c.momentUsed = s.Text(2);
    c.method = s.Text(3);
    c.inputs = s.Text(4);
    c.reason = s.Text(5);
    c.upper = static_cast<int>(s.Int(6));
    c.lower = static_cast<int>(s.Int(7));
    c.movingLine = static_cast<int>(s.Int(8));
    c.mainName = s.Text(9);
    c.mutualName = s.Text(10);
    c.changedName = s.Text(11);
    c.oppositeName = s.Text(12);
    c.reversedName = s.Text(13);
    c.summary = s.Text(14);
    c.warnings = s.Text(15);
    c.conventions = s.Text(16);
    c.signs = s.Text(17);
    c.outcome = s.Text(18);
    c.outcomeAt = s.Text(19);
    c.notes = s.Text(20);
    c.createdAt = TimeAt(s, 21);
    c.updatedAt = TimeAt(s, 22);
    c.judgement.text = s.Text(23);
    c.judgement.at = TimeAt(s, 24);
    c.judgementHistory = HistoryOf(s.Text(25));
    if (!s.IsNull(26)) c.frozenAt = TimeAt(s, 26);
    c.category = s.Text(27);
    c.verdict = s.Text(28);
    c.windowFrom = s.Text(29);
    c.windowTo = s.Text(30);
    if (!s.IsNull(31)) c.inWindow = s.Int(31) != 0;
    c.omens = OmensOf(s.Text(32));
    c.relation = s.Text(33);
    c.state = s.Text(34);
    return c;
}

void BindCase(sqlite::Statement& s, const JournalCase& c) {
    // Parameters are 1-based, so each sits one above its column in ReadCase; 27 and 32 are bound
    // below because they may be NULL.
    s.Bind(1, c.id)
        .Bind(2, Millis(c.castAt))
        .Bind(3, c.momentUsed)
        .Bind(4, c.method)
        .Bind(5, c.inputs)
        .Bind(6, c.reason)
        .Bind(7, c.upper)
        .Bind(8, c.lower)
        .Bind(9, c.movingLine)
        .Bind(10, c.mainName)
        .Bind(11, c.mutualName)
        .Bind(12, c.changedName)
        .Bind(13, c.oppositeName)
        .Bind(14, c.reversedName)
        .Bind(15, c.summary)
        .Bind(16, c.warnings)
        .Bind(17, c.conventions)
        .Bind(18, c.signs)
        .Bind(19, c.outcome)
        .Bind(20, c.outcomeAt)
        .Bind(21, c.notes)
        .Bind(22, Millis(c.createdAt))
        .Bind(23, Millis(c.updatedAt))
        .Bind(24, c.judgement.text)
        .Bind(25, Millis(c.judgement.at))
        .Bind(26, HistoryText(c.judgementHistory))
        .Bind(28, c.category)
        .Bind(29, c.verdict)
        .Bind(30, c.windowFrom)
        .Bind(31, c.windowTo)
        .Bind(33, OmensText(c.omens))
        .Bind(34, c.relation)
        .Bind(35, c.state)
        .Bind(36, c.warnings != "[]" && !c.warnings.empty() ? 1 : 0);
    if (c.frozenAt) {
        s.Bind(27, Millis(*c.frozenAt));
    } else {
        s.BindNull(27);
    }
    if (c.inWindow) {
        s.Bind(32, *c.inWindow ? 1 : 0);
    } else {
        s.BindNull(32);
    }
}

// Backfills relation and state for rows where either is empty, by reading the whole case, letting
// FillCaseFacts work them out and writing back just those two columns.
void FillChartFacts(sqlite::Database& db) {
    // Read first, written after: a statement reading the table is not changed under it.
    std::vector<std::pair<std::int64_t, JournalCase>> cases;
    {
        sqlite::Statement s =
            db.Prepare("SELECT seq FROM cases WHERE relation = '' OR state = ''");
        while (s.Step()) {
            cases.emplace_back(s.Int(0), JournalCase{});
        }
    }
    sqlite::Statement read =
        db.Prepare(std::string("SELECT ") + kColumns + " FROM cases c WHERE c.seq = ?1");
    sqlite::Statement write =
        db.Prepare("UPDATE cases SET relation = ?2, state = ?3 WHERE seq = ?1");
    for (auto& [seq, c] : cases) {
        read.Bind(1, seq);
        // A row gone between the two reads is skipped; resetting on both paths lets the statement
        // be bound again in the next round.
        if (!read.Step()) {
            read.Reset();
            continue;
        }
        c = ReadCase(read);
        read.Reset();
        FillCaseFacts(c);
        // The parameters here are numbered by their ?N, so ?1 is the seq even though it appears
        // last in the SQL.
        write.Bind(1, seq).Bind(2, c.relation).Bind(3, c.state);
        write.Run();
        write.Reset();
    }
}

// Folds ASCII letters only; bytes of 0x80 and above are untouched, so UTF-8 text keeps its
// multi-byte characters intact.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        // Relies on NextCodePoint moving pos past each sequence and returning kNotACharacter on a
        // bad one; empty text counts as valid.
        if (NextCodePoint(text, pos) == kNotACharacter) return false;
    }
    return true;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    // Counts one per NextCodePoint call, whether the sequence is valid or not. Example: "a中" is
    // one byte plus three, giving 2.
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        NextCodePoint(text, pos);
    }
    return count;
}

namespace {

// Stored JSON texts are kept in the library's compact form, so an export and import give
// back the same text. Empty means the kind's empty value.
std::optional<std::string> CanonicalJson(const std::string& text, bool array) {
    // Empty text stands for the kind's empty value, so a case sent without inputs or warnings
    // still stores valid JSON.
    if (text.empty()) {
        return array ? "[]" : "{}";
    }
    const ordered_json value = ordered_json::parse(text, nullptr, false);
    // Rejects text that does not parse, is of the wrong kind, or nests deeper than
    // kMaxJsonNesting. Example: ` { "a" : 1 } ` dumps back as {"a":1}, and ordered_json keeps key
    // order, so a second pass gives the same text.
    if (value.is_discarded() || (array ? !value.is_array() : !value.is_object()) ||
        NestsDeeperThan(value, kMaxJsonNesting)) {
        return std::nullopt;
    }
    return value.dump();
}

// The conventions' text with the 应期 choices set as CaseConventionsToJson writes them (a
// default left out); its other members stay as they were, in their order.
std::string WithTiming(const std::string& conventions, const TimingOptions& timing) {
    // Conventions that are unreadable or not an object are replaced by an empty object, so the
    // timing keys can always be set.
    ordered_json j = ordered_json::parse(conventions, nullptr, false);
    if (!j.is_object()) j = ordered_json::object();
    const TimingOptions defaults{};
    const auto set = [&j](const char* key, bool isDefault, std::string_view value) {
        // A choice equal to the default is removed instead of written. Example: a unit equal to
        // TimingOptions{}.unit erases "timingUnit", and erasing a key that is absent does nothing.
        if (isDefault) {
            j.erase(key);
        } else {
            j[key] = std::string(value);
        }
    };
    set("askerState", timing.state == defaults.state, AskerStateKey(timing.state));
    set("timingUnit", timing.unit == defaults.unit, TimingUnitKey(timing.unit));
    set("branchRule", timing.branchRule == defaults.branchRule, BranchRuleKey(timing.branchRule));
    return j.dump();
}

}  // namespace

// Checks and fills a case before it is stored. The id and a defaulted verdict may already be
// changed when a fault is returned. All checks pass before the canonical JSON and default times
// are written back.
std::optional<Phrase> Normalise(JournalCase& c, JournalTime now) {
    // Ids are stored lowercased, which is why Get, UpdateNotes and Delete lowercase the id they
    // look up.
    c.id = c.id.empty() ? NewCaseId() : Lower(c.id);
    if (!IsUuid(c.id)) return Phrased("编号不是 UUID");
    // Trigram numbers must lie in 0..8 and the moving line in 0..6; anything else fails before any
    // other check.
    if (c.upper < 0 || c.upper > 8 || c.lower < 0 || c.lower > 8 || c.movingLine < 0 ||
        c.movingLine > 6) {
        return Phrased("卦数超出范围");
    }
    for (const std::string* text : {&c.momentUsed, &c.method, &c.reason, &c.mainName, &c.mutualName,
                                    &c.changedName, &c.oppositeName, &c.reversedName, &c.summary,
                                    &c.signs, &c.outcome, &c.outcomeAt, &c.notes}) {
        if (!IsUtf8(*text)) return Phrased("文字不是有效的 UTF-8");
    }
    const auto inputs = CanonicalJson(c.inputs, false);
    const auto warnings = CanonicalJson(c.warnings, true);
    const auto conventions = CanonicalJson(c.conventions, false);
    // All three are checked before any is assigned, so a fault leaves the JSON fields as they
    // came.
    if (!inputs || !warnings || !conventions) return Phrased("输入、提示或约定不是有效的 JSON");
    if (c.verdict.empty()) c.verdict = "未验";
    if (const auto fault = RecordFault(c.verdict, c.category, c.windowFrom, c.windowTo, c.omens)) {
        return fault;
    }
    if (!IsUtf8(c.judgement.text)) return Phrased("文字不是有效的 UTF-8");
    for (const JournalJudgement& v : c.judgementHistory) {
        if (!IsUtf8(v.text)) return Phrased("文字不是有效的 UTF-8");
    }
    c.inputs = *inputs;
    c.warnings = *warnings;
    c.conventions = *conventions;
    // Time zero stands for a time not given.
    const JournalTime zero{};
    if (c.castAt == zero) c.castAt = now;
    if (c.createdAt == zero) c.createdAt = now;
    // Whether updatedAt was given is recorded before it is defaulted, because the freezing time
    // below depends on it.
    const bool updated = c.updatedAt != zero;
    if (!updated) c.updatedAt = c.createdAt;
    // A judgement without a time is dated to the case's creation.
    if (!c.judgement.text.empty() && c.judgement.at == zero) c.judgement.at = c.createdAt;
    if (c.frozenAt) {
        // A judgement is frozen after it was written, and its later versions after that.
        if (!c.judgement.text.empty() && *c.frozenAt < c.judgement.at) {
            return Phrased("断语定于写下之前（frozenAt 早于断语的时间）");
        }
        for (const JournalJudgement& v : c.judgementHistory) {
            if (v.at < *c.frozenAt) return Phrased("断语的修改早于断语定下之时（frozenAt）");
        }
    } else if (c.verdict != "未验") {
        // A case kept with its outcome already judged keeps its judgement as it came.
        c.frozenAt = std::max(updated ? c.updatedAt : now, c.judgement.at);
    }
    // FillCaseFacts runs last, on the case in its checked and defaulted form.
    FillCaseFacts(c);
    return std::nullopt;
}

std::string Trimmed(std::string_view text) {
    // Example: "  ab \n" gives first 2 and last 3, so substr(2, 2) is "ab"; text made only of
    // blanks gives the empty string.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace journal_internal

using namespace journal_internal;

JournalTime JournalNow() {
    // Cut to milliseconds, the unit Millis stores, so a time read back compares equal to the one
    // written.
    return std::chrono::time_point_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now());
}

std::string NewCaseId() {
    std::array<unsigned char, 16> bytes{};
    std::size_t got = 0;
    // getrandom may return fewer bytes than asked for, so the loop continues from `got` until all
    // 16 are filled.
    while (got < bytes.size()) {
        const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0) {
            // An interrupted call is retried; any other error throws, since no id can be made
            // without random bytes.
            if (errno == EINTR) continue;
            throw JournalError(JournalError::Kind::Failed, {}, Phrased("系统随机数源不可用，无法生成记录编号。"));
        }
        got += static_cast<std::size_t>(n);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes go before bytes 4, 6, 8 and 10, giving the 8-4-4-4-12 shape of 36 characters.
        // Example: byte 6 of 0xAB becomes 0x4B and is written "4b".
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += kHex[bytes[i] >> 4];
        id += kHex[bytes[i] & 0x0F];
    }
    return id;
}

JournalCase Journal::Add(JournalCase c) {
    // Checks run before the transaction is opened, so a rejected case never takes the write lock.
    if (const auto fault = Normalise(c, JournalNow())) {
        throw Invalid(m_impl->file, *fault);
    }
    Guarded(m_impl->file, [&] {
        sqlite::Transaction t(m_impl->db);
        sqlite::Statement s = m_impl->db.Prepare(kInsert);
        BindCase(s, c);
        s.Run();
        // Zero changed rows after the insert is taken to mean the id is already stored; throwing
        // here leaves the Transaction uncommitted, so its destructor rolls back.
        if (sqlite3_changes(m_impl->db.handle()) == 0) {
            throw Invalid(m_impl->file, Phrased("编号 {1} 已有记录", c.id));
        }
        t.Commit();
    });
    return c;
}

std::optional<JournalCase> Journal::Get(std::string_view id) {
    return Guarded(m_impl->file, [&]() -> std::optional<JournalCase> {
        sqlite::Statement s =
            m_impl->db.Prepare(std::string("SELECT ") + kColumns + " FROM cases c WHERE c.id = ?1");
        // Lowercased to match the stored form Normalise gives ids.
        s.Bind(1, Lower(id));
        if (!s.Step()) return std::nullopt;
        return ReadCase(s);
    });
}

bool Journal::UpdateNotes(std::string_view id, const JournalNotes& notes) {
    // Only the texts actually given are checked, before any lock is taken; category, window, omens
    // and verdict are checked later by RecordFault.
    for (const auto* text :
         {&notes.signs, &notes.outcome, &notes.outcomeAt, &notes.notes, &notes.judgement}) {
        if (*text && !IsUtf8(**text)) {
            throw Invalid(m_impl->file, Phrased("文字不是有效的 UTF-8"));
        }
    }
    return Guarded(m_impl->file, [&] {
        // Read, change and write share one immediate transaction, so no other writer can change
        // the row between the SELECT and the UPDATE.
        sqlite::Transaction t(m_impl->db);
        sqlite::Statement read =
            m_impl->db.Prepare(std::string("SELECT ") + kColumns + " FROM cases c WHERE c.id = ?1");
        read.Bind(1, Lower(id));
        // An unknown id returns false; the transaction is then never committed, so nothing is
        // written.
        if (!read.Step()) return false;
        JournalCase c = ReadCase(read);
        // The read statement is reset before the UPDATE runs on the same connection.
        read.Reset();
        const JournalTime now = JournalNow();
        if (notes.signs) c.signs = *notes.signs;
        if (notes.outcome) c.outcome = *notes.outcome;
        if (notes.outcomeAt) c.outcomeAt = *notes.outcomeAt;
        if (notes.notes) c.notes = *notes.notes;
        if (notes.category) c.category = *notes.category;
        if (notes.window) std::tie(c.windowFrom, c.windowTo) = *notes.window;
        // An explicit in-window answer wins, and Unknown clears it. Otherwise it is derived only
        // when the window or outcome date changed, both window ends are set and outcomeAt starts
        // with a valid day alone or followed by a space or T.
        if (notes.inWindow) {
            c.inWindow = *notes.inWindow == JournalNotes::InWindow::Unknown
                             ? std::nullopt
                             : std::optional<bool>(*notes.inWindow == JournalNotes::InWindow::Yes);
        } else if ((notes.window || notes.outcomeAt) && !c.windowFrom.empty() &&
                   !c.windowTo.empty() && c.outcomeAt.size() >= 10 &&
                   IsDay(c.outcomeAt.substr(0, 10)) &&
                   (c.outcomeAt.size() == 10 || c.outcomeAt[10] == ' ' || c.outcomeAt[10] == 'T')) {
            // An outcome dated by its day falls in the window or not by itself.
            const std::string day = c.outcomeAt.substr(0, 10);
            // Example: outcomeAt "YYYY-MM-DD hh:mm" yields its first ten characters, compared as
            // strings with both window ends, which order like dates.
            c.inWindow = c.windowFrom <= day && day <= c.windowTo;
        }
        if (notes.omens) c.omens = *notes.omens;
        if (notes.timing) c.conventions = WithTiming(c.conventions, *notes.timing);
        // The judgement first: one written in the same breath as the verdict came before it.
        if (notes.judgement) {
            const std::string text = Trimmed(*notes.judgement);
            const std::string& latest =
                c.judgementHistory.empty() ? c.judgement.text : c.judgementHistory.back().text;
            if (c.frozenAt) {
                // Once frozen, the judgement itself is never changed; a new text is appended to
                // the history with the current time, and repeating the latest text adds nothing.
                if (text != latest) c.judgementHistory.push_back({text, now});
            } else if (text != c.judgement.text) {
                // Before freezing the judgement is overwritten in place, and clearing it also
                // clears its time to zero.
                c.judgement = {text, text.empty() ? JournalTime{} : now};
            }
        }
        if (notes.verdict) {
            c.verdict = notes.verdict->empty() ? std::string("未验") : *notes.verdict;
            // An empty verdict goes back to 未验; any other verdict freezes the case now, unless it
            // was frozen already.
            if (c.verdict != "未验" && !c.frozenAt) c.frozenAt = now;
        }
        // Checked inside the transaction on the merged case; throwing here rolls the whole update
        // back.
        if (const auto fault =
                RecordFault(c.verdict, c.category, c.windowFrom, c.windowTo, c.omens)) {
            throw Invalid(m_impl->file, *fault);
        }
        c.updatedAt = now;
        // Only the editable columns are written; the cast, its names and created_at stay as
        // stored.
        sqlite::Statement s = m_impl->db.Prepare(
            "UPDATE cases SET signs = ?2, outcome = ?3, outcome_at = ?4, notes = ?5, "
            "updated_at = ?6, judgement = ?7, judgement_at = ?8, judgement_history = ?9, "
            "frozen_at = ?10, category = ?11, verdict = ?12, window_from = ?13, "
            "window_to = ?14, in_window = ?15, omens = ?16, conventions = ?17 WHERE id = ?1");
        s.Bind(1, c.id)
            .Bind(2, c.signs)
            .Bind(3, c.outcome)
            .Bind(4, c.outcomeAt)
            .Bind(5, c.notes)
            .Bind(6, Millis(c.updatedAt))
            .Bind(7, c.judgement.text)
            .Bind(8, Millis(c.judgement.at))
            .Bind(9, HistoryText(c.judgementHistory))
            .Bind(11, c.category)
            .Bind(12, c.verdict)
            .Bind(13, c.windowFrom)
            .Bind(14, c.windowTo)
            .Bind(16, OmensText(c.omens))
            .Bind(17, c.conventions);
        if (c.frozenAt) {
            s.Bind(10, Millis(*c.frozenAt));
        } else {
            s.BindNull(10);
        }
        if (c.inWindow) {
            s.Bind(15, *c.inWindow ? 1 : 0);
        } else {
            s.BindNull(15);
        }
        s.Run();
        t.Commit();
        return true;
    });
}

bool Journal::Delete(std::string_view id) {
    return Guarded(m_impl->file, [&] {
        sqlite::Transaction t(m_impl->db);
        // Before the row goes, a frozen case's judgement and history are copied to deleted_cases;
        // an unfrozen case leaves no copy. OR REPLACE lets an id deleted again overwrite its
        // earlier copy.
        sqlite::Statement keep = m_impl->db.Prepare(
            "INSERT OR REPLACE INTO deleted_cases (id, deleted_at, judgement, judgement_at, "
            "judgement_history, frozen_at) SELECT id, ?2, judgement, judgement_at, "
            "judgement_history, frozen_at FROM cases WHERE id = ?1 AND frozen_at IS NOT NULL");
        keep.Bind(1, Lower(id)).Bind(2, Millis(JournalNow()));
        keep.Run();
        sqlite::Statement s = m_impl->db.Prepare("DELETE FROM cases WHERE id = ?1");
        s.Bind(1, Lower(id));
        s.Run();
        // sqlite3_changes reports the most recent statement, the DELETE, so false means no case
        // had this id.
        const bool deleted = sqlite3_changes(m_impl->db.handle()) > 0;
        t.Commit();
        return deleted;
    });
}

}  // namespace meihua
