// The journal file: where it lives, how it is made and checked, and its schema's versions.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "journal/journal.h"
#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "journal/journal_internal.h"
#include "journal/sqlite.h"
#include "storage/system_reason.h"
#include "storage/data_folder.h"

namespace meihua {
namespace journal_internal {
namespace {

namespace fs = std::filesystem;

// Marks the file as this program's journal ('MHJ1'), so another program's database is never
// taken for an old journal and "upgraded".
constexpr std::int64_t kApplicationId = 0x4D484A31;

// ---- schema -----------------------------------------------------------------------------

// Each step takes the schema from version N to N+1 inside the opening transaction and ends by
// setting the version it reaches.
void MigrateTo1(sqlite::Database& db) {
    db.Exec(R"sql(
        CREATE TABLE cases (
            seq           INTEGER PRIMARY KEY,
            id            TEXT NOT NULL UNIQUE,
            cast_at       INTEGER NOT NULL,
            moment_used   TEXT NOT NULL,
            method        TEXT NOT NULL,
            inputs        TEXT NOT NULL,
            reason        TEXT NOT NULL,
            upper         INTEGER NOT NULL,
            lower         INTEGER NOT NULL,
            moving_line   INTEGER NOT NULL,
            main_name     TEXT NOT NULL,
            mutual_name   TEXT NOT NULL,
            changed_name  TEXT NOT NULL,
            opposite_name TEXT NOT NULL,
            reversed_name TEXT NOT NULL,
            summary       TEXT NOT NULL,
            warnings      TEXT NOT NULL,
            conventions   TEXT NOT NULL,
            signs         TEXT NOT NULL,
            outcome       TEXT NOT NULL,
            outcome_at    TEXT NOT NULL,
            notes         TEXT NOT NULL,
            created_at    INTEGER NOT NULL,
            updated_at    INTEGER NOT NULL
        );
        CREATE INDEX cases_by_cast_at ON cases(cast_at);
        CREATE INDEX cases_by_main_name ON cases(main_name, cast_at);

        -- The searchable texts, indexed by three-character runs so that Chinese, which has no
        -- spaces between words, is found by any substring of three or more characters.
        CREATE VIRTUAL TABLE case_text USING fts5(
            reason, signs, outcome, notes,
            content = 'cases', content_rowid = 'seq', tokenize = 'trigram');
        -- The same texts, lower-cased and joined, in cast order: texts too short for the
        -- trigram index are found by scanning this narrow table, newest first, instead of the
        -- wide rows of cases.
        CREATE TABLE case_search (
            cast_at INTEGER NOT NULL,
            seq     INTEGER NOT NULL,
            text    TEXT NOT NULL,
            PRIMARY KEY (cast_at, seq)
        ) WITHOUT ROWID;

        CREATE TRIGGER cases_text_insert AFTER INSERT ON cases BEGIN
            INSERT INTO case_text(rowid, reason, signs, outcome, notes)
            VALUES (new.seq, new.reason, new.signs, new.outcome, new.notes);
            INSERT INTO case_search(cast_at, seq, text)
            VALUES (new.cast_at, new.seq, lower(new.reason || char(31) || new.signs ||
                    char(31) || new.outcome || char(31) || new.notes));
        END;
        CREATE TRIGGER cases_text_delete AFTER DELETE ON cases BEGIN
            INSERT INTO case_text(case_text, rowid, reason, signs, outcome, notes)
            VALUES ('delete', old.seq, old.reason, old.signs, old.outcome, old.notes);
            DELETE FROM case_search WHERE cast_at = old.cast_at AND seq = old.seq;
        END;
        CREATE TRIGGER cases_text_update
        AFTER UPDATE OF cast_at, reason, signs, outcome, notes ON cases BEGIN
            INSERT INTO case_text(case_text, rowid, reason, signs, outcome, notes)
            VALUES ('delete', old.seq, old.reason, old.signs, old.outcome, old.notes);
            INSERT INTO case_text(rowid, reason, signs, outcome, notes)
            VALUES (new.seq, new.reason, new.signs, new.outcome, new.notes);
            DELETE FROM case_search WHERE cast_at = old.cast_at AND seq = old.seq;
            INSERT INTO case_search(cast_at, seq, text)
            VALUES (new.cast_at, new.seq, lower(new.reason || char(31) || new.signs ||
                    char(31) || new.outcome || char(31) || new.notes));
        END;

        PRAGMA application_id = 1296583217;
        PRAGMA user_version = 1;
    )sql");
}

// The record that teaches: the judgement and its versions, the matter, the verdict, the 应期
// window, the signs as a list, and the facts of the chart the statistics group by (filled
// here for the cases already kept). Nothing a case held before changes.
void MigrateTo2(sqlite::Database& db) {
    db.Exec(R"sql(
        ALTER TABLE cases ADD COLUMN judgement TEXT NOT NULL DEFAULT '';
        ALTER TABLE cases ADD COLUMN judgement_at INTEGER NOT NULL DEFAULT 0;
        ALTER TABLE cases ADD COLUMN judgement_history TEXT NOT NULL DEFAULT '[]';
        ALTER TABLE cases ADD COLUMN frozen_at INTEGER;
        ALTER TABLE cases ADD COLUMN category TEXT NOT NULL DEFAULT '';
        ALTER TABLE cases ADD COLUMN verdict TEXT NOT NULL DEFAULT '未验';
        ALTER TABLE cases ADD COLUMN window_from TEXT NOT NULL DEFAULT '';
        ALTER TABLE cases ADD COLUMN window_to TEXT NOT NULL DEFAULT '';
        ALTER TABLE cases ADD COLUMN in_window INTEGER;
        ALTER TABLE cases ADD COLUMN omens TEXT NOT NULL DEFAULT '[]';
        ALTER TABLE cases ADD COLUMN relation TEXT NOT NULL DEFAULT '';
        ALTER TABLE cases ADD COLUMN state TEXT NOT NULL DEFAULT '';
        ALTER TABLE cases ADD COLUMN warned INTEGER NOT NULL DEFAULT 0;
        UPDATE cases SET warned = (warnings NOT IN ('', '[]'));
        -- The day of the moment cast for is the text's beginning: a range of days is a range
        -- of this index.
        CREATE INDEX cases_by_moment ON cases(moment_used);
        -- Every grouping of the statistics is read from this index alone.
        CREATE INDEX cases_for_stats
            ON cases(verdict, method, relation, state, category, warned, main_name);
    )sql");
    FillChartFacts(db);
    db.Exec("PRAGMA user_version = 2");
}

// What a deleted case with a frozen judgement leaves behind: its judgement as it was frozen,
// so that an import cannot bring the case back with another judgement and no trace.
void MigrateTo3(sqlite::Database& db) {
    db.Exec(R"sql(
        CREATE TABLE deleted_cases (
            id                TEXT PRIMARY KEY,
            deleted_at        INTEGER NOT NULL,
            judgement         TEXT NOT NULL,
            judgement_at      INTEGER NOT NULL,
            judgement_history TEXT NOT NULL,
            frozen_at         INTEGER NOT NULL
        ) WITHOUT ROWID;
        PRAGMA user_version = 3;
    )sql");
}

using Migration = void (*)(sqlite::Database&);
constexpr std::array<Migration, kJournalSchemaVersion> kMigrations{MigrateTo1, MigrateTo2,
                                                                   MigrateTo3};
static_assert(kApplicationId == 1296583217, "the literal in MigrateTo1 must match");

// ---- errors ------------------------------------------------------------------------------

Phrase SqliteReason(const sqlite::Error& e) {
    switch (e.code()) {
        case SQLITE_FULL:
            return Phrased("磁盘已满");
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Phrased("文件正被其他程序占用，等待超时");
        case SQLITE_CORRUPT:
            return Phrased("文件已损坏");
        case SQLITE_NOTADB:
            return Phrased("不是 SQLite 数据库");
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return Phrased("文件或所在文件夹只读");
        case SQLITE_CANTOPEN:
            return Phrased("无法打开文件");
        case SQLITE_IOERR:
            return Phrased("读写文件出错");
        default:
            return Phrase::Verbatim(e.what());
    }
}

}  // namespace

std::string Quoted(const fs::path& p) { return "“" + p.string() + "”"; }

JournalError Failure(const fs::path& file, const sqlite::Error& e) {
    if (e.code() == SQLITE_READONLY || e.code() == SQLITE_PERM) {
        return JournalError(JournalError::Kind::ReadOnly, file,
                            Phrased("起卦记录 {1} 无法写入：文件或所在文件夹只读。", Quoted(file)));
    }
    if (e.code() == SQLITE_NOTADB) {
        return JournalError(
            JournalError::Kind::NotAJournal, file,
            Phrased("文件 {1} 不是起卦记录（不是 SQLite 数据库），未作任何改动。", Quoted(file)));
    }
    return JournalError(JournalError::Kind::Failed, file,
                        Phrased("起卦记录 {1} 操作失败：{2}。", Quoted(file), SqliteReason(e)));
}

namespace {

// ---- opening -----------------------------------------------------------------------------

// Creates the missing folders of `dir`, each with mode 0700 (the user's data stays theirs).
void MakeFolders(const fs::path& dir, const fs::path& file) {
    fs::path built;
    for (const fs::path& part : dir) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
            throw JournalError(JournalError::Kind::CannotCreate, file,
                               Phrased("无法创建起卦记录 {1}：不能建立文件夹 {2}（{3}）。", Quoted(file), Quoted(built), SystemReason(errno)));
        }
    }
    if (!fs::is_directory(dir)) {
        throw JournalError(
            JournalError::Kind::CannotCreate, file,
            Phrased("无法创建起卦记录 {1}：{2} 不是文件夹。", Quoted(file), Quoted(dir)));
    }
}

JournalError NotOurs(const fs::path& file, const Phrase& why) {
    return JournalError(JournalError::Kind::NotAJournal, file,
                        Phrased("文件 {1} 不是起卦记录（{2}），未作任何改动。", Quoted(file), why));
}

JournalError Newer(const fs::path& file, std::int64_t version) {
    return JournalError(JournalError::Kind::NewerSchema, file,
                        Phrased("起卦记录 {1} 由较新版本的程序写入（格式版本 {2}，本程序只认识到 "
                                "{3}），未作任何改动。", Quoted(file), version, kJournalSchemaVersion));
}

std::int64_t BigEndian32(const unsigned char* p, bool isSigned) {
    const std::uint32_t u = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                            (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
    return isSigned ? std::int64_t{static_cast<std::int32_t>(u)} : std::int64_t{u};
}

// Refuses a file that is plainly not a journal of this program or not one it can use, from
// its first bytes alone, before SQLite opens it: SQLite would otherwise make side files
// beside another program's database, or fold its write-ahead log back into it on closing.
// The header can lag behind a write-ahead log, so what passes here is checked again under
// the lock. An empty file passes: it is a journal not made yet.
void CheckHead(const fs::path& file, std::chrono::milliseconds busyTimeout) {
    if (HeldHere(file)) {
        return;  // judged when this process opened it; reading it by hand would drop its locks
    }
    static constexpr char kMagic[16] = "SQLite format 3";  // with its terminating zero
    unsigned char head[100] = {};
    std::size_t got = 0;
    off_t size = 0;
    // This read takes no lock: another process may be making the journal, and SQLite grows
    // the file to its new size (zeros) before it writes the first page. A file of zeros is
    // waited for as long as a busy journal would be, any other stranger a moment.
    const auto deadline = std::chrono::steady_clock::now() + busyTimeout;
    for (int attempt = 0;; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            throw JournalError(
                JournalError::Kind::ReadOnly, file,
                Phrased("无法读取起卦记录 {1}：{2}。", Quoted(file), SystemReason(errno)));
        }
        struct stat opened {};
        size = ::fstat(fd, &opened) == 0 ? opened.st_size : 0;
        got = 0;
        std::memset(head, 0, sizeof head);
        while (got < sizeof head) {
            const ssize_t n = ::read(fd, head + got, sizeof head - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (got == 0) {
            return;
        }
        if (got == sizeof head && std::memcmp(head, kMagic, sizeof kMagic) == 0) {
            break;
        }
        const bool zeros = std::all_of(head, head + got, [](unsigned char c) { return c == 0; });
        if (zeros ? std::chrono::steady_clock::now() > deadline : attempt > 0) {
            break;
        }
        ::usleep(zeros ? 10'000 : 50'000);
    }
    if (got < sizeof head || std::memcmp(head, kMagic, sizeof kMagic) != 0) {
        throw NotOurs(file, Phrased("不是 SQLite 数据库"));
    }
    const std::int64_t version = BigEndian32(head + 60, true);
    const std::int64_t appId = BigEndian32(head + 68, false);
    if (appId != 0 && appId != kApplicationId) {
        throw NotOurs(file, Phrased("是其他程序的数据库"));
    }
    if (version < 0) {
        throw NotOurs(file, Phrased("格式版本 {1} 无效", version));
    }
    if (appId == kApplicationId && version > kJournalSchemaVersion) {
        throw Newer(file, version);
    }
    // A journal gets its mark in the transaction that makes its tables, so a file of more
    // than one page without it belongs to another program. The page count in the header is
    // current when its change counter matches, and the header itself when no write-ahead log
    // holds newer pages.
    const bool countValid = std::memcmp(head + 24, head + 92, 4) == 0;
    const std::int64_t pages = BigEndian32(head + 28, false);
    struct stat wal {};
    const bool walPending = ::stat((file.string() + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
    if (appId == 0 && countValid && pages > 1 && !walPending) {
        throw NotOurs(file, Phrased("是其他程序的数据库"));
    }
    // A file shorter than the pages its header counts was cut short (a copy broken off, a
    // full disk): SQLite would open it and make its side files before it found the damage.
    // Neither a write-ahead log nor a rollback journal beside it can make up the difference
    // here, as both are left to SQLite.
    const std::int64_t pageSize = head[16] == 0 && head[17] == 1
                                      ? 65536
                                      : (std::int64_t{head[16]} << 8) | head[17];
    struct stat rollback {};
    const bool journalPending =
        ::stat((file.string() + "-journal").c_str(), &rollback) == 0 && rollback.st_size > 0;
    if (countValid && !walPending && !journalPending && pageSize >= 512 &&
        static_cast<std::int64_t>(size) < pages * pageSize) {
        throw JournalError(JournalError::Kind::Failed, file,
                           Phrased("起卦记录 {1} 已损坏：文件比其中记下的长度短，是被截断的文件；未作任何改动。",
                                   Quoted(file)));
    }
}

// Which of SQLite's side files were beside the journal before it was opened.
struct SideFiles {
    bool wal = false;
    bool shm = false;
};

SideFiles ExistingSideFiles(const fs::path& file) {
    struct stat st {};
    return {::lstat((file.string() + "-wal").c_str(), &st) == 0,
            ::lstat((file.string() + "-shm").c_str(), &st) == 0};
}

// Removes the side files SQLite made beside a journal it then refused: an empty write-ahead
// log and its shared-memory index, neither there before. Only while no other connection
// has the file open: SQLite's exclusive lock is taken for the moment of removing them (the
// locks SQLite places on the bytes from 2^30 on: pending, reserved and the shared range).
// A file held open in this process is left alone, as closing a descriptor of it would drop
// that connection's locks.
void RemoveMadeSideFiles(const fs::path& file, SideFiles before) {
    if ((before.wal && before.shm) || HeldHere(file)) return;
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000000;
    lock.l_len = 512;
    if (::fcntl(fd, F_SETLK, &lock) == 0) {
        struct stat st {};
        const std::string wal = file.string() + "-wal";
        if (!before.wal && ::lstat(wal.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_size == 0) {
            ::unlink(wal.c_str());
        }
        const std::string shm = file.string() + "-shm";
        if (!before.shm && ::lstat(shm.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            ::unlink(shm.c_str());
        }
    }
    ::close(fd);  // and with it the lock
}

// A link whose file is gone is named, not read as a journal not made yet (nor made there).
void RefuseDanglingLink(const fs::path& file) {
    struct stat link {};
    struct stat target {};
    if (::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        ::stat(file.c_str(), &target) != 0 && errno == ENOENT) {
        throw JournalError(JournalError::Kind::NotAJournal, file,
                           Phrased("起卦记录 {1} 是符号链接，它所指的文件不存在，未作任何改动。", Quoted(file)));
    }
}

// Makes the file (mode 0600) and its missing folders when absent, and refuses one that is
// not a regular file or plainly not a journal, before SQLite sees it.
void PrepareFile(const fs::path& file, std::chrono::milliseconds busyTimeout) {
    RefuseDanglingLink(file);
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    MakeFolders(dir, file);

    // SQLite keeps its write-ahead log beside the file, so the folder must be writable even
    // when the file already exists.
    if (::access(dir.c_str(), W_OK) != 0) {
        throw JournalError(
            JournalError::Kind::ReadOnly, file,
            Phrased("无法写入起卦记录 {1}：所在文件夹 {2} 不可写。", Quoted(file), Quoted(dir)));
    }

    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);  // whatever the umask
        ::close(fd);
        return;
    }
    if (errno != EEXIST) {
        throw JournalError(JournalError::Kind::CannotCreate, file,
                           Phrased("无法创建起卦记录 {1}：{2}。", Quoted(file), SystemReason(errno)));
    }
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        throw JournalError(JournalError::Kind::NotAJournal, file,
                           Phrased("起卦记录 {1} 不是普通文件，未作任何改动。", Quoted(file)));
    }
    CheckHead(file, busyTimeout);
}

// What the open file holds, read in one transaction: its schema version, when it is a
// journal this program can use. Throws JournalError for any other file.
std::int64_t CheckedVersion(sqlite::Database& db, const fs::path& file) {
    const std::int64_t appId = db.QueryInt("PRAGMA application_id");
    const std::int64_t version = db.QueryInt("PRAGMA user_version");
    const bool empty = db.QueryInt("SELECT count(*) FROM sqlite_schema") == 0;
    if (appId != kApplicationId && !(appId == 0 && version == 0 && empty)) {
        throw NotOurs(file, Phrased("是其他程序的数据库"));
    }
    if (version < 0) {
        throw NotOurs(file, Phrased("格式版本 {1} 无效", version));
    }
    if (version == 0 && !empty) {
        // Marked as ours but holding tables no version of this program made.
        throw NotOurs(file, Phrased("内容无法识别"));
    }
    if (version > kJournalSchemaVersion) {
        throw Newer(file, version);
    }
    return version;
}

// The folder this program keeps its journal in when none is named.
fs::path DefaultFolder() { return DefaultJournalFile().parent_path(); }

// Takes group and other permissions away from the journal, its side files and the default
// journal's folder, where they are the user's own.
void Tighten(const fs::path& file, std::vector<fs::path>& tightened) {
    const auto tighten = [&](const fs::path& p, bool folder) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return;
        if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return;
        const mode_t mode = st.st_mode & 07777;
        const mode_t wanted = mode & (folder ? 0700 : 0600);
        if (mode != wanted && ::chmod(p.c_str(), wanted) == 0) {
            tightened.push_back(p);
        }
    };
    for (const char* side : {"", "-wal", "-shm", "-journal"}) {
        tighten(file.string() + side, false);
    }
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code error;
    if (fs::equivalent(dir, DefaultFolder(), error)) {
        tighten(dir, true);
    }
}

// Switches to the write-ahead log, which lets readers go on while one process writes. It
// needs every other connection to step aside for a moment; when they do not within the busy
// timeout, the journal works on in its rollback mode and the next opening tries again.
void SwitchToWal(sqlite::Database& db, std::chrono::milliseconds busyTimeout) {
    const auto deadline = std::chrono::steady_clock::now() + busyTimeout;
    for (;;) {
        try {
            db.Exec("PRAGMA journal_mode = WAL");
            return;
        } catch (const sqlite::Error& e) {
            if (e.code() != SQLITE_BUSY && e.code() != SQLITE_LOCKED) throw;
            if (std::chrono::steady_clock::now() > deadline) return;
        }
        ::usleep(10'000);
    }
}

// Whether closing the connection folds the write-ahead log back into the file. Off until the
// file is known to be a journal, so that a refused file is not written to on closing.
void CheckpointOnClose(sqlite::Database& db, bool on) {
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on ? 0 : 1, nullptr);
}

void Configure(sqlite::Database& db, const fs::path& file, std::chrono::milliseconds busyTimeout) {
    CheckpointOnClose(db, false);
    sqlite3_busy_timeout(db.handle(), static_cast<int>(busyTimeout.count()));
    AddSearchFunctions(db);
    // Reads through a memory map rather than a read call per page: a scan of the search
    // table then costs no system calls. It is address space, not memory.
    Guarded(file, [&] { db.Exec("PRAGMA mmap_size = 268435456"); });
}

// An empty journal in memory: what a journal that does not exist yet reads as.
sqlite::Database EmptyJournal(const fs::path& file) {
    return Guarded(file, [&] {
        sqlite::Database db(file, sqlite::OpenMode::Memory);
        AddSearchFunctions(db);
        for (const Migration step : kMigrations) step(db);
        return db;
    });
}

// A journal of an older version, read where it may be written: it is brought up to date
// first, as the program's first opening of it for writing would.
struct NeedsUpgrade {};

sqlite::Database OpenReadOnly(const fs::path& file, std::vector<fs::path>& tightened,
                              std::chrono::milliseconds busyTimeout) {
    RefuseDanglingLink(file);
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return EmptyJournal(file);
        throw JournalError(JournalError::Kind::ReadOnly, file,
                           Phrased("无法读取起卦记录 {1}：{2}。", Quoted(file), SystemReason(errno)));
    }
    if (!S_ISREG(st.st_mode)) {
        throw JournalError(JournalError::Kind::NotAJournal, file,
                           Phrased("起卦记录 {1} 不是普通文件，未作任何改动。", Quoted(file)));
    }
    CheckHead(file, busyTimeout);
    if (st.st_size == 0) return EmptyJournal(file);

    // Where the file and its folder may be written, a connection that may write but is kept
    // to queries reads it: like a writer's, it folds its write-ahead log back in and removes
    // its side files on closing. Elsewhere nobody can be writing, and a journal in
    // write-ahead mode, whose shared-memory file a read-only folder cannot hold, is read as
    // it stands.
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const bool writable = ::access(dir.c_str(), W_OK) == 0 && ::access(file.c_str(), W_OK) == 0;
    const auto open = [&](sqlite::OpenMode mode) {
        sqlite::Database db = Guarded(file, [&] { return sqlite::Database(file, mode); });
        Configure(db, file, busyTimeout);
        const std::int64_t version = Guarded(file, [&] {
            db.Exec("PRAGMA query_only = 1");
            db.Exec("BEGIN");
            const std::int64_t v = CheckedVersion(db, file);
            db.Exec("COMMIT");
            return v;
        });
        return std::make_pair(std::move(db), version);
    };
    // A file this user may not write, with no side file beside it, has no connection in
    // write-ahead mode open on it: it is read as it stands rather than given side files
    // that its reader could not remove.
    const SideFiles before = ExistingSideFiles(file);
    struct stat rollback {};
    const bool alone = !before.wal && !before.shm &&
                       ::lstat((file.string() + "-journal").c_str(), &rollback) != 0;
    auto [db, version] = [&] {
        if (writable) return open(sqlite::OpenMode::ReadWrite);
        if (alone) return open(sqlite::OpenMode::Immutable);
        try {
            return open(sqlite::OpenMode::ReadOnly);
        } catch (const JournalError& e) {
            if (e.kind() != JournalError::Kind::Failed &&
                e.kind() != JournalError::Kind::ReadOnly) {
                throw;
            }
            return open(sqlite::OpenMode::Immutable);
        }
    }();
    if (version == 0) return EmptyJournal(file);
    if (version < kJournalSchemaVersion && writable) {
        throw NeedsUpgrade{};
    }
    if (version < kJournalSchemaVersion) {
        throw JournalError(
            JournalError::Kind::ReadOnly, file,
            Phrased("起卦记录 {1} 由旧版本的程序写入，需先以可写方式打开一次以升级格式。", Quoted(file)));
    }
    CheckpointOnClose(db, true);
    Tighten(file, tightened);
    return std::move(db);
}

}  // namespace

fs::path DefaultJournalFile() {
    return UserDataFolder() / "journal.sqlite3";
}

namespace {

sqlite::Database OpenChecked(const fs::path& file, JournalAccess access,
                             std::vector<fs::path>& tightened,
                             std::chrono::milliseconds busyTimeout) {
    if (access == JournalAccess::ReadOnly) {
        try {
            return OpenReadOnly(file, tightened, busyTimeout);
        } catch (const NeedsUpgrade&) {
            // upgraded, then closed
            OpenDatabase(file, JournalAccess::ReadWrite, tightened, busyTimeout);
        }
        return OpenReadOnly(file, tightened, busyTimeout);
    }
    PrepareFile(file, busyTimeout);
    sqlite::Database db = Guarded(file, [&] { return sqlite::Database(file); });
    if (db.ReadOnly()) {
        throw JournalError(JournalError::Kind::ReadOnly, file,
                           Phrased("起卦记录 {1} 是只读文件，无法写入。", Quoted(file)));
    }
    Configure(db, file, busyTimeout);
    // What the file is is read in one transaction, so that it is judged as one moment left
    // it. Making or upgrading it is decided again under the write lock: a process that found
    // the file half-made waits for its maker and then finds it whole. A journal already up
    // to date is not kept waiting for a writer.
    Guarded(file, [&] {
        db.Exec("BEGIN");
        const std::int64_t found = CheckedVersion(db, file);
        db.Exec("COMMIT");
        if (found == kJournalSchemaVersion) return;
        sqlite::Transaction t(db);
        for (std::int64_t v = CheckedVersion(db, file); v < kJournalSchemaVersion; ++v) {
            kMigrations[static_cast<std::size_t>(v)](db);
        }
        t.Commit();
    });
    // Only a file known to be a journal is touched beyond that.
    CheckpointOnClose(db, true);
    Tighten(file, tightened);
    Guarded(file, [&] { SwitchToWal(db, busyTimeout); });
    return db;
}

}  // namespace

sqlite::Database OpenDatabase(const fs::path& file, JournalAccess access,
                              std::vector<fs::path>& tightened,
                              std::chrono::milliseconds busyTimeout) {
    if (file.empty()) {
        throw JournalError(JournalError::Kind::CannotCreate, file, Phrased("起卦记录的文件名不能为空。"));
    }
    // A journal refused leaves nothing beside it that was not there before.
    const SideFiles before = ExistingSideFiles(file);
    try {
        return OpenChecked(file, access, tightened, busyTimeout);
    } catch (const JournalError&) {
        RemoveMadeSideFiles(file, before);
        throw;
    }
}

}  // namespace journal_internal

