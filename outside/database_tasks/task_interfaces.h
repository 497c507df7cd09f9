#pragma once
// What the project database views ask of two tasks beyond the project operations: the
// coordinate-system task (3) and the core-point task (5). A task registered under one of these
// numbers offers its interface by deriving from it; the views reach it from the task's
// `IDatabaseTaskInterface` with a dynamic_cast and go without it when the task does not.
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

protected:
    ~ICorePointTask() = default;
};
