// The blob record object with its collection, and the blob operations of the records that own
// blobs. The payload work is the blob store's (blob_payload.h).
#include "project_db/engine/blob_store.h"

#include <vector>

#include "project_db/engine/blob_payload.h"
#include "project_db/engine/record_family.h"

namespace {

class CDbBlobList;

class CDbBlobObj : public CRecordObj<CDbBlobObj, _DBBLOB, IDbBlob, IDbBlobs, projdb::CDBBLOB> {
public:
    using CRecordObj::CRecordObj;
    static constexpr int kSystemSet = 0;  // in no set of the system record: found by owner

    // 0 by id, 1 by type; 2 for "by address".
    static int CompareRecords(const _DBBLOB& a, const _DBBLOB& b, int order) {
        // Orders 0 and 1 compare one field each; any other order gives 2 without looking at either
        // record.
        switch (order) {
            case 0:
                return CompareText(a.SZDBBLOBID, b.SZDBBLOBID, sizeof a.SZDBBLOBID);
            case 1:
                return CompareNumber(a.EDBBLOBTYPE, b.EDBBLOBTYPE);
            default:
                return 2;
        }
    }

    _DBBLOB* GetData() override { return &rec_; }
    int WriteDataFromFile(const char* path) override { return WriteBlobDataFromFile(*this, path); }
    // The slice size follows from the payload size: 100 bytes lie between 46 and 110, above their
    // midpoint 78, so they take three 46-byte slices, the last with 8 payload bytes and 38 zeros.
    // Size 0 deletes all slices and leaves an empty blob.
    int WriteData(const void* data, uint32_t size) override {
        return WriteBlobData(*this, data, size);
    }
    // A size of 0 in this object's own record ends the call before the file is read, whereas
    // ReadData goes by the stored record alone.
    int ReadDataAlloc(void** buffer, uint32_t* size) override {
        return ReadBlobDataAlloc(*this, buffer, size);
    }
    int ReadData(void* buffer, uint32_t capacity) override {
        return ReadBlobData(*this, buffer, capacity);
    }
    // The returned path sits in one string shared by all blobs, so a call on another blob replaces
    // it too.
    const char* ReadDataToTempFile() override { return ReadBlobDataToTempFile(*this); }
    int ReadDataToFile(const char* path) override { return ReadBlobDataToFile(*this, path); }

    // The header changes only with the payload.
    int32_t StoreRecord(int) override { return GetStatus(); }
    int32_t EraseRecord() override {
        const short status = EraseBlob(*this);
        SetStatus(status);
        return status;
    }
    // Blobs are made by CreateBlobRecord, never through a collection.
    int32_t CreateRecord(int) override {
        SetStatus(kStatusBlobRefused);
        return kStatusBlobRefused;
    }
};

class CDbBlobList : public CRecordList<CDbBlobObj, IDbBlob, _DBBLOB, IDbBlobs> {
public:
    using CRecordList::CRecordList;

    // Searched by id; the collection keeps its order (one without an order is left by id).
    IDbBlob* FindById(const char* id) override {
        _DBBLOB probe{};
        // Only the id of the probe is filled in, which is enough because order 0 compares nothing
        // else.
        if (CopyField(probe.SZDBBLOBID, sizeof probe.SZDBBLOBID, id, true) < 0) return nullptr;
        const int32_t order = GetSortMode();
        if (order == 0) return Find(probe);
        // Find needs the list in id order, so it is sorted by id for the search and put back into
        // the caller's order afterwards, also when nothing was found.
        Sort(0);
        IDbBlob* found = Find(probe);
        Sort(order);
        return found;
    }
    IDbBlobs* Duplicate() override {
        static CRecordListPool<CDbBlobList> pool;
        CDbBlobList* copy = pool.Allocate(*this);
        CopyInto(*copy);
        return copy;
    }
};

CDbLink LinkOf(const CDbLink* link) {
    return link != nullptr ? *link : CDbLink();
}

// The library-wide collection a single-blob operation hands its element out of.
CDbBlobList& Lookups(int which) {
    // Two lists, so that handing out a found blob leaves the list of created ones alone, and the
    // other way round.
    static CDbBlobList created{CDbLink()}, found{CDbLink()};
    CDbBlobList& list = which == 0 ? created : found;
    list.SetCompactWhenEmpty();
    return list;
}

// Null means no current database or a failed walk; an owner without blobs gets an empty list
// instead.
IDbBlobs* ListInto(CRecordListPool<CDbBlobList>& pool, DB_ADDR owner, const int32_t* type,
                   const CDbLink* link) {
    StoreDb* db = CurrentStoreDb();
    if (db == nullptr) return nullptr;
    std::vector<BlobRow> rows;
    if (ListBlobsOfOwner(*db, owner, type, &rows) != om::S_OKAY) return nullptr;
    const CDbLink bound = LinkOf(link);
    CDbBlobList* list = pool.Allocate(bound);
    list->Reserve(int32_t(rows.size()));
    for (const BlobRow& row : rows) {
        CDbBlobObj blob(row.record, bound);
        // The address is not part of the record image, and the payload operations refuse a blob
        // whose address is 0, so it has to be set before the copy is added.
        blob.SetDbAddr(row.address);
        list->AddCopy(blob);
    }
    list->Sort(0);
    return list;
}

}  // namespace

IDbBlob* CreateBlobRecord(DB_ADDR owner, const char* id, int32_t type, const CDbLink* link) {
    if (id == nullptr) return nullptr;
    CDbBlobObj blob(LinkOf(link));
    // An id and type the owner already has fails here with null; the existing blob is not
    // returned, FindBlob does that.
    if (CreateBlob(blob, owner, id, type) != om::S_OKAY) return nullptr;
    // The local object ends with this call, so the caller gets the list's copy of it.
    return Lookups(0).AddCopy(blob);
}

IDbBlob* FindBlob(DB_ADDR owner, const char* id, int32_t type, const CDbLink* link) {
    if (id == nullptr) return nullptr;
    CDbBlobObj blob(LinkOf(link));
    if (FindBlobRecord(blob, owner, id, type) != om::S_OKAY) return nullptr;
    return Lookups(1).AddCopy(blob);
}

IDbBlobs* ListOwnerBlobs(DB_ADDR owner, const CDbLink* link) {
    static CRecordListPool<CDbBlobList> pool;
    return ListInto(pool, owner, nullptr, link);
}

IDbBlobs* ListOwnerBlobsOfType(DB_ADDR owner, int32_t type, const CDbLink* link) {
    // This pool is separate from the one in ListOwnerBlobs, so the two kinds of listing do not
    // share collections.
    static CRecordListPool<CDbBlobList> pool;
    return ListInto(pool, owner, &type, link);
}

int CopyOwnerBlobs(DB_ADDR from, DB_ADDR to, const CDbLink*) {
    // The link is not used: the copy runs on the current database, and without one the answer is
    // 0.
    StoreDb* db = CurrentStoreDb();
    return db != nullptr ? CopyBlobsOfOwner(*db, from, to) : 0;
}

void DeleteOwnerBlobs(DB_ADDR owner, const CDbLink*) {
    StoreDb* db = CurrentStoreDb();
    if (db != nullptr) DeleteBlobsOfOwner(*db, owner);
}
