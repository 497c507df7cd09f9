/*
 * Creates ODBC handles, gives them back in the order the driver manager needs, and gathers the
 * messages a failed call left on one. Allocate returns an owning Handle or an empty one, so
 * callers test the handle instead of a return code.
 */
#include "level_report/db/odbc_handles.h"

namespace lunmark::odbc {

void Handle::Reset() {
    if (!handle_) return;
    // The driver manager refuses to free a connection that is still open.
    if (type_ == SQL_HANDLE_DBC) SQLDisconnect(handle_);
    SQLFreeHandle(type_, handle_);
    handle_ = nullptr;
}

Handle Allocate(SQLSMALLINT type, SQLHANDLE parent) {
    SQLHANDLE handle = SQL_NULL_HANDLE;
    if (!Succeeded(SQLAllocHandle(type, parent, &handle))) return {};
    Handle owned(type, handle);
    // The version must be set before a connection can be allocated under the environment. On
    // failure `owned` frees the handle on the way out.
    if (type == SQL_HANDLE_ENV &&
        !Succeeded(SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION,
                                 reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
        return {};
    return owned;
}

std::string Diagnostics(const Handle& handle, const std::string& fallback) {
    std::string text;
    if (handle) {
        for (SQLSMALLINT record = 1;; ++record) {
            SQLCHAR state[6] = {};
            SQLINTEGER native = 0;
            SQLCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
            SQLSMALLINT length = 0;
            const SQLRETURN rc = SQLGetDiagRec(handle.type(), handle.get(), record, state, &native,
                                               message, sizeof message, &length);
            // Records count from 1, and the first number past the last one ends the loop.
            if (!Succeeded(rc)) break;
            if (!text.empty()) text += '\n';
            text += '[';
            text += reinterpret_cast<const char*>(state);
            text += ']';
            text += reinterpret_cast<const char*>(message);
        }
    }
    return text.empty() ? fallback : text;
}

}  // namespace lunmark::odbc
