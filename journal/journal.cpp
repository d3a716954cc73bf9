#include "journal/journal.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <istream>
#include <ostream>

#include "casting/utf8.h"
#include "journal/journal_json.h"
#include "journal/sqlite.h"

namespace meihua {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Marks the file as this program's journal ('MHJ1'), so another program's database is never
// taken for an old journal and "upgraded".
constexpr std::int64_t kApplicationId = 0x4D484A31;
constexpr int kBusyTimeoutMs = 5000;

std::string Quoted(const fs::path& p) { return "“" + p.string() + "”"; }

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

JournalError Invalid(const fs::path& file, const std::string& what) {
    return JournalError(JournalError::Kind::InvalidCase, file,
                        "无法写入起卦记录 " + Quoted(file) + "：" + what + "。");
}

// Runs `action`, turning SQLite's failures into the journal's.
template <typename Action>
auto Guarded(const fs::path& file, Action&& action) {
    try {
        return action();
    } catch (const sqlite::Error& e) {
        throw Failure(file, e);
    }
}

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

// contains_text(haystack, needle): 1 when needle occurs in haystack. Both are UTF-8, so a
// byte match is a character match; glibc's memmem is several times faster than SQLite's
// instr(), which matters when a short search scans every case.
void ContainsText(sqlite3_context* context, int, sqlite3_value** args) {
    const void* haystack = sqlite3_value_blob(args[0]);
    const void* needle = sqlite3_value_blob(args[1]);
    const int haystackSize = sqlite3_value_bytes(args[0]);
    const int needleSize = sqlite3_value_bytes(args[1]);
    const bool found =
        needleSize == 0 || (haystack != nullptr && needle != nullptr &&
                            ::memmem(haystack, static_cast<std::size_t>(haystackSize), needle,
                                     static_cast<std::size_t>(needleSize)) != nullptr);
    sqlite3_result_int(context, found ? 1 : 0);
}

sqlite::Database OpenDatabase(const fs::path& file) {
    PrepareFile(file);
    sqlite::Database db = Guarded(file, [&] { return sqlite::Database(file); });
    if (db.ReadOnly()) {
        throw JournalError(JournalError::Kind::ReadOnly, file,
                           "起卦记录 " + Quoted(file) + " 是只读文件，无法写入。");
    }
    sqlite3_busy_timeout(db.handle(), kBusyTimeoutMs);
    sqlite3_create_function_v2(db.handle(), "contains_text", 2,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               ContainsText, nullptr, nullptr, nullptr);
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

// ---- rows --------------------------------------------------------------------------------

constexpr const char* kColumns =
    "c.id, c.cast_at, c.moment_used, c.method, c.inputs, c.reason, c.upper, c.lower, "
    "c.moving_line, c.main_name, c.mutual_name, c.changed_name, c.opposite_name, "
    "c.reversed_name, c.summary, c.warnings, c.conventions, c.signs, c.outcome, c.outcome_at, "
    "c.notes, c.created_at, c.updated_at";

JournalTime TimeAt(const sqlite::Statement& s, int column) {
    return JournalTime{std::chrono::milliseconds{s.Int(column)}};
}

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

std::int64_t Millis(JournalTime t) { return t.time_since_epoch().count(); }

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

constexpr const char* kInsert =
    "INSERT INTO cases (id, cast_at, moment_used, method, inputs, reason, upper, lower, "
    "moving_line, main_name, mutual_name, changed_name, opposite_name, reversed_name, summary, "
    "warnings, conventions, signs, outcome, outcome_at, notes, created_at, updated_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
    "?19, ?20, ?21, ?22, ?23) ON CONFLICT (id) DO NOTHING";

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

// Checks and completes a case before it is stored; a fault is described in a few words.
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

// The FROM and WHERE clauses of a query, its order, and its bindings. The clauses are put
// together from fixed fragments only; every value the user gave travels as a bound
// parameter.
struct Filter {
    bool indexed = false;  ///< searched through the trigram index
    std::string from;      ///< " FROM ... WHERE ..."
    std::string order;     ///< " ORDER BY ..."
    std::string count;     ///< the whole counting query
    std::function<void(sqlite::Statement&)> bind;
};

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// `walk`: for a text found through the trigram index, whether the page is found by walking
// the cases newest first and keeping those among the matches (good when matches are many)
// rather than by looking up every match (good when they are few).
Filter MakeFilter(const JournalQuery& q, bool walk = false) {
    const std::string search = Trimmed(q.search);
    const bool indexed = CharacterCount(search) >= 3;
    const bool scanned = !search.empty() && !indexed;
    std::string needle;
    std::string where;
    if (indexed) {
        // One phrase of the whole text: the trigram index finds it as a substring.
        needle = "\"";
        for (char c : search) {
            needle += c == '"' ? std::string("\"\"") : std::string(1, c);
        }
        needle += "\"";
        // A unary plus keeps SQLite from looking the matches up by seq, so that it walks the
        // cast-time index instead.
        where += walk ? " AND +c.seq IN (SELECT rowid FROM case_text WHERE case_text MATCH "
                        ":search)"
                      : " AND c.seq IN (SELECT rowid FROM case_text WHERE case_text MATCH "
                        ":search)";
    } else if (scanned) {
        // Too short for the trigram index: the narrow search table is scanned newest first,
        // so the first screen of a common text is found without reading every case. Its text
        // is lower-cased in ASCII as SQLite's lower() does, and so is the needle.
        needle = Lower(search);
        where += " AND contains_text(s.text, :search)";
    }
    if (!q.hexagram.empty()) {
        where += q.mainHexagramOnly ? " AND c.main_name = :hexagram"
                                    : " AND :hexagram IN (c.main_name, c.mutual_name, "
                                      "c.changed_name, c.opposite_name, c.reversed_name)";
    }
    // The search table carries the cast time too, so a short search filters dates there.
    const char* const time = scanned ? "s.cast_at" : "c.cast_at";
    if (q.castFrom) where += std::string(" AND ") + time + " >= :from";
    if (q.castUntil) where += std::string(" AND ") + time + " < :until";

    Filter f;
    if (scanned) {
        f.from = " FROM case_search s JOIN cases c ON c.seq = s.seq WHERE 1" + where;
        f.order = " ORDER BY s.cast_at DESC, s.seq DESC";
        // Counting needs the cases only for their hexagram names.
        f.count = q.hexagram.empty() ? "SELECT count(*) FROM case_search s WHERE 1" + where
                                     : "SELECT count(*)" + f.from;
    } else {
        f.from = " FROM cases c WHERE 1" + where;
        f.order = " ORDER BY c.cast_at DESC, c.seq DESC";
        // The trigram index counts its matches by itself.
        f.count = indexed && q.hexagram.empty() && !q.castFrom && !q.castUntil
                      ? "SELECT count(*) FROM case_text WHERE case_text MATCH :search"
                      : "SELECT count(*)" + f.from;
    }
    f.indexed = indexed;
    f.bind = [q, needle](sqlite::Statement& s) {
        s.BindNamed(":search", needle);
        s.BindNamed(":hexagram", q.hexagram);
        if (q.castFrom) s.BindNamed(":from", Millis(*q.castFrom));
        if (q.castUntil) s.BindNamed(":until", Millis(*q.castUntil));
    };
    return f;
}

// ---- exchange ----------------------------------------------------------------------------

void WriteCsvField(std::ostream& out, std::string_view text) {
    out << '"';
    for (char c : text) {
        if (c == '"') out << '"';
        out << c;
    }
    out << '"';
}

}  // namespace

JournalTime JournalNow() {
    return std::chrono::time_point_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now());
}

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

