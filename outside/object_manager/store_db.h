#pragma once
// The database object of the object manager: one SQLite file with the schema of a dictionary.
// `RDXDb` holds the calls on the current record; `StoreDb` adds name, open and close.
#include <sqlite3.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/database_tasks/db_management.h"
#include "outside/object_manager/dictionary.h"
#include "outside/sqlite/sqlite_statement.h"

namespace om {

// One value of an ordering (a key column or a set position), as SQLite compares it.
struct Value {
    enum Kind { Integer, Real, Text, Blob } kind = Integer;
    int64_t i = 0;
    double d = 0;
    std::string s;  // text and blob bytes
};

// A record as a walk hands it out.
struct Row {
    DB_ADDR dba = 0;
    int type = 0;
    std::vector<Value> order;          // where it stands in the walk
    std::vector<unsigned char> image;  // its data; empty when not read with the walk
};

// Position in a walk along a key or through a set's members. The rows come in small batches;
// a write to the database since the batch was read makes the next step read afresh from the
// last row handed out.
struct Cursor {
    enum Kind { None, Key, Set } kind = None;
    int rectype = 0;
    int field = 0;  // key walks
    int set = 0;    // set walks
    DB_ADDR owner = 0;
    std::vector<Value> last;
    bool started = false;
    std::deque<Row> batch;
    uint64_t generation = 0;
    bool exhausted = false;
};

}  // namespace om

class RDXDb : public ITaskDatabase {
public:
    // The current record becomes the set's current owner.
    short setor(int set);
    // First / next member of the set's current owner becomes current record and member;
    // S_EOS when none is left.
    short findfm(int set);
    short findnm(int set);
    // Copies the current record's data.
    short recread(void* buffer, int = 0);
    short crget(DB_ADDR* address);
    short crset(const DB_ADDR* address);
    // That record becomes the set's current member.
    short csmset(int set, const DB_ADDR* address);
    // Creates a record from the data; it becomes current.
    short fillnew(int rectype, const void* data);
    // Connects the current record to the set's current owner.
    short connect(int set);
    // Disconnects the current record from all its sets and deletes it.
    short disdel();

protected:
    virtual ~RDXDb() = default;
    struct Currency {
        DB_ADDR owner = 0;
        DB_ADDR member = 0;
    };
    DB_ADDR current_ = 0;
    std::map<int, Currency> sets_;
};

class StoreDb : public RDXDb {
public:
    // Registers itself in `*default_db` (the library's default-database pointer) when made
    // current; the dictionary outlives the object.
    StoreDb(StoreDb** default_db, const om::Dictionary& dictionary);
    ~StoreDb() override;
    StoreDb(const StoreDb&) = delete;
    StoreDb& operator=(const StoreDb&) = delete;

    void SetName(const char* name) { name_ = name ? name : ""; }
    const char* GetName() const { return name_.c_str(); }
    // Opens the file named by SetName (it must exist and be a database of this dictionary);
    // TRUE when done or open already.
    T_F Open();
    T_F Close();
    bool IsOpen() const { return db_.get() != nullptr; }
    virtual void MakeCurrent();
    const om::Dictionary& Dictionary() const { return dictionary_; }

    // ITaskDatabase: the database-task library opens and creates through these.
    bool OpenFile(const std::string& file, bool create, bool* created) override;
    bool IsDatabaseOpen() const override { return IsOpen(); }
    void CloseDatabase() override { Close(); }
    bool BeginTransaction() override;
    bool CommitTransaction() override;
    void RollbackTransaction() override;

    // Record access by address, for the record objects.
    short ReadRecord(DB_ADDR dba, int rectype, void* data);
    short RecordType(DB_ADDR dba, int* rectype);
    short InsertRecord(int rectype, const void* data, DB_ADDR* dba);
    short UpdateRecord(DB_ADDR dba, int rectype, const void* data);
    short DeleteRecord(DB_ADDR dba);
    short Connect(int set, DB_ADDR owner, DB_ADDR member);
    short CountMembers(int set, DB_ADDR owner, int32_t* count);
    DB_ADDR SystemAddress() const { return system_; }

    // Walks: the first record whose key is not below `value` (packed as in the record), then
    // on along the key; the first member of an owner, then the next.
    short KeyFirst(om::Cursor& cursor, int rectype, int field, const void* value, om::Row* row);
    short SetFirst(om::Cursor& cursor, int set, DB_ADDR owner, om::Row* row);
    short Next(om::Cursor& cursor, om::Row* row);
    // Whether the key of a row equals the packed value.
    bool KeyEquals(int field, const om::Row& row, const void* value) const;

    // Milliseconds a call waits for another process that holds the file.
    static constexpr int kBusyWaitMs = 5000;
    void SetBusyWaitMs(int ms);

private:
    struct Table;
    const Table* TableOf(int rectype) const;
    sqlite_util::Statement& Prepared(const std::string& sql);
    short Fetch(om::Cursor& cursor);
    short MemberPosition(int set, DB_ADDR member, std::vector<om::Value>* order, DB_ADDR* owner);
    short NextMember(int set, DB_ADDR owner, const std::vector<om::Value>* after, om::Row* row);
    short StatusOf(int rc) const;
    bool CreateSchema(sqlite3* db) const;
    bool IsOurs(sqlite3* db) const;
    bool WriteRefused();
    void Wrote() { ++generation_; }

    StoreDb** default_db_;
    const om::Dictionary& dictionary_;
    bool dictionary_valid_;  // a database is opened only with a sound dictionary
    std::string name_;
    sqlite_util::Connection db_;
    DB_ADDR system_ = 0;
    uint64_t generation_ = 1;
    int busy_wait_ms_ = kBusyWaitMs;
    std::map<int, Table> tables_;
    std::map<std::string, std::unique_ptr<sqlite_util::Statement>> statements_;
    friend class StoreObj;
    friend class RDXDb;
};
