#pragma once
// Database tasks that lie outside the suite, as fakes a test registers: the coordinate-system
// task (3), the core-point task (5), the project tasks 6, 7 and 9, and the view classes of
// tasks 3, 5 and 8. Each records what it was asked, so a test checks the calls.
#include <QLabel>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "outside/class_extensions/uav_client.h"
#include "outside/database_tasks/task_interfaces.h"
#include "outside/database_tasks/task_views.h"
#include "outside/database_tasks/trans_action.h"
#include "platform/runtime_class.h"
#include "platform/ui/document.h"

namespace merrow_views::testing {

// The project operations every fake task answers: it keeps one entry per project,
// "folder|file name", and accepts a location it has.
template <class Base>
class FakeTaskBase : public Base {
public:
    int CreateData(const char* path, const char* file) override {
        return Step("create", refuse_create, [&] { data.insert(Key(path, file)); });
    }
    int BeginChange(int, int) override { return 1; }
    int RemoveData(const char* path, const char* file) override {
        return Step("remove", refuse_remove, [&] { data.erase(Key(path, file)); });
    }
    int RenameData(const char* path, const char* new_file, const char* old_file) override {
        return Step("rename", false, [&] {
            data.erase(Key(path, old_file));
            data.insert(Key(path, new_file));
        });
    }
    int CopyData(const char*, const char* to_path, const char*, const char* to_file) override {
        return Step("copy", false, [&] { data.insert(Key(to_path, to_file)); });
    }
    int MoveData(const char* from_path, const char* to_path, const char* from_file,
                 const char* to_file) override {
        return Step("move", false, [&] {
            data.erase(Key(from_path, from_file));
            data.insert(Key(to_path, to_file));
        });
    }
    int AcceptLocation(const char* path, const char* file) override {
        ++checks;
        return data.count(Key(path, file)) && !refuse_location.count(file) ? 1 : 0;
    }
    int AllowWriteInTransaction() override { return 1; }
    void EndChange() override {}
    void Release() override { ++released; }
    ITaskRecord* GetProjectRecord(const _PROJECT*, int) override { return nullptr; }
    int Open(const char* path, const char* name) override {
        opened.push_back(std::string(path ? path : "(null)") + "|" + (name ? name : "(null)"));
        if (refuse_open) return 0;
        if (database) CTransAction::SetDatabase(database);
        ++uses;
        return 1;
    }
    int Reopen() override {
        ++uses;
        return 1;
    }
    void Close() override { --uses; }

    static std::string Key(const char* path, const char* file) {
        return std::string(path) + "|" + file;
    }

    std::set<std::string> data;
    std::set<std::string> refuse_location;  // file names whose location is refused
    std::vector<std::string> calls;
    std::vector<std::string> opened;
    bool refuse_create = false;
    bool refuse_remove = false;
    bool refuse_open = false;
    // A database of the task's own, made current when the task opens, as a real one would.
    ITaskDatabase* database = nullptr;
    int uses = 0;
    int released = 0;
    int queried = 0;
    int checks = 0;

private:
    template <class F>
    int Step(const char* what, bool refuse, F change) {
        calls.push_back(what);
        if (refuse) return 0;
        change();
        return 1;
    }
};

using FakeProjectTask = FakeTaskBase<IDatabaseTaskInterface>;

// Task 3: systems by name, each with its four texts; the projects registered with each.
class FakeCoordSystemTask : public FakeTaskBase<ICoordSystemTask> {
public:
    struct System {
        std::string ellipsoid, projection, transformation, geoid;
        std::set<std::string> projects;  // names of the registered projects
    };

    int IsDefaultCoordSystem(const char* name) override;
    ICoordSystem* FindCoordSystem(const char* name) override;
    ITaskTextList* GetCoordSystemNames(unsigned kind) override;

    std::map<std::string, System> systems;  // in name order
    std::string default_system = "WGS 1984";
    std::vector<std::string> uses_log;  // "add NAME PROJECT", "remove NAME PROJECT"
    bool refuse_use = false;
    int objects_out = 0;  // system objects and name lists not yet released
    unsigned last_kind = 0;
};

// Task 5: besides the project data, the coordinate system each point database keeps.
class FakeCorePointTask : public FakeTaskBase<ICorePointTask> {
public:
    int SetCoordSystem(const char* name) override;
    const char* GetCoordSystem() override { return kept.c_str(); }

    std::vector<std::string> set_log;  // the names handed over, "(default)" for NULL
    bool refuse_system = false;
    std::string kept;
};

// The point and antenna views a window shows when tasks 5 and 8 offer them.
class FakePointView : public QLabel,
                      public platform::ui::View,
                      public CObject,
                      public ICorePointView {
public:
    FakePointView();
    const CRuntimeClass* GetRuntimeClass() const override;
    void SetProject(IProject* project) override;
    void RefreshView(int flag) override { refreshed.push_back(flag); }
    std::string project_name;
    std::vector<int> refreshed;
};

class FakeAntennaView : public QLabel,
                        public platform::ui::View,
                        public CObject,
                        public IAntennaView {
public:
    FakeAntennaView();
    const CRuntimeClass* GetRuntimeClass() const override;
    void SetProjectLocation(const char* path, const char* file_name) override;
    void RefreshView(int flag) override { refreshed.push_back(flag); }
    std::string location;
    std::vector<int> refreshed;
};

// Counts the notifications of the coordinate-system views (class "CCoordSystemsView").
class CoordSystemsViewProbe : public CUavClient {
public:
    CoordSystemsViewProbe();
    bool OnUpdateView(CUavClient*, intptr_t, void*) override {
        ++updates;
        return true;
    }
    int updates = 0;
};

// Which fakes a test registers.
struct TaskSet {
    bool coord_systems = true;      // task 3
    bool core_points = true;        // task 5
    bool project_tasks = true;      // tasks 6, 7, 9
    bool views = false;             // "CCorePointView" (5), "CAntennaView" (8)
    bool management_sheet = false;  // "CCoordSystemsManagementPropertySheet" (3)
};

// The fakes of one test, registered for its lifetime.
class FakeTasks {
public:
    explicit FakeTasks(TaskSet set = {});
    ~FakeTasks();
    FakeTasks(const FakeTasks&) = delete;
    FakeTasks& operator=(const FakeTasks&) = delete;

    FakeCoordSystemTask* coord_systems() const { return coord_.get(); }
    FakeCorePointTask* core_points() const { return points_.get(); }
    FakeProjectTask* project_task(int n) const;
    // Every interface handed out was released.
    bool AllReleased() const;

    static const CRuntimeClass& PointViewClass();
    static const CRuntimeClass& AntennaViewClass();
    static const CRuntimeClass& CoordSystemsViewClass();
    static const CRuntimeClass& ManagementSheetClass();
    // What the management sheet fake does when shown (it shows nothing).
    static std::vector<std::string>& ManagementSheetLog();

private:
    std::unique_ptr<FakeCoordSystemTask> coord_;
    std::unique_ptr<FakeCorePointTask> points_;
    std::map<int, std::unique_ptr<FakeProjectTask>> others_;
    std::vector<int> registered_;
};

}  // namespace merrow_views::testing