struct Journal::Impl {
    fs::path file;
    sqlite::Database db;

    // Calls `each` for every case `q` takes, newest first, reading them one at a time.
    template <typename Each>
    void ForEach(const JournalQuery& q, Each&& each) {
        Filter f = MakeFilter(q);
        std::string sql =
            std::string("SELECT ") + kColumns + f.from + f.order + " LIMIT :limit OFFSET :offset";
        if (f.indexed) {
            // Walking pays 50 * cases / matches steps for a screen; looking up pays one per
            // match, several times dearer. With about sqrt(16 * cases) matches the two cost
            // about the same.
            sqlite::Statement matches = db.Prepare(f.count);
            f.bind(matches);
            matches.Step();
            const std::int64_t m = matches.Int(0);
            const std::int64_t n = db.QueryInt("SELECT coalesce(max(seq), 0) FROM cases");
            if (m * m > 16 * n) {
                f = MakeFilter(q, true);
                sql = std::string("SELECT ") + kColumns + f.from + f.order +
                      " LIMIT :limit OFFSET :offset";
            } else {
                // Only the keys of the matches are sorted; the page's rows are read after.
                sql = std::string("SELECT ") + kColumns +
                      " FROM cases c WHERE c.seq IN (SELECT c.seq" + f.from + f.order +
                      " LIMIT :limit OFFSET :offset)" + f.order;
            }
        }
        sqlite::Statement s = db.Prepare(sql);
        f.bind(s);
        s.BindNamed(":limit", q.limit < 0 ? std::int64_t{-1} : q.limit);
        s.BindNamed(":offset", q.offset < 0 ? std::int64_t{0} : q.offset);
        while (s.Step()) {
            each(ReadCase(s));
        }
    }
};

