/*
 * Wraps SQLite's C calls so that every failing result code becomes an Error holding the primary
 * code and SQLite's message. A Database owns the connection and hands out Statements that hold its
 * raw handle and report errors through it, so a Database has to outlive the Statements it
 * prepared. A statement is used as bind, step until false, reset, then bind again. A Transaction
 * opens with BEGIN IMMEDIATE through Database::Exec and rolls back in its destructor unless Commit
 * went through.
 */
#include "journal/sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace meihua::sqlite {
namespace {

[[noreturn]] void Fail(sqlite3* db, int code) {
    // With a connection its message is the most specific; without one only the code's generic text
    // is available.
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    // Masking with 0xFF keeps the primary result code. Example: an extended code 0x205 becomes
    // 0x05.
    throw Error(code & 0xFF, message);
}

void Check(sqlite3* db, int code) {
    if (code != SQLITE_OK) {
        Fail(db, code);
    }
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : m_db(db) {
    Check(m_db,
          sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr));
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

// The moved-from statement is left with a null handle, which sqlite3_finalize in its destructor
// treats as a no-op.
Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)) {}

Statement& Statement::Bind(int index, std::int64_t value) {
    Check(m_db, sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy before returning, and the size is passed, so
    // the view needs no terminating zero.
    Check(m_db, sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                    SQLITE_UTF8));
    return *this;
}

Statement& Statement::BindNull(int index) {
    Check(m_db, sqlite3_bind_null(m_stmt, index));
    return *this;
}

int Statement::ParameterIndex(const char* name) const {
    return sqlite3_bind_parameter_index(m_stmt, name);
}

// A row gives true and completion gives false; any other code resets the statement and throws,
// since Fail never returns.
bool Statement::Step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // The statement is reset so that a later use starts afresh; the error stays with `rc`.
    sqlite3_reset(m_stmt);
    Fail(m_db, rc);
}

void Statement::Run() {
    // Steps to the end, throwing away any rows.
    while (Step()) {
    }
}

void Statement::Reset() { sqlite3_reset(m_stmt); }

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string Statement::Text(int column) const {
    // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count refers to the
    // text form that was just produced.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (text == nullptr) {
        return {};
    }
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
}

std::string_view Statement::TextView(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (text == nullptr) {
        return {};
    }
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))};
}

bool Statement::IsNull(int column) const {
    // Checked before reading nullable columns, because Int and Text turn NULL into 0 and "".
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

namespace {

// "file:" and the path, every byte but the unreserved ones percent-encoded.
std::string FileUri(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // Example: a space becomes "%20" and each byte of a non-ASCII character is encoded separately,
    // so '?', '#' and '%' in a path cannot be read as URI syntax.
    for (const unsigned char c : file.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0x0F];
        }
    }
    return uri;
}

}  // namespace

Database::Database(const std::filesystem::path& file, OpenMode mode) {
    int rc = SQLITE_OK;
    switch (mode) {
        case OpenMode::ReadWrite:
            rc = sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
            break;
        case OpenMode::ReadOnly:
            rc = sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
            break;
        case OpenMode::Immutable: {
            // Only this mode goes through a URI, because immutable is a URI parameter; the path is
            // encoded so it reaches SQLite unchanged.
            const std::string uri = FileUri(file) + "?immutable=1";
            rc = sqlite3_open_v2(uri.c_str(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 nullptr);
            break;
        }
        case OpenMode::Memory:
            rc = sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE, nullptr);
            break;
    }
    if (rc != SQLITE_OK) {
        // The message is taken before the handle is closed; sqlite3_open_v2 usually returns a
        // handle even on failure, and that handle is released here.
        const Error error(rc & 0xFF, m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw error;
    }
    // Extended codes are turned off, so the codes this connection reports are the primary ones.
    sqlite3_extended_result_codes(m_db, 0);
}

Database::~Database() { sqlite3_close_v2(m_db); }

Database::Database(Database&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        // The current connection is closed before the other one is taken, so nothing is leaked.
        sqlite3_close_v2(m_db);
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

void Database::Exec(const char* sql) {
    Check(m_db, sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr));
}

std::int64_t Database::QueryInt(const char* sql) {
    Statement s = Prepare(sql);
    // A query with no rows gives 0.
    return s.Step() ? s.Int(0) : 0;
}

std::string Database::QueryText(const char* sql) {
    Statement s = Prepare(sql);
    return s.Step() ? s.Text(0) : std::string();
}

// sqlite3_db_readonly returns 1 for read-only, 0 for writable and -1 for an unknown name, so only
// 1 counts as read-only.
bool Database::ReadOnly() const { return sqlite3_db_readonly(m_db, "main") == 1; }

Transaction::Transaction(Database& db) : m_db(db) { m_db.Exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    if (m_open) {
        // Nothing to report from a destructor: a failed rollback leaves SQLite to roll back
        // from the journal when the file is next opened.
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Transaction::Commit() {
    // If COMMIT throws, m_open stays true, and the destructor then rolls back.
    m_db.Exec("COMMIT");
    m_open = false;
}

}  // namespace meihua::sqlite
