/*
 * Orders, finds, creates and erases file archive records and hands their blob calls to the shared
 * blob routines, with the record's DbAddr as the owner. Creation stamps the time before the record
 * enters the system set. Lookups by name fill a probe record and search in order 0, the order in
 * which CompareRecords looks at the name.
 */
#include "outside/class_extensions/time_ex.h"
#include "project_db/engine/blob_store.h"
#include "project_db/engine/record_objects.h"

int CFileArchiveObj::CompareRecords(const _FILEARCHIVE& a, const _FILEARCHIVE& b, int order) {
    switch (order) {
        case 0:
            return CompareText(a.SZFILEARCHIVENAME, b.SZFILEARCHIVENAME,
                               sizeof a.SZFILEARCHIVENAME);
        case 1:
            return CompareText(a.SZFILEARCHIVEPATH, b.SZFILEARCHIVEPATH,
                               sizeof a.SZFILEARCHIVEPATH);
        case 2:
            return CompareNumber(a.DCREATED, b.DCREATED);
        default:
            // An order outside 0 to 2 gives 2 instead of comparing fields.
            return 2;
    }
}

IDbBlob* CFileArchiveObj::GetBlob(const char* id, int32_t type) {
    return FindBlob(DbAddr, id, type, nullptr);
}
IDbBlobs* CFileArchiveObj::GetBlobsOfType(int32_t type) {
    return ListOwnerBlobsOfType(DbAddr, type, nullptr);
}
IDbBlobs* CFileArchiveObj::GetBlobs() {
    return ListOwnerBlobs(DbAddr, nullptr);
}
IDbBlob* CFileArchiveObj::CreateBlob(const char* id, int32_t type) {
    return CreateBlobRecord(DbAddr, id, type, nullptr);
}

// The archive's blobs go with it, in one transaction.
int32_t CFileArchiveObj::EraseRecord() {
    CTransAction transaction;
    DeleteOwnerBlobs(DbAddr, nullptr);
    const short status = Delete();
    // The abort also brings back the blobs deleted above, so a record that stays keeps its data.
    if (status != om::S_OKAY) transaction.Abort();
    return status;
}

int32_t CFileArchiveObj::CreateRecord(int) {
    rec_.DCREATED = CTimeEx::CurrentTime();
    return CreateInSet(kSystemSet);
}

int IFileArchive::IsFileArchiveNameUnique(const char* name) {
    if (name == nullptr) return 0;
    CFileArchiveKeys keys;
    keys.SetName(name);
    CFileArchiveObj probe;
    // Only a definite not-found makes the name unique; a search that fails in another way gives 0.
    return probe.Find(keys.NameKey()) == om::S_NOTFOUND ? 1 : 0;
}

IFileArchive* CFileArchiveList::FindByName(const char* name) {
    _FILEARCHIVE probe{};
    // A negative result means the name did not go into the field, so nothing is searched.
    if (CopyField(probe.SZFILEARCHIVENAME, sizeof probe.SZFILEARCHIVENAME, name, true) < 0)
        return nullptr;
    return FindIn(0, probe, 0);
}

IFileArchives* CFileArchiveList::Duplicate() {
    static CRecordListPool<CFileArchiveList> pool;
    CFileArchiveList* copy = pool.Allocate(*this);
    CopyInto(*copy);
    return copy;
}

CFileArchiveList& FileArchiveLookups() {
    static CFileArchiveList list{CDbLink()};
    // Set on every call, because all callers share this one list.
    list.SetCompactWhenEmpty();
    return list;
}
