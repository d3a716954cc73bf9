// The journal file: where it lives, how it is made and checked, and its schema's versions.

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "journal/sqlite.h"

namespace meihua {
namespace journal_internal {
namespace {

namespace fs = std::filesystem;

// Marks the file as this program's journal ('MHJ1'), so another program's database is never
// taken for an old journal and "upgraded".
constexpr std::int64_t kApplicationId = 0x4D484A31;
constexpr int kBusyTimeoutMs = 5000;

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

using Migration = void (*)(sqlite::Database&);
constexpr std::array<Migration, kJournalSchemaVersion> kMigrations{MigrateTo1};
static_assert(kApplicationId == 1296583217, "the literal in MigrateTo1 must match");

// ---- errors ------------------------------------------------------------------------------

std::string SqliteReason(const sqlite::Error& e) {
    switch (e.code()) {
        case SQLITE_FULL:
            return "磁盘已满";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "文件正被其他程序占用，等待超时";
        case SQLITE_CORRUPT:
            return "文件已损坏";
        case SQLITE_NOTADB:
            return "不是 SQLite 数据库";
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return "文件或所在文件夹只读";
        case SQLITE_CANTOPEN:
            return "无法打开文件";
        case SQLITE_IOERR:
            return "读写文件出错";
        default:
            return e.what();
    }
}

}  // namespace

std::string Quoted(const fs::path& p) { return "“" + p.string() + "”"; }

JournalError Failure(const fs::path& file, const sqlite::Error& e) {
    if (e.code() == SQLITE_READONLY || e.code() == SQLITE_PERM) {
        return JournalError(JournalError::Kind::ReadOnly, file,
                            "起卦记录 " + Quoted(file) + " 无法写入：文件或所在文件夹只读。");
    }
    if (e.code() == SQLITE_NOTADB) {
        return JournalError(
            JournalError::Kind::NotAJournal, file,
            "文件 " + Quoted(file) + " 不是起卦记录（不是 SQLite 数据库），未作任何改动。");
    }
    return JournalError(JournalError::Kind::Failed, file,
                        "起卦记录 " + Quoted(file) + " 操作失败：" + SqliteReason(e) + "。");
}

namespace {

// ---- opening -----------------------------------------------------------------------------

// The reason a system call failed, in a few words.
std::string SystemReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "没有写入权限";
        case EROFS:
            return "文件系统只读";
        case ENOSPC:
            return "磁盘已满";
        case ENOTDIR:
            return "路径中有一段不是文件夹";
        default:
            return std::strerror(error);
    }
}

// Creates the missing folders of `dir`, each with mode 0700 (the user's data stays theirs).
void MakeFolders(const fs::path& dir, const fs::path& file) {
    fs::path built;
    for (const fs::path& part : dir) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
            throw JournalError(JournalError::Kind::CannotCreate, file,
                               "无法创建起卦记录 " + Quoted(file) + "：不能建立文件夹 " +
                                   Quoted(built) + "（" + SystemReason(errno) + "）。");
        }
    }
    if (!fs::is_directory(dir)) {
        throw JournalError(
            JournalError::Kind::CannotCreate, file,
            "无法创建起卦记录 " + Quoted(file) + "：" + Quoted(dir) + " 不是文件夹。");
    }
}

