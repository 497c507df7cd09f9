#include "level_report/db/tests/odbc_fixture.h"

#include <gtest/gtest.h>

#include "level_report/db/data_source.h"
#include "outside/sqlite/sqlite_statement.h"

namespace lunmark::testing {

TestDataSource::TestDataSource()
    : dir_("lunmark-db"), database_(dir_.File("LVQ.db")), odbc_ini_(dir_.File("odbc.ini")) {
    env_.emplace("ODBCINI", odbc_ini_);
    const DataSourceSetup setup = SetUpLevelDataSource(odbc_ini_, database_, SqliteOdbcDriver());
    EXPECT_EQ(setup.error, "");
}

bool TestDataSource::Exec(const std::string& sql) const {
    sqlite3* raw = nullptr;
    sqlite3_open(database_.c_str(), &raw);
    const sqlite_util::Connection db(raw);
    return db.Exec(sql.c_str());
}

std::vector<std::string> TestDataSource::Rows(const std::string& sql) const {
    sqlite3* raw = nullptr;
    sqlite3_open(database_.c_str(), &raw);
    const sqlite_util::Connection db(raw);
    sqlite3_stmt* stmt = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db.get()) << " in " << sql;
        return rows;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            if (c) row += '|';
            const auto* text = sqlite3_column_text(stmt, c);
            row += text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
}

}  // namespace lunmark::testing
