#pragma once
// Record objects of the object manager: one record's data, its address and the status of the
// last call. Built on a database (or none: the default database) an object moves by key; built
// on a set it moves through that set's members.
#include <memory>

#include "outside/object_manager/store_db.h"

// A key field and a pointer to its value, packed as in the record.
struct KeyObj {
    KeyObj(int field, const void* value) : field(field), value(value) {}
    int field;
    const void* value;
};

struct SetObj {
    explicit SetObj(int set) : set(set) {}
    int set;
};

class StoreObj {
public:
    explicit StoreObj(StoreDb* db = nullptr) : db_(db) {}
    explicit StoreObj(const SetObj& set, StoreDb* db = nullptr) : db_(db), set_(set.set) {}
    StoreObj(const StoreObj& other);
    StoreObj& operator=(const StoreObj& other);

    // In the order of the object manager's table.
    virtual ~StoreObj() = default;
    virtual StoreDb* DefaultDb() { return nullptr; }
    virtual StoreDb* GetDb() { return db_ ? db_ : DefaultDb(); }
    virtual void SetDb(StoreDb* db) { db_ = db; }
    virtual void SetRecType(int) {}
    virtual int CurrRecType();
    virtual short Read();
    virtual void* RecData() { return nullptr; }
    virtual int RecDataSize();
    virtual void OnDelete() {}
    virtual void OnNewObj() {}
    virtual void OnRead() {}
    virtual void OnWrite() {}
    virtual int RecType() { return -1; }
    virtual const char* RecName();
    virtual void SetDefaultValues() {}
    virtual short NewObj();
    virtual short Write();
    virtual short Delete();
    virtual StoreObj* Clone() { return nullptr; }

    // The first record with the key's value, read.
    short Find(const KeyObj& key);
    // The first member of `owner` in `set`, read.
    short FromOwner(StoreObj& owner, int set);
    // The next member, or the next record along the key, read.
    StoreObj& operator++();
    // Called on the owner: how many members it has in `set`; -1 on a failure.
    int32_t MemCount(StoreObj& member, int set);
    short ConnectTo(StoreObj& owner, int set);
    // The object's record becomes the current record.
    short CrSet();

    DB_ADDR GetDbAddr() const { return DbAddr; }
    void SetDbAddr(DB_ADDR address) { DbAddr = address; }
    short GetStatus() const { return status_; }
    void SetStatus(short status) { status_ = status; }
    bool Okay() const { return status_ == om::S_OKAY; }

protected:
    DB_ADDR DbAddr = 0;

private:
    DB_ADDR Address();  // the system record for the system owner
    void Take(const om::Row& row);

    StoreDb* db_ = nullptr;
    int set_ = 0;
    short status_ = om::S_OKAY;
    om::Cursor& Cursor();
    std::unique_ptr<om::Cursor> cursor_;  // made on the first walk: record objects are copied a lot
};
