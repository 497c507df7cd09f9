/*
 * Connects to a data source, runs one SELECT and sorts the columns of the first row into texts and
 * numbers under the names the caller asked for. The steps go from environment to connection to
 * statement, and the first that fails ends the call with an error text and no record. Nothing is
 * kept between calls, so each table read makes its own connection.
 */
#include "level_report/report/report_records.h"

#include "level_report/db/odbc_handles.h"
#include "outside/report_engine/odbc_values.h"

namespace lunmark {

std::optional<FirstRecord> ReadFirstRecord(const std::string& connect, const char* table,
                                           const std::vector<std::string>& text_columns,
                                           const std::vector<std::string>& number_columns,
                                           std::string* error) {
    // ODBC leaves the diagnostics of a failed allocation on the parent handle, so the callers
    // below pass env when dbc could not be made and dbc when stmt could not.
    const auto fail = [&](const odbc::Handle& handle, const std::string& fallback) {
        *error = odbc::Diagnostics(handle, fallback);
        return std::nullopt;
    };
    // The three handles are locals, destroyed in reverse order: statement, connection,
    // environment.
    odbc::Handle env = odbc::Allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    if (!env) return fail(env, "The ODBC driver manager cannot be started.");
    odbc::Handle dbc = odbc::Allocate(SQL_HANDLE_DBC, env.get());
    if (!dbc) return fail(env, "The ODBC driver manager cannot make a connection.");
    SQLCHAR out[1024] = {};
    SQLSMALLINT out_length = 0;
    // SQL_DRIVER_NOPROMPT keeps the driver from opening a dialog of its own, so the connection
    // string must hold all it needs.
    if (!odbc::Succeeded(SQLDriverConnect(
            dbc.get(), nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connect.c_str())),
            SQL_NTS, out, sizeof out, &out_length, SQL_DRIVER_NOPROMPT)))
        return fail(dbc, "The data source cannot be reached.");
    odbc::Handle stmt = odbc::Allocate(SQL_HANDLE_STMT, dbc.get());
    if (!stmt) return fail(dbc, "cannot make a statement");
    // The table name is one of ours, never the user's.
    std::string sql = std::string("SELECT * FROM ") + table;
    if (!odbc::Succeeded(
            SQLExecDirect(stmt.get(), reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)))
        return fail(stmt, sql);

    std::vector<std::string> names;
    if (!report_engine::ColumnNames(stmt, &names)) return fail(stmt, sql);
    // Gives the column's ODBC number, which starts at 1; that leaves 0 free to mean "not there".
    const auto column_of = [&](const std::string& wanted) -> int {
        for (size_t i = 0; i < names.size(); ++i)
            if (report_engine::SameName(names[i], wanted)) return int(i + 1);
        return 0;
    };
    // Checked before the fetch, so a table that is both empty and short of a column is reported
    // for the column.
    for (const auto* list : {&text_columns, &number_columns})
        for (const std::string& name : *list)
            if (!column_of(name)) {
                *error = std::string("The table ") + table + " has no column " + name + ".";
                return std::nullopt;
            }

    const SQLRETURN fetched = SQLFetch(stmt.get());
    // SQL_NO_DATA is not an error in ODBC and carries no driver text, so it is told apart before
    // the general check.
    if (fetched == SQL_NO_DATA) {
        *error = std::string("The table ") + table + " holds no record.";
        return std::nullopt;
    }
    if (!odbc::Succeeded(fetched)) return fail(stmt, sql);

    // SQLGetData wants ascending columns on many drivers: read them all in column order.
    FirstRecord record;
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(names.size()); ++c) {
        const std::string& name = names[c - 1];
        const std::string* text_name = nullptr;
        const std::string* number_name = nullptr;
        for (const std::string& t : text_columns)
            if (report_engine::SameName(t, name)) text_name = &t;
        for (const std::string& n : number_columns)
            if (report_engine::SameName(n, name)) number_name = &n;
        // A name in both lists is read as text only. The key is the caller's spelling, not the
        // driver's, so that at(name) in BuildReport finds it. Columns in neither list are skipped.
        if (text_name) {
            std::string value;
            if (!report_engine::ColumnText(stmt, c, &value)) return fail(stmt, sql);
            record.texts[*text_name] = std::move(value);
        } else if (number_name) {
            double value = 0;
            SQLLEN length = 0;
            if (!odbc::Succeeded(
                    SQLGetData(stmt.get(), c, SQL_C_DOUBLE, &value, sizeof value, &length)))
                return fail(stmt, sql);
            record.numbers[*number_name] = length == SQL_NULL_DATA ? 0 : value;
        }
    }
    return record;
}

}  // namespace lunmark
