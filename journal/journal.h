#pragma once

// The case journal: every cast kept in one SQLite file, found again by text, hexagram and
// date, and annotated later with what was seen and what came to pass. Plain values in and
// out; the window and the command line share it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace meihua {

/// A point in time as the journal keeps it: milliseconds since the Unix epoch, UTC.
using JournalTime = std::chrono::sys_time<std::chrono::milliseconds>;

/// The clock's time now, to the millisecond.
JournalTime JournalNow();

/// One kept cast with the user's notes.
struct JournalCase {
    std::string id;          ///< UUID text, lower case; Add() makes one when empty
    JournalTime castAt{};    ///< clock time when the cast was made (newest first by this)
    std::string momentUsed;  ///< the moment the chart was cast for, as shown: "2026-12-10 09:05:07"
    std::string method;      ///< "time", "count", "characters" or "length"
    std::string inputs;      ///< the inputs as typed, a JSON object text ("{}" when none)
    std::string reason;      ///< the question asked
    int upper = 0;           ///< 1..8, 0 when unknown
    int lower = 0;           ///< 1..8, 0 when unknown
    int movingLine = 0;      ///< 1..6, 0 when unknown
    std::string mainName;    ///< 本卦
    std::string mutualName;  ///< 互卦
    std::string changedName;   ///< 变卦
    std::string oppositeName;  ///< 错卦
    std::string reversedName;  ///< 综卦
    std::string summary;       ///< the reading's summary text
    std::string warnings;      ///< JSON array text ("[]" when none)
    std::string conventions;   ///< JSON object text of the conventions in force ("{}" when none)
    std::string signs;         ///< 外应: signs observed around the cast
    std::string outcome;       ///< 应验: what came to pass
    std::string outcomeAt;     ///< when it came to pass, as the user gives it (ISO date or free)
    std::string notes;         ///< free notes
    JournalTime createdAt{};   ///< when the case was first stored
    JournalTime updatedAt{};   ///< when it or its notes last changed

    friend bool operator==(const JournalCase&, const JournalCase&) = default;
};

/// Which cases a list or count takes. Empty fields do not filter.
struct JournalQuery {
    /// Found as a substring of the reason, signs, outcome or notes; surrounding spaces are
    /// ignored. ASCII letters match in either case.
    std::string search{};
    /// An exact hexagram name (e.g. "泽火革") among the case's five, or only its main one.
    std::string hexagram{};
    bool mainHexagramOnly = false;
    std::optional<JournalTime> castFrom{};   ///< castAt >= castFrom
    std::optional<JournalTime> castUntil{};  ///< castAt < castUntil
    std::int64_t limit = -1;                 ///< at most this many rows; negative: all
    std::int64_t offset = 0;                 ///< rows skipped from the newest
};

/// The user's notes on a case; only the fields given are changed.
struct JournalNotes {
    std::optional<std::string> signs{};
    std::optional<std::string> outcome{};
    std::optional<std::string> outcomeAt{};
    std::optional<std::string> notes{};
};

/// What an import did: cases added, and cases skipped because their id was already kept.
struct ImportSummary {
    std::int64_t added = 0;
    std::int64_t skipped = 0;
};

/// Every failure of the journal. what() is one Chinese sentence naming the file, ready to be
/// shown to the user as it is.
class JournalError : public std::runtime_error {
public:
    enum class Kind {
        CannotCreate,  ///< the folder or file could not be made (e.g. a read-only folder)
        ReadOnly,      ///< the file exists but may not be written
        NotAJournal,   ///< not an SQLite file, or another program's database; left untouched
        NewerSchema,   ///< written by a newer version of this program; left untouched
        BadImport,     ///< an import file's line could not be read; nothing was imported
        InvalidCase,   ///< a case to add or change holds a value the journal refuses
        Failed,        ///< SQLite failed otherwise (disk full, busy past the timeout, damage)
    };
    JournalError(Kind kind, std::filesystem::path file, const std::string& message, int line = 0)
        : std::runtime_error(message), m_kind(kind), m_file(std::move(file)), m_line(line) {}

    Kind kind() const { return m_kind; }
    /// The journal file, or for BadImport the import file.
    const std::filesystem::path& file() const { return m_file; }
    /// For BadImport, the 1-based line number at fault; otherwise 0.
    int line() const { return m_line; }

private:
    Kind m_kind;
    std::filesystem::path m_file;
    int m_line;
};

/// The highest schema version this program reads and writes (`PRAGMA user_version`).
inline constexpr int kJournalSchemaVersion = 1;

