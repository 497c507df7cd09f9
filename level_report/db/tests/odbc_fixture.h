#pragma once
// A data source "LVQ" of the test's own: an SQLite file with the level tables in a fresh folder
// and an odbc.ini naming it, in force through ODBCINI while the fixture lives.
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
    const std::string& database() const { return database_; }
    const std::string& odbc_ini() const { return odbc_ini_; }
    // Runs constant SQL on the file directly (not through ODBC); false on an error.
    bool Exec(const std::string& sql) const;
    // The rows of a query, each column as text ("NULL" for a null), joined by '|'.
    std::vector<std::string> Rows(const std::string& sql) const;

private:
    platform::testing::ScopedTempDir dir_;
    std::string database_, odbc_ini_;
    std::optional<platform::testing::ScopedEnv> env_;
};

}  // namespace lunmark::testing
