/*
 * Wraps SQLite's C handles in two move-only owners: Connection holds the database handle and
 * Statement a prepared statement. Each releases its handle in its destructor and before taking
 * another by move assignment. Connection's helpers turn result codes into an optional SqliteError
 * holding the extended code and SQLite's message. Prepare returns a Statement even on failure, and
 * IsValid tells whether it can be stepped.
 */
#include "history/sqlite_connection.h"

#include <utility>

namespace qelvora::history {

Connection::~Connection() { Close(); }

Connection::Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        Close();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

std::optional<SqliteError> Connection::Open(const std::filesystem::path& file, int flags,
                                            const std::string& vfs) {
    Close();
    sqlite3* db = nullptr;
    // SQLITE_OPEN_EXRESCODE asks for extended codes from the open itself. An empty vfs passes
    // nullptr, which selects SQLite's default.
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_EXRESCODE,
                                   vfs.empty() ? nullptr : vfs.c_str());
    if (rc != SQLITE_OK) {
        // SQLite may return a handle even when the open failed; its message is then the precise
        // one, and it is closed so nothing leaks. sqlite3_close_v2 accepts nullptr.
        SqliteError error{rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
        sqlite3_close_v2(db);
        return error;
    }
    // Keeps extended codes on for every later call, so SqliteError::code can hold
    // SQLITE_BUSY_SNAPSHOT rather than plain SQLITE_BUSY.
    sqlite3_extended_result_codes(db, 1);
    db_ = db;
    return std::nullopt;
}

void Connection::Close() {
    // Every statement is finalised by its owner first; _v2 still closes cleanly should one
    // outlive the connection by mistake.
    if (db_) sqlite3_close_v2(std::exchange(db_, nullptr));
}

std::optional<SqliteError> Connection::Execute(std::string_view sql) {
    const std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return std::nullopt;
    // sqlite3_exec's message is allocated by SQLite. It is copied into the std::string here,
    // before sqlite3_free releases it.
    SqliteError error{sqlite3_extended_errcode(db_), message ? message : sqlite3_errstr(rc)};
    sqlite3_free(message);
    return error;
}

std::optional<std::int64_t> Connection::QueryInteger(std::string_view sql, SqliteError* error) {
    Statement statement = Prepare(sql, error);
    if (!statement.IsValid()) return std::nullopt;
    const int rc = statement.Step();
    // Only the first row is read; the Statement's destructor finalises it on return.
    if (rc == SQLITE_ROW) return statement.Integer(0);
    // A query that gives no row also lands here and reports the connection's last error.
    if (error) *error = LastError();
    return std::nullopt;
}

Statement Connection::Prepare(std::string_view sql, SqliteError* error) {
    sqlite3_stmt* statement = nullptr;
    const int rc =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    // On failure the pointer stays nullptr, so the returned Statement is invalid. The SQL needs no
    // terminator because its length is passed.
    if (rc != SQLITE_OK && error) *error = LastError();
    return Statement(statement);
}

SqliteError Connection::LastError() const {
    if (!db_) return {SQLITE_MISUSE, "no connection"};
    return {sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)};
}

// SQLite leaves autocommit mode while a BEGIN is open, so autocommit 0 means a transaction is
// open.
bool Connection::InTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

void Connection::RollBack() {
    // After a COMMIT autocommit is back on, so calling this then does nothing.
    if (InTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement::Statement(Statement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
}

Statement& Statement::Bind(int index, std::string_view utf8) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the string_view may end before the
    // statement runs.
    sqlite3_bind_text64(statement_, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

Statement& Statement::BindNull(int index) {
    sqlite3_bind_null(statement_, index);
    return *this;
}

Statement& Statement::Bind(int index, const std::optional<std::int64_t>& value) {
    return value ? Bind(index, *value) : BindNull(index);
}

int Statement::Step() { return sqlite3_step(statement_); }

void Statement::Reset() {
    // Reset rewinds the statement and clear_bindings sets every parameter back to NULL, so no
    // value from the last run carries into the next.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

std::int64_t Statement::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::optional<std::int64_t> Statement::OptionalInteger(int column) const {
    // The type is checked first because column_int64 gives 0 for NULL, which would read as a real
    // 0.
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
    return Integer(column);
}

std::string Statement::Utf8(int column) const {
    // The text is fetched before the byte count so the count matches that text. A NULL column
    // gives an empty string.
    const auto* text = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
}

}  // namespace qelvora::history
