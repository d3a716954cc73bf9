#pragma once

// A thin RAII layer over SQLite's C interface: a connection, prepared statements with bound
// parameters, and a write transaction that rolls back unless committed. SQL texts handed to
// it are constants of the program; values always travel as bound parameters.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace meihua::sqlite {

/// A failed SQLite call: the primary result code and SQLite's own message.
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    /// The primary result code (SQLITE_BUSY, SQLITE_FULL, ...), without extended bits.
    int code() const { return m_code; }

private:
    int m_code;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// Binds parameter `index` (1-based). Texts are copied, so the argument may go away.
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& Bind(int index, std::string_view text);
    Statement& BindNull(int index);
    /// Binds the parameter named `name` (e.g. ":limit") when the statement has one; a
    /// statement without it is left as it is, so optional clauses need no bookkeeping.
    template <typename T>
    Statement& BindNamed(const char* name, const T& value) {
        if (const int index = ParameterIndex(name); index > 0) {
            Bind(index, value);
        }
        return *this;
    }

    /// Runs one step: true while a row is ready, false when done. Throws Error on failure.
    bool Step();
    /// Steps to completion, for statements that return no rows.
    void Run();
    /// Back to the start, keeping the bindings.
    void Reset();

    std::int64_t Int(int column) const;
    /// The column's text; NULL reads as the empty text.
    std::string Text(int column) const;
    /// The same without a copy: valid until the next step, reset or column call.
    std::string_view TextView(int column) const;
    bool IsNull(int column) const;

private:
    int ParameterIndex(const char* name) const;

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

/// How Database opens its file; it never creates one.
enum class OpenMode {
    ReadWrite,
    ReadOnly,
    /// Read-only, trusting that nobody changes the file meanwhile: SQLite then needs no
    /// lock or shared-memory file beside it, so a file in a read-only folder can be read.
    Immutable,
    /// A private database in memory; the file name is not used.
    Memory,
};

class Database {
public:
    /// Opens (never creates) the file. Throws Error when SQLite cannot open it.
    explicit Database(const std::filesystem::path& file, OpenMode mode = OpenMode::ReadWrite);
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Runs fixed SQL (one or more statements, no parameters).
    void Exec(const char* sql);
    Statement Prepare(std::string_view sql) { return Statement(m_db, sql); }
    /// The first column of the first row of a fixed query, e.g. a PRAGMA.
    std::int64_t QueryInt(const char* sql);
    /// The first column of the first row of a fixed query as text, empty when there is none.
    std::string QueryText(const char* sql);
    /// True when SQLite opened the file read-only (it does so silently when it may not write).
    bool ReadOnly() const;
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

/// BEGIN IMMEDIATE: takes the write lock at once, so a busy writer is waited for (busy
/// timeout) at the start instead of failing half-way. Rolls back unless Commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Database& m_db;
    bool m_open = true;
};

}  // namespace meihua::sqlite
