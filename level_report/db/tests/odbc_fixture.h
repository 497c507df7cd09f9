#pragma once
// A data source "LVQ" of the test's own: a fresh SQLite file with the level tables and an
// odbc.ini naming it, in force through ODBCINI while the fixture lives. The driver manager may
// keep what it read of odbc.ini for the process, so every fixture of a process has the same
// two paths in a folder of the process's own, and the database file is made anew each time.
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace lunmark::testing {

class TestDataSource {
public:
    TestDataSource();
    ~TestDataSource();
    TestDataSource(const TestDataSource&) = delete;
    TestDataSource& operator=(const TestDataSource&) = delete;
    const std::string& database() const { return database_; }
    const std::string& odbc_ini() const { return odbc_ini_; }
    // Runs constant SQL on the file directly (not through ODBC); false on an error.
    bool Exec(const std::string& sql) const;
    // The rows of a query, each column as text ("NULL" for a null), joined by '|'.
    std::vector<std::string> Rows(const std::string& sql) const;

private:
    std::string database_, odbc_ini_;
    std::optional<platform::testing::ScopedEnv> env_;
};

}  // namespace lunmark::testing
