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
    Statement& BindBlob(int index, const void* data, size_t size) {
        if (stmt_)
            sqlite3_bind_blob64(stmt_, index, size ? data : "", sqlite3_uint64(size),
                                SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindNull(int index) {
        if (stmt_) sqlite3_bind_null(stmt_, index);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    bool Run() { return Step() == SQLITE_DONE; }
    // Makes a kept statement ready for its next run: results dropped, bindings cleared.
    void Reset() {
        if (stmt_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }

    int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    double Real(int col) const { return sqlite3_column_double(stmt_, col); }
    bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    std::string Text(int col) const;
    // The bytes of a column as they are stored (a text's bytes, a blob's); valid until the
    // next step or reset.
    const unsigned char* Bytes(int col, size_t* size) const {
        const void* p = sqlite3_column_blob(stmt_, col);
        *size = size_t(sqlite3_column_bytes(stmt_, col));
        return static_cast<const unsigned char*>(p);
    }
    int Type(int col) const { return sqlite3_column_type(stmt_, col); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace sqlite_util
