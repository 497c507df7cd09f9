/*
 * Keeps one record's data, address and status in step with the database and moves the object along
 * a key or through a set. The record calls get their database from GetDb, so an object built
 * without one works on the default, and they leave their result in status_. Find and FromOwner
 * start a walk in the cursor and operator++ continues it; all three pass a found row to Take,
 * which sets the address and fills the buffer.
 */
#include "outside/object_manager/store_obj.h"

#include <cstring>

// The walk is not copied: ++ on the copy reports the end at once until Find or FromOwner starts a
// new one.
StoreObj::StoreObj(const StoreObj& other)
    : DbAddr(other.DbAddr), db_(other.db_), set_(other.set_), status_(other.status_) {}

StoreObj& StoreObj::operator=(const StoreObj& other) {
    if (this != &other) {
        DbAddr = other.DbAddr;
        db_ = other.db_;
        set_ = other.set_;
        status_ = other.status_;
        cursor_.reset();
    }
    return *this;
}

om::Cursor& StoreObj::Cursor() {
    if (!cursor_) cursor_ = std::make_unique<om::Cursor>();
    return *cursor_;
}

int StoreObj::CurrRecType() {
    StoreDb* db = GetDb();
    int type = -1;
    if (db == nullptr || db->RecordType(DbAddr, &type) != om::S_OKAY) return -1;
    return type;
}

int StoreObj::RecDataSize() {
    StoreDb* db = GetDb();
    const om::RecordDef* r = db ? db->Dictionary().Record(RecType()) : nullptr;
    return r ? r->size : 0;
}

const char* StoreObj::RecName() {
    StoreDb* db = GetDb();
    const om::RecordDef* r = db ? db->Dictionary().Record(RecType()) : nullptr;
    return r ? r->name.c_str() : "";
}

// The system owner is known by its record type and keeps no address of its own, so the database
// supplies it. Zero means there is no record, which FromOwner refuses.
DB_ADDR StoreObj::Address() {
    if (RecType() == om::kSystemOwnerType) {
        StoreDb* db = GetDb();
        return db ? db->SystemAddress() : 0;
    }
    return DbAddr;
}

void StoreObj::Take(const om::Row& row) {
    DbAddr = row.dba;
    void* data = RecData();
    // The image is used only when it has exactly the record's size; a row that came without its
    // data is read by address instead.
    if (data != nullptr && row.image.size() == size_t(RecDataSize())) {
        std::memcpy(data, row.image.data(), row.image.size());
        status_ = om::S_OKAY;
    } else {
        status_ = GetDb()->ReadRecord(row.dba, RecType(), data);
    }
    if (status_ == om::S_OKAY) OnRead();
}

short StoreObj::Read() {
    StoreDb* db = GetDb();
    if (db == nullptr) return status_ = om::S_NOTOPEN;
    status_ = db->ReadRecord(DbAddr, RecType(), RecData());
    if (status_ == om::S_OKAY) OnRead();
    return status_;
}

short StoreObj::NewObj() {
    StoreDb* db = GetDb();
    if (db == nullptr) return status_ = om::S_NOTOPEN;
    DB_ADDR dba = 0;
    status_ = db->fillnew(RecType(), RecData());
    if (status_ == om::S_OKAY) {
        // fillnew made the new record current, and that is the only way to learn its address here,
        // so no call that moves the current record may come in between.
        db->crget(&dba);
        DbAddr = dba;
        OnNewObj();
    }
    return status_;
}

short StoreObj::Write() {
    StoreDb* db = GetDb();
    if (db == nullptr) return status_ = om::S_NOTOPEN;
    if (DbAddr == 0) return status_ = om::S_NOCR;
    status_ = db->UpdateRecord(DbAddr, RecType(), RecData());
    if (status_ == om::S_OKAY) OnWrite();
    return status_;
}

short StoreObj::Delete() {
    StoreDb* db = GetDb();
    if (db == nullptr) return status_ = om::S_NOTOPEN;
    if (DbAddr == 0) return status_ = om::S_NOCR;
    // The address and the buffer keep their old contents after a delete, so OnDelete can still
    // look at them.
    status_ = db->DeleteRecord(DbAddr);
    if (status_ == om::S_OKAY) OnDelete();
    return status_;
}

short StoreObj::Find(const KeyObj& key) {
    StoreDb* db = GetDb();
    if (db == nullptr) return status_ = om::S_NOTOPEN;
    om::Row row;
    status_ = db->KeyFirst(Cursor(), RecType(), key.field, key.value, &row);
    if (status_ != om::S_OKAY) return status_;
    // KeyFirst returns the first key not below the value, so a hit must still be compared: "delta"
    // among alpha, beta and gamma lands on gamma.
    if (!db->KeyEquals(key.field, row, key.value)) {
        // Positioned on the next key entry, as the engine leaves it; the record stays as it was.
        cursor_->batch.push_front(row);
        return status_ = om::S_NOTFOUND;
    }
    Take(row);
    return status_;
}

short StoreObj::FromOwner(StoreObj& owner, int set) {
    StoreDb* db = GetDb();
    if (db == nullptr) return status_ = om::S_NOTOPEN;
    const DB_ADDR address = owner.Address();
    if (address == 0) return status_ = om::S_NOCR;
    set_ = set;
    om::Row row;
    status_ = db->SetFirst(Cursor(), set, address, &row);
    if (status_ == om::S_OKAY) Take(row);
    return status_;
}

StoreObj& StoreObj::operator++() {
    StoreDb* db = GetDb();
    if (db == nullptr) {
        status_ = om::S_NOTOPEN;
        return *this;
    }
    // No walk was started: an object tied to a set reports the set's end, another one a missing
    // key.
    if (!cursor_ || cursor_->kind == om::Cursor::None) {
        status_ = set_ != 0 ? om::S_EOS : om::S_NOTFOUND;
        return *this;
    }
    om::Row row;
    status_ = db->Next(*cursor_, &row);
    if (status_ == om::S_OKAY) Take(row);
    return *this;
}

int32_t StoreObj::MemCount(StoreObj&, int set) {
    StoreDb* db = GetDb();
    int32_t count = -1;
    if (db == nullptr) return -1;
    status_ = db->CountMembers(set, Address(), &count);
    return status_ == om::S_OKAY ? count : -1;
}

short StoreObj::ConnectTo(StoreObj& owner, int set) {
    StoreDb* db = GetDb();
    if (db == nullptr) return status_ = om::S_NOTOPEN;
    return status_ = db->Connect(set, owner.Address(), DbAddr);
}

short StoreObj::CrSet() {
    StoreDb* db = GetDb();
    if (db == nullptr) return status_ = om::S_NOTOPEN;
    const DB_ADDR address = Address();
    return status_ = db->crset(&address);
}
