/*
 * Keeps the process's list of project database instances and runs open, close, remove, rename,
 * copy and move for them through CDbManagement. GetIProjDb hands out the last registered instance
 * or builds one, and Release takes one such call back. The operations share a single static
 * descriptor, which GetDbImplInfo fills anew for the calling instance. Two counts sit on the
 * database object itself: use_count for the instances linked to it, and open_count for the opens
 * that CloseStep must take back before the file closes.
 */
#include "project_db/engine/service.h"

#include <cstdio>
#include <cstring>

#include "outside/database_tasks/database_task.h"
#include "platform/text.h"
#include "project_db/engine/proj_db_app.h"
#include "project_db/engine/project_name.h"

namespace {

// A function-local static is built on first use, so a call made while other files' globals are
// still being initialised finds a ready list.
std::vector<IProjDb*>& Registry() {
    static std::vector<IProjDb*> registry;
    return registry;
}

// True only while GetIProjDb runs; a nested call from the constructor then gets null instead of
// starting a second instance.
bool g_building = false;

// One descriptor serves every instance. A reference to it stays valid, but its contents change
// with the next GetDbImplInfo call on whichever instance.
CDbManagement::_DBIMPLINFO& Descriptor() {
    static CDbManagement::_DBIMPLINFO info{};
    return info;
}

// The downcast holds because GetIProjDb puts nothing but CProjDb objects in the list.
CProjDb* Instance(IProjDb* p) {
    return static_cast<CProjDb*>(p);
}

// Null equals nothing, not even another null, so an unset path or name does not count as a match.
bool EqualNoCase(const char* a, const char* b) {
    return a != nullptr && b != nullptr && platform::EqualsNoCase(a, b);
}

// Task 1 is the service itself: each query is a new reference.
struct ServiceTask {
    ServiceTask() {
        IDatabaseTask::RegisterTask(1, [] { return static_cast<void*>(GetIProjDb()); });
    }
    ~ServiceTask() { IDatabaseTask::UnregisterTask(1); }
} g_service_task;

}  // namespace

// Wipes the descriptor first, so that no status or database pointer from an earlier operation
// carries over. The database is the one linked at this moment; a caller that attaches one
// afterwards has to store it in the descriptor itself.
CDbManagement::_DBIMPLINFO& CProjDbImpl::GetDbImplInfo() {
    CDbManagement::_DBIMPLINFO& info = Descriptor();
    info = CDbManagement::_DBIMPLINFO{};
    info.application = &ProjDbApp();
    std::snprintf(info.resource_type, sizeof info.resource_type, "%s", "RAIMADB");
    info.resource_id = 133;
    info.database = link_.database;
    std::snprintf(info.database_name, sizeof info.database_name, "%s", "ProjDb");
    info.default_database = 1;
    return info;
}

CProjDb::CProjDb() {
    link_.owner = this;
}

// Counts an open only when it succeeded, so each true result is balanced by one CloseStep.
bool CProjDb::OpenStep(CSharedStoreDb* db) {
    if (!db->Open()) return false;
    ++db->open_count;
    return true;
}

// With open_count 2, the first call leaves 1 and the file stays open; the second reaches 0 and
// closes it. The count does not drop below zero.
void CProjDb::CloseStep(CSharedStoreDb* db) {
    if (db->open_count > 0) --db->open_count;
    if (db->open_count == 0 && db->IsOpen()) db->Close();
}

// Compares the joined path and name with regard to case, unlike Attach. Two empty strings are not
// the same database, since they would otherwise match an instance that has recorded nothing yet.
bool CProjDb::Same(const char* path, const char* name) const {
    if (path == nullptr || name == nullptr || (*path == '\0' && *name == '\0')) return false;
    return TerminatedPath(path) + name == this->path + this->name;
}

// In use: another instance's database object has that database open, or any database object
// of the process has its file open (a file must not go from under an open database).
bool CProjDb::InUse(const char* path, const char* name) const {
    const std::string file = CDbManagement::DatabaseFile(Descriptor(), path, name);
    for (IProjDb* p : Registry()) {
        CProjDb* other = Instance(p);
        CSharedStoreDb* db = other->Database();
        if (db == nullptr) continue;
        // The empty check keeps a path that yields no file name from matching a database object
        // that has no name either.
        if (db->IsOpen() && !file.empty() && file == db->GetName()) return true;
        if (path != nullptr && other->DatabasePath() && other->DatabaseName() &&
            EqualNoCase(other->DatabasePath(), TerminatedPath(path).c_str()) &&
            EqualNoCase(other->DatabaseName(), name))
            return db->IsOpen();
    }
    return false;
}

