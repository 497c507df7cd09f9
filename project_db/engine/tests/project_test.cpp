// Projects on a real database with fake database tasks 3, 5, 6, 7 and 9.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "outside/database_tasks/database_task.h"
#include "platform/file_lock.h"
#include "platform/testing/packed.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "project_db/engine/proj_db.h"

namespace {

using platform::testing::Field;
using platform::testing::ScopedEnv;
using platform::testing::ScopedTempDir;

// Task 3's record of a project, with its copier.
class FakeRecord : public ITaskRecord, public ITaskCopier {
public:
    // Tests compare this list to see which names were handed over and in what order.
    void TakeProjectValues(const _PROJECT* p) override { taken.push_back(p->SZPROJECTNAME); }
    // Hands itself out as the copier and counts it, because TearDown expects a Release for each
    // handing out.
    ITaskCopier* GetCopier() override {
        ++handed;
        return this;
    }
    int AgreeToRemoval() override {
        ++removals;
        return 1;
    }
    int CopyFrom(const _PROJECT* source, int) override {
        copied.push_back(source->SZPROJECTNAME);
        return 1;
    }
    // Counts and does not delete: the object is a member of its FakeTask.
    void Release() override { ++released; }

    std::vector<std::string> taken;
    std::vector<std::string> copied;
    int handed = 0;
    int released = 0;
    int removals = 0;
};

// What a task keeps: one entry per project, "folder|file name".
class FakeTask : public IDatabaseTaskInterface {
public:
    explicit FakeTask(int n) : n_(n) {}
    int CreateData(const char* path, const char* file) override {
        return Step("create", refuse_create, [&] { data.insert(Key(path, file)); });
    }
    // When task 3 answers 0 here, Update, Duplicate and Erase throw instead of returning a code.
    int BeginChange(int, int) override { return refuse_begin ? 0 : 1; }
    int RemoveData(const char* path, const char* file) override {
        return Step("remove", refuse_remove, [&] { data.erase(Key(path, file)); });
    }
    // The new file name comes before the old one, unlike MoveData, where source precedes target.
    int RenameData(const char* path, const char* new_file, const char* old_file) override {
        return Step("rename", refuse_rename, [&] {
            data.erase(Key(path, old_file));
            data.insert(Key(path, new_file));
        });
    }
    int CopyData(const char*, const char* target_path, const char*,
                 const char* target_file) override {
        return Step("copy", refuse_copy, [&] { data.insert(Key(target_path, target_file)); });
    }
    int MoveData(const char* from_path, const char* to_path, const char* from_file,
                 const char* to_file) override {
        return Step("move", refuse_move, [&] {
            data.erase(Key(from_path, from_file));
            data.insert(Key(to_path, to_file));
        });
    }
    // Says yes only to a project whose data it holds; NotifyDatabaseTasks turns a no into false.
    int AcceptLocation(const char* path, const char* file) override {
        return data.count(Key(path, file)) ? 1 : 0;
    }
    // Every fake forbids it, so Update inside an open transaction throws with code 2.
    int AllowWriteInTransaction() override { return 0; }
    void EndChange() override {}
    void Release() override { ++released; }
    // Only task 3 has a project record; the others return null, and each record handed out is
    // counted against its releases.
    ITaskRecord* GetProjectRecord(const _PROJECT*, int) override {
        if (n_ != 3) return nullptr;
        ++record.handed;
        return &record;
    }

    static std::string Key(const char* path, const char* file) {
        return std::string(path) + "|" + file;
    }

