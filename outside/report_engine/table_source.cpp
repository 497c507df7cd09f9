#include "outside/report_engine/table_source.h"

#include <sql.h>
#include <sqlext.h>

#include "level_report/db/odbc_handles.h"
#include "outside/report_engine/report_template.h"

namespace report_engine {

namespace odbc = lunmark::odbc;

namespace {

// More rows than any report prints; a bound on what a strange table can cost.
constexpr size_t kMaxRows = 200000;

// A connection-string value may not carry the separators of the string itself.
bool IsPlainValue(const std::string& value) {
    for (char c : value)
        if (c == ';' || c == '{' || c == '}' || c == '=' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

[[noreturn]] void Throw(const odbc::Handle& handle, const std::string& fallback) {
    throw ReportError(odbc::Diagnostics(handle, fallback));
}

// One column's value of the current row as text; NULL reads as "".
std::string ColumnText(const odbc::Handle& statement, SQLUSMALLINT column) {
    std::string value;
    char buffer[1024];
    for (;;) {
        SQLLEN length = 0;
        const SQLRETURN rc =
            SQLGetData(statement.get(), column, SQL_C_CHAR, buffer, sizeof buffer, &length);
        if (rc == SQL_NO_DATA) break;
        if (!odbc::Succeeded(rc)) Throw(statement, "cannot read a value of the table");
        if (length == SQL_NULL_DATA) break;
        const size_t room = sizeof buffer - 1;  // the driver ends each piece with a NUL
        if (length == SQL_NO_TOTAL || length > SQLLEN(room)) {
            value.append(buffer, room);
            continue;
        }
        value.append(buffer, size_t(length));
        break;
    }
    return value;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

int TableRows::ColumnIndex(const std::string& name) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (EqualNoCase(columns[i], name)) return int(i);
    return -1;
}

TableRows ReadTableRows(const LogOnInfo& logon, const std::string& table,
                        const std::string& order_by) {
    if (!IsIdentifier(table)) throw ReportError("\"" + table + "\" is not a table name");
    if (!order_by.empty() && !IsIdentifier(order_by))
        throw ReportError("\"" + order_by + "\" is not a column name");
    if (logon.server.empty() || !IsPlainValue(logon.server) || !IsPlainValue(logon.user) ||
        !IsPlainValue(logon.password))
        throw ReportError("the report's log-on names no usable data source");

    odbc::Handle env = odbc::Allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    if (!env) throw ReportError("the ODBC environment cannot be set up");
    odbc::Handle dbc = odbc::Allocate(SQL_HANDLE_DBC, env.get());
    if (!dbc) Throw(env, "no ODBC connection can be made");
    std::string connect = "DSN=" + logon.server;
    if (!logon.user.empty()) connect += ";UID=" + logon.user;
    if (!logon.password.empty()) connect += ";PWD=" + logon.password;
    SQLCHAR out[1024];
    SQLSMALLINT out_length = 0;
    if (!odbc::Succeeded(SQLDriverConnect(dbc.get(), nullptr,
                                          reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, out,
                                          sizeof out, &out_length, SQL_DRIVER_NOPROMPT)))
        Throw(dbc, "cannot log on to the data source " + logon.server);

    odbc::Handle statement = odbc::Allocate(SQL_HANDLE_STMT, dbc.get());
    if (!statement) Throw(dbc, "no ODBC statement can be made");
    // Both names are identifiers, checked above, so quoting them is all the SQL needs.
    std::string sql = "SELECT * FROM \"" + table + "\"";
    if (!order_by.empty()) sql += " ORDER BY \"" + order_by + "\"";
    if (!odbc::Succeeded(
            SQLExecDirect(statement.get(), reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)))
        Throw(statement, "cannot read the table " + table);

    TableRows result;
    SQLSMALLINT count = 0;
    if (!odbc::Succeeded(SQLNumResultCols(statement.get(), &count)))
        Throw(statement, "cannot read the columns of " + table);
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
        SQLCHAR name[256] = {};
        SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!odbc::Succeeded(SQLDescribeCol(statement.get(), c, name, sizeof name, &length, &type,
                                            &size, &digits, &nullable)))
            Throw(statement, "cannot read the columns of " + table);
        result.columns.emplace_back(reinterpret_cast<const char*>(name));
    }
    for (;;) {
        const SQLRETURN rc = SQLFetch(statement.get());
        if (rc == SQL_NO_DATA) break;
        if (!odbc::Succeeded(rc)) Throw(statement, "cannot read a row of " + table);
        if (result.rows.size() >= kMaxRows)
            throw ReportError("the table " + table + " has more rows than a report prints");
        std::vector<std::string> row;
        row.reserve(result.columns.size());
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c)
            row.push_back(ColumnText(statement, c));
        result.rows.push_back(std::move(row));
    }
    return result;
}

}  // namespace report_engine
