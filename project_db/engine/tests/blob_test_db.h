/*
 * Describes the blob records to the object store and opens a store on them in a file the caller
 * names. The dictionary is built once and shared by all BlobTestDb objects. A test checks ok()
 * after construction, works through db(), and calls Close() and then Reopen() to see what the file
 * itself kept.
 */
#pragma once
// A database of blob records for the blob store's tests: the blob, slice and system records
// and the slice set of the project database, in a file of a temporary folder.
#include <sqlite3.h>

#include <memory>
#include <string>

#include "outside/object_manager/store_obj.h"
#include "platform/testing/temp_dir.h"
#include "project_db/engine/blob_record.h"
#include "project_db/engine/blob_slices.h"

inline const om::Dictionary& BlobTestDictionary() {
    static const om::Dictionary d = [] {
        using om::FieldType;
        using om::KeyKind;
        om::Dictionary d;
        d.name = "blob-test";
        d.system_type = 10012;
        // Fields are packed without gaps: 41 + 4 * 4 = 57 bytes. The unique key joins id, type and
        // owner, 41 + 4 + 4 = 49 bytes, so an id and type may recur under another owner.
        d.records.push_back(
            {kBlobRecordType,
             "CDBBLOB",
             57,
             {{3000, "SZDBBLOBID", FieldType::Text, 41, 0, KeyKind::Duplicates, {}},
              {3001, "EDBBLOBTYPE", FieldType::Long, 4, 41, KeyKind::Duplicates, {}},
              {3002, "ESLICETYPE", FieldType::Long, 4, 45, KeyKind::None, {}},
              {3003, "ULDBBLOBSIZE", FieldType::ULong, 4, 49, KeyKind::None, {}},
              {3004, "DBAOWNER", FieldType::Address, 4, 53, KeyKind::Duplicates, {}},
              {3005,
               "CDBBLOBKEY",
               FieldType::Compound,
               49,
               -1,
               KeyKind::Unique,
               {3000, 3001, 3004}}}});
        std::vector<int> slice_types;
        for (int i = 0; i < 8; ++i) {
            const int type = kFirstSliceRecordType + i;
            slice_types.push_back(type);
            d.records.push_back({type,
                                 "CDBBLOBSLICE" + std::to_string(i),
                                 kSlicePayloads[i],
                                 {{4000 + 1000 * i,
                                   "BYSLICE",
                                   FieldType::Bytes,
                                   kSlicePayloads[i],
                                   0,
                                   KeyKind::None,
                                   {}}}});
        }
        d.records.push_back({10012, "SYSTEM", 0, {}});
        // One set takes all eight slice types as members, so a blob reaches its slices the same
        // way whatever their size.
        d.sets = {
            {kSliceSetId, "BLOB_BLOBSLICE", kBlobRecordType, slice_types, om::SetOrder::Last, -1}};
        return d;
    }();
    return d;
}

// The database file of a test, opened (created when missing).
class BlobTestDb {
public:
    explicit BlobTestDb(const std::string& file)
        : file_(file), db_(std::make_unique<StoreDb>(&current_, BlobTestDictionary())) {
        bool created = false;
        ok_ = db_->OpenFile(file, true, &created);
    }
    bool ok() const { return ok_; }
    StoreDb* db() { return db_.get(); }
    const std::string& file() const { return file_; }
    void Close() { db_->Close(); }
    // ok() goes on telling how the first open went; the outcome of this one is only in the return
    // value.
    bool Reopen() {
        bool created = false;
        return db_->OpenFile(file_, true, &created);
    }

private:
    std::string file_;
    // Declared before db_, which gets its address: a later place would reset it to null after
    // StoreDb's constructor had run.
    StoreDb* current_ = nullptr;
    std::unique_ptr<StoreDb> db_;
    bool ok_ = false;
};
