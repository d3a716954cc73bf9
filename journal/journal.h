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
#include <utility>
#include <vector>

#include "i18n/catalogue.h"
#include "i18n/phrase.h"
#include "journal/journal_stats.h"
#include "reading/timing.h"

namespace meihua {

/// A point in time as the journal keeps it: milliseconds since the Unix epoch, UTC.
using JournalTime = std::chrono::sys_time<std::chrono::milliseconds>;

/// The clock's time now, to the millisecond.
JournalTime JournalNow();

/// A judgement (断语) as written, with the time it was written.
struct JournalJudgement {
    std::string text;
    JournalTime at{};

    friend bool operator==(const JournalJudgement&, const JournalJudgement&) = default;
};

/// A sign (外应) seen around the cast: one of the ten categories, the trigram it stands for
/// and what was seen or heard.
struct JournalOmen {
    std::string category;  ///< 天时 地理 人事 时令 方卦 动物 静物 言语 声音 五色 写字
    std::string trigram;  ///< 乾 兑 离 震 巽 坎 艮 坤
    std::string note;

    friend bool operator==(const JournalOmen&, const JournalOmen&) = default;
};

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

    /// 断语: the judgement as written before the outcome (empty text when none was). Once
    /// a verdict other than 未验 is set it is frozen: later edits go to judgementHistory.
    JournalJudgement judgement{};
    /// The edits made after the judgement was frozen, oldest first; never over it.
    std::vector<JournalJudgement> judgementHistory{};
    /// When the judgement was frozen (the first verdict other than 未验); nothing before.
    std::optional<JournalTime> frozenAt{};
    std::string category;              ///< 事类, one of kJournalCategories, or empty
    std::string verdict = "未验";      ///< one of kJournalVerdicts
    std::string windowFrom;            ///< 应期 chosen: first day, "YYYY-MM-DD", or empty
    std::string windowTo;              ///< last day, "YYYY-MM-DD", or empty
    std::optional<bool> inWindow{};    ///< whether the outcome fell inside it; nothing: unknown
    std::vector<JournalOmen> omens{};  ///< 外应 as signs judged against 体

    /// Kept from the chart for the statistics, not given by the user: 用 against 体 of 本卦
    /// ("用生体" …, empty when the numbers are unknown) and 体's 旺衰 in the month ("旺" …,
    /// empty when the moment could not be read).
    std::string relation;
    std::string state;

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
    /// The day of the moment cast for (the date of momentUsed, "YYYY-MM-DD"): from this day
    /// and before the until day. A case whose moment has no Gregorian date is not taken by
    /// either.
    std::string momentFrom{};
    std::string momentUntil{};
    /// Only the cases of one group of a statistic (see JournalStatsBy) that count in it
    /// (verdict 应, 部分应 or 不应); `groupKey` is the group's key as the statistic names it.
    std::string groupBy{};
    std::string groupKey{};
    std::int64_t limit = -1;  ///< at most this many rows; negative: all
    std::int64_t offset = 0;  ///< rows skipped from the newest
};

/// The user's notes on a case; only the fields given are changed.
struct JournalNotes {
    std::optional<std::string> signs{};
    std::optional<std::string> outcome{};
    std::optional<std::string> outcomeAt{};
    std::optional<std::string> notes{};
    /// The judgement's new text: replaces it while no verdict has been set, and is added to
    /// its history after.
    std::optional<std::string> judgement{};
    std::optional<std::string> category{};
    std::optional<std::string> verdict{};
    /// The 应期 window; both empty clear it.
    std::optional<std::pair<std::string, std::string>> window{};
    /// Whether the outcome fell in the window, or that it is not known.
    enum class InWindow { Yes, No, Unknown };
    std::optional<InWindow> inWindow{};
    std::optional<std::vector<JournalOmen>> omens{};
    /// The asker's state, the unit and the branch rule the case's 应期 is read by, as chosen
    /// for it after the cast: written into its conventions ("askerState", "timingUnit",
    /// "branchRule", left out when the default), its other conventions kept as they are.
    std::optional<TimingOptions> timing{};
};

/// The verdicts a case may hold; only the first three count in statistics.
inline constexpr std::string_view kJournalVerdicts[] = {N_("应"), N_("部分应"), N_("不应"),
                                                        N_("未验"), N_("作废")};

/// The classical matters (事类).
inline constexpr std::string_view kJournalCategories[] = {
    N_("天时"), N_("人事"), N_("家宅"), N_("屋舍"), N_("婚姻"), N_("生产"),
    N_("饮食"), N_("求谋"), N_("求名"), N_("求财"), N_("交易"), N_("出行"),
    N_("行人"), N_("谒见"), N_("失物"), N_("疾病"), N_("官讼"), N_("坟墓")};

/// The ten categories of signs (十应, with 写字).
inline constexpr std::string_view kOmenCategories[] = {
    N_("天时"), N_("地理"), N_("人事"), N_("时令"), N_("方卦"), N_("动物"),
    N_("静物"), N_("言语"), N_("声音"), N_("五色"), N_("写字")};

