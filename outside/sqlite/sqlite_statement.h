#pragma once
// RAII over one SQLite connection and its prepared statements. Every value from outside goes
// in through a bound parameter; SQL text is always a constant of the calling library.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace sqlite_util {

class Connection {
public:
    Connection() = default;
    explicit Connection(sqlite3* db) : db_(db) {}
    ~Connection() {
        if (db_) sqlite3_close_v2(db_);
    }
    Connection(Connection&& o) noexcept : db_(o.db_) { o.db_ = nullptr; }
    Connection& operator=(Connection&& o) noexcept {
        std::swap(db_, o.db_);
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return db_; }
    // Runs constant SQL without parameters.
    bool Exec(const char* sql) const {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& Bind(int index, int64_t v) {
        if (stmt_) sqlite3_bind_int64(stmt_, index, v);
        return *this;
    }
    Statement& Bind(int index, double v) {
        if (stmt_) sqlite3_bind_double(stmt_, index, v);
        return *this;
    }
    Statement& Bind(int index, std::string_view v) {
        if (stmt_) sqlite3_bind_text(stmt_, index, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindNull(int index) {
        if (stmt_) sqlite3_bind_null(stmt_, index);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    bool Run() { return Step() == SQLITE_DONE; }

    int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    double Real(int col) const { return sqlite3_column_double(stmt_, col); }
    bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    std::string Text(int col) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace sqlite_util
