#include "level_report/db/tests/odbc_fixture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "level_report/db/data_source.h"
#include "outside/sqlite/sqlite_statement.h"

namespace lunmark::testing {
namespace {

// The driver manager loads its ini library and the driver for each connection and unloads them
// after it; what they keep of their own (the ini library's cache) is then in no named module.
// Kept loaded by every test program with a data source, the sanitizer build names them and
// their suppressions apply.
const bool kOdbcLibrariesKept = [] {
    for (const std::string& library : {std::string("libodbcinst.so.2"), SqliteOdbcDriver()})
        ::dlopen(library.c_str(), RTLD_NOW | RTLD_NODELETE);
    return true;
}();

const platform::testing::ScopedTempDir& ProcessFolder() {
    static const platform::testing::ScopedTempDir dir("lunmark-db");
    return dir;
}

}  // namespace

TestDataSource::TestDataSource()
    : database_(ProcessFolder().File("LVQ.db")), odbc_ini_(ProcessFolder().File("odbc.ini")) {
    env_.emplace("ODBCINI", odbc_ini_);
    std::remove(database_.c_str());
    const DataSourceSetup setup = SetUpLevelDataSource(odbc_ini_, database_, SqliteOdbcDriver());
    EXPECT_EQ(setup.error, "");
}

TestDataSource::~TestDataSource() {
    std::remove(database_.c_str());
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
