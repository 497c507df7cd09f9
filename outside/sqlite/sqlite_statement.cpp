/*
 * Prepares statements and copies column texts out. A failed prepare leaves a null handle, which
 * ok() reports and Step() answers with SQLITE_ERROR.
 */
#include "outside/sqlite/sqlite_statement.h"

namespace sqlite_util {

Statement::Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

std::string Statement::Text(int col) const {
    // Fetched before its length, since the conversion to UTF-8 can change the byte count.
    const auto* p = sqlite3_column_text(stmt_, col);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           size_t(sqlite3_column_bytes(stmt_, col)))
             : std::string();
}

}  // namespace sqlite_util
