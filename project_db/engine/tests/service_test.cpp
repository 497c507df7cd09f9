#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <string>

#include "outside/database_tasks/database_task.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "project_db/engine/proj_db.h"

namespace {

using platform::testing::ScopedEnv;
using platform::testing::ScopedTempDir;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class Service : public ::testing::Test {
protected:
    ScopedTempDir dir{"projdb"};
    ScopedEnv env{"SUITE_PROJDB_DIR", dir.path()};
    std::string file = dir.File("ProjDb.db");
};

TEST_F(Service, OneReferenceCountedInstancePerProcess) {
    IProjDb* a = GetIProjDb();
    IProjDb* b = GetIProjDb();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    a->Release();
    IProjDb* c = GetIProjDb();  // still the same: one Release per GetIProjDb
    EXPECT_EQ(c, a);
    // Task 1 of the task registry is the service, each query a new reference.
    IProjDb* task = IDatabaseTask::QueryInterfaceAs<IProjDb>(1);
    EXPECT_EQ(task, a);
    task->Release();
    c->Release();
    b->Release();
}

TEST_F(Service, ArgumentsAndTheDefaultDatabase) {
    IProjDb* db = GetIProjDb();
    EXPECT_FALSE(db->IsAvailable(nullptr, nullptr));  // no object yet: nothing asked of the tasks
    EXPECT_FALSE(db->OpenDB(nullptr, "ProjDb"));
    EXPECT_FALSE(db->OpenDB("", nullptr));
    EXPECT_FALSE(db->CreateDB(nullptr, nullptr));
    ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
    EXPECT_TRUE(db->IsOpen());
    EXPECT_EQ(db->DatabasePath(), nullptr);
    EXPECT_EQ(db->DatabaseName(), nullptr);
    EXPECT_EQ(db->DatabasePathName(), nullptr);
    EXPECT_FALSE(Read(file).empty());
    db->CloseDB();
    EXPECT_FALSE(db->IsOpen());
    db->Release();
}

TEST_F(Service, OpenAndReopenAreCountedAgainstClose) {
    IProjDb* db = GetIProjDb();
    ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
    ASSERT_TRUE(db->ReopenDB());
    db->CloseDB();  // the reopen's close: the first open still holds it
    EXPECT_TRUE(db->IsOpen());
    db->CloseDB();
    EXPECT_FALSE(db->IsOpen());
    ASSERT_TRUE(db->ReopenDB());                // closed: reopens it
    ASSERT_TRUE(db->OpenDB(nullptr, nullptr));  // open already: the reopen path
    db->CloseDB();
    EXPECT_TRUE(db->IsOpen());
    db->CloseDB();
    EXPECT_FALSE(db->IsOpen());
    db->CloseDB();  // without a use: harmless
    ASSERT_TRUE(db->ReopenDB());
    ASSERT_TRUE(db->ReopenDB());
    db->Release();  // the last release closes the database whatever the count
    IProjDb* again = GetIProjDb();
    EXPECT_FALSE(again->IsOpen());
    again->Release();
}

// A pair of OpenDB and CloseDB made through another reference while the database is open (as the
// code-list storage holds it between its begin and end) leaves it open for the first opener.
TEST_F(Service, AnotherReferencesPairDoesNotCloseTheDatabaseUnderTheFirstOpener) {
    IProjDb* storage = GetIProjDb();
    ASSERT_TRUE(storage->OpenDB(nullptr, nullptr));
    IProjDb* other = IDatabaseTask::QueryInterfaceAs<IProjDb>(1);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->OpenDB(nullptr, nullptr));
    other->CloseDB();
    other->Release();
    EXPECT_TRUE(storage->IsOpen());
    ICodelistLocations* locations = storage->GetCodelistLocations();
    ASSERT_NE(locations, nullptr);
    EXPECT_EQ(locations->GetCount(), 0);
    locations->Release();
    storage->CloseDB();
    EXPECT_FALSE(storage->IsOpen());
    storage->Release();
}

TEST_F(Service, CopyRenameMoveAndRemoveInAFolder) {
    IProjDb* db = GetIProjDb();
    ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
    db->CloseDB();
    const std::string other = dir.path() + "/other";
    const char* p = dir.path().c_str();
    EXPECT_TRUE(db->IsAvailable(p, "ProjDb"));
    EXPECT_TRUE(db->CopyDB(p, p, "ProjDb", "Copy"));
    EXPECT_FALSE(db->CopyDB(p, p, "ProjDb", "Copy"));  // onto an existing target
    EXPECT_FALSE(db->RenameDB(p, "ProjDb", "Copy"));   // to a name that exists
    EXPECT_TRUE(db->RenameDB(p, "Renamed", "Copy"));
    EXPECT_TRUE(db->MoveDB(p, p, "Renamed", "Moved"));
    EXPECT_FALSE(db->IsAvailable(p, "Renamed"));
    EXPECT_TRUE(db->RemoveDB(p, "Moved"));
    EXPECT_FALSE(db->IsAvailable(p, "Moved"));
    db->Release();
}

TEST_F(Service, TheOpenDatabaseIsNotRemovedFromUnderIt) {
    IProjDb* db = GetIProjDb();
    ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
    EXPECT_FALSE(db->RemoveDB(nullptr, nullptr));
    EXPECT_FALSE(Read(file).empty());
    db->CloseDB();
    db->Release();
}

// A file that is not a project database of ours is not opened and not changed.
TEST_F(Service, ForeignFilesFailToOpenAndStayAsTheyWere) {
    {
        IProjDb* db = GetIProjDb();
        ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
        db->CloseDB();
        db->Release();
    }
    const std::string good = Read(file);
    std::string random(20000, '\0');
    for (size_t i = 0; i < random.size(); ++i) random[i] = char((i * 2654435761u) >> 13);
    auto with_sql = [&](const char* sql) {
        const std::string path = dir.File("work.db");
        dir.Write("work.db", good);
        sqlite3* raw = nullptr;
        sqlite3_open(path.c_str(), &raw);
        EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(raw);
        return Read(path);
    };
    auto another_schema = [&] {
        const std::string path = dir.File("another.db");
        sqlite3* raw = nullptr;
        sqlite3_open(path.c_str(), &raw);
        sqlite3_exec(raw, "CREATE TABLE CPROJECT(x); INSERT INTO CPROJECT VALUES(1)", nullptr,
                     nullptr, nullptr);
        sqlite3_close(raw);
        return Read(path);
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"random bytes", random},
        {"truncated", good.substr(0, good.size() / 3)},
        {"another schema", another_schema()},
        {"a trigger", with_sql("CREATE TRIGGER t AFTER UPDATE ON CPROJECT BEGIN SELECT 1; END")},
        {"an extra index", with_sql("CREATE INDEX x ON CPROJECT(SZMANAGER)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("ProjDb.db", c.bytes);
        IProjDb* db = GetIProjDb();
        EXPECT_FALSE(db->OpenDB(nullptr, nullptr));
        EXPECT_FALSE(db->IsOpen());
        db->Release();
        EXPECT_EQ(Read(file), c.bytes);
    }
}

}  // namespace
