/*
 * Writes one level report into three tables through ODBC, as a single transaction.
 * WriteLevelReport opens a LevelTables, clears the tables, inserts the info, result and
 * observation rows, and commits. The connection, the flags and the first error are held in Impl;
 * once an error is set, later statements and the commit do nothing and return false. A LevelTables
 * destroyed without a commit rolls back, so the deletes are undone together with the inserts and
 * the former report stays.
 */
#include "level_report/db/level_tables.h"

#include <algorithm>
#include <variant>

#include "level_report/db/odbc_handles.h"
#include "platform/text.h"

namespace lunmark {
namespace {

// One column value of an insert: a text (Windows-1252 bytes) or a double.
using Value = std::variant<std::string, double>;

// The name is only pointed to, so it must outlive the insert; the callers pass string literals.
struct Column {
    const char* name;
    Value value;
};

// Constant SQL only: the table and column names are ours, every value is a parameter.
std::string InsertSql(const char* table, const std::vector<Column>& columns) {
    // Names and marks grow in step, so the n-th mark belongs to the n-th column: columns a and b
    // of table t give "INSERT INTO t (a, b) VALUES (?, ?)".
    std::string names, marks;
    for (const auto& column : columns) {
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += column.name;
        marks += '?';
    }
    return std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + marks + ")";
}

}  // namespace

struct LevelTables::Impl {
    // Members are destroyed in reverse order, so the connection goes before its environment, as
    // ODBC requires.
    odbc::Handle env, dbc;
    // Holds the first failure only; what follows from it does not overwrite the cause. Empty means
    // that all went well so far.
    std::string error;
    // Set once the driver has connected; without it there is no transaction to end.
    bool open = false;
    bool committed = false;

    // Returns false so that a caller can report and leave in one statement. The diagnostics belong
    // to the handle, so this has to run while the failed handle still exists.
    bool Fail(const odbc::Handle& handle, const std::string& fallback) {
        if (error.empty()) error = odbc::Diagnostics(handle, fallback);
        return false;
    }
    // For failures that have no ODBC handle to ask for diagnostics.
    bool Fail(const std::string& text) {
        if (error.empty()) error = text;
        return false;
    }

    bool Exec(const char* sql) {
        if (!error.empty()) return false;
        odbc::Handle stmt = odbc::Allocate(SQL_HANDLE_STMT, dbc.get());
        if (!stmt) return Fail(dbc, "cannot make a statement");
        // The ODBC call takes a pointer to non-const text, hence the cast; SQL_NTS tells it that
        // the text ends at the zero byte.
        const SQLRETURN rc =
            SQLExecDirect(stmt.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS);
        // Deleting from an empty table answers SQL_NO_DATA.
        if (!odbc::Succeeded(rc) && rc != SQL_NO_DATA) return Fail(stmt, sql);
        return true;
    }