    std::set<std::string> data;
    std::vector<std::string> calls;
    FakeRecord record;
    bool refuse_create = false, refuse_remove = false, refuse_rename = false;
    bool refuse_copy = false, refuse_move = false, refuse_begin = false;
    int released = 0;
    int queried = 0;

private:
    // Logs the call before looking at the refusal, so calls also holds refused attempts; the
    // change runs only when the answer is 1.
    template <class F>
    int Step(const char* what, bool refuse, F change) {
        calls.push_back(what);
        if (refuse) return 0;
        change();
        return 1;
    }
    int n_;
};

class Projects : public ::testing::Test {
protected:
    void SetUp() override {
        for (int n : {3, 5, 6, 7, 9}) Enter(n);
        db = GetIProjDb();
        ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
    }
    void TearDown() override {
        db->CloseDB();
        db->Release();
        // Every test ends with the check that no transaction stayed open, and the loop below
        // checks that each interface and record handed out was released once. Tasks removed by
        // Leave are not looked at.
        EXPECT_FALSE(CTransAction::IsActive());
        for (auto& [n, task] : tasks) {
            EXPECT_EQ(task->released, task->queried) << "task " << n;
            EXPECT_EQ(task->record.released, task->record.handed) << "task " << n;
        }
    }
    void Enter(int n) {
        tasks[n] = std::make_unique<FakeTask>(n);
        // The lambda keeps a raw pointer; the FakeTask stays at its address while the map grows,
        // since the map holds it by unique_ptr.
        FakeTask* task = tasks[n].get();
        entries.push_back(std::make_unique<ScopedDatabaseTask>(n, [task] {
            ++task->queried;
            // The pointer is cast to the interface before void*, since whoever receives the void*
            // can only turn it back into the exact type it came from.
            return static_cast<void*>(static_cast<IDatabaseTaskInterface*>(task));
        }));
    }
    void Leave(int n) {
        // Unregistered first: otherwise a lookup could still reach the destroyed fake through the
        // lambda's pointer.
        IDatabaseTask::UnregisterTask(n);
        tasks.erase(n);
    }
    // The closing slash counts: task keys and stored paths are compared as plain strings.
    std::string Folder(const char* name) const { return dir.path() + "/" + name + "/"; }
    // Type 0 is the default because tasks 5, 6, 7 and 9 keep data for it, and not for type 1.
    _PROJECT Record(const char* name, const char* folder, int32_t type = 0) const {
        _PROJECT p{};
        std::snprintf(p.SZPROJECTNAME, sizeof p.SZPROJECTNAME, "%s", name);
        std::snprintf(p.SZPROJECTPATH, sizeof p.SZPROJECTPATH, "%s", Folder(folder).c_str());
        p.EPROJECTTYPE = type;
        return p;
    }
    // Adds a project; a copy of its record, or a record with an empty name when refused.
    _PROJECT Add(const _PROJECT& p) {
        IProjects* all = db->GetProjects();
        IProject* made = all->AddProject(p);
        _PROJECT result{};
        // Copied before the collection is released, as the project came from it and is not
        // released by itself.
        if (made) result = *made->GetRecord();
        all->Release();
        return result;
    }
    std::set<std::string> Data(int n) const { return tasks.at(n)->data; }

    ScopedTempDir dir{"projects"};
    ScopedEnv env{"SUITE_PROJDB_DIR", dir.path() + "/db"};
    std::map<int, std::unique_ptr<FakeTask>> tasks;
    // Declared after tasks and so destroyed before them: no registration outlives the fake it
    // points to.
    std::vector<std::unique_ptr<ScopedDatabaseTask>> entries;
    IProjDb* db = nullptr;
};

TEST_F(Projects, CreatedRenamedDuplicatedRelocatedAndErased) {
    const _PROJECT made = Add(Record("A.B", "one"));
    // The dot becomes an underscore in the name as well as in the file name.
    ASSERT_STREQ(made.SZPROJECTNAME, "A_B");
    EXPECT_STREQ(made.SZPROJECTFILENAME, "A_B");
    EXPECT_GT(Field(made.DCREATED), 50000.0);
    const std::string one = Folder("one");
    for (int n : {5, 6, 7, 9})
        EXPECT_EQ(Data(n), std::set<std::string>{FakeTask::Key(one.c_str(), "A_B")}) << n;

    // Renamed: a new file name, the tasks follow it, task 3's record takes the values.
    IProject* p = db->GetProject("A_B", 0);
    ASSERT_NE(p, nullptr);
    // 41 is the width of the name field, terminator included. The edit reaches the database only
    // with Update.
    std::snprintf(p->GetRecord()->SZPROJECTNAME, 41, "%s", "Roads North");
    EXPECT_EQ(p->Update(), 0);
    // Upper case, the space made an underscore, cut to eight: ROADS_NORTH gives ROADS_NO.
    EXPECT_STREQ(p->GetFileName(), "ROADS_NO");
    EXPECT_EQ(Data(6), std::set<std::string>{FakeTask::Key(one.c_str(), "ROADS_NO")});
    EXPECT_EQ(tasks[3]->record.taken, std::vector<std::string>{"Roads North"});
    p->Release();
    EXPECT_EQ(db->GetProject("A_B", 0), nullptr);

    p = db->GetProject("Roads North", 0);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->Duplicate(Folder("two").c_str(), "Roads North"));  // the name is taken
    ASSERT_TRUE(p->Duplicate(Folder("two").c_str(), "Copy"));
    IProject* copy = db->GetProject("Copy", 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetFileName(), "COPY");
    EXPECT_STREQ(copy->GetData()->SZPROJECTPATH, Folder("two").c_str());
    EXPECT_EQ(Data(9).count(FakeTask::Key(Folder("two").c_str(), "COPY")), 1u);
    EXPECT_TRUE(copy->NotifyDatabaseTasks());
    // Task 3's copier gets the source's record, not the copy's.
    EXPECT_EQ(tasks[3]->record.copied, std::vector<std::string>{"Roads North"});
    copy->Release();

