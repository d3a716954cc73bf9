// Keeping the journal safe: a consistent copy of it, and a check of its whole content.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "journal/journal_json.h"
#include "journal/sqlite.h"
#include "storage/system_reason.h"
#include "journal/temporary_name.h"

namespace meihua {
namespace {

namespace fs = std::filesystem;
using namespace journal_internal;

JournalError CannotWrite(const fs::path& target, const Phrase& why) {
    return JournalError(JournalError::Kind::CannotCreate, target,
                        Phrased("无法备份到 {1}：{2}。", Quoted(target), why));
}

// A new empty file beside `target`, made exclusively and never through a link.
fs::path MakeTemporary(const fs::path& target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path path = TemporaryNameBeside(target);
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) throw CannotWrite(target, SystemReason(errno));
    }
    throw CannotWrite(target, SystemReason(EEXIST));
}

void Sync(const fs::path& path, int flags) {
    if (const int fd = ::open(path.c_str(), flags | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void Journal::Backup(const fs::path& target) {
    struct stat journal {};
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) throw CannotWrite(target, SystemReason(EISDIR));
        // A device or a pipe is never replaced by a file, and a journal cannot be written
        // into one.
        if (!S_ISREG(existing.st_mode)) throw CannotWrite(target, Phrased("这不是普通文件"));
        if (::stat(m_impl->file.c_str(), &journal) == 0 && journal.st_dev == existing.st_dev &&
            journal.st_ino == existing.st_ino) {
            throw CannotWrite(target, Phrased("这是起卦记录本身"));
        }
    }
    const fs::path temporary = MakeTemporary(target);
    try {
        {
            sqlite::Database copy(temporary);
            sqlite3_backup* backup =
                sqlite3_backup_init(copy.handle(), "main", m_impl->db.handle(), "main");
            if (backup == nullptr) {
                throw sqlite::Error(sqlite3_errcode(copy.handle()), sqlite3_errmsg(copy.handle()));
            }
            // All pages in one step, so the copy is of one moment; a writer holding the lock
            // is waited for.
            int rc = SQLITE_OK;
            const auto deadline = std::chrono::steady_clock::now() + m_impl->busyTimeout;
            do {
                rc = sqlite3_backup_step(backup, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            } while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_OK) &&
                     std::chrono::steady_clock::now() < deadline);
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE) {
                throw sqlite::Error(rc & 0xFF, sqlite3_errstr(rc));
            }
            // The copy stands alone: no write-ahead log beside it.
            copy.Exec("PRAGMA journal_mode = DELETE");
        }
        Sync(temporary, O_RDONLY);
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            throw CannotWrite(target, SystemReason(errno));
        }
    } catch (const sqlite::Error& e) {
        ::unlink(temporary.c_str());
        throw CannotWrite(target, e.code() == SQLITE_FULL ? Phrased("磁盘已满") : Phrase::Verbatim(e.what()));
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    Sync(dir, O_RDONLY | O_DIRECTORY);
}

namespace {

// The first case that an export would not carry whole, or whose exported line an import
// would refuse: a sound journal's export can always be read back.
std::optional<Phrase> ExchangeFault(sqlite::Database& db) {
    using nlohmann::ordered_json;
    const JournalTime now = JournalNow();
    sqlite::Statement s = db.Prepare(std::string("SELECT ") + kColumns + " FROM cases c");
    while (s.Step()) {
        const auto fault = [&]() -> std::optional<Phrase> {
            if (std::optional<Phrase> stored = StoredFault(s)) return stored;
            // The line as the export writes it, read as the import reads it.
            const std::string line = CaseToJson(ReadCase(s)).dump(
                -1, ' ', false, ordered_json::error_handler_t::replace);
            if (line.size() > kMaxImportLineBytes) {
                return Phrased("一行超过 {1} MiB，不是导出的记录", kMaxImportLineBytes / (1 << 20));
            }
            try {
                JournalCase c = CaseFromJson(ordered_json::parse(line), now);
                return Normalise(c, now);
            } catch (const CaseJsonFault& e) {
                return e.phrase();
            }
        }();
        if (fault) return Phrased("记录 {1} 导出后无法再导入（{2}）", s.Text(0), *fault);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Phrase> Journal::Damage() {
    sqlite::Database& db = m_impl->db;
    try {
        const std::string integrity = db.QueryText("PRAGMA integrity_check(1)");
        if (integrity != "ok") {
            std::string said;
            for (const char c : integrity)
                said += c == '\n' ? std::string("；") : std::string(1, c);
            return Phrased("数据页损坏（{1}）", said);
        }
        const std::int64_t cases = db.QueryInt("SELECT count(*) FROM cases");
        if (db.QueryInt("SELECT count(*) FROM case_search") != cases) {
            return Phrased("搜索表与记录不符");
        }
        // The index is checked through an INSERT that writes nothing, which a connection kept
        // to queries is let make; a file SQLite may not write at all goes without it.
        const bool queryOnly = db.QueryInt("PRAGMA query_only") != 0;
        db.Exec("PRAGMA query_only = 0");
        int fault = SQLITE_OK;
        try {
            db.Exec("INSERT INTO case_text(case_text, rank) VALUES ('integrity-check', 1)");
        } catch (const sqlite::Error& e) {
            fault = e.code();
        }
        if (queryOnly) db.Exec("PRAGMA query_only = 1");
        if (fault == SQLITE_CORRUPT) return Phrased("全文索引与记录不符");
        if (fault != SQLITE_OK && fault != SQLITE_READONLY) {
            throw sqlite::Error(fault, "全文索引无法检查");
        }
        return ExchangeFault(db);
    } catch (const sqlite::Error& e) {
        if (e.code() == SQLITE_CORRUPT || e.code() == SQLITE_NOTADB) {
            return Phrased("文件损坏（{1}）", e.what());
        }
        throw Failure(m_impl->file, e);
    }
}

}  // namespace meihua
