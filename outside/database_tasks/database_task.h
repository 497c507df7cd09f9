#pragma once
// The registry of database tasks (one per process), the task object, and the exception by
// which a failing task step travels.
#include <functional>
#include <stdexcept>
#include <string>

#include "outside/database_tasks/db_management.h"
#include "outside/database_tasks/trans_action.h"

struct CRuntimeClass;
struct _PROJECT;

// Thrown by value after CTransAction::Cancel. Code 1: something needed is missing;
// code 2: a task refused or failed a step.
class DATABASE_TASKS_API CDatabaseTaskException : public std::runtime_error {
public:
    explicit CDatabaseTaskException(int code);
    int GetCode() const { return code_; }

private:
    int code_;
};

class ITaskRecord;

// The interface of a database task other than the project database itself (task 1), as the
// project operations use it. The comment of each gives its place in the task's table.
class DATABASE_TASKS_API IDatabaseTaskInterface {
public:
    virtual int CreateData(const char* path, const char* file_name) = 0;  // 0
    virtual int BeginChange(int, int) = 0;                                // 1
    virtual int RemoveData(const char* path, const char* file_name) = 0;  // 2
    virtual int RenameData(const char* path, const char* new_file_name,
                           const char* old_file_name) = 0;  // 3
    virtual int CopyData(const char* source_path, const char* target_path,
                         const char* source_file_name, const char* target_file_name) = 0;  // 4
    virtual int MoveData(const char* source_path, const char* target_path,
                         const char* source_file_name, const char* target_file_name) = 0;  // 5
    virtual int AcceptLocation(const char* path, const char* file_name) = 0;               // 6
    virtual int AllowWriteInTransaction() = 0;                                             // 8
    virtual void EndChange() = 0;                                                          // 9
    virtual void Release() = 0;                                                            // 10
    // The task's record for a project, or NULL.
    virtual ITaskRecord* GetProjectRecord(const _PROJECT* project, int flag) = 0;  // 28

    // The task's own database, used as the project database service is: Open (a folder and a
    // name, NULL and NULL for the task's default; 0 is failure) or Reopen adds a use, Close
    // drops one. A task without a database of its own accepts them all.
    virtual int Open(const char* /*path*/, const char* /*name*/) { return 1; }
    virtual int Reopen() { return 1; }
    virtual void Close() {}

protected:
    ~IDatabaseTaskInterface() = default;
};

class DATABASE_TASKS_API ITaskCopier {
public:
    // Copies the data of the source project into this one.
    virtual int CopyFrom(const _PROJECT* source, int flag) = 0;
    virtual void Release() = 0;

protected:
    ~ITaskCopier() = default;
};

class DATABASE_TASKS_API ITaskRecord {
public:
    virtual void TakeProjectValues(const _PROJECT* project) = 0;
    virtual ITaskCopier* GetCopier() = 0;
    virtual int AgreeToRemoval() = 0;
    virtual void Release() = 0;

protected:
    ~ITaskRecord() = default;
};

class DATABASE_TASKS_API IDatabaseTask {
public:
    virtual ~IDatabaseTask() = default;
    // Nonzero when the database tasks are ready; called before any other use.
    virtual int StartUp(void* application);

    // The interface of task n (1 to 9), or NULL. Task 1 answers an `IProjDb*`, the others an
    // `IDatabaseTaskInterface*`; every interface got is released by its caller.
    static void* QueryInterface(int n);
    template <class T>
    static T* QueryInterfaceAs(int n) {
        return static_cast<T*>(QueryInterface(n));
    }
    // The run-time class of a view class that task n offers, or NULL.
    static const CRuntimeClass* QueryRuntimeClass(int n, const char* class_name);
    static int IsTransActionActiv();
    // Shows the exception's message, bracketed by "Active".
    static void DefaultExceptionHandler(const CDatabaseTaskException& exception, int flag);

    // Entering a task: `query` hands out its interface; `classes` finds its view classes.
    using Query = std::function<void*()>;
    using ClassFinder = std::function<const CRuntimeClass*(const char*)>;
    static void RegisterTask(int n, Query query, ClassFinder classes = {});
    static void UnregisterTask(int n);
};

// The task object of the process, or NULL.
DATABASE_TASKS_API IDatabaseTask* GetIDatabaseTask();

// Enters a task for the lifetime of a scope (tests, and libraries that offer a task).
class DATABASE_TASKS_API ScopedDatabaseTask {
public:
    ScopedDatabaseTask(int n, IDatabaseTask::Query query, IDatabaseTask::ClassFinder classes = {});
    ~ScopedDatabaseTask();
    ScopedDatabaseTask(const ScopedDatabaseTask&) = delete;
    ScopedDatabaseTask& operator=(const ScopedDatabaseTask&) = delete;

private:
    int n_;
};
