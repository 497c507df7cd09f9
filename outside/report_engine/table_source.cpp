/*
 * Reads a whole table into texts through ODBC, or throws a ReportError. Names and log-on values
 * are checked first, because they are pasted into the SQL and the connection string. Then
 * environment, connection and statement are allocated, each on the one before, and the rows are
 * fetched one at a time.
 */
#include "outside/report_engine/table_source.h"

#include <sql.h>
#include <sqlext.h>

#include "level_report/db/odbc_handles.h"
#include "outside/report_engine/odbc_values.h"
#include "outside/report_engine/report_template.h"

namespace report_engine {

namespace odbc = lunmark::odbc;

namespace {

// More rows than any report prints; a bound on what a strange table can cost.
constexpr size_t kMaxRows = 200000;

// A connection-string value may not carry the separators of the string itself.
bool IsPlainValue(const std::string& value) {
    // "LVQ;Driver=other" fails at the ";", so a value cannot add a keyword of its own. The cast
    // keeps UTF-8 bytes from 0x80 up from counting as negative, and so as control characters.
    for (char c : value)
        if (c == ';' || c == '{' || c == '}' || c == '=' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// Needs the handle that holds the diagnostics. When an allocation fails that is the parent, hence
// `env` for the connection and `dbc` for the statement.
[[noreturn]] void Throw(const odbc::Handle& handle, const std::string& fallback) {
    throw ReportError(odbc::Diagnostics(handle, fallback));
}

}  // namespace

int TableRows::ColumnIndex(const std::string& name) const {
    // The index counts from 0, and the first of two matching columns wins.
    for (size_t i = 0; i < columns.size(); ++i)
        if (SameName(columns[i], name)) return int(i);
    return -1;
}

TableRows ReadTableRows(const LogOnInfo& logon, const std::string& table,
                        const std::string& order_by) {
    if (!IsIdentifier(table)) throw ReportError("\"" + table + "\" is not a table name");
    if (!order_by.empty() && !IsIdentifier(order_by))
        throw ReportError("\"" + order_by + "\" is not a column name");
    // The database is not checked because nothing below uses it.
    if (logon.server.empty() || !IsPlainValue(logon.server) || !IsPlainValue(logon.user) ||
        !IsPlainValue(logon.password))
        throw ReportError("the report's log-on names no usable data source");

    // Locals are destroyed in reverse, statement before connection before environment, which is
    // the order ODBC wants; keep the declarations in this order.
    odbc::Handle env = odbc::Allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    if (!env) throw ReportError("the ODBC environment cannot be set up");
    odbc::Handle dbc = odbc::Allocate(SQL_HANDLE_DBC, env.get());
    if (!dbc) Throw(env, "no ODBC connection can be made");
    std::string connect = "DSN=" + logon.server;
    if (!logon.user.empty()) connect += ";UID=" + logon.user;
    if (!logon.password.empty()) connect += ";PWD=" + logon.password;
    SQLCHAR out[1024];
    SQLSMALLINT out_length = 0;
    // With NOPROMPT an incomplete log-on is an error instead of a dialog of the driver.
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
    if (!ColumnNames(statement, &result.columns))
        Throw(statement, "cannot read the columns of " + table);
    for (;;) {
        const SQLRETURN rc = SQLFetch(statement.get());
        if (rc == SQL_NO_DATA) break;
        if (!odbc::Succeeded(rc)) Throw(statement, "cannot read a row of " + table);
        // Checked after a successful fetch, so a table of exactly 200000 rows passes and row
        // 200001 throws.
        if (result.rows.size() >= kMaxRows)
            throw ReportError("the table " + table + " has more rows than a report prints");
        std::vector<std::string> row;
        row.reserve(result.columns.size());
        // ODBC numbers columns from 1.
        for (size_t c = 1; c <= result.columns.size(); ++c) {
            std::string value;
            if (!ColumnText(statement, SQLUSMALLINT(c), &value))
                Throw(statement, "cannot read a value of " + table);
            row.push_back(std::move(value));
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

}  // namespace report_engine