    ASSERT_TRUE(p->Relocate(Folder("three").c_str(), "Moved"));
    EXPECT_STREQ(p->GetData()->SZPROJECTPATH, Folder("three").c_str());
    const std::string moved = FakeTask::Key(Folder("three").c_str(), p->GetFileName());
    EXPECT_EQ(Data(5).count(moved), 1u);
    p->Release();
    // Relocating changed folder and name but not the file name, by which the record is still
    // found, in any case of letters.
    const _PROJECT* stored = db->GetProjectRecord("roads_no");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->SZPROJECTNAME, "Moved");

    p = db->GetProject("Moved", 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Erase(), 0);
    p->Release();
    EXPECT_EQ(db->GetProject("Moved", 0), nullptr);
    EXPECT_EQ(Data(7).count(moved), 0u);
    struct stat st {};
    EXPECT_NE(::stat(Folder("three").c_str(), &st), 0);  // the empty folder went too

    IProjects* all = db->GetProjects();
    ASSERT_EQ(all->GetCount(), 1);
    EXPECT_STREQ(all->GetAt(0)->GetData()->SZPROJECTNAME, "Copy");
    all->Release();
}

TEST_F(Projects, DatabaseFileNamesAreShortUpperCaseAndUnused) {
    const std::string folder = Folder("names");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    dir.Write("names/roads.txt", "x");
    dir.Write("names/RIVERSID", "x");
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Roads", "ROADS0"},             // a file "roads.*" is there, whatever its case
        {"Riverside Park", "RIVERSI0"},  // eight characters, the counter in place of the tail
        {"a/../b\tc", "A____B_C"},       // separators and control characters never reach a path
        {"Lake", "LAKE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const char* built = IProject::BuildDatabaseFilename(folder.c_str(), c.name);
        ASSERT_NE(built, nullptr);
        EXPECT_STREQ(built, c.expected);
    }
    // Taken by a project, though no file is there.
    const _PROJECT lake = Add(Record("Lake", "names"));
    EXPECT_STREQ(lake.SZPROJECTFILENAME, "LAKE");
    EXPECT_STREQ(IProject::BuildDatabaseFilename(folder.c_str(), "lake"), "LAKE0");
    EXPECT_EQ(IProject::BuildDatabaseFilename(Folder("missing").c_str(), "X"), nullptr);
    EXPECT_EQ(IProject::BuildDatabaseFilename(nullptr, "X"), nullptr);
    // A folder where every candidate is taken ends the search with NULL.
    dir.Write("names/Q", "");
    // With Q itself taken, Q0 to Q999 use up all counters of up to three digits; Q1000 is free but
    // not tried.
    for (int i = 0; i < 1000; ++i) dir.Write("names/Q" + std::to_string(i), "");
    EXPECT_EQ(IProject::BuildDatabaseFilename(folder.c_str(), "q"), nullptr);
    // The probes leave nothing behind.
    struct stat st {};
    EXPECT_NE(::stat((folder + "ROADS0").c_str(), &st), 0);
}

