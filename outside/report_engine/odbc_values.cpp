/*
 * Turns the driver's answers for an executed statement into C++ strings. Column names and cell
 * values come through separate calls that report a driver failure as false, and a loose name
 * comparison lets callers match a name whatever its case.
 */
#include "outside/report_engine/odbc_values.h"

#include <sqlext.h>

namespace report_engine {

bool ColumnNames(const lunmark::odbc::Handle& statement, std::vector<std::string>* names) {
    SQLSMALLINT count = 0;
    if (!lunmark::odbc::Succeeded(SQLNumResultCols(statement.get(), &count))) return false;
    names->clear();
    // ODBC numbers result columns from 1; column 0 is the bookmark column.
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
        SQLCHAR name[256] = {};
        SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!lunmark::odbc::Succeeded(SQLDescribeCol(statement.get(), c, name, sizeof name, &length,
                                                     &type, &size, &digits, &nullable)))
            return false;
        names->emplace_back(reinterpret_cast<const char*>(name));
    }
    return true;
}

bool ColumnText(const lunmark::odbc::Handle& statement, SQLUSMALLINT column, std::string* value) {
    value->clear();
    char buffer[1024];
    for (;;) {
        SQLLEN length = 0;
        const SQLRETURN rc =
            SQLGetData(statement.get(), column, SQL_C_CHAR, buffer, sizeof buffer, &length);
        if (rc == SQL_NO_DATA) return true;
        if (!lunmark::odbc::Succeeded(rc)) return false;
        if (length == SQL_NULL_DATA) return true;
        const size_t room = sizeof buffer - 1;  // the driver ends each piece with a NUL
        // A long value comes in pieces of 1023 bytes. The driver reports the length that was left
        // before the call, so 2500 bytes arrive as 1023, 1023 and 454.
        if (length == SQL_NO_TOTAL || length > SQLLEN(room)) {
            value->append(buffer, room);
            continue;
        }
        value->append(buffer, size_t(length));
        return true;
    }
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // Only A to Z are folded, so the bytes of other UTF-8 letters must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace report_engine
