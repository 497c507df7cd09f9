#pragma once
// The data source "LVQ" set up for the user: an SQLite file with the three level tables made by
// the schema script, named by a DSN in the user's own odbc.ini with the SQLite 3 ODBC driver.
// Only what is missing is made; the system's odbc.ini and odbcinst.ini are never written, and
// a user's own "LVQ" is never replaced.
#include <string>
#include <vector>

namespace lunmark {

inline constexpr const char* kDataSourceName = "LVQ";

// The schema script: creates the three tables when they are missing.
const std::string& LevelSchemaScript();

// The user's odbc.ini as the driver manager's installer names it: $ODBCINI, else .odbc.ini in
// the account's home folder (whatever $HOME holds).
std::string UserOdbcIni();
// The default database file: $XDG_DATA_HOME/tervik/lunmark/LVQ.db (XDG_DATA_HOME defaults to
// ~/.local/share).
std::string DefaultLevelDatabase();
// The SQLite 3 ODBC driver library of the system ("" when it is not installed).
std::string SqliteOdbcDriver();

struct DataSourceSetup {
    std::vector<std::string> created;  // what was added, one line each
    std::vector<std::string> notes;    // a user's "LVQ" kept that names another database
    std::string error;                 // empty on success
};

// Makes the database file (with its tables) when missing and adds "LVQ" naming it to
// `odbc_ini` when that file has no "LVQ" yet.
DataSourceSetup SetUpLevelDataSource(const std::string& odbc_ini, const std::string& database,
                                     const std::string& driver);

// Runs the schema script on the database file (creating it when missing).
std::string CreateLevelTables(const std::string& database);

}  // namespace lunmark
