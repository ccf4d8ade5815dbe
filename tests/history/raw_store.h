#pragma once
// A second, plain connection to a store file, as another program (or a person with the
// sqlite3 shell) would open it: to plant old layouts, hold locks and look at what was written.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace qelvora::history::testing {

class RawStore {
public:
    explicit RawStore(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
        }
    }
    ~RawStore() { sqlite3_close_v2(db_); }
    RawStore(const RawStore&) = delete;
    RawStore& operator=(const RawStore&) = delete;

    // Returns SQLite's result code; a test asserts on it where it matters.
    int Execute(const std::string& sql) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) last_error_ = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return rc;
    }

    // The first column of the first row as text; empty when there is no row.
    std::string Text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        std::string value;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            if (const auto* text = sqlite3_column_text(statement, 0)) {
                value = reinterpret_cast<const char*>(text);
            }
        } else {
            last_error_ = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(statement);
        return value;
    }

    // -1 when there is no row.
    std::int64_t Integer(const std::string& sql) {
        const std::string text = Text(sql);
        return text.empty() ? -1 : std::stoll(text);
    }

    const std::string& LastError() const { return last_error_; }

private:
    sqlite3* db_ = nullptr;
    std::string last_error_;
};

}  // namespace qelvora::history::testing