/// True for a verdict that counts in statistics: 应, 部分应, 不应.
bool IsJudgedVerdict(std::string_view verdict);

/// A line of an import refused because it would change a frozen judgement, or bring back a
/// case deleted after its judgement was frozen with another judgement than it had.
struct RefusedImport {
    int line = 0;
    std::string id;
    bool deleted = false;  ///< the case was deleted; its judgement was kept when it was
};

/// What an import did: cases added, cases skipped because their id was already kept, and
/// lines refused because their case is kept with a frozen judgement they would change.
struct ImportSummary {
    std::int64_t added = 0;
    std::int64_t skipped = 0;
    std::vector<RefusedImport> refused{};
};

/// Every failure of the journal: its kind, the file, and the sentence that says it as a phrase
/// (the words layer says it in the language shown; what() holds its Simplified source text).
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
    JournalError(Kind kind, std::filesystem::path file, Phrase phrase, int line = 0)
        : std::runtime_error(SourceText(phrase)),
          m_kind(kind),
          m_file(std::move(file)),
          m_phrase(std::move(phrase)),
          m_line(line) {}

    Kind kind() const { return m_kind; }
    /// The journal file, or for BadImport the import file.
    const std::filesystem::path& file() const { return m_file; }
    /// For BadImport, the 1-based line number at fault; otherwise 0.
    int line() const { return m_line; }
    /// What went wrong, naming the file and the cause.
    const Phrase& phrase() const { return m_phrase; }

private:
    Kind m_kind;
    std::filesystem::path m_file;
    Phrase m_phrase;
    int m_line;
};

/// The highest schema version this program reads and writes (`PRAGMA user_version`).
inline constexpr int kJournalSchemaVersion = 3;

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
    /// Never made or changed: a journal that does not exist yet reads as an empty one, and a
    /// read-only file, folder or medium can be read. A journal of an older version is brought
    /// up to date first where it may be written (elsewhere it is refused, ReadOnly). Actions
    /// that write throw JournalError (ReadOnly).
    ReadOnly,
};

/// How long an action waits, by default, for another process that holds the journal's lock.
inline constexpr std::chrono::milliseconds kJournalBusyTimeout{5000};

/// An open journal file. Not shared between threads; several processes may each open the
/// same file and write at once (WAL, a busy timeout, one transaction per action).
class Journal {
public:
    /// Opens the journal at `file`, creating it (mode 0600) and any missing folders (mode
    /// 0700) when absent, and brings an older schema up to date. Throws JournalError when the
    /// path is empty, when the folder or file cannot be made or written, when the file is not
    /// a journal or was written by a newer version; such a file is neither changed nor
    /// deleted. What the file is, and its creation or upgrade, are settled under one write
    /// lock, so processes opening a journal that does not exist yet all find it whole.
    /// A journal readable by others (or its side files) is made 0600, and the default
    /// journal's folder 0700; tightened() names them. Opening and every action wait up to
    /// `busyTimeout` for another process's lock before they fail (JournalError, Failed).
    explicit Journal(const std::filesystem::path& file,
                     JournalAccess access = JournalAccess::ReadWrite,
                     std::chrono::milliseconds busyTimeout = kJournalBusyTimeout);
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

    /// A number that changes whenever another connection (another program, or another
    /// Journal object) commits a change to the file; this object's own changes leave it as it
    /// is. A window polls it to follow other writers.
    std::int64_t DataVersion();

    /// The judged cases grouped `by`, with the cases left out (未验, 作废).
    JournalStats Stats(StatsBy by);

    /// How many casts fell on each day from `from` to before `until` ("YYYY-MM-DD"), by the
    /// date of the moment cast for; days without casts are left out.
    std::vector<DayCount> CastDays(const std::string& from, const std::string& until);

    /// Every cast with a dated moment counted by its 时辰 and month.
    HourMonthGrid HourMonthCounts();

    /// Changes the notes given in `notes` and updatedAt, in one transaction. False when no
    /// case has that id. A judgement given while the case's judgement is frozen is added to
    /// its history; a verdict other than 未验 freezes the judgement (a judgement given in the
    /// same call is written first). Throws JournalError (InvalidCase) for an unknown
    /// verdict, matter, omen category or trigram, or a window day that is not a date.
    bool UpdateNotes(std::string_view id, const JournalNotes& notes);

    /// Deletes the case. False when no case has that id. A case whose judgement was frozen
    /// leaves its frozen judgement, history and freeze time behind, so that an import can
    /// bring it back only as it was.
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
    /// case whose id is already kept, or repeated in the file, is skipped; one whose kept
    /// case has a frozen judgement that the line's judgement or history would change is
    /// refused and named in the summary, as is one whose case was deleted with a frozen
    /// judgement and comes back with another (or another freeze time). A line that cannot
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
    /// write the file), and every case as its export would write it and an import read it
    /// back; nothing when all is sound. Changes nothing.
    std::optional<Phrase> Damage();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace meihua
