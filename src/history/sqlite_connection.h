#pragma once
// A thin owner of one SQLite connection and its prepared statements, so that the store's
// code reads as its SQL and every result code is looked at. Not thread-safe: the store keeps
// each connection behind a lock of its own.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qelvora::history {

// A result code that is not what the call expected, with SQLite's words for it.
struct SqliteError {
    int code = SQLITE_OK;  // the extended result code
    std::string message{};

    int Primary() const { return code & 0xFF; }
};

class Statement;

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // flags: SQLITE_OPEN_*; vfs: empty for the default. A failure leaves the connection
    // closed and says why.
    std::optional<SqliteError> Open(const std::filesystem::path& file, int flags,
                                    const std::string& vfs);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Handle() const { return db_; }

    // Runs statements that return no rows.
    std::optional<SqliteError> Execute(std::string_view sql);
    // The first column of the first row of a query that returns one integer.
    std::optional<std::int64_t> QueryInteger(std::string_view sql, SqliteError* error = nullptr);
    Statement Prepare(std::string_view sql, SqliteError* error = nullptr);

    SqliteError LastError() const;
    bool InTransaction() const;
    // Rolls back whatever transaction is open; a no-op outside one.
    void RollBack();

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool IsValid() const { return statement_ != nullptr; }

    // Parameters count from 1, as in the SQL.
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view utf8);
    Statement& BindNull(int index);
    Statement& Bind(int index, const std::optional<std::int64_t>& value);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Ready for another run with new parameters.
    void Reset();

    std::int64_t Integer(int column) const;
    std::optional<std::int64_t> OptionalInteger(int column) const;
    std::string Utf8(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace qelvora::history
