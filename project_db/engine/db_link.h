#pragma once
// The database object shared by the service instances that refer to one database, the
// library's current-database pointer record objects bind to, and the link every record object
// and collection carries to the service that made it.
#include <cstdint>

#include "outside/object_manager/store_obj.h"

class CProjDb;

// The library's current database: the one record objects built without a database use.
StoreDb*& CurrentStoreDb();

class CSharedStoreDb : public StoreDb {
public:
    CSharedStoreDb();
    // Making it current stores it in the library's current-database pointer.
    void MakeCurrent() override;

    int32_t use_count = 1;  // instances that refer to it
    int32_t open_count = 0;
};

struct DbLinkRecord {
    CSharedStoreDb* database = nullptr;
    CProjDb* owner = nullptr;
    uint8_t owner_fixed = 1;
};

class CDbLink {
public:
    CDbLink() = default;
    explicit CDbLink(const DbLinkRecord& link) : link_(link) {}
    virtual ~CDbLink() = default;
    CDbLink(const CDbLink&) = default;
    CDbLink& operator=(const CDbLink&) = default;

    const DbLinkRecord& Link() const { return link_; }
    void SetLink(const DbLinkRecord& link) { link_ = link; }

protected:
    DbLinkRecord link_;
};

// Stands for the system record that owns the three top-level sets.
class CSystemOwnerObj : public StoreObj, public CDbLink {
public:
    CSystemOwnerObj() = default;
    explicit CSystemOwnerObj(const CDbLink& link) : CDbLink(link) {}
    StoreDb* DefaultDb() override { return CurrentStoreDb(); }
    int RecType() override { return om::kSystemOwnerType; }
};