/// Where the journal lives: `overridePath` when given (the command line's --journal; an
/// empty one is returned as it is, and opening refuses it), else
/// $MEIHUA_JOURNAL when set and not empty, else $XDG_DATA_HOME/meihua/journal.sqlite3 when
/// XDG_DATA_HOME is an absolute path, else ~/.local/share/meihua/journal.sqlite3.
std::filesystem::path JournalPath(const std::optional<std::filesystem::path>& overridePath = {});

/// A fresh random (version 4) UUID in lower-case text, from the system's random source.
std::string NewCaseId();

/// How a journal is opened.
enum class JournalAccess {
    /// Made when absent and brought up to date; every action may be taken.
    ReadWrite,
    /// Never made, changed or brought up to date: a journal that does not exist yet reads as
    /// an empty one, and a read-only file, folder or medium can be read. Actions that write
    /// throw JournalError (ReadOnly).
    ReadOnly,
};

/// An open journal file. Not shared between threads; several processes may each open the
/// same file and write at once (WAL, a 5-second busy timeout, one transaction per action).
class Journal {
public:
    /// Opens the journal at `file`, creating it (mode 0600) and any missing folders (mode
    /// 0700) when absent, and brings an older schema up to date. Throws JournalError when the
    /// path is empty, when the folder or file cannot be made or written, when the file is not
    /// a journal or was written by a newer version; such a file is neither changed nor
    /// deleted. What the file is, and its creation or upgrade, are settled under one write
    /// lock, so processes opening a journal that does not exist yet all find it whole.
    /// A journal readable by others (or its side files) is made 0600, and the default
    /// journal's folder 0700; tightened() names them.
    explicit Journal(const std::filesystem::path& file,
                     JournalAccess access = JournalAccess::ReadWrite);
    ~Journal();
    Journal(Journal&&) noexcept;
    Journal& operator=(Journal&&) noexcept;

    const std::filesystem::path& file() const;

    /// The files and folders whose modes opening tightened; empty as a rule.
    const std::vector<std::filesystem::path>& tightened() const;

    /// Stores `c` in one transaction and returns it as stored: a new id when its id was
    /// empty, createdAt/updatedAt set to now when zero, castAt set to now when zero.
    /// Throws JournalError (InvalidCase) for an id that is not a UUID or is already kept, a
    /// number out of range or text that is not UTF-8.
    JournalCase Add(JournalCase c);

    /// The case with that id (any letter case), or nothing.
    std::optional<JournalCase> Get(std::string_view id);

    /// The cases `query` takes, newest castAt first (the later stored first at equal times).
    std::vector<JournalCase> List(const JournalQuery& query = {});

    /// How many cases `query` takes, ignoring its limit and offset.
    std::int64_t Count(const JournalQuery& query = {});

    /// Changes the notes given in `notes` and updatedAt, in one transaction. False when no
    /// case has that id.
    bool UpdateNotes(std::string_view id, const JournalNotes& notes);

    /// Deletes the case. False when no case has that id.
    bool Delete(std::string_view id);

    /// Writes the cases `query` takes as JSON Lines, one object per case, newest first. Stops
    /// when `out` fails (both exports).
    void ExportJsonLines(std::ostream& out, const JournalQuery& query = {});

    /// Writes the cases as CSV for spreadsheets: UTF-8 with a byte-order mark, a header row,
    /// every field quoted, CRLF line ends. A field that begins with =, +, -, @, a tab or a
    /// carriage return starts with an apostrophe, so that no spreadsheet runs it as a
    /// formula; a NUL is written as U+FFFD.
    void ExportCsv(std::ostream& out, const JournalQuery& query = {});

    /// Reads JSON Lines as written by ExportJsonLines (each line an object with at least
    /// "id" and "reason"; blank lines are passed over) and adds them in one transaction. A
    /// case whose id is already kept, or repeated in the file, is skipped. A line that cannot
    /// be read throws JournalError (BadImport) naming `sourceName` and the line, and nothing
    /// is imported.
    ImportSummary ImportJsonLines(std::istream& in, const std::filesystem::path& sourceName);

    /// Copies the journal into `target` with SQLite's online backup, whole and consistent
    /// while other processes write: through a new temporary file (mode 0600) in the
    /// target's folder that is synced and renamed over `target`, and removed on failure.
    /// Throws JournalError (CannotCreate) naming `target` when it cannot be written, when it
    /// is the journal itself, and when it exists and is not a regular file (a device).
    void Backup(const std::filesystem::path& target);

    /// What is wrong with the journal, read through: SQLite's integrity check, the search
    /// table and the full-text index against the cases (the index only where SQLite may
    /// write the file); nothing when all is sound. Changes nothing.
    std::optional<std::string> Damage();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace meihua
