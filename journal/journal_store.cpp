// The case store: a case in and out of its row, checked before it is kept, and the actions
// on one case.

#include <sqlite3.h>
#include <sys/random.h>

#include <array>
#include <cerrno>

#include "casting/utf8.h"
#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "journal/journal_json.h"
#include "journal/sqlite.h"

namespace meihua {
namespace journal_internal {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

JournalError Invalid(const fs::path& file, const std::string& what) {
    return JournalError(JournalError::Kind::InvalidCase, file,
                        "无法写入起卦记录 " + Quoted(file) + "：" + what + "。");
}

namespace {

JournalTime TimeAt(const sqlite::Statement& s, int column) {
    return JournalTime{std::chrono::milliseconds{s.Int(column)}};
}

}  // namespace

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
    return c;
}

void BindCase(sqlite::Statement& s, const JournalCase& c) {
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
        .Bind(23, Millis(c.updatedAt));
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (NextCodePoint(text, pos) == kNotACharacter) return false;
    }
    return true;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        NextCodePoint(text, pos);
    }
    return count;
}

namespace {

// Stored JSON texts are kept in the library's compact form, so an export and import give
// back the same text. Empty means the kind's empty value.
std::optional<std::string> CanonicalJson(const std::string& text, bool array) {
    if (text.empty()) {
        return array ? "[]" : "{}";
    }
    const ordered_json value = ordered_json::parse(text, nullptr, false);
    if (value.is_discarded() || (array ? !value.is_array() : !value.is_object()) ||
        NestsDeeperThan(value, kMaxJsonNesting)) {
        return std::nullopt;
    }
    return value.dump();
}

}  // namespace

std::optional<std::string> Normalise(JournalCase& c, JournalTime now) {
    c.id = c.id.empty() ? NewCaseId() : Lower(c.id);
    if (!IsUuid(c.id)) return "编号不是 UUID";
    if (c.upper < 0 || c.upper > 8 || c.lower < 0 || c.lower > 8 || c.movingLine < 0 ||
        c.movingLine > 6) {
        return "卦数超出范围";
    }
    for (const std::string* text : {&c.momentUsed, &c.method, &c.reason, &c.mainName, &c.mutualName,
                                    &c.changedName, &c.oppositeName, &c.reversedName, &c.summary,
                                    &c.signs, &c.outcome, &c.outcomeAt, &c.notes}) {
        if (!IsUtf8(*text)) return "文字不是有效的 UTF-8";
    }
    const auto inputs = CanonicalJson(c.inputs, false);
    const auto warnings = CanonicalJson(c.warnings, true);
    const auto conventions = CanonicalJson(c.conventions, false);
    if (!inputs || !warnings || !conventions) return "输入、提示或约定不是有效的 JSON";
    c.inputs = *inputs;
    c.warnings = *warnings;
    c.conventions = *conventions;
    const JournalTime zero{};
    if (c.castAt == zero) c.castAt = now;
    if (c.createdAt == zero) c.createdAt = now;
    if (c.updatedAt == zero) c.updatedAt = c.createdAt;
    return std::nullopt;
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace journal_internal

using namespace journal_internal;

JournalTime JournalNow() {
    return std::chrono::time_point_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now());
}

std::string NewCaseId() {
    std::array<unsigned char, 16> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("系统随机数源不可用，无法生成记录编号。");
        }
        got += static_cast<std::size_t>(n);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += kHex[bytes[i] >> 4];
        id += kHex[bytes[i] & 0x0F];
    }
    return id;
}

JournalCase Journal::Add(JournalCase c) {
    if (const auto fault = Normalise(c, JournalNow())) {
        throw Invalid(m_impl->file, *fault);
    }
    Guarded(m_impl->file, [&] {
        sqlite::Transaction t(m_impl->db);
        sqlite::Statement s = m_impl->db.Prepare(kInsert);
        BindCase(s, c);
        s.Run();
        if (sqlite3_changes(m_impl->db.handle()) == 0) {
            throw Invalid(m_impl->file, "编号 " + c.id + " 已有记录");
        }
        t.Commit();
    });
    return c;
}

std::optional<JournalCase> Journal::Get(std::string_view id) {
    return Guarded(m_impl->file, [&]() -> std::optional<JournalCase> {
        sqlite::Statement s =
            m_impl->db.Prepare(std::string("SELECT ") + kColumns + " FROM cases c WHERE c.id = ?1");
        s.Bind(1, Lower(id));
        if (!s.Step()) return std::nullopt;
        return ReadCase(s);
    });
}

bool Journal::UpdateNotes(std::string_view id, const JournalNotes& notes) {
    for (const auto* text : {&notes.signs, &notes.outcome, &notes.outcomeAt, &notes.notes}) {
        if (*text && !IsUtf8(**text)) {
            throw Invalid(m_impl->file, "文字不是有效的 UTF-8");
        }
    }
    return Guarded(m_impl->file, [&] {
        sqlite::Transaction t(m_impl->db);
        // A field not given keeps its value: coalesce(NULL, old) is old.
        sqlite::Statement s = m_impl->db.Prepare(
            "UPDATE cases SET signs = coalesce(?2, signs), outcome = coalesce(?3, outcome), "
            "outcome_at = coalesce(?4, outcome_at), notes = coalesce(?5, notes), "
            "updated_at = ?6 WHERE id = ?1");
        s.Bind(1, Lower(id));
        int index = 2;
        for (const auto* text : {&notes.signs, &notes.outcome, &notes.outcomeAt, &notes.notes}) {
            if (*text) {
                s.Bind(index, **text);
            } else {
                s.BindNull(index);
            }
            ++index;
        }
        s.Bind(6, Millis(JournalNow()));
        s.Run();
        const bool changed = sqlite3_changes(m_impl->db.handle()) > 0;
        t.Commit();
        return changed;
    });
}

bool Journal::Delete(std::string_view id) {
    return Guarded(m_impl->file, [&] {
        sqlite::Transaction t(m_impl->db);
        sqlite::Statement s = m_impl->db.Prepare("DELETE FROM cases WHERE id = ?1");
        s.Bind(1, Lower(id));
        s.Run();
        const bool deleted = sqlite3_changes(m_impl->db.handle()) > 0;
        t.Commit();
        return deleted;
    });
}

}  // namespace meihua