    bool Insert(const char* table, std::vector<Column> columns) {
        if (!error.empty()) return false;
        // The values as the driver takes them: texts in UTF-8, each within the bound length.
        std::vector<std::string> texts(columns.size());
        // SQLBindParameter stores addresses and the values are read at SQLExecute, so these
        // vectors get their full size here and must neither grow nor go away before then.
        std::vector<double> reals(columns.size());
        std::vector<SQLLEN> lengths(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            if (const auto* text = std::get_if<std::string>(&columns[i].value)) {
                // Measured before the conversion, when one byte is one character, so the limit
                // counts characters and not UTF-8 bytes.
                if (text->size() > kTextColumnLength)
                    return Fail(std::string("The text of ") + columns[i].name +
                                " is longer than 255 characters.");
                texts[i] = platform::Cp1252ToUtf8(*text);
                lengths[i] = SQLLEN(texts[i].size());
            } else {
                reals[i] = std::get<double>(columns[i].value);
                // Only fills the slot: a double is bound without a length pointer.
                lengths[i] = 0;
            }
        }
        odbc::Handle stmt = odbc::Allocate(SQL_HANDLE_STMT, dbc.get());
        if (!stmt) return Fail(dbc, "cannot make a statement");
        const std::string sql = InsertSql(table, columns);
        if (!odbc::Succeeded(SQLPrepare(
                stmt.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS)))
            return Fail(stmt, sql);
        for (size_t i = 0; i < columns.size(); ++i) {
            // ODBC counts parameters from 1, the vectors from 0.
            const auto number = SQLUSMALLINT(i + 1);
            SQLRETURN rc;
            if (std::holds_alternative<std::string>(columns[i].value)) {
                // 255 characters may take more bytes in UTF-8.
                const SQLULEN size = std::max(kTextColumnLength, texts[i].size());
                // The declared size is at least the column limit and grows with the bytes: 200
                // letters of two UTF-8 bytes each are bound with a size of 400. The length pointer
                // gives the exact byte count, so no end mark is searched for.
                rc = SQLBindParameter(stmt.get(), number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                      size, 0, texts[i].data(), SQLLEN(texts[i].size()),
                                      &lengths[i]);
            } else {
                rc = SQLBindParameter(stmt.get(), number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE,
                                      0, 0, &reals[i], 0, nullptr);
            }
            if (!odbc::Succeeded(rc)) return Fail(stmt, sql);
        }
        if (!odbc::Succeeded(SQLExecute(stmt.get()))) return Fail(stmt, sql);
        return true;
    }
};

// Does not throw on an ODBC failure: the error is stored, and ok() and the writing methods then
// return false.
LevelTables::LevelTables(const std::string& connect) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.env = odbc::Allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    if (!d.env) {
        d.Fail("The ODBC driver manager cannot be started.");
        return;
    }
    d.dbc = odbc::Allocate(SQL_HANDLE_DBC, d.env.get());
    if (!d.dbc) {
        d.Fail(d.env, "The ODBC driver manager cannot make a connection.");
        return;
    }
    // The driver manager writes the completed connection string here; it is not used afterwards.
    SQLCHAR out[1024] = {};
    SQLSMALLINT out_length = 0;
    // SQL_DRIVER_NOPROMPT makes an incomplete connection string fail instead of opening a dialog.
    const SQLRETURN rc = SQLDriverConnect(
        d.dbc.get(), nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connect.c_str())),
        SQL_NTS, out, sizeof out, &out_length, SQL_DRIVER_NOPROMPT);
    if (!odbc::Succeeded(rc)) {
        d.Fail(d.dbc, "Cannot connect to " + connect);
        return;
    }
    // Set before the next call, so the destructor ends the transaction even when that call fails.
    d.open = true;
    // With autocommit on, each delete and insert would stand by itself, and a later failure could
    // not bring back the old rows.
    if (!odbc::Succeeded(SQLSetConnectAttr(d.dbc.get(), SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        d.Fail(d.dbc, "The data source refuses transactions.");
}

// An open transaction has to be ended before the connection can be closed, and ending it by
// rollback discards a report that was not finished.
LevelTables::~LevelTables() {
    if (impl_->open && !impl_->committed)
        SQLEndTran(SQL_HANDLE_DBC, impl_->dbc.get(), SQL_ROLLBACK);
}

bool LevelTables::ok() const {
    return impl_->error.empty();
}
const std::string& LevelTables::error() const {
    return impl_->error;
}

// Removes the rows and keeps the tables. The first delete that fails stops the chain, and nothing
// is final until Commit.
bool LevelTables::ClearLevelTables() {
    return impl_->Exec("DELETE FROM Observation_tbl") && impl_->Exec("DELETE FROM Info_tbl") &&
           impl_->Exec("DELETE FROM Result_tbl");
}

// The record is taken by value so that its texts can be moved into the column list. The names must
// match the columns of the table, while their order here is free, since the statement lists them.
bool LevelTables::WriteInfoRecord(InfoRecord r) {
    return impl_->Insert("Info_tbl", {
                                         {"sStationStGo", std::move(r.sStationStGo)},
                                         {"sStationEnGo", std::move(r.sStationEnGo)},
                                         {"sStationStBack", std::move(r.sStationStBack)},
                                         {"sStationEnBack", std::move(r.sStationEnBack)},
                                         {"sHourSt", std::move(r.sHourSt)},
                                         {"sMinSt", std::move(r.sMinSt)},
                                         {"sHourEn", std::move(r.sHourEn)},
                                         {"sMinEn", std::move(r.sMinEn)},
                                         {"sYear", std::move(r.sYear)},
                                         {"sMonth", std::move(r.sMonth)},
                                         {"sDay", std::move(r.sDay)},
                                         {"sWeather", std::move(r.sWeather)},
                                         {"sImaging", std::move(r.sImaging)},
                                         {"sTemperature", std::move(r.sTemperature)},
                                         {"sCloud", std::move(r.sCloud)},
                                         {"sWind", std::move(r.sWind)},
                                         {"sRoad", std::move(r.sRoad)},
                                         {"sSun", std::move(r.sSun)},
                                     });
}

// The two stations are bound as texts, the five distances and heights as doubles.
bool LevelTables::WriteResultRecord(ResultRecord r) {
    return impl_->Insert("Result_tbl", {
                                           {"sStationSt", std::move(r.sStationSt)},
                                           {"sStationEn", std::move(r.sStationEn)},
                                           {"dDis_Go", r.dDis_Go},
                                           {"dDis_Back", r.dDis_Back},
                                           {"HeightAvg_Go", r.HeightAvg_Go},
                                           {"HeightAvg_Back", r.HeightAvg_Back},
                                           {"HeightAvg", r.HeightAvg},
                                       });
}

// Adds one row for one station with a statement of its own, so a line of n stations takes n calls,
// in the order in which its rows are to be inserted.
bool LevelTables::WriteObservationRecord(ObservationRecord r) {
    return impl_->Insert("Observation_tbl", {
                                                {"sStation", std::move(r.sStation)},
                                                {"sDis_Back", std::move(r.sDis_Back)},
                                                {"sDis_Fore", std::move(r.sDis_Fore)},
                                                {"sDistance_Error", std::move(r.sDistance_Error)},
                                                {"sSigma_d", std::move(r.sSigma_d)},
                                                {"sBack_I", std::move(r.sBack_I)},
                                                {"sFore_I", std::move(r.sFore_I)},
                                                {"sBack_II", std::move(r.sBack_II)},
                                                {"sFore_II", std::move(r.sFore_II)},
                                                {"sFore_Back_I", std::move(r.sFore_Back_I)},
                                                {"sFore_Back_II", std::move(r.sFore_Back_II)},
                                                {"sFore_Back", std::move(r.sFore_Back)},
                                                {"sFBI_Height", std::move(r.sFBI_Height)},
                                                {"sFBII_Height", std::move(r.sFBII_Height)},
                                                {"sH", std::move(r.sH)},
                                            });
}

bool LevelTables::Commit() {
    Impl& d = *impl_;
    // After an earlier failure nothing is committed, and the destructor rolls back what was done
    // until then.
    if (!d.error.empty() || !d.open) return false;
    if (!odbc::Succeeded(SQLEndTran(SQL_HANDLE_DBC, d.dbc.get(), SQL_COMMIT)))
        return d.Fail(d.dbc, "The data source refused to commit.");
    // Set only after the driver has agreed, so a refused commit is still followed by a rollback.
    d.committed = true;
    return true;
}

std::string WriteLevelReport(const LevelReport& report, const std::string& connect) {
    LevelTables tables(connect);
    if (tables.ClearLevelTables() && tables.WriteInfoRecord(report.info) &&
        tables.WriteResultRecord(report.result)) {
        // Stops at the first station that fails; its error is already stored.
        for (const auto& observation : report.observations)
            if (!tables.WriteObservationRecord(observation)) break;
    }
    // The result needs no check: after an earlier error this does nothing, and a refused commit
    // stores its own error for the return below.
    tables.Commit();
    // The text is copied into the return value before `tables` is destroyed.
    return tables.error();
}

ResultRecord MakeResultRecord(const std::string& run_from, const std::string& run_to,
                              const LineResult& line) {
    ResultRecord r;
    r.sStationSt = run_from;
    r.sStationEn = run_to;
    // One line supplies both directions, so go and back get the same distance, for example 0.11 km
    // each.
    r.dDis_Go = r.dDis_Back = line.total_distance_km;
    // The mean of two equal heights is that height, so all three fields take the line's total.
    r.HeightAvg = r.HeightAvg_Go = r.HeightAvg_Back = line.total_height_m;
    return r;
}

}  // namespace lunmark