namespace fs = std::filesystem;
using journal_internal::OpenDatabase;

fs::path JournalPath(const std::optional<fs::path>& overridePath) {
    if (overridePath) {
        return *overridePath;
    }
    return UserJournalFile();
}

namespace journal_internal {

namespace {

using FileKey = std::pair<std::uint64_t, std::uint64_t>;

std::optional<FileKey> KeyOf(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return FileKey{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::mutex& HeldMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<FileKey, int>& HeldFiles() {
    static std::map<FileKey, int> files;
    return files;
}

}  // namespace

HeldFile::HeldFile(const fs::path& file) : m_key(KeyOf(file)) {
    if (m_key) {
        const std::lock_guard lock(HeldMutex());
        ++HeldFiles()[*m_key];
    }
}

HeldFile::~HeldFile() {
    if (m_key) {
        const std::lock_guard lock(HeldMutex());
        if (--HeldFiles()[*m_key] <= 0) {
            HeldFiles().erase(*m_key);
        }
    }
}

HeldFile::HeldFile(HeldFile&& other) noexcept : m_key(std::exchange(other.m_key, std::nullopt)) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
    if (this != &other) {
        HeldFile gone(std::move(*this));
        m_key = std::exchange(other.m_key, std::nullopt);
    }
    return *this;
}

bool HeldHere(const fs::path& file) {
    const std::optional<FileKey> key = KeyOf(file);
    const std::lock_guard lock(HeldMutex());
    return key && HeldFiles().contains(*key);
}

}  // namespace journal_internal

Journal::Journal(const fs::path& file, JournalAccess access,
                 std::chrono::milliseconds busyTimeout) {
    std::vector<fs::path> tightened;
    sqlite::Database db = OpenDatabase(file, access, tightened, busyTimeout);
    m_impl = std::make_unique<Impl>(Impl{journal_internal::HeldFile(file), file, std::move(db),
                                         std::move(tightened), busyTimeout});
}

Journal::~Journal() = default;
Journal::Journal(Journal&&) noexcept = default;
Journal& Journal::operator=(Journal&&) noexcept = default;

const fs::path& Journal::file() const { return m_impl->file; }

const std::vector<fs::path>& Journal::tightened() const { return m_impl->tightened; }

}  // namespace meihua