// Prepares the file for SQLite: makes it (mode 0600) when absent, and refuses one that is
// not an SQLite file or lies in a folder that may not be written, before SQLite sees it.
void PrepareFile(const fs::path& file) {
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    MakeFolders(dir, file);

    // SQLite keeps its write-ahead log beside the file, so the folder must be writable even
    // when the file already exists.
    if (::access(dir.c_str(), W_OK) != 0) {
        throw JournalError(
            JournalError::Kind::ReadOnly, file,
            "无法写入起卦记录 " + Quoted(file) + "：所在文件夹 " + Quoted(dir) + " 不可写。");
    }

    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);  // whatever the umask
        ::close(fd);
        return;
    }
    if (errno != EEXIST) {
        throw JournalError(JournalError::Kind::CannotCreate, file,
                           "无法创建起卦记录 " + Quoted(file) + "：" + SystemReason(errno) + "。");
    }

    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        throw JournalError(JournalError::Kind::NotAJournal, file,
                           "起卦记录 " + Quoted(file) + " 不是普通文件，未作任何改动。");
    }
    if (st.st_size == 0) {
        return;  // an empty file is an empty database
    }
    const int rfd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (rfd < 0) {
        throw JournalError(JournalError::Kind::ReadOnly, file,
                           "无法读取起卦记录 " + Quoted(file) + "：" + SystemReason(errno) + "。");
    }
    static constexpr char kMagic[16] = "SQLite format 3";  // with its terminating zero
    char head[16] = {};
    const ssize_t got = ::read(rfd, head, sizeof head);
    ::close(rfd);
    if (got != static_cast<ssize_t>(sizeof head) || std::memcmp(head, kMagic, sizeof head) != 0) {
        throw JournalError(
            JournalError::Kind::NotAJournal, file,
            "文件 " + Quoted(file) + " 不是起卦记录（不是 SQLite 数据库），未作任何改动。");
    }
}

}  // namespace

sqlite::Database OpenDatabase(const fs::path& file) {
    PrepareFile(file);
    sqlite::Database db = Guarded(file, [&] { return sqlite::Database(file); });
    if (db.ReadOnly()) {
        throw JournalError(JournalError::Kind::ReadOnly, file,
                           "起卦记录 " + Quoted(file) + " 是只读文件，无法写入。");
    }
    sqlite3_busy_timeout(db.handle(), kBusyTimeoutMs);
    AddSearchFunctions(db);
    // Reads through a memory map rather than a read call per page: a scan of the search
    // table then costs no system calls. It is address space, not memory.
    Guarded(file, [&] { db.Exec("PRAGMA mmap_size = 268435456"); });

    // Only reads until the file is known to be ours and not newer than this program.
    const auto check = [&] {
        const std::int64_t appId = db.QueryInt("PRAGMA application_id");
        const std::int64_t version = db.QueryInt("PRAGMA user_version");
        const bool empty = db.QueryInt("SELECT count(*) FROM sqlite_schema") == 0;
        if (appId != kApplicationId && !(appId == 0 && version == 0 && empty)) {
            throw JournalError(
                JournalError::Kind::NotAJournal, file,
                "文件 " + Quoted(file) + " 是其他程序的数据库，不是起卦记录，未作任何改动。");
        }
        if (version > kJournalSchemaVersion) {
            throw JournalError(JournalError::Kind::NewerSchema, file,
                               "起卦记录 " + Quoted(file) + " 由较新版本的程序写入（格式版本 " +
                                   std::to_string(version) + "，本程序只认识到 " +
                                   std::to_string(kJournalSchemaVersion) + "），未作任何改动。");
        }
        return version;
    };

    Guarded(file, [&] {
        if (check() == kJournalSchemaVersion) {
            db.Exec("PRAGMA journal_mode = WAL");
            return;
        }
        db.Exec("PRAGMA journal_mode = WAL");
        sqlite::Transaction t(db);
        // Another process may have migrated between the check and the lock.
        for (std::int64_t v = check(); v < kJournalSchemaVersion; ++v) {
            kMigrations[static_cast<std::size_t>(v)](db);
        }
        t.Commit();
    });
    return db;
}

}  // namespace journal_internal

namespace fs = std::filesystem;
using journal_internal::OpenDatabase;

fs::path JournalPath(const std::optional<fs::path>& overridePath) {
    if (overridePath && !overridePath->empty()) {
        return *overridePath;
    }
    if (const char* env = std::getenv("MEIHUA_JOURNAL"); env != nullptr && *env != '\0') {
        return env;
    }
    fs::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        data = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw != nullptr ? pw->pw_dir : "/";
        }
        data = fs::path(home) / ".local" / "share";
    }
    return data / "meihua" / "journal.sqlite3";
}

Journal::Journal(const fs::path& file)
    : m_impl(std::make_unique<Impl>(Impl{file, OpenDatabase(file)})) {}

Journal::~Journal() = default;
Journal::Journal(Journal&&) noexcept = default;
Journal& Journal::operator=(Journal&&) noexcept = default;

const fs::path& Journal::file() const { return m_impl->file; }

}  // namespace meihua