TEST_F(Projects, ANameWithoutTerminatorIsCutAtItsWidth) {
    _PROJECT p = Record("", "w", 1);
    std::memset(p.SZPROJECTNAME, 'k', sizeof p.SZPROJECTNAME);  // the type's bytes follow
    const _PROJECT made = Add(p);
    // All 41 bytes are filled, so the last one must give way to the terminator: 40 letters remain
    // and the type is not read into the name.
    EXPECT_EQ(std::string(made.SZPROJECTNAME), std::string(40, 'k'));
    EXPECT_EQ(Field(made.EPROJECTTYPE), 1);
    IProject* found = db->GetProject(std::string(40, 'k').c_str(), 1);
    ASSERT_NE(found, nullptr);
    std::memset(found->GetRecord()->SZPROJECTNAME, 'm', sizeof p.SZPROJECTNAME);
    EXPECT_EQ(found->Update(), 0);
    // Cutting the name in Update must not spill into the type field next to it.
    EXPECT_EQ(Field(found->GetData()->EPROJECTTYPE), 1);
    found->Release();
    found = db->GetProject(std::string(40, 'm').c_str(), 1);
    ASSERT_NE(found, nullptr);
    found->Release();
}

TEST_F(Projects, NamesAreUniqueAcrossTypesOnlyWithTheirType) {
    ASSERT_STREQ(Add(Record("Site", "a", 0)).SZPROJECTNAME, "Site");
    ASSERT_STREQ(Add(Record("Site", "b", 1)).SZPROJECTNAME, "Site");  // another type
    EXPECT_STREQ(Add(Record("Site", "c", 1)).SZPROJECTNAME, "");      // the same type
    // Takes no type, so it answers for the name alone, although adding goes by name and type.
    EXPECT_FALSE(IProject::IsProjectNameUnique("Site"));
    IProject* typed = db->GetProject("Site", 1);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(Field(typed->GetData()->EPROJECTTYPE), 1);
    typed->Release();
    IProjects* of_type = db->GetProjectsOfType(1);
    EXPECT_EQ(of_type->GetCount(), 1);
    of_type->Release();
    of_type = db->GetProjectsOfType(4);
    ASSERT_NE(of_type, nullptr);
    EXPECT_EQ(of_type->GetCount(), 0);
    of_type->Release();
    // Type 1 keeps no data in tasks 5 to 9.
    EXPECT_EQ(Data(5).size(), 1u);
    // Such names are refused outright rather than cleaned into underscores; an empty name in the
    // result means refused.
    for (const char* bad : {".", "..", "   "})
        EXPECT_STREQ(Add(Record(bad, "d")).SZPROJECTNAME, "");
}

TEST_F(Projects, ARefusedCreationLeavesNoTaskDataBehind) {
    // Tasks are asked in the order 5, 6, 7, 9: the first two have created data that must be taken
    // back, and 9 is never reached.
    tasks[7]->refuse_create = true;
    EXPECT_STREQ(Add(Record("Refused", "r")).SZPROJECTNAME, "");
    EXPECT_TRUE(Data(5).empty());
    EXPECT_TRUE(Data(6).empty());
    EXPECT_TRUE(tasks[9]->calls.empty());
    EXPECT_EQ(db->GetProject("Refused", 0), nullptr);

    Leave(6);
    tasks[7]->refuse_create = false;
    IProjects* all = db->GetProjects();
    // A missing task raises instead of giving null, with code 1, and what task 5 may have created
    // must still be undone.
    try {
        all->AddProject(Record("Missing", "m"));
        ADD_FAILURE() << "no exception";
    } catch (const CDatabaseTaskException& e) {
        EXPECT_EQ(e.GetCode(), 1);
    }
    all->Release();
    EXPECT_TRUE(Data(5).empty());
    EXPECT_EQ(db->GetProject("Missing", 0), nullptr);
}

