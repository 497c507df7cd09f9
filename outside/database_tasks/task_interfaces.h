#pragma once
// What the project database views ask of the tasks beyond the project operations: the pattern
// task (2), the coordinate-system task (3), the coordinate-set task (4), the core-point task
// (5) and the raw-data task (6). A task registered under one of these numbers offers its
// interface by deriving from it; the views reach it from the task's `IDatabaseTaskInterface`
// with a dynamic_cast and go without it when the task does not.
//
// The data an assignment hands to a task's import travels as an untyped pointer: the object
// belongs to the plug-in that holds the data, which knows its type. Every import and pattern
// answers 0 when it failed.
#include <cstdint>

#include "outside/database_tasks/database_task.h"

// A coordinate system of the coordinate-system task. Its texts are NULL when the system has
// none of that kind; they stay valid until the object is released.
class DATABASE_TASKS_API ICoordSystem {
public:
    virtual const char* GetEllipsoidName() = 0;
    virtual const char* GetProjectionName() = 0;
    virtual const char* GetTransformationName() = 0;
    virtual const char* GetGeoidModelName() = 0;
    // Registers a project as a user of the system, or takes it off; 0 is a refusal.
    virtual int AddProjectUse(const _PROJECT* project, int flag) = 0;
    virtual int RemoveProjectUse(const _PROJECT* project, int flag) = 0;
    virtual void Release() = 0;

protected:
    ~ICoordSystem() = default;
};

// A list of texts handed out by a task, given back with Release.
class DATABASE_TASKS_API ITaskTextList {
public:
    virtual int GetCount() = 0;
    virtual const char* GetAt(int index) = 0;
    virtual void Release() = 0;

protected:
    ~ITaskTextList() = default;
};

class DATABASE_TASKS_API ICoordSystemTask : public IDatabaseTaskInterface {
public:
    // Nonzero when `name` is the task's default system.
    virtual int IsDefaultCoordSystem(const char* name) = 0;
    // The system of that name as a new object, or NULL.
    virtual ICoordSystem* FindCoordSystem(const char* name) = 0;
    // The names of the systems of a kind, in the task's order, as a new list; NULL on failure.
    virtual ITaskTextList* GetCoordSystemNames(unsigned kind) = 0;

protected:
    ~ICoordSystemTask() = default;
};

class DATABASE_TASKS_API ICorePointTask : public IDatabaseTaskInterface {
public:
    // The coordinate system of the open point database; NULL means the default one. 0 is a
    // refusal.
    virtual int SetCoordSystem(const char* name) = 0;
    // The system the point database keeps; empty when it keeps none.
    virtual const char* GetCoordSystem() = 0;
    // Imports coordinates into the open point database, by the first or second form.
    virtual int ImportCoordinates(int form, void* data, int flag) = 0;

protected:
    ~ICorePointTask() = default;
};

// Task 2: takes the file patterns of the raw data assigned to a project.
class DATABASE_TASKS_API IPatternTask : public IDatabaseTaskInterface {
public:
    virtual int AddFilePattern(const char* pattern) = 0;

protected:
    ~IPatternTask() = default;
};

// Task 6: the raw data of a project; imports into the open project's store by one of four
// forms (1 to 4).
class DATABASE_TASKS_API IRawDataTask : public IDatabaseTaskInterface {
public:
    virtual int ImportRawData(int form, void* data, int flag) = 0;

protected:
    ~IRawDataTask() = default;
};

#pragma pack(push, 1)
// A coordinate set's record in the coordinate-set task's database. It begins with the set's
// name; the rest is the task's own.
struct _COORDSET {
    char SZCOORDSETNAME[41] = {};
    uint8_t data[408] = {};
};
#pragma pack(pop)
static_assert(sizeof(_COORDSET) == 449);

// A coordinate set of the coordinate-set task. An object found through the task is given
// back with Release; one a coordinate-set list hands out belongs to the list.
class DATABASE_TASKS_API ICoordSet {
public:
    virtual const _COORDSET* GetData() = 0;
    virtual _COORDSET* CopyRecord(_COORDSET* buffer) = 0;
    // Nonzero when the set can take data of these kinds (bits of the assignment).
    virtual int CanTakeData(unsigned flags) = 0;
    // Imports data by a form (1, 2, 3, 5 or 6, as the data's kind); 0 when it failed.
    virtual int ImportData(int form, void* data, int flag) = 0;
    // Follows every import.
    virtual void EndImport() = 0;
    virtual void Release() = 0;

protected:
    ~ICoordSet() = default;
};

// Task 4: the coordinate sets.
class DATABASE_TASKS_API ICoordSetTask : public IDatabaseTaskInterface {
public:
    // The set of that name as a new object, or NULL.
    virtual ICoordSet* FindCoordSet(const char* name) = 0;

protected:
    ~ICoordSetTask() = default;
};
