#pragma once

// What the journal's source files share: the open connection, the wording of its failures,
// the mapping of a case to a row and the planner's walk over a query. Private to journal/.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/journal.h"
#include "journal/sqlite.h"

namespace meihua {

namespace journal_internal {

/// The path in Chinese quotation marks, as the journal's messages name files.
std::string Quoted(const std::filesystem::path& p);

/// The journal's error for a failed SQLite call on `file`.
JournalError Failure(const std::filesystem::path& file, const sqlite::Error& e);

/// The journal's error for a case it refuses, `what` saying why in a few words.
JournalError Invalid(const std::filesystem::path& file, const Phrase& what);

/// Runs `action`, turning SQLite's failures into the journal's.
template <typename Action>
auto Guarded(const std::filesystem::path& file, Action&& action) {
    try {
        return action();
    } catch (const sqlite::Error& e) {
        throw Failure(file, e);
    }
}

/// Opens (creating or migrating) the journal file; see Journal::Journal. The paths whose
/// modes were tightened are added to `tightened`.
sqlite::Database OpenDatabase(const std::filesystem::path& file, JournalAccess access,
                              std::vector<std::filesystem::path>& tightened,
                              std::chrono::milliseconds busyTimeout);

/// Where the journal is kept when no file is named: $XDG_DATA_HOME/meihua/journal.sqlite3,
/// else ~/.local/share/meihua/journal.sqlite3.
std::filesystem::path DefaultJournalFile();

/// Adds the SQL functions the queries use (contains_text) to the connection.
void AddSearchFunctions(sqlite::Database& db);

/// The columns ReadCase reads, in its order, of the cases table aliased "c".
inline constexpr const char* kColumns =
    "c.id, c.cast_at, c.moment_used, c.method, c.inputs, c.reason, c.upper, c.lower, "
    "c.moving_line, c.main_name, c.mutual_name, c.changed_name, c.opposite_name, "
    "c.reversed_name, c.summary, c.warnings, c.conventions, c.signs, c.outcome, c.outcome_at, "
    "c.notes, c.created_at, c.updated_at, c.judgement, c.judgement_at, c.judgement_history, "
    "c.frozen_at, c.category, c.verdict, c.window_from, c.window_to, c.in_window, c.omens, "
    "c.relation, c.state";

/// Inserts the case BindCase binds; a kept id changes nothing.
inline constexpr const char* kInsert =
    "INSERT INTO cases (id, cast_at, moment_used, method, inputs, reason, upper, lower, "
    "moving_line, main_name, mutual_name, changed_name, opposite_name, reversed_name, summary, "
    "warnings, conventions, signs, outcome, outcome_at, notes, created_at, updated_at, "
    "judgement, judgement_at, judgement_history, frozen_at, category, verdict, window_from, "
    "window_to, in_window, omens, relation, state, warned) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
    "?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, ?32, ?33, ?34, ?35, "
    "?36) ON CONFLICT (id) DO NOTHING";

/// The case in the current row of a statement selecting kColumns. A judgement history or
/// list of signs whose kept text cannot be read reads as the items that can (see StoredFault).
JournalCase ReadCase(const sqlite::Statement& s);

/// What ReadCase would pass over in the current row: a judgement history or list of signs
/// whose kept text is not an array of objects of their fields; nothing when it reads whole.
std::optional<Phrase> StoredFault(const sqlite::Statement& s);

/// The longest line an import reads: far more than any case holds.
inline constexpr std::size_t kMaxImportLineBytes = std::size_t{16} << 20;

/// Binds the 36 parameters of kInsert.
void BindCase(sqlite::Statement& s, const JournalCase& c);

inline std::int64_t Millis(JournalTime t) { return t.time_since_epoch().count(); }

/// ASCII letters lower-cased, as SQLite's lower() does; other bytes kept.
std::string Lower(std::string_view text);

bool IsUtf8(std::string_view text);

/// Code points in UTF-8 text (a malformed sequence counts as one).
std::size_t CharacterCount(std::string_view text);

/// Without the surrounding spaces, tabs and line breaks.
std::string Trimmed(std::string_view text);

/// Checks and completes a case before it is stored; a fault is described in a few words.
/// The chart's facts (relation, state) are filled in when missing.
std::optional<Phrase> Normalise(JournalCase& c, JournalTime now);

/// What is wrong with a verdict, matter, window day or sign, in a few words; nothing when
/// each is one the journal keeps.
std::optional<Phrase> RecordFault(const std::string& verdict, const std::string& category,
                                       const std::string& windowFrom, const std::string& windowTo,
                                       const std::vector<JournalOmen>& omens);

/// The judgement's versions and the signs as the journal keeps them: JSON array text.
std::string HistoryText(const std::vector<JournalJudgement>& history);
std::string OmensText(const std::vector<JournalOmen>& omens);

/// Fills relation, state and warned for every kept case that lacks them (a migration).
void FillChartFacts(sqlite::Database& db);

/// Marks a file as open as a journal in this process while it lives. POSIX record locks
/// belong to the process, and closing any descriptor of a file drops every lock the process
/// holds on it, SQLite's included: another process could then take the file for unused and
/// delete its write-ahead log under a live connection. So a file held here is never opened
/// by hand again (see HeldHere); it was judged when it was first opened.
class HeldFile {
public:
    HeldFile() = default;
    explicit HeldFile(const std::filesystem::path& file);
    ~HeldFile();
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;

private:
    std::optional<std::pair<std::uint64_t, std::uint64_t>> m_key;  ///< device and inode
};

/// True while a Journal of this process holds `file` open.
bool HeldHere(const std::filesystem::path& file);

}  // namespace journal_internal

struct Journal::Impl {
    journal_internal::HeldFile held;  ///< first, so that it is let go after the connection
    std::filesystem::path file;
    sqlite::Database db;
    std::vector<std::filesystem::path> tightened;
    std::chrono::milliseconds busyTimeout;  ///< how long another process's lock is waited for

    /// Calls `each` for every case `q` takes, newest first, reading them one at a time,
    /// until it returns false. `whole`: a case that ReadCase would read with less than it
    /// holds (StoredFault) throws JournalError naming it, instead of reaching `each`.
    void ForEach(const JournalQuery& q, const std::function<bool(JournalCase)>& each,
                 bool whole = false);
};

}  // namespace meihua
