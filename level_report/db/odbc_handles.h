#pragma once
// Owners of ODBC handles (environment, connection, statement) and the driver's text of a
// failure.
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <utility>

namespace lunmark::odbc {

class Handle {
public:
    Handle() = default;
    Handle(SQLSMALLINT type, SQLHANDLE handle) : type_(type), handle_(handle) {}
    ~Handle() { Reset(); }
    Handle(Handle&& o) noexcept : type_(o.type_), handle_(std::exchange(o.handle_, nullptr)) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            Reset();
            type_ = o.type_;
            handle_ = std::exchange(o.handle_, nullptr);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    SQLHANDLE get() const { return handle_; }
    SQLSMALLINT type() const { return type_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset();

private:
    SQLSMALLINT type_ = 0;
    SQLHANDLE handle_ = nullptr;
};

// Allocates a handle of `type` under `parent` (SQL_NULL_HANDLE for the environment); an empty
// handle when that fails.
Handle Allocate(SQLSMALLINT type, SQLHANDLE parent);

inline bool Succeeded(SQLRETURN rc) {
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// The diagnostic records of `handle`, "[state] text" each, one per line; `fallback` when the
// driver gave none.
std::string Diagnostics(const Handle& handle, const std::string& fallback);

}  // namespace lunmark::odbc
