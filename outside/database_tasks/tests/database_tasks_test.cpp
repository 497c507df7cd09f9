/*
 * Tests the file operations, the transaction scopes and the task registry against real SQLite
 * files in a temporary folder. FileDatabase stands in for a program's database object: OpenDB
 * opens it and makes it current, CTransAction then calls its transaction methods, and its log
 * shows which calls arrived. Row counts tell whether changes were kept or discarded. The fixture
 * points the default folder into the temporary one, so a null path stays inside it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "hosting/active_flags.h"
#include "outside/database_tasks/database_task.h"
#include "outside/database_tasks/task_strings.h"
#include "outside/sqlite/sqlite_statement.h"
#include "platform/message_box.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace {

using platform::testing::ScopedEnv;
using platform::testing::ScopedTempDir;

// A database object that keeps one SQLite file and logs the transaction calls.
class FileDatabase : public ITaskDatabase {
public:
    // The transaction state is static and outlives each test, so it must drop its pointer before
    // this object goes.
    ~FileDatabase() { CTransAction::ForgetDatabase(this); }
    bool OpenFile(const std::string& file, bool create, bool* created) override {
        // Looked up before opening, because the open itself may create the file.
        struct stat st {};
        *created = ::stat(file.c_str(), &st) != 0;
        sqlite3* raw = nullptr;
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
        db = sqlite_util::Connection(raw);
        if (rc != SQLITE_OK) return false;
        // IF NOT EXISTS keeps the rows of a file that is opened again.
        db.Exec("CREATE TABLE IF NOT EXISTS t(v INTEGER)");
        return true;
    }
    bool IsDatabaseOpen() const override { return db.get() != nullptr; }
    void CloseDatabase() override { db = sqlite_util::Connection(); }
    bool BeginTransaction() override {
        log.push_back("begin");
        // IMMEDIATE takes the write lock at once, so a file held by another writer shows here and
        // not at the first insert.
        return db.Exec("BEGIN IMMEDIATE");
    }
    bool CommitTransaction() override {
        log.push_back("commit");
        return db.Exec("COMMIT");
    }
    void RollbackTransaction() override {
        log.push_back("rollback");
        db.Exec("ROLLBACK");
    }
    int64_t Count() const {
        sqlite_util::Statement s(db.get(), "SELECT count(*) FROM t");
        // -1 keeps a failed query apart from an empty table.
        return s.Step() == SQLITE_ROW ? s.Int(0) : -1;
    }
    void Insert() const { db.Exec("INSERT INTO t VALUES(1)"); }

    sqlite_util::Connection db;
    std::vector<std::string> log;
};

// The braces zero the whole descriptor, so the status starts without the created bit.
CDbManagement::_DBIMPLINFO Descriptor(ITaskDatabase* db) {
    CDbManagement::_DBIMPLINFO info{};
    std::snprintf(info.database_name, sizeof info.database_name, "%s", "ProjDb");
    info.database = db;
    info.default_database = 1;
    return info;
}

// Members are built in this order: env needs the path of dir, and info takes the address of db.
// They are destroyed in reverse.
class Tasks : public ::testing::Test {
protected:
    ScopedTempDir dir{"tasks"};
    ScopedEnv env{"SUITE_PROJDB_DIR", dir.path() + "/default"};
    FileDatabase db;
    CDbManagement management;
    CDbManagement::_DBIMPLINFO info = Descriptor(&db);
};

TEST_F(Tasks, OpenDbCreatesTheDefaultDatabaseAndTellsSo) {
    ASSERT_EQ(management.OpenDB(info, nullptr, nullptr), 1);
    EXPECT_TRUE(info.status & CDbManagement::kStatusCreated);
    EXPECT_EQ(std::string(management.DatabasePath()), dir.path() + "/default/");
    EXPECT_STREQ(management.DatabaseName(), "ProjDb");
    db.CloseDatabase();
    // OpenDB sets the bit but does not clear it, so without this reset the second check would see
    // the first call's result.
    info.status = 0;
    ASSERT_EQ(management.OpenDB(info, nullptr, nullptr), 1);
    EXPECT_FALSE(info.status & CDbManagement::kStatusCreated);
    EXPECT_EQ(management.IsAvailable(info, nullptr, nullptr), 1);
}

TEST_F(Tasks, DefaultFolderFollowsTheVariables) {
    {
        ScopedEnv unset("SUITE_PROJDB_DIR", std::nullopt);
        // Taken because it starts with "/"; the folder need not exist, since DefaultFolder only
        // builds the text.
        ScopedEnv xdg("XDG_DATA_HOME", "/data/x");
        EXPECT_EQ(CDbManagement::DefaultFolder(), "/data/x/tervik/projdb");
    }
    // The fixture's value is back once the inner scope has ended.
    EXPECT_EQ(CDbManagement::DefaultFolder(), dir.path() + "/default");
}

TEST_F(Tasks, NamesThatLeaveTheFolderAreRefused) {
    // The tab is a control character. The empty name is not null, so it is refused and does not
    // fall back on the descriptor's "ProjDb".
    for (const char* name : {"..", ".", "a/b", "../x", "tab\tname", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(management.OpenDB(info, dir.path().c_str(), name), 0);
        EXPECT_EQ(management.IsAvailable(info, dir.path().c_str(), name), 0);
    }
}

// A gets one row and B stays empty; both must survive the refused rename and copy.
TEST_F(Tasks, RenameCopyMoveAndRemoveNeverReplaceATarget) {
    const char* p = dir.path().c_str();
    ASSERT_EQ(management.OpenDB(info, p, "A"), 1);
    db.Insert();
    db.CloseDatabase();
    ASSERT_EQ(management.OpenDB(info, p, "B"), 1);
    db.CloseDatabase();
    EXPECT_EQ(management.RenameDB(info, p, "B", "A"), 0);  // B exists
    EXPECT_EQ(management.TransferDB(1, info, p, p, "A", "B"), 0);
    EXPECT_EQ(management.TransferDB(1, info, p, p, "A", "C"), 1);
    // The row travels from A to C by copy, C to D by move and D to E by rename, so the count of 1
    // in E checks all three.
    EXPECT_EQ(management.TransferDB(0, info, p, p, "C", "D"), 1);
    EXPECT_EQ(management.IsAvailable(info, p, "C"), 0);
    EXPECT_EQ(management.RenameDB(info, p, "E", "D"), 1);
    ASSERT_EQ(management.OpenDB(info, p, "E"), 1);
    EXPECT_EQ(db.Count(), 1);  // the copy carried the row
    db.CloseDatabase();
    EXPECT_EQ(management.RemoveDB(info, p, "E"), 1);
    EXPECT_EQ(management.IsAvailable(info, p, "E"), 0);
    // The file is already gone, and removing a missing database is a failure.
    EXPECT_EQ(management.RemoveDB(info, p, "E"), 0);
}

// The inner scope does not own the transaction, so its end does nothing; one "begin" and one
// "commit" in the log prove it.
TEST_F(Tasks, NestedScopesJoinAndOnlyTheOutermostCommits) {
    ASSERT_EQ(management.OpenDB(info, nullptr, nullptr), 1);
    {
        CTransAction outer;
        EXPECT_EQ(IDatabaseTask::IsTransActionActiv(), 1);
        db.Insert();
        {
            CTransAction inner;
            db.Insert();
        }
        EXPECT_TRUE(CTransAction::IsActive());
    }
    EXPECT_FALSE(CTransAction::IsActive());
    EXPECT_EQ(db.Count(), 2);
    EXPECT_EQ(db.log, (std::vector<std::string>{"begin", "commit"}));
}

TEST_F(Tasks, AnAbortInsideDiscardsTheWholeTransaction) {
    ASSERT_EQ(management.OpenDB(info, nullptr, nullptr), 1);
    {
        CTransAction outer;
        db.Insert();
        CTransAction inner;
        db.Insert();
        // The inner scope only marks the transaction as doomed. The outer scope's normal end then
        // rolls back, so both rows go.
        inner.Abort();
    }
    EXPECT_EQ(db.Count(), 0);
}

TEST_F(Tasks, CancelBeforeAThrowDiscardsAndTheScopesEndQuietly) {
    ASSERT_EQ(management.OpenDB(info, nullptr, nullptr), 1);
    try {
        CTransAction outer;
        db.Insert();
        // Ends the transaction at once. During unwinding the outer scope finds none active, which
        // is why the log holds a single "rollback".
        CTransAction::Cancel();
        throw CDatabaseTaskException(2);
    } catch (const CDatabaseTaskException& e) {
        EXPECT_EQ(e.GetCode(), 2);
    }
    EXPECT_EQ(db.Count(), 0);
    EXPECT_EQ(db.log, (std::vector<std::string>{"begin", "rollback"}));
    // An exception without Cancel does not commit either.
    try {
        // Here the destructor sees one uncaught exception more than when the scope was opened, and
        // aborts.
        CTransAction scope;
        db.Insert();
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(db.Count(), 0);
}

TEST_F(Tasks, EndTransActionCommitsAndANewScopeOpensAFreshOne) {
    ASSERT_EQ(management.OpenDB(info, nullptr, nullptr), 1);
    {
        CTransAction scope;
        db.Insert();
        CTransAction::EndTransAction();
        EXPECT_FALSE(CTransAction::IsActive());
        // Opens a transaction of its own with a higher generation, since the first has ended. Its
        // abort drops the second row, and the outer scope has nothing left to end, so one row
        // remains.
        CTransAction next;
        db.Insert();
        next.Abort();
    }
    EXPECT_EQ(db.Count(), 1);
}

TEST(DatabaseTask, RegistryHandsOutWhatWasEntered) {
    int calls = 0;
    static int object = 7;
    {
        ScopedDatabaseTask task(5, [&] {
            ++calls;
            return static_cast<void*>(&object);
        });
        ASSERT_NE(GetIDatabaseTask(), nullptr);
        EXPECT_EQ(GetIDatabaseTask()->StartUp(nullptr), 1);
        EXPECT_EQ(IDatabaseTask::QueryInterfaceAs<int>(5), &object);
        EXPECT_EQ(IDatabaseTask::QueryInterface(6), nullptr);
        EXPECT_EQ(IDatabaseTask::QueryRuntimeClass(5, "CCorePointView"), nullptr);
        // The factory ran just once over all the calls above.
        EXPECT_EQ(calls, 1);
    }
    // The registration lasts only as long as the ScopedDatabaseTask.
    EXPECT_EQ(IDatabaseTask::QueryInterface(5), nullptr);
}

TEST(DatabaseTask, DefaultExceptionHandlerShowsTheCodesTextWhileNotActive) {
    platform::ScriptedMessageBoxes boxes;
    SetLauncherActiveFlag(1);
    std::vector<uint32_t> active_while_shown;
    // Records the flag while each box is up: it starts at 1, must read 0 during both boxes and be
    // 1 again afterwards.
    boxes.WhileShown(
        [&](const platform::MessageBoxRequest&) { active_while_shown.push_back(GetActiveFlag()); });
    IDatabaseTask::DefaultExceptionHandler(CDatabaseTaskException(1), 0);
    IDatabaseTask::DefaultExceptionHandler(CDatabaseTaskException(2), 0);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].string_id, database_tasks::IDS_TASK_OBJECT_MISSING);
    EXPECT_EQ(boxes.Shown()[1].string_id, database_tasks::IDS_TASK_REFUSED);
    EXPECT_EQ(boxes.Shown()[1].text,
              database_tasks::Strings().Load(database_tasks::IDS_TASK_REFUSED));
    EXPECT_EQ(active_while_shown, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(GetActiveFlag(), 1u);
}

}  // namespace
