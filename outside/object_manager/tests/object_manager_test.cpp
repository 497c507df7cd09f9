/*
 * Runs record objects and StoreDb against real SQLite files in a temporary directory. The fixture
 * creates a new database from a small dictionary, and Add stores an item and hangs it on the
 * system record. Opening puts the database in g_default, where the record objects find it through
 * DefaultDb. The cases cover keys, texts, set walks, transactions, a file locked by somebody else,
 * and files that must be refused.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "outside/database_tasks/trans_action.h"
#include "outside/object_manager/store_obj.h"
#include "platform/testing/packed.h"
#include "platform/testing/temp_dir.h"

namespace {

using om::FieldType;
using om::KeyKind;
using platform::testing::Field;
using platform::testing::ScopedTempDir;

// ITEM: name text 11 (unique), kind long (duplicates), when double, tag bytes 3, and the
// unique compound (name, kind). PART: bytes 5. Items hang off the system record sorted by
// `when` newest first; parts off an item in the order they were connected.
const om::Dictionary& Dict() {
    // StoreDb keeps a reference to the dictionary, so it is a static that outlives the databases.
    // The offsets must match Item below: 0, 11, 15, 23 and 26, with the last four bytes ending at
    // 30. The compound key has no place of its own in the record (-1); its 15 bytes are the 11 of
    // the name and the 4 of the kind.
    static const om::Dictionary d{
        "test-dictionary",
        3,
        {
            {1,
             "ITEM",
             30,
             {{0, "NAME", FieldType::Text, 11, 0, KeyKind::Unique, {}},
              {1, "KIND", FieldType::Long, 4, 11, KeyKind::Duplicates, {}},
              {2, "WHEN", FieldType::Double, 8, 15, KeyKind::None, {}},
              {3, "TAG", FieldType::Bytes, 3, 23, KeyKind::None, {}},
              {4, "OWNER", FieldType::Address, 4, 26, KeyKind::None, {}},
              {5, "NAMEKIND", FieldType::Compound, 15, -1, KeyKind::Unique, {0, 1}}}},
            {2, "PART", 5, {{1000, "BYTES", FieldType::Bytes, 5, 0, KeyKind::None, {}}}},
            {3, "SYS", 0, {}},
        },
        {{100, "SYS_ITEMS", 3, {1}, om::SetOrder::Descending, 2},
         {101, "ITEM_PARTS", 1, {2}, om::SetOrder::Last, -1}},
    };
    return d;
}

#pragma pack(push, 1)
// Packed so that its size is the dictionary's 30 bytes (11 + 4 + 8 + 3 + 4). With normal alignment
// kind would move from 11 to 12, and record data copied over it would land in the wrong members.
struct Item {
    char name[11];
    int32_t kind;
    double when;
    unsigned char tag[3];
    uint32_t owner;
};
#pragma pack(pop)

StoreDb* g_default = nullptr;

class ItemObj : public StoreObj {
public:
    using StoreObj::StoreObj;
    StoreDb* DefaultDb() override { return g_default; }
    void* RecData() override { return &item; }
    int RecType() override { return 1; }
    Item item{};
};

// Serves as an owner only: its record type makes StoreObj use the database's system address, so it
// needs neither a buffer nor an address.
class SystemObj : public StoreObj {
public:
    StoreDb* DefaultDb() override { return g_default; }
    int RecType() override { return om::kSystemOwnerType; }
};

// The item starts zeroed, so the bytes behind a short name are zero; a name of more than 10
// characters is cut to leave room for the terminator.
Item MakeItem(const char* name, int32_t kind, double when) {
    Item i{};
    std::snprintf(i.name, sizeof i.name, "%s", name);
    i.kind = kind;
    i.when = when;
    return i;
}

class ObjectManager : public ::testing::Test {
protected:
    void SetUp() override {
        bool created = false;
        ASSERT_TRUE(db.OpenFile(file, true, &created));
        EXPECT_TRUE(created);
        EXPECT_EQ(g_default, &db);
    }
    // Returns the first status that is not S_OKAY, so a test can tell a refused record from a
    // refused connection by the code alone.
    short Add(const Item& item) {
        ItemObj o;
        o.item = item;
        if (o.NewObj() != om::S_OKAY) return o.GetStatus();
        SystemObj system;
        return o.ConnectTo(system, 100);
    }

    // The order matters: file is built from dir, db uses both, and destruction runs backwards, so
    // the database is gone before its directory.
    ScopedTempDir dir{"om"};
    std::string file = dir.File("Test.db");
    StoreDb db{&g_default, Dict()};
};

TEST_F(ObjectManager, KeysFindAndRefuseAndWalkInKeyOrder) {
    ASSERT_EQ(Add(MakeItem("beta", 2, 1.0)), om::S_OKAY);
    ASSERT_EQ(Add(MakeItem("alpha", 2, 2.0)), om::S_OKAY);
    ASSERT_EQ(Add(MakeItem("gamma", 1, 3.0)), om::S_OKAY);
    EXPECT_EQ(Add(MakeItem("beta", 7, 4.0)), om::S_DUPLICATE);  // unique name

    ItemObj o;
    const int32_t kind = 2;
    ASSERT_EQ(o.Find(KeyObj(1, &kind)), om::S_OKAY);
    EXPECT_STREQ(o.item.name, "beta");  // equal keys in address order
    ++o;
    ASSERT_EQ(o.GetStatus(), om::S_OKAY);
    EXPECT_STREQ(o.item.name, "alpha");
    // The kinds in key order are 1 (gamma), 2 (beta), 2 (alpha). The beta with kind 7 was refused,
    // so nothing follows alpha, and a key walk ends with S_NOTFOUND where a set walk ends with
    // S_EOS.
    ++o;
    EXPECT_EQ(o.GetStatus(), om::S_NOTFOUND);

    // A compound value is packed like its parts in a row: the name in bytes 0 to 10, the kind in
    // bytes 11 to 14. The copy is needed because offset 11 is not aligned for an int32_t.
    char key[15] = "alpha";
    std::memcpy(key + 11, &kind, 4);
    ASSERT_EQ(o.Find(KeyObj(5, key)), om::S_OKAY);
    EXPECT_DOUBLE_EQ(o.item.when, 2.0);
    // Both parts exist, alpha with kind 2 and kind 1 with gamma, but not together, so the compound
    // key must not match.
    const int32_t other = 1;
    std::memcpy(key + 11, &other, 4);
    EXPECT_EQ(o.Find(KeyObj(5, key)), om::S_NOTFOUND);
    char missing[11] = "delta";
    EXPECT_EQ(o.Find(KeyObj(0, missing)), om::S_NOTFOUND);
}

TEST_F(ObjectManager, TextsAreKeptVerbatimAndCutAtTheirWidth) {
    ItemObj o;
    o.item = MakeItem("x", 0, 0);
    // Ten bytes with quotes and a comment mark; the eleventh is still the zero from MakeItem. They
    // must come back as data and not act as SQL.
    std::memcpy(o.item.name, "'; DROP--\"", 10);
    ASSERT_EQ(o.NewObj(), om::S_OKAY);
    ItemObj unterminated;
    // All 11 bytes are filled and no terminator is left. Reading it back gives 10 characters, the
    // last byte having become the zero.
    std::memset(unterminated.item.name, 'z', sizeof unterminated.item.name);
    ASSERT_EQ(unterminated.NewObj(), om::S_OKAY);

    ItemObj read;
    read.SetDbAddr(o.GetDbAddr());
    ASSERT_EQ(read.Read(), om::S_OKAY);
    EXPECT_STREQ(read.item.name, "'; DROP--\"");
    read.SetDbAddr(unterminated.GetDbAddr());
    ASSERT_EQ(read.Read(), om::S_OKAY);
    EXPECT_EQ(std::string(read.item.name), std::string(10, 'z'));
}

TEST_F(ObjectManager, AddressesAreUniqueOverAllRecordTypes) {
    ItemObj item;
    ASSERT_EQ(item.NewObj(), om::S_OKAY);
    const unsigned char bytes[5] = {1, 2, 3, 4, 5};
    // The part is created without a record object, so its address is fetched as that of the
    // current record. RecordType must then tell its type from the address alone, which works only
    // if no two types share an address.
    ASSERT_EQ(db.fillnew(2, bytes), om::S_OKAY);
    DB_ADDR part = 0;
    db.crget(&part);
    EXPECT_NE(part, item.GetDbAddr());
    EXPECT_NE(part, db.SystemAddress());
    EXPECT_NE(item.GetDbAddr(), db.SystemAddress());
    int type = 0;
    ASSERT_EQ(db.RecordType(part, &type), om::S_OKAY);
    EXPECT_EQ(type, 2);
}

TEST_F(ObjectManager, SortedSetWalksNewestFirstAcrossBatchesAndWrites) {
    // `when` runs from 0 to 49 three times, so each value occurs three times; the walk has to get
    // through equal values without skipping or repeating a record, and the comparison below allows
    // equality.
    for (int i = 0; i < 150; ++i)
        ASSERT_EQ(Add(MakeItem(("n" + std::to_string(i)).c_str(), 0, double(i % 50))), om::S_OKAY);
    SystemObj system;
    ItemObj walk{SetObj(100)};
    EXPECT_EQ(system.MemCount(walk, 100), 150);
    int seen = 0;
    double previous = 1e9;
    for (walk.FromOwner(system, 100); walk.Okay(); ++walk) {
        EXPECT_LE(Field(walk.item.when), previous);
        previous = walk.item.when;
        if (++seen == 70) {  // a write in the middle of a walk: the walk reads on afresh
            // The new item is not connected to the set, so it forces a fresh read without changing
            // the expected count of 150.
            ItemObj other;
            other.item = MakeItem("late", 0, -5.0);
            ASSERT_EQ(other.NewObj(), om::S_OKAY);
        }
    }
    EXPECT_EQ(walk.GetStatus(), om::S_EOS);
    EXPECT_EQ(seen, 150);
}

TEST_F(ObjectManager, MembersComeBackInConnectionOrderAndDeleteWithDisdel) {
    ItemObj owner;
    ASSERT_EQ(owner.NewObj(), om::S_OKAY);
    for (unsigned char k = 0; k < 5; ++k) {
        const unsigned char bytes[5] = {k, k, k, k, k};
        // Each step depends on the current record left by the one before: CrSet makes the owner
        // current, setor takes it as the set's owner, fillnew makes the new part current, and
        // connect joins that part to the owner. CrSet is repeated in each round because fillnew
        // has left a part current.
        ASSERT_EQ(owner.CrSet(), om::S_OKAY);
        ASSERT_EQ(db.setor(101), om::S_OKAY);
        ASSERT_EQ(db.fillnew(2, bytes), om::S_OKAY);
        ASSERT_EQ(db.connect(101), om::S_OKAY);
    }
    EXPECT_EQ(owner.Delete(), om::S_HASMEMBERS);
    owner.CrSet();
    db.setor(101);
    std::vector<int> order;
    unsigned char buffer[5];
    for (short s = db.findfm(101); s == om::S_OKAY; s = db.findnm(101)) {
        ASSERT_EQ(db.recread(buffer), om::S_OKAY);
        order.push_back(buffer[0]);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    while (db.findfm(101) == om::S_OKAY) ASSERT_EQ(db.disdel(), om::S_OKAY);
    // The loop above deleted the first member until none was left, so the refusal seen earlier no
    // longer applies.
    EXPECT_EQ(owner.Delete(), om::S_OKAY);
}

TEST_F(ObjectManager, TransactionsOfTheTaskLibraryRunOnTheCurrentDatabase) {
    {
        // The scope's end finishes the transaction, hence the braces: the first scope keeps its
        // item, the second is aborted before it ends.
        CTransAction t;
        ASSERT_EQ(Add(MakeItem("kept", 0, 0)), om::S_OKAY);
    }
    {
        CTransAction t;
        ASSERT_EQ(Add(MakeItem("dropped", 0, 0)), om::S_OKAY);
        t.Abort();
    }
    ItemObj o;
    char kept[11] = "kept", dropped[11] = "dropped";
    EXPECT_EQ(o.Find(KeyObj(0, kept)), om::S_OKAY);
    EXPECT_EQ(o.Find(KeyObj(0, dropped)), om::S_NOTFOUND);
}

// A database opened after the file being written (another task's) does not take the
// transaction away from it: an abort discards what the scope wrote, an end keeps it, and a
// file another process holds writes nothing.
TEST_F(ObjectManager, ATransactionCoversTheFileItWritesNotTheOneOpenedLast) {
    // The second database gets a default pointer of its own. Opening it makes it the task
    // library's database while g_default still points to db, so Add below writes to a file that is
    // not the one opened last.
    StoreDb* other_default = nullptr;
    StoreDb other{&other_default, Dict()};
    bool created = false;
    ASSERT_TRUE(other.OpenFile(dir.File("Other.db"), true, &created));
    ASSERT_EQ(CTransAction::Database(), &other);
    ASSERT_EQ(g_default, &db);
    {
        CTransAction t;
        ASSERT_EQ(Add(MakeItem("dropped", 0, 0)), om::S_OKAY);
        t.Abort();
    }
    {
        CTransAction t;
        ASSERT_EQ(Add(MakeItem("kept", 0, 0)), om::S_OKAY);
    }
    EXPECT_FALSE(CTransAction::IsActive());
    ItemObj o;
    char kept[11] = "kept", dropped[11] = "dropped", blocked[11] = "blocked";
    EXPECT_EQ(o.Find(KeyObj(0, kept)), om::S_OKAY);
    EXPECT_EQ(o.Find(KeyObj(0, dropped)), om::S_NOTFOUND);

    // Shortens the wait from 5000 ms so that the busy result comes quickly.
    db.SetBusyWaitMs(50);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock without writing anything. A second connection in
    // this process blocks the first just as another process would.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        CTransAction t;
        EXPECT_EQ(Add(MakeItem("blocked", 0, 0)), om::S_BUSY);
    }
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(o.Find(KeyObj(0, blocked)), om::S_NOTFOUND);
}

// Another process holds the file for writing past the wait: the transaction writes nothing,
// not even piecemeal.
TEST_F(ObjectManager, ATransactionThatCannotStartWritesNothing) {
    db.SetBusyWaitMs(50);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        CTransAction t;
        EXPECT_EQ(Add(MakeItem("blocked", 0, 0)), om::S_BUSY);
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ItemObj o;
    char blocked[11] = "blocked";
    EXPECT_EQ(o.Find(KeyObj(0, blocked)), om::S_NOTFOUND);
    // With the lock released the same item goes in. Had the failed attempt left a record behind,
    // the unique name would give S_DUPLICATE here.
    EXPECT_EQ(Add(MakeItem("blocked", 0, 0)), om::S_OKAY);
}

TEST(ObjectManagerDictionary, AnUnsoundDictionaryOpensNothing) {
    om::Dictionary bad = Dict();
    // Index 4 is the OWNER field, whose address takes 4 bytes in the good dictionary.
    bad.records[0].fields[4].width = 1;  // an address of one byte
    EXPECT_TRUE(Dict().IsValid());
    EXPECT_FALSE(bad.IsValid());
    ScopedTempDir dir("om-bad");
    StoreDb* slot = nullptr;
    StoreDb db(&slot, bad);
    bool created = false;
    EXPECT_FALSE(db.OpenFile(dir.File("x.db"), true, &created));
}

// Files that are not a database of this dictionary are not opened, and stay as they were.
TEST_F(ObjectManager, FilesThatAreNotOursDoNotOpen) {
    ASSERT_EQ(Add(MakeItem("a", 0, 0)), om::S_OKAY);
    // Closed before its bytes are copied, so that no open connection is still working on the file.
    db.Close();
    std::ifstream in(file, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(good.size(), 4096u);

    // Writes a copy of the good file and runs one SQL statement on it, so the result is still a
    // valid SQLite file that differs from ours in a single point.
    auto altered = [&](const char* what, const char* sql) {
        const std::string path = dir.File(std::string(what) + ".db");
        dir.Write(std::string(what) + ".db", good);
        sqlite3* raw = nullptr;
        sqlite3_open(path.c_str(), &raw);
        EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << what;
        sqlite3_close(raw);
        return path;
    };
    std::string random(8192, '\0');
    // A fixed formula gives the same bytes on each run. The first is 13, so the file does not
    // begin with SQLite's own "SQLite format 3" text.
    for (size_t i = 0; i < random.size(); ++i) random[i] = char((i * 7919 + 13) % 251);
    // The damage ranges from no SQLite file at all, over one cut in half and one with just the 100
    // bytes of SQLite's header, to intact databases with a foreign trigger, table, view or format
    // tag.
    const std::vector<std::string> files = {
        dir.Write("random.db", random),
        dir.Write("truncated.db", good.substr(0, good.size() / 2)),
        dir.Write("header.db", good.substr(0, 100)),
        altered("trigger", "CREATE TRIGGER t AFTER INSERT ON ITEM BEGIN DELETE FROM SYS; END"),
        altered("extra", "CREATE TABLE other(x)"),
        altered("tag", "UPDATE om_meta SET value = 'another' WHERE key = 'format'"),
        altered("view", "CREATE VIEW v AS SELECT 1"),
    };
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        // Starts as true so that the check below proves OpenFile resets it on a refusal too.
        // Creating is allowed in the call, yet a file that is already there must not be replaced.
        bool created = true;
        EXPECT_FALSE(db.OpenFile(path, true, &created));
        EXPECT_FALSE(created);
        EXPECT_FALSE(db.IsOpen());
    }
    // The same object then opens the good file, so the refusals have left it usable.
    db.SetName(file.c_str());
    EXPECT_TRUE(db.Open());
}

}  // namespace
