#pragma once
// The blob record as the blob store reads and writes it.
#include <cstdint>

#include "outside/object_manager/store_obj.h"
#include "project_db/engine/records.h"

inline constexpr int kBlobRecordType = 10003;  // CDBBLOB
inline constexpr int kBlobOwnerField = 3004;   // DBAOWNER, a key with duplicates
inline constexpr int kBlobKeyField = 3005;     // CDBBLOBKEY: id, type, owner

// A blob record object: a StoreObj whose data is one _DBBLOB image.
class CBlobRecordObj : public StoreObj {
public:
    explicit CBlobRecordObj(StoreDb* db = nullptr) : StoreObj(db) {}
    void* RecData() override { return &m_record; }
    int RecType() override { return kBlobRecordType; }

    _DBBLOB m_record{};
};