TEST_F(Projects, WritingInsideATransactionNeedsTask3AndMissingTasksRaise) {
    Add(Record("Inside", "i"));
    IProject* p = db->GetProject("Inside", 0);
    ASSERT_NE(p, nullptr);
    try {
        // Destroyed as the exception leaves the block, which is why no transaction is active
        // afterwards.
        CTransAction open;
        p->Update();
        ADD_FAILURE() << "no exception";
    } catch (const CDatabaseTaskException& e) {
        EXPECT_EQ(e.GetCode(), 2);
    }
    EXPECT_FALSE(CTransAction::IsActive());
    EXPECT_TRUE(p->NotifyDatabaseTasks());
    // Task 9 without the data answers no, which gives false; a task that isn't registered raises
    // instead.
    tasks[9]->data.clear();
    EXPECT_FALSE(p->NotifyDatabaseTasks());
    Leave(9);
    EXPECT_THROW(p->NotifyDatabaseTasks(), CDatabaseTaskException);
    p->Release();
}

TEST_F(Projects, Task3RefusingAChangeLeavesTheProjectAsItWas) {
    Add(Record("Kept", "k"));
    // Switched on after the project was added. From here on each attempted change throws, and the
    // stored record must stay as it was.
    tasks[3]->refuse_begin = true;
    IProject* p = db->GetProject("Kept", 0);
    ASSERT_NE(p, nullptr);
    // Changes the note in this object only; the stored one is read again below to prove that it
    // stayed empty.
    std::snprintf(p->GetRecord()->SZPROJECTNOTE, 256, "%s", "changed");
    EXPECT_THROW(p->Update(), CDatabaseTaskException);
    EXPECT_THROW(p->Duplicate(Folder("d").c_str(), "Other"), CDatabaseTaskException);
    EXPECT_THROW(p->Erase(), CDatabaseTaskException);
    EXPECT_FALSE(CTransAction::IsActive());
    p->Release();
    const _PROJECT* stored = db->GetProjectRecord("KEPT");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->SZPROJECTNOTE, "");
    EXPECT_EQ(db->GetProject("Other", 0), nullptr);
}

TEST_F(Projects, ARefusedRenameKeepsRecordAndTaskDataInAgreement) {
    const _PROJECT made = Add(Record("Old", "f"));
    const std::string folder = Folder("f");
    // Task 5 comes before 6 in the order and may already have renamed; all four must end with OLD.
    tasks[6]->refuse_rename = true;
    IProject* p = db->GetProject("Old", 0);
    ASSERT_NE(p, nullptr);
    std::snprintf(p->GetRecord()->SZPROJECTNAME, 41, "%s", "New");
    EXPECT_EQ(p->Update(), -905);
    p->Release();
    const _PROJECT* stored = db->GetProjectRecord(made.SZPROJECTFILENAME);
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->SZPROJECTNAME, "Old");
    for (int n : {5, 6, 7, 9})
        EXPECT_EQ(Data(n), std::set<std::string>{FakeTask::Key(folder.c_str(), "OLD")}) << n;
    // Task 3's record takes the new name first and then gets the stored one back, once the rename
    // has failed.
    EXPECT_EQ(tasks[3]->record.taken, (std::vector<std::string>{"New", "Old"}));

    // A name that cleans to the stored one is no rename: nothing moves.
    tasks[6]->refuse_rename = false;
    Add(Record("A_B", "f"));
    IProject* ab = db->GetProject("A_B", 0);
    ASSERT_NE(ab, nullptr);
    std::snprintf(ab->GetRecord()->SZPROJECTNAME, 41, "%s", "A.B");
    EXPECT_EQ(ab->Update(), 0);
    // Had this counted as a rename, the search for a file name would have found A_B taken by the
    // project itself and gone on to A_B0.
    EXPECT_STREQ(ab->GetFileName(), "A_B");
    EXPECT_EQ(Data(6).count(FakeTask::Key(folder.c_str(), "A_B")), 1u);
    ab->Release();

    // A rename onto a taken name is not written, and task 3's record takes the stored name back.
    p = db->GetProject("Old", 0);
    ASSERT_NE(p, nullptr);
    std::snprintf(p->GetRecord()->SZPROJECTNAME, 41, "%s", "A_B");
    EXPECT_NE(p->Update(), 0);
    EXPECT_EQ(tasks[3]->record.taken.back(), "Old");
    p->Release();
    EXPECT_NE(db->GetProjectRecord("OLD"), nullptr);
}