// Links this instance to the database object of another instance with the same recorded path and
// name, ignoring case, or to a new object if there is none. It opens nothing; a null path or name
// gives null and leaves the link alone.
CSharedStoreDb* CProjDb::Attach(const char* path, const char* name) {
    if (path == nullptr || name == nullptr) return nullptr;
    const std::string folder = TerminatedPath(path);
    for (IProjDb* p : Registry()) {
        CProjDb* other = Instance(p);
        if (other == this || other->Database() == nullptr) continue;
        if (other->DatabasePath() == nullptr || other->DatabaseName() == nullptr) continue;
        if (!EqualNoCase(other->DatabasePath(), folder.c_str()) ||
            !EqualNoCase(other->DatabaseName(), name))
            continue;
        // Already sharing that object means it is already counted; a second increment would keep
        // it alive after its last user has gone.
        if (link_.database != other->Database()) {
            ReleaseDatabase();
            link_.database = other->Database();
            ++link_.database->use_count;
        }
        return link_.database;
    }
    ReleaseDatabase();
    link_.database = new CSharedStoreDb();
    return link_.database;
}

void CProjDb::ReleaseDatabase() {
    CSharedStoreDb* db = link_.database;
    if (db == nullptr) return;
    // The link is cleared before the count is looked at, so this instance holds no pointer to an
    // object that may be deleted below.
    link_.database = nullptr;
    if (--db->use_count > 0) return;
    if (db->IsOpen()) CloseStep(db);
    delete db;
}

int CProjDb::CreateDB(const char* path, const char* name) {
    if ((path && !*path) || (name && !*name)) return 0;
    GetDbImplInfo();
    return 0;  // the project database is the default database: it is opened, never created
}

int CProjDb::OpenDB(const char* path, const char* name) {
    // Null and empty differ throughout: null asks for the default, an empty string is refused.
    if ((path && !*path) || (name && !*name)) return 0;
    CDbManagement::_DBIMPLINFO& info = GetDbImplInfo();
    if (name != nullptr) return 0;
    const char* effective_name = info.database_name;
    const std::string effective_path = path ? path : "";
    const bool same = Same(effective_path.c_str(), effective_name);
    if (link_.database == nullptr) {
        if (Attach(effective_path.c_str(), effective_name) == nullptr) return 0;
        info.database = link_.database;
    }
    CSharedStoreDb* db = link_.database;
    // A database that is open, or recorded under this path and name, only gains one more open; the
    // recorded path stays as it was.
    if (db->IsOpen() || same) {
        const bool ok = OpenStep(db);
        if (ok) OnReopened();
        return ok ? 1 : 0;
    }
    CDbManagement management;
    info.database = db;
    if (management.OpenDB(info, path, name)) {
        // The open that reaches the file counts like any other: a later OpenDB/CloseDB pair
        // through another reference must not close the database under this opener.
        ++db->open_count;
        if (name) this->name = name;
        this->path = path ? TerminatedPath(path) : std::string();
        // Where the caller passed null, the hooks get the path and name that CDbManagement
        // reports.
        const char* p = path ? path : management.DatabasePath();
        const char* n = name ? name : management.DatabaseName();
        return (info.status & CDbManagement::kStatusCreated) ? OnCreated(p, n) : OnOpened(p, n);
    }
    // A failed open forgets the path and drops the database object, so the next OpenDB begins
    // again with Attach.
    this->path.clear();
    this->name.clear();
    ReleaseDatabase();
    return 0;
}

// Needs a database object that is still linked, as it is after CloseDB; without one it returns 0
// rather than attaching.
int CProjDb::ReopenDB() {
    CSharedStoreDb* db = link_.database;
    if (db == nullptr) return 0;
    if (db->IsOpen()) {
        ++db->open_count;
        OnReopened();
        return 1;
    }
    const bool ok = OpenStep(db);
    if (ok) OnReopened();
    return ok ? 1 : 0;
}

int CProjDb::IsOpen() {
    return link_.database != nullptr && link_.database->IsOpen() ? 1 : 0;
}

// Takes back one open and keeps the object linked for ReopenDB. OnClosed runs even if other opens
// keep the file open.
void CProjDb::CloseDB() {
    if (link_.database == nullptr) return;
    CloseStep(link_.database);
    OnClosed();
}

int CProjDb::IsAvailable(const char* path, const char* name) {
    if ((path && !*path) || (name && !*name)) return 0;
    CDbManagement::_DBIMPLINFO& info = GetDbImplInfo();
    if (link_.database == nullptr) {
        // Attach refuses a null path, so a null path answers 0 as long as no database object is
        // linked.
        if (Attach(path, name ? name : "") == nullptr) return 0;
        info.database = link_.database;
    }
    CSharedStoreDb* db = link_.database;
    const char* effective_name = name ? name : info.database_name;
    const std::string effective_path = path ? path : "";
    if (db->IsOpen() && Same(effective_path.c_str(), effective_name)) return 1;
    const bool was_open = db->IsOpen();
    // Gives up one open for the check and takes it again afterwards. With open_count 1 the file
    // really closes in between; with 2 it stays open.
    if (was_open) CloseStep(db);
    const int available = CDbManagement().IsAvailable(info, path, name);
    if (was_open) OpenStep(db);
    return available;
}

