#pragma once
// The one way the views fail a database step and hold what a step takes: a failure cancels the
// running transaction and raises the database-task exception (1: something missing, 2: an
// operation failed); a use of the database and a task interface are given back on every path
// out, so a handler only reports.
#include <memory>
#include <utility>

#include "outside/database_tasks/database_task.h"
#include "project_db/engine/proj_db.h"

namespace merrow_views {

[[noreturn]] void Fail(int code);
inline void Require(bool ok, int code) {
    if (!ok) Fail(code);
}
// The library's default report of a failure.
void Report(const CDatabaseTaskException& exception);

// One use of the open database (ReopenDB ... CloseDB); fails with 2 when it cannot be had.
class ServiceUse {
public:
    explicit ServiceUse(IProjDb* db) : db_(db) {
        Require(db_ != nullptr, 1);
        Require(db_->ReopenDB() != 0, 2);
    }
    ~ServiceUse() { Close(); }
    ServiceUse(const ServiceUse&) = delete;
    ServiceUse& operator=(const ServiceUse&) = delete;
    void Close() {
        if (db_) db_->CloseDB();
        db_ = nullptr;
    }

private:
    IProjDb* db_;
};

// Closes the use an OpenDB took when it goes.
struct OpenedUse {
    IProjDb* db;
    ~OpenedUse() { db->CloseDB(); }
};

// Runs a step; a failure is reported and answers false.
template <class F>
bool Reported(F step) {
    try {
        return step();
    } catch (const CDatabaseTaskException& exception) {
        Report(exception);
        return false;
    }
}

// Mends after a failure, with a use of its own. A failure of the mending is reported as well:
// what the window shows may then not be what the database holds.
template <class F>
void Mend(IProjDb* db, F mend) {
    Reported([&] {
        ServiceUse use(db);
        mend();
        return true;
    });
}

// Lets go of a service reference and forgets it.
inline void DropService(IProjDb*& db) {
    if (db) db->Release();
    db = nullptr;
}

// An object handed out as new (a blob, a coordinate system, a name list), given back with its
// Release on every path out.
template <class T>
struct ReleaseObject {
    void operator()(T* object) const {
        if (object) object->Release();
    }
};
template <class T>
using Held = std::unique_ptr<T, ReleaseObject<T>>;

// Database task `n` as the interface T it offers (none when it is not registered or offers
// another interface). Its database uses are closed and the task released on every path out.
template <class T>
class TaskRef {
public:
    explicit TaskRef(int n) {
        base_ = IDatabaseTask::QueryInterfaceAs<IDatabaseTaskInterface>(n);
        if (base_) task_ = dynamic_cast<T*>(base_);
        if (base_ && !task_) Release();
    }
    ~TaskRef() { Release(); }
    TaskRef(const TaskRef&) = delete;
    TaskRef& operator=(const TaskRef&) = delete;

    T* get() const { return task_; }
    T* operator->() const { return task_; }
    explicit operator bool() const { return task_ != nullptr; }

    // Opens the task's database; a refusal releases the task and fails with 2.
    void Open(const char* path, const char* name) {
        if (!task_) return;
        if (!task_->Open(path, name)) {
            Release();
            Fail(2);
        }
        ++uses_;
    }
    void Reopen() {
        if (!task_) return;
        if (!task_->Reopen()) {
            Release();
            Fail(2);
        }
        ++uses_;
    }
    void Close() {
        if (task_ && uses_ > 0) {
            task_->Close();
            --uses_;
        }
    }
    void Release() {
        while (task_ && uses_ > 0) Close();
        if (base_) base_->Release();
        base_ = nullptr;
        task_ = nullptr;
    }

private:
    IDatabaseTaskInterface* base_ = nullptr;
    T* task_ = nullptr;
    int uses_ = 0;
};

}  // namespace merrow_views