TEST_F(Projects, ARefusedCopyTakesTheNewProjectAwayAgain) {
    Add(Record("Source", "s"));
    // Task 9 is last in the order, so 5, 6 and 7 may have copied by then and must give up what
    // they hold for the copy.
    tasks[9]->refuse_copy = true;
    IProject* p = db->GetProject("Source", 0);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->Duplicate(Folder("c").c_str(), "Copy"));
    p->Release();
    EXPECT_EQ(db->GetProject("Copy", 0), nullptr);
    EXPECT_TRUE(IProject::IsProjectNameUnique("Copy"));
    for (int n : {5, 6, 7, 9})
        EXPECT_EQ(Data(n), std::set<std::string>{FakeTask::Key(Folder("s").c_str(), "SOURCE")})
            << n;
    EXPECT_EQ(tasks[3]->record.removals, 1);  // task 3's record of the copy went too
}

TEST_F(Projects, ARenameWithoutFileNameAbortsItsTransaction) {
    const _PROJECT made = Add(Record("Gone", "g"));
    IProject* p = db->GetProject("Gone", 0);
    ASSERT_NE(p, nullptr);
    platform::testing::RemoveTree(Folder("g"));  // no file name can be made there now
    std::snprintf(p->GetRecord()->SZPROJECTNAME, 41, "%s", "Other");
    // Without the folder BuildDatabaseFilename gives null, so Update ends with this code and the
    // record keeps its old name.
    EXPECT_EQ(p->Update(), -36);
    p->Release();
    const _PROJECT* stored = db->GetProjectRecord(made.SZPROJECTFILENAME);
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->SZPROJECTNAME, "Gone");
}

TEST_F(Projects, RelocateAnswersFalseWhenNothingWasWrittenOrATaskRefused) {
    Add(Record("Here", "h"));
    Add(Record("There", "t"));
    IProject* p = db->GetProject("Here", 0);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->Relocate(Folder("x").c_str(), "There"));  // (name, type) is taken
    // The refusal must leave the object's own fields untouched too, not just the stored record.
    EXPECT_STREQ(p->GetData()->SZPROJECTNAME, "Here");

    tasks[7]->refuse_move = true;
    EXPECT_FALSE(p->Relocate(Folder("y").c_str(), "Elsewhere"));
    // Task 5 comes before 7 and may have moved already; its data must be back under the old key
    // and the record must have its old path.
    const _PROJECT* stored = db->GetProjectRecord(p->GetFileName());
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->SZPROJECTPATH, Folder("h").c_str());
    EXPECT_EQ(Data(5).count(FakeTask::Key(Folder("h").c_str(), "HERE")), 1u);
    p->Release();
}

TEST_F(Projects, ErasingIsRefusedInsideATransactionAndWhileFilesAreInUse) {
    const _PROJECT made = Add(Record("Busy", "b"));
    IProject* p = db->GetProject("Busy", 0);
    ASSERT_NE(p, nullptr);
    {
        CTransAction open;
        // Unlike Update, which throws in an open transaction, Erase returns a code.
        EXPECT_EQ(p->Erase(), -905);
    }
    const std::string file = Folder("b") + made.SZPROJECTFILENAME + ".dat";
    dir.Write("b/BUSY.dat", "data");
    {
        // The lock is held by this very process: own locks count as use too. Once it goes, the
        // same Erase succeeds.
        auto lock = platform::FileLock::Acquire(file);
        EXPECT_EQ(p->Erase(), -905);
    }
    EXPECT_NE(db->GetProjectRecord("BUSY"), nullptr);
    EXPECT_EQ(Data(5).size(), 1u);
    EXPECT_EQ(p->Erase(), 0);
    p->Release();
    EXPECT_EQ(db->GetProjectRecord("BUSY"), nullptr);
}

TEST_F(Projects, AProjectWhoseRecordWentLeavesItsCollectionThoughATaskKeptItsData) {
    Add(Record("Half", "e"));
    tasks[5]->refuse_remove = true;
    IProjects* all = db->GetProjects();
    ASSERT_EQ(all->GetCount(), 1);
    // The record goes although task 5 refuses, and it isn't brought back: here -905 doesn't mean
    // that the project still exists, so the collection drops it.
    EXPECT_EQ(all->GetAt(0)->Erase(), -905);
    EXPECT_EQ(all->GetCount(), 0);
    EXPECT_EQ(db->GetProjectRecord("HALF"), nullptr);
    all->Release();
}

}  // namespace