int CProjDb::RemoveDB(const char* path, const char* name) {
    CDbManagement::_DBIMPLINFO& info = GetDbImplInfo();
    const char* effective = name ? name : info.database_name;
    // Copied because the default name points into the shared descriptor, which IsAvailable wipes
    // and refills.
    std::string effective_name = effective;
    if (!IsAvailable(path, name) || InUse(path, effective_name.c_str()) ||
        !OnRemoving(path, effective_name.c_str()))
        return 0;
    return CDbManagement().RemoveDB(GetDbImplInfo(), path, name);
}

int CProjDb::RenameDB(const char* path, const char* new_name, const char* old_name) {
    GetDbImplInfo();
    // The old name has to exist and the new one must still be free, so a rename does not replace a
    // database.
    if (!IsAvailable(path, old_name) || IsAvailable(path, new_name)) return 0;
    const std::string old_effective = old_name ? old_name : Descriptor().database_name;
    if (InUse(path, old_effective.c_str())) return 0;
    if (!OnRenaming(path, old_effective.c_str(), new_name)) return 0;
    return CDbManagement().RenameDB(GetDbImplInfo(), path, new_name, old_name);
}

int CProjDb::CopyDB(const char* source_path, const char* target_path, const char* source_name,
                    const char* target_name) {
    GetDbImplInfo();
    if (!IsAvailable(source_path, source_name) || IsAvailable(target_path, target_name)) return 0;
    const std::string source = source_name ? source_name : Descriptor().database_name;
    if (source_path != nullptr && InUse(source_path, source.c_str())) return 0;
    // OnTransferring gets the source name as the caller gave it, possibly null; OnCopying gets the
    // name with the default filled in. Either one stops the copy by returning 0.
    if (!OnTransferring(source_path, target_path, source_name, target_name) ||
        !OnCopying(source_path, target_path, source.c_str(), target_name))
        return 0;
    // The leading 1 makes the transfer a copy; MoveDB passes 0.
    return CDbManagement().TransferDB(1, GetDbImplInfo(), source_path, target_path, source_name,
                                      target_name);
}

int CProjDb::MoveDB(const char* source_path, const char* target_path, const char* source_name,
                    const char* target_name) {
    GetDbImplInfo();
    if (!IsAvailable(source_path, source_name) || IsAvailable(target_path, target_name)) return 0;
    const std::string source = source_name ? source_name : Descriptor().database_name;
    if (InUse(source_path, source.c_str())) return 0;
    if (!OnTransferring(source_path, target_path, source_name, target_name) ||
        !OnMoving(source_path, target_path, source.c_str(), target_name))
        return 0;
    return CDbManagement().TransferDB(0, GetDbImplInfo(), source_path, target_path, source_name,
                                      target_name);
}

// The count holds only the extra references. After two GetIProjDb calls it is 1: the first Release
// lowers it to 0, the second deletes the object.
void CProjDb::Release() {
    if (registry == nullptr || index < 0) return;
    if (references >= 1) {
        --references;
        return;
    }
    ReleaseDatabase();
    registry->erase(registry->begin() + index);
    // Every later entry moved down one place, so its stored index must follow; otherwise its own
    // Release would erase a neighbour.
    for (size_t i = size_t(index); i < registry->size(); ++i) --Instance((*registry)[i])->index;
    delete this;
}

// The pointer leads into the recorded string and is good only until the path changes or the
// instance goes.
const char* CProjDb::DatabasePath() {
    return path.empty() ? nullptr : path.c_str();
}

const char* CProjDb::DatabaseName() {
    return name.empty() ? nullptr : name.c_str();
}

const char* CProjDb::DatabasePathName() {
    // One buffer for all instances: the next call overwrites the text returned by this one.
    static std::string joined;
    if (path.empty() && name.empty()) return nullptr;
    joined = path + name;
    return joined.c_str();
}

IProjDb* GetIProjDb() {
    if (g_building) return nullptr;
    g_building = true;
    std::vector<IProjDb*>& registry = Registry();
    if (!registry.empty()) {
        CProjDb* last = Instance(registry.back());
        // Points the shared descriptor back at this instance's database before handing the
        // instance out.
        last->GetDbImplInfo();
        ++last->references;
        g_building = false;
        return last;
    }
    CProjDb* created = new CProjDb();
    g_building = false;
    registry.push_back(created);
    created->registry = &registry;
    created->index = int32_t(registry.size()) - 1;
    return created;
}
