// The record operations of the service: single-record lookups by key, set walks into
// collections, and the owner-less blobs.
#include "project_db/engine/blob_store.h"
#include "project_db/engine/record_objects.h"
#include "project_db/engine/service.h"

namespace {

// Copies the record a lookup found into the library-wide collection of its type.
template <class List, class Obj>
auto Handed(List& lookups, Obj& found) -> decltype(lookups.GetAt(0)) {
    // The caller discards the result of Find and relies on the status it leaves on the object, so
    // a missing record and a failed read both end as NULL here. The copy is needed because the
    // found object is a local of the calling method.
    if (found.GetStatus() != om::S_OKAY) return nullptr;
    return lookups.AddCopy(found);
}

// Walks a system set into a new collection of the operation's pool; NULL unless the walk ends
// at the end of the set.
template <class List, class Obj>
List* WalkSet(CRecordListPool<List>& pool, const CDbLink& link, int set, int32_t order) {
    // Allocate first destroys the pool's lists that were released and got no element since; lists
    // still in use stay.
    List* list = pool.Allocate(link);
    CSystemOwnerObj system(link);
    Obj walk{SetObj(set)};
    // The count only sizes the first block; the walk below decides what is in the list.
    const int32_t count = system.MemCount(walk, set);
    if (count > 0) list->Reserve(count);
    for (walk.FromOwner(system, set); walk.Okay(); ++walk) list->AddCopy(walk);
    // Marked after the walk on purpose: while the order is still -1, AddCopy appends, which keeps
    // the set's own sequence. Marking first would make each copy go through a binary search.
    list->MarkOrder(order);
    // An empty set that ends normally gives an empty list, not NULL. After any other status the
    // partial list is released, so the next Allocate destroys it.
    if (walk.GetStatus() != om::S_EOS) {
        list->Release();
        return nullptr;
    }
    return list;
}

}  // namespace

ICodelistLocation* CProjDb::GetCodelistLocationById(int32_t id) {
    CCodelistLocationKeys keys;
    CCodelistLocationObj found(*this);
    found.Find(keys.IdKey(id));
    return Handed(CodelistLocationLookups(), found);
}

ICodelistLocation* CProjDb::GetCodelistLocation(const char* name) {
    if (name == nullptr) return nullptr;
    CCodelistLocationKeys keys;
    keys.SetName(name);
    CCodelistLocationObj found(*this);
    found.Find(keys.NameKey());
    return Handed(CodelistLocationLookups(), found);
}

ICodelistLocations* CProjDb::GetCodelistLocations() {
    static CRecordListPool<CCodelistLocationList> pool;
    return WalkSet<CCodelistLocationList, CCodelistLocationObj>(pool, *this,
                                                                projdb::SYS_CODELISTLOCATION, 2);
}

IProject* CProjDb::GetProjectOf(IProject* project) {
    if (project == nullptr || project->GetFileName() == nullptr) return nullptr;
    CProjectKeys keys;
    // SetFileName trims blanks and upper-cases, so " demo " looks for DEMO.
    keys.SetFileName(project->GetFileName());
    CProjectObj found(*this);
    found.Find(keys.FileNameKey());
    return Handed(ProjectLookups(), found);
}

IProject* CProjDb::GetProject(const char* name, int32_t type) {
    if (name == nullptr) return nullptr;
    CProjectKeys keys;
    keys.SetName(name);
    keys.SetType(type);
    CProjectObj found(*this);
    found.Find(keys.ProjectKey());
    return Handed(ProjectLookups(), found);
}

const _PROJECT* CProjDb::GetProjectRecord(const char* file_name) {
    // Static because the caller gets a pointer into this object instead of a copy; the next lookup
    // reuses the same buffer, so use or copy the record before then.
    static CProjectObj kept;
    if (file_name == nullptr) return nullptr;
    CProjectKeys keys;
    keys.SetFileName(file_name);
    if (kept.Find(keys.FileNameKey()) != om::S_OKAY) return nullptr;
    return kept.RecordPtr();
}

IProjects* CProjDb::GetProjectsOfType(int32_t type) {
    static CRecordListPool<CProjectList> pool;
    CProjectList* list = pool.Allocate(*this);
    CProjectKeys keys;
    keys.SetType(type);
    CProjectObj walk(*this);
    // Find starts at a record of the type and the walk goes on in key order, so the type test ends
    // it: with types 1, 2, 2, 3 and a request for 2, it adds two records and stops at 3.
    for (walk.Find(keys.TypeKey()); walk.Okay() && walk.RecordPtr()->EPROJECTTYPE == type; ++walk)
        list->AddCopy(walk);
    // No match gives an empty list. Its order stays -1, so Find on it returns NULL until Sort sets
    // one.
    return list;
}

IProjects* CProjDb::GetProjects() {
    static CRecordListPool<CProjectList> pool;
    return WalkSet<CProjectList, CProjectObj>(pool, *this, projdb::SYS_PROJECTS, 7);
}

IFileArchive* CProjDb::GetFileArchive(const char* name) {
    if (name == nullptr) return nullptr;
    CFileArchiveKeys keys;
    keys.SetName(name);
    CFileArchiveObj found(*this);
    found.Find(keys.NameKey());
    return Handed(FileArchiveLookups(), found);
}

IFileArchives* CProjDb::GetFileArchives() {
    static CRecordListPool<CFileArchiveList> pool;
    return WalkSet<CFileArchiveList, CFileArchiveObj>(pool, *this, projdb::SYS_FILEARCHIVES, 2);
}

const char* CProjDb::BuildDatabaseFilename(const char* path, const char* name) {
    // The returned text lives in a static string that the next successful call overwrites.
    return IProject::BuildDatabaseFilename(path, name);
}

IDbBlob* CProjDb::GetProjectBlob(const char* file_name, const char* id, int32_t type) {
    if (file_name == nullptr) return nullptr;
    CProjectKeys keys;
    keys.SetFileName(file_name);
    CProjectObj found(*this);
    if (found.Find(keys.FileNameKey()) != om::S_OKAY) return nullptr;
    return found.GetBlob(id, type);
}

IDbBlob* CProjDb::GetBlob(const char* id, int32_t type) {
    // Owner 0 stands for no owner, here and in the three methods below.
    return FindBlob(0, id, type, nullptr);
}

IDbBlobs* CProjDb::GetBlobsOfType(int32_t type) {
    return ListOwnerBlobsOfType(0, type, nullptr);
}

IDbBlobs* CProjDb::GetBlobs() {
    return ListOwnerBlobs(0, nullptr);
}

IDbBlob* CProjDb::CreateBlob(const char* id, int32_t type) {
    return CreateBlobRecord(0, id, type, nullptr);
}