Journal::Journal(const fs::path& file)
    : m_impl(std::make_unique<Impl>(Impl{file, OpenDatabase(file)})) {}

Journal::~Journal() = default;
Journal::Journal(Journal&&) noexcept = default;
Journal& Journal::operator=(Journal&&) noexcept = default;

const fs::path& Journal::file() const { return m_impl->file; }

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

std::vector<JournalCase> Journal::List(const JournalQuery& query) {
    return Guarded(m_impl->file, [&] {
        std::vector<JournalCase> cases;
        m_impl->ForEach(query, [&](JournalCase c) { cases.push_back(std::move(c)); });
        return cases;
    });
}

std::int64_t Journal::Count(const JournalQuery& query) {
    return Guarded(m_impl->file, [&] {
        const Filter f = MakeFilter(query);
        sqlite::Statement s = m_impl->db.Prepare(f.count);
        f.bind(s);
        s.Step();
        return s.Int(0);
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

void Journal::ExportJsonLines(std::ostream& out, const JournalQuery& query) {
    Guarded(m_impl->file, [&] {
        m_impl->ForEach(query, [&](const JournalCase& c) {
            out << CaseToJson(c).dump(-1, ' ', false, ordered_json::error_handler_t::replace)
                << '\n';
        });
    });
}

void Journal::ExportCsv(std::ostream& out, const JournalQuery& query) {
    Guarded(m_impl->file, [&] {
        out << "\xEF\xBB\xBF";
        bool header = true;
        const auto row = [&](const ordered_json& j) {
            bool first = true;
            for (const auto& [key, value] : j.items()) {
                if (!first) out << ',';
                first = false;
                WriteCsvField(
                    out, header ? key
                         : value.is_string()
                             ? value.get_ref<const std::string&>()
                             : value.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
            }
            out << "\r\n";
        };
        // The header comes from the same keys as the rows, so the two cannot drift apart.
        row(CaseToJson(JournalCase{}));
        header = false;
        m_impl->ForEach(query, [&](const JournalCase& c) { row(CaseToJson(c)); });
    });
}

ImportSummary Journal::ImportJsonLines(std::istream& in, const fs::path& sourceName) {
    const auto bad = [&](int line, const std::string& fault) {
        return JournalError(JournalError::Kind::BadImport, sourceName,
                            "导入文件 " + Quoted(sourceName) + " 第 " + std::to_string(line) +
                                " 行有误：" + fault + "；未导入任何记录。",
                            line);
    };

    // Everything is read and checked before the journal is touched.
    const JournalTime now = JournalNow();
    std::vector<JournalCase> cases;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (line == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) {
            text.erase(0, 3);
        }
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        if (Trimmed(text).empty()) {
            continue;
        }
        const ordered_json j = ordered_json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            throw bad(line, "不是有效的 JSON");
        }
        JournalCase c;
        try {
            c = CaseFromJson(j, now);
        } catch (const std::invalid_argument& e) {
            throw bad(line, e.what());
        }
        if (const auto fault = Normalise(c, now)) {
            throw bad(line, *fault);
        }
        cases.push_back(std::move(c));
    }
    if (in.bad()) {
        throw JournalError(JournalError::Kind::BadImport, sourceName,
                           "无法读取导入文件 " + Quoted(sourceName) + "；未导入任何记录。");
    }

    return Guarded(m_impl->file, [&] {
        ImportSummary summary;
        sqlite::Transaction t(m_impl->db);
        sqlite::Statement s = m_impl->db.Prepare(kInsert);
        for (const JournalCase& c : cases) {
            BindCase(s, c);
            s.Run();
            s.Reset();
            if (sqlite3_changes(m_impl->db.handle()) > 0) {
                ++summary.added;
            } else {
                ++summary.skipped;
            }
        }
        t.Commit();
        return summary;
    });
}

}  // namespace meihua
