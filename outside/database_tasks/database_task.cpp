/*
 * Keeps a process-wide table from task numbers to the functions that hand out a task's interface
 * and its view classes. Libraries enter a task by RegisterTask or for a scope by
 * ScopedDatabaseTask, and callers then ask by number. One mutex guards the table, and it is held
 * only while an entry is stored, erased or copied out.
 */
#include "outside/database_tasks/database_task.h"

#include <map>
#include <mutex>
#include <utility>

#include "hosting/active_bracket.h"
#include "outside/database_tasks/task_strings.h"
#include "platform/message_box.h"

namespace {

struct Entry {
    IDatabaseTask::Query query;
    IDatabaseTask::ClassFinder classes;
};

// Built on first use, like the table below, so tasks may be entered even while other static
// objects are being constructed.
std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<int, Entry>& Registry() {
    static std::map<int, Entry> registry;
    return registry;
}

// Copies the entry out, so a task's own query may enter or leave tasks.
bool Lookup(int n, Entry* out) {
    std::lock_guard lock(RegistryMutex());
    const auto it = Registry().find(n);
    if (it == Registry().end()) return false;
    *out = it->second;
    return true;
}

}  // namespace

CDatabaseTaskException::CDatabaseTaskException(int code)
    : std::runtime_error("database task exception " + std::to_string(code)), code_(code) {}

int IDatabaseTask::StartUp(void*) {
    return 1;
}

void* IDatabaseTask::QueryInterface(int n) {
    // The copied function runs after the lock is released, so it may still be running when another
    // thread unregisters the task.
    Entry entry;
    if (!Lookup(n, &entry) || !entry.query) return nullptr;
    return entry.query();
}

const CRuntimeClass* IDatabaseTask::QueryRuntimeClass(int n, const char* class_name) {
    Entry entry;
    if (class_name == nullptr || !Lookup(n, &entry) || !entry.classes) return nullptr;
    return entry.classes(class_name);
}

int IDatabaseTask::IsTransActionActiv() {
    return CTransAction::IsActive() ? 1 : 0;
}

void IDatabaseTask::DefaultExceptionHandler(const CDatabaseTaskException& exception, int) {
    // Codes other than 1 and 2 keep this general message.
    unsigned id = database_tasks::IDS_TASK_FAILED;
    if (exception.GetCode() == 1) id = database_tasks::IDS_TASK_OBJECT_MISSING;
    if (exception.GetCode() == 2) id = database_tasks::IDS_TASK_REFUSED;
    ActiveBracket active;
    platform::MessageBox(database_tasks::Strings(), id, {},
                         platform::MB_OK | platform::MB_ICONSTOP);
}

void IDatabaseTask::RegisterTask(int n, Query query, ClassFinder classes) {
    std::lock_guard lock(RegistryMutex());
    // Entering a number again replaces its entry.
    Registry()[n] = Entry{std::move(query), std::move(classes)};
}

void IDatabaseTask::UnregisterTask(int n) {
    std::lock_guard lock(RegistryMutex());
    Registry().erase(n);
}

IDatabaseTask* GetIDatabaseTask() {
    static IDatabaseTask task;
    return &task;
}

ScopedDatabaseTask::ScopedDatabaseTask(int n, IDatabaseTask::Query query,
                                       IDatabaseTask::ClassFinder classes)
    : n_(n) {
    IDatabaseTask::RegisterTask(n, std::move(query), std::move(classes));
}

ScopedDatabaseTask::~ScopedDatabaseTask() {
    // Erases by number, without restoring any entry that this scope replaced.
    IDatabaseTask::UnregisterTask(n_);
}
