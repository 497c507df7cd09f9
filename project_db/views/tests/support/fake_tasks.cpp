/*
 * Stands in for the database tasks that the project windows call and counts what it hands out, so
 * a test can check that everything was released. Constructing FakeTasks builds the chosen fakes,
 * registers them under their task numbers and makes itself the current instance; the class lookups
 * registered with them lead to the point, antenna and sheet fakes. Objects given out by task 3
 * keep a raw pointer to that task and lower its count on release, so they must be released while
 * the FakeTasks still lives.
 */
#include "project_db/views/tests/support/fake_tasks.h"

#include "platform/message_box.h"
#include "project_db/engine/proj_db.h"

namespace merrow_views::testing {

namespace {

// Returned by reference so the constructor and destructor of FakeTasks can assign it. The sheet
// needs it because its runtime class creates it without arguments.
FakeTasks*& Current() {
    static FakeTasks* current = nullptr;
    return current;
}

// Holds the name of its system rather than a pointer to the entry, so each call looks the system
// up afresh and sees edits a test made meanwhile. The private destructor leaves Release as the way
// to end it.
class SystemObject final : public ICoordSystem {
public:
    SystemObject(FakeCoordSystemTask* task, std::string name)
        : task_(task), name_(std::move(name)) {}
    const char* GetEllipsoidName() override {
        return Text(&FakeCoordSystemTask::System::ellipsoid);
    }
    const char* GetProjectionName() override {
        return Text(&FakeCoordSystemTask::System::projection);
    }
    const char* GetTransformationName() override {
        return Text(&FakeCoordSystemTask::System::transformation);
    }
    const char* GetGeoidModelName() override { return Text(&FakeCoordSystemTask::System::geoid); }
    int AddProjectUse(const _PROJECT* project, int) override { return Use(project, true); }
    int RemoveProjectUse(const _PROJECT* project, int) override { return Use(project, false); }
    void Release() override {
        --task_->objects_out;
        delete this;
    }

private:
    ~SystemObject() = default;
    // An empty text is reported as null: "Lambert North" has "" for its transformation and yields
    // null, while the "-" of "WGS 1984" comes back as "-". The pointer refers to the string in the
    // map and lasts only until that string changes.
    const char* Text(std::string FakeCoordSystemTask::System::*field) {
        const std::string& text = task_->systems[name_].*field;
        return text.empty() ? nullptr : text.c_str();
    }
    // The log entry comes before the refusal, so a refused call is visible too. Projects form a
    // set: adding one twice keeps one entry, and removing an absent one still returns 1.
    int Use(const _PROJECT* project, bool add) {
        task_->uses_log.push_back(std::string(add ? "add " : "remove ") + name_ + " " +
                                  project->SZPROJECTNAME);
        if (task_->refuse_use) return 0;
        auto& projects = task_->systems[name_].projects;
        if (add)
            projects.insert(project->SZPROJECTNAME);
        else
            projects.erase(project->SZPROJECTNAME);
        return 1;
    }
    FakeCoordSystemTask* task_;
    std::string name_;
};

// Owns a copy of the names taken when the list was requested; a system added later shows up only
// in a new list.
class NameList final : public ITaskTextList {
public:
    NameList(FakeCoordSystemTask* task, std::vector<std::string> names)
        : task_(task), names_(std::move(names)) {}
    int GetCount() override { return int(names_.size()); }
    const char* GetAt(int i) override {
        return i >= 0 && size_t(i) < names_.size() ? names_[size_t(i)].c_str() : nullptr;
    }
    void Release() override {
        --task_->objects_out;
        delete this;
    }

private:
    ~NameList() = default;
    FakeCoordSystemTask* task_;
    std::vector<std::string> names_;
};

// "CCoordSystemsManagementPropertySheet": shows nothing; it adds a system to task 3 so that
// the page's list must be read again.
class FakeManagementSheet : public CObject, public ICoordSystemsManagementSheet {
public:
    const CRuntimeClass* GetRuntimeClass() const override {
        return &FakeTasks::ManagementSheetClass();
    }
    void SetSelectedCoordSystem(const char* name) override {
        FakeTasks::ManagementSheetLog().push_back(std::string("selected ") + name);
    }
    int DoModal() override {
        FakeTasks::ManagementSheetLog().push_back("shown");
        // Without a current FakeTasks, or with task 3 left out, only the system is skipped; the
        // log entry and IDOK stay the same.
        if (Current() && Current()->coord_systems())
            Current()->coord_systems()->systems["Added System"] = {};
        return platform::IDOK;
    }
};

}  // namespace

int FakeCoordSystemTask::IsDefaultCoordSystem(const char* name) {
    // The null test must come first, since comparing a std::string with a null pointer is
    // undefined.
    return name && default_system == name ? 1 : 0;
}

ICoordSystem* FakeCoordSystemTask::FindCoordSystem(const char* name) {
    // An unknown name returns before the count rises, so a failed search leaves nothing to
    // release.
    if (!name || !systems.count(name)) return nullptr;
    ++objects_out;
    return new SystemObject(this, name);
}

// The kind is recorded but does not filter: every system is listed, in the map's name order.
ITaskTextList* FakeCoordSystemTask::GetCoordSystemNames(unsigned kind) {
    last_kind = kind;
    std::vector<std::string> names;
    for (const auto& [name, system] : systems) names.push_back(name);
    ++objects_out;
    return new NameList(this, std::move(names));
}

// A null name is logged as "(default)" but kept as an empty string. A refusal is logged as well
// and leaves the kept name unchanged.
int FakeCorePointTask::SetCoordSystem(const char* name) {
    set_log.push_back(name ? name : "(default)");
    if (refuse_system) return 0;
    kept = name ? name : "";
    return 1;
}

FakePointView::FakePointView() {
    setText("Points of the project");
}

const CRuntimeClass* FakePointView::GetRuntimeClass() const {
    return &FakeTasks::PointViewClass();
}

void FakePointView::SetProject(IProject* project) {
    project_name = project ? project->GetData()->SZPROJECTNAME : "";
}

FakeAntennaView::FakeAntennaView() {
    setText("Antennas of the project");
}

const CRuntimeClass* FakeAntennaView::GetRuntimeClass() const {
    return &FakeTasks::AntennaViewClass();
}

void FakeAntennaView::SetProjectLocation(const char* path, const char* file_name) {
    // Null parts become empty, so two nulls give "|" and a null path with file "a" gives "|a".
    location = std::string(path ? path : "") + "|" + (file_name ? file_name : "");
}

CoordSystemsViewProbe::CoordSystemsViewProbe() {
    // Uses the same class object that the lookup of task 3 returns for "CCoordSystemsView".
    RegisterUavClient(&FakeTasks::CoordSystemsViewClass());
}

const CRuntimeClass& FakeTasks::PointViewClass() {
    static const CRuntimeClass c{"CCorePointView", int32_t(sizeof(FakePointView)), 0xFFFF,
                                 []() -> CObject* { return new FakePointView; }, nullptr};
    return c;
}

const CRuntimeClass& FakeTasks::AntennaViewClass() {
    static const CRuntimeClass c{"CAntennaView", int32_t(sizeof(FakeAntennaView)), 0xFFFF,
                                 []() -> CObject* { return new FakeAntennaView; }, nullptr};
    return c;
}

const CRuntimeClass& FakeTasks::CoordSystemsViewClass() {
    // Size 0 and no factory: this class serves as an identity and cannot create a view.
    static const CRuntimeClass c{"CCoordSystemsView", 0, 0xFFFF, nullptr, nullptr};
    return c;
}

const CRuntimeClass& FakeTasks::ManagementSheetClass() {
    static const CRuntimeClass c{"CCoordSystemsManagementPropertySheet",
                                 int32_t(sizeof(FakeManagementSheet)), 0xFFFF,
                                 []() -> CObject* { return new FakeManagementSheet; }, nullptr};
    return c;
}

std::vector<std::string>& FakeTasks::ManagementSheetLog() {
    static std::vector<std::string> log;
    return log;
}

FakeTasks::FakeTasks(TaskSet set) {
    Current() = this;
    // The log is static and outlives each instance, so entries of an earlier test are dropped
    // here.
    ManagementSheetLog().clear();
    auto enter = [this](int n, auto* task, IDatabaseTask::ClassFinder classes) {
        IDatabaseTask::RegisterTask(
            n,
            [task] {
                ++task->queried;
                // The cast to the interface has to precede the one to void*, because a void*
                // carries no base-class offset. The lambda holds a raw pointer, so the task must
                // stay alive until its number is unregistered.
                return static_cast<void*>(static_cast<IDatabaseTaskInterface*>(task));
            },
            std::move(classes));
        registered_.push_back(n);
    };
    if (set.coord_systems) {
        coord_ = std::make_unique<FakeCoordSystemTask>();
        coord_->systems["WGS 1984"] = {"WGS 84", "-", "-", "-", {}};
        coord_->systems["Gauss Zone 3"] = {
            "Bessel 1841", "Transverse Mercator", "7 Parameter", "Geoid 2005", {}};
        coord_->systems["Lambert North"] = {"Clarke 1880", "Lambert", "", "", {}};
        // Copied to a local so that the lookup, which runs after the constructor has returned,
        // captures a value and not the parameter.
        const bool sheet = set.management_sheet;
        enter(3, coord_.get(), [sheet](const char* name) -> const CRuntimeClass* {
            const std::string n = name;
            if (n == "CCoordSystemsView") return &CoordSystemsViewClass();
            if (sheet && n == "CCoordSystemsManagementPropertySheet")
                return &ManagementSheetClass();
            return nullptr;
        });
    }
    const bool views = set.views;
    if (set.core_points) {
        points_ = std::make_unique<FakeCorePointTask>();
        enter(5, points_.get(), [views](const char* name) -> const CRuntimeClass* {
            return views && std::string(name) == "CCorePointView" ? &PointViewClass() : nullptr;
        });
    }
    if (set.project_tasks) {
        for (int n : {6, 7, 9}) {
            others_[n] = std::make_unique<FakeProjectTask>();
            enter(n, others_[n].get(), {});
        }
    }
    if (views) {
        // Task 8 offers just a view class. Its query yields null, so AllReleased has nothing to
        // compare for it.
        IDatabaseTask::RegisterTask(
            8, [] { return nullptr; },
            [](const char* name) -> const CRuntimeClass* {
                return std::string(name) == "CAntennaView" ? &AntennaViewClass() : nullptr;
            });
        registered_.push_back(8);
    }
}

FakeTasks::~FakeTasks() {
    // Unregistering comes first, while the fakes that the registered lambdas point to still exist;
    // the members are destroyed after this body.
    for (int n : registered_) IDatabaseTask::UnregisterTask(n);
    // A newer instance may have taken the place already, and then it stays current.
    if (Current() == this) Current() = nullptr;
}

FakeProjectTask* FakeTasks::project_task(int n) const {
    const auto it = others_.find(n);
    return it == others_.end() ? nullptr : it->second.get();
}

// Each query of a task must be matched by one release: 2 queried and 1 released gives false. Task
// 3 must also have no system object or name list outstanding. Fakes that were not registered are
// skipped.
bool FakeTasks::AllReleased() const {
    bool all = true;
    if (coord_) all = all && coord_->released == coord_->queried && coord_->objects_out == 0;
    if (points_) all = all && points_->released == points_->queried;
    for (const auto& [n, task] : others_) all = all && task->released == task->queried;
    return all;
}

}  // namespace merrow_views::testing
