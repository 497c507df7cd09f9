// Code-list locations, file archives and the collections that hold them, on a real database.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/packed.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "project_db/engine/proj_db.h"

namespace {

using platform::testing::Field;
using platform::testing::ScopedEnv;
using platform::testing::ScopedTempDir;

// Zeroes the whole record first, so fields a test does not set are 0. The path follows from the
// name: "Roads" gives "/lists/Roads.crf". snprintf cuts an overlong name to fit its array and
// always ends it with a zero.
_CODELISTLOCATION Location(const char* name, int32_t id, double last_use) {
    _CODELISTLOCATION l{};
    std::snprintf(l.SZCODELISTNAME, sizeof l.SZCODELISTNAME, "%s", name);
    std::snprintf(l.SZCODELISTPATH, sizeof l.SZCODELISTPATH, "/lists/%s.crf", name);
    l.LCODELISTID = id;
    l.DLASTINUSE = last_use;
    return l;
}

// Leaves DCREATED at 0, so a later nonzero value can only have come from adding the record.
_FILEARCHIVE Archive(const char* name) {
    _FILEARCHIVE a{};
    std::snprintf(a.SZFILEARCHIVENAME, sizeof a.SZFILEARCHIVENAME, "%s", name);
    std::snprintf(a.SZFILEARCHIVEPATH, sizeof a.SZFILEARCHIVEPATH, "/archives/%s", name);
    return a;
}

// gtest builds a new fixture for each test, so each starts with its own directory and a database
// without records; the exact counts in the tests rely on that.
class Records : public ::testing::Test {
protected:
    void SetUp() override {
        db = GetIProjDb();
        // Two nulls select the default database. The members are initialised before SetUp runs, so
        // SUITE_PROJDB_DIR is already set when it opens.
        ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
    }
    void TearDown() override {
        db->CloseDB();
        db->Release();
    }
    // Adds through a temporary collection, then looks the record up again by name, so the result
    // does not depend on the collection released here. The caller releases the result; null means
    // Create refused the record.
    ICodelistLocation* AddLocation(const _CODELISTLOCATION& l) {
        ICodelistLocations* all = db->GetCodelistLocations();
        ICodelistLocation* made = all->Create(l);
        // Only the outcome is kept, because the pointer is not used once the collection has been
        // released.
        const bool ok = made != nullptr;
        all->Release();
        return ok ? db->GetCodelistLocation(l.SZCODELISTNAME) : nullptr;
    }

    // Must stay declared before env, whose initialiser reads dir.path().
    ScopedTempDir dir{"projdb"};
    ScopedEnv env{"SUITE_PROJDB_DIR", dir.path()};
    IProjDb* db = nullptr;
};

TEST_F(Records, CodelistLocationsAreFoundByNameAndIdAndListedByLastUse) {
    ASSERT_NE(AddLocation(Location("Roads", 11, 100.0)), nullptr);
    ICodelistLocation* rivers = AddLocation(Location("Rivers", 12, 300.0));
    ASSERT_NE(rivers, nullptr);
    ASSERT_NE(AddLocation(Location("Rails", 13, 200.0)), nullptr);
    EXPECT_EQ(AddLocation(Location("Roads", 14, 1.0)), nullptr);  // unique name
    EXPECT_EQ(AddLocation(Location("Other", 11, 1.0)), nullptr);  // unique id

    // Spaces around the name are ignored in the lookup; the uniqueness check below treats "
    // Rivers" the same way.
    ICodelistLocation* roads = db->GetCodelistLocation("  Roads  ");
    ASSERT_NE(roads, nullptr);
    EXPECT_EQ(Field(roads->GetData()->LCODELISTID), 11);
    ICodelistLocation* by_id = db->GetCodelistLocationById(13);
    ASSERT_NE(by_id, nullptr);
    EXPECT_STREQ(by_id->GetData()->SZCODELISTNAME, "Rails");
    EXPECT_EQ(db->GetCodelistLocationById(99), nullptr);
    EXPECT_EQ(db->GetCodelistLocation(nullptr), nullptr);
    EXPECT_FALSE(ICodelistLocation::IsCodelistNameUnique(" Rivers"));
    EXPECT_TRUE(ICodelistLocation::IsCodelistNameUnique("Lakes"));

    ICodelistLocations* all = db->GetCodelistLocations();
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->GetCount(), 3);
    EXPECT_EQ(all->GetSortMode(), 2);
    // Last uses of 300, 200 and 100 give Rivers, Rails, Roads: latest first, under sort mode 2.
    EXPECT_STREQ(all->GetAt(0)->GetData()->SZCODELISTNAME, "Rivers");
    EXPECT_STREQ(all->GetAt(2)->GetData()->SZCODELISTNAME, "Roads");
    all->Release();

    roads->TouchLastInUse();  // now the most recently used
    // Fetched anew, because the touch was made on a separate object and the new order has to come
    // from the database.
    all = db->GetCodelistLocations();
    EXPECT_STREQ(all->GetAt(0)->GetData()->SZCODELISTNAME, "Roads");
    EXPECT_NE(all->FindByName(" Rails "), nullptr);
    EXPECT_EQ(all->GetSortMode(), 2);  // the name search left the order as it was
    // Index 0 is Roads here. Erase returns 0 on success and also takes the element out of this
    // collection, while the separately fetched roads object still needs its own Release.
    EXPECT_EQ(all->GetAt(0)->Erase(), 0);
    EXPECT_EQ(all->GetCount(), 2);
    all->Release();
    EXPECT_TRUE(ICodelistLocation::IsCodelistNameUnique("Roads"));
    roads->Release();
    rivers->Release();
    by_id->Release();
}

TEST_F(Records, NamesAreCutAtFortyAndStoredVerbatim) {
    const std::string long_name(45, 'n');
    // Pasted into a statement as text, this would close the literal and start a second command.
    // Finding it again unchanged shows that it is handled as plain data.
    const char* sql = "x'); DROP TABLE CPROJECT; --\"";
    ASSERT_NE(AddLocation(Location(sql, 1, 0)), nullptr);
    _CODELISTLOCATION l = Location("", 2, 0);
    // Overwrites every byte, including the zero that Location wrote, so Create has to stop at a
    // length and not at a terminator.
    std::memset(l.SZCODELISTNAME, 'k', sizeof l.SZCODELISTNAME);  // no terminator
    ICodelistLocations* all = db->GetCodelistLocations();
    ICodelistLocation* made = all->Create(l);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(made->GetData()->SZCODELISTNAME), std::string(40, 'k'));
    all->Release();

    ICodelistLocation* found = db->GetCodelistLocation(sql);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->GetData()->SZCODELISTNAME, sql);
    found->Release();
    ICodelistLocation* cut = db->GetCodelistLocation(long_name.substr(0, 40).c_str());
    // No name made of n was ever added, so a 40-character key alone matches nothing.
    EXPECT_EQ(cut, nullptr);
    cut = db->GetCodelistLocation(std::string(45, 'k').c_str());  // cut to 40 before the search
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(std::string(cut->GetData()->SZCODELISTNAME), std::string(40, 'k'));
    cut->Release();
}

TEST_F(Records, FileArchivesGetTheirCreationTimeAndComeNewestFirst) {
    IFileArchives* all = db->GetFileArchives();
    ASSERT_NE(all, nullptr);
    IFileArchive* first = all->AddFileArchive(Archive("First"));
    ASSERT_NE(first, nullptr);
    // Day 50000 falls in October 1995, so the bound separates a real clock value from the 0 that
    // Archive leaves.
    EXPECT_GT(Field(first->GetData()->DCREATED), 50000.0);  // a modified Julian date of our time
    ASSERT_NE(all->AddFileArchive(Archive("Second")), nullptr);
    EXPECT_EQ(all->AddFileArchive(Archive("First")), nullptr);
    all->Release();

    all = db->GetFileArchives();
    ASSERT_EQ(all->GetCount(), 2);
    EXPECT_STREQ(all->GetAt(0)->GetData()->SZFILEARCHIVENAME, "Second");
    IFileArchive* found = all->FindFileArchive("First");
    ASSERT_NE(found, nullptr);
    // Changes only the object in memory; Update writes it to the database, which the separate
    // fetch of "First" below confirms.
    std::snprintf(found->GetRecord()->SZFILEARCHIVENOTE, 256, "%s", "kept");
    EXPECT_EQ(found->Update(), 0);
    EXPECT_FALSE(IFileArchive::IsFileArchiveNameUnique("First"));
    // Neither the name search nor the update turned the list oldest first; a new one is
    // appended.
    ASSERT_NE(all->AddFileArchive(Archive("Third")), nullptr);
    // The fetched list was newest first, Second then First. Third goes to the end although it is
    // the newest, since adding does not sort again.
    const char* const arranged[] = {"Second", "First", "Third"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(all->GetAt(i)->GetData()->SZFILEARCHIVENAME, arranged[i]);
        EXPECT_EQ(all->GetAt(i)->GetIndex(), i);
    }
    all->Release();

    IFileArchive* single = db->GetFileArchive("First");
    ASSERT_NE(single, nullptr);
    EXPECT_STREQ(single->GetData()->SZFILEARCHIVENOTE, "kept");
    // Clears only this object's copy, so "kept" can come back only if Refresh reads the stored
    // row.
    single->GetData()->SZFILEARCHIVENOTE[0] = '\0';
    EXPECT_TRUE(single->Refresh());
    EXPECT_STREQ(single->GetData()->SZFILEARCHIVENOTE, "kept");
    EXPECT_EQ(single->Erase(), 0);
    single->Release();
    EXPECT_EQ(db->GetFileArchive("First"), nullptr);
}

TEST_F(Records, CollectionsKeepAddressesOrdersAndPositions) {
    IFileArchives* all = db->GetFileArchives();
    std::vector<IFileArchive*> first_block;
    for (int i = 0; i < 30; ++i) {
        char name[16];
        // Names run downwards from a29 to a00, so the sort by name below has to reverse the whole
        // list.
        std::snprintf(name, sizeof name, "a%02d", 29 - i);
        // Add puts the element in the collection without storing it, unlike AddFileArchive.
        IFileArchive* a = all->Add(Archive(name));
        if (i < 25) first_block.push_back(a);
    }
    // The first block's objects stayed where they were when the second block began.
    for (int i = 0; i < 25; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "a%02d", 29 - i);
        EXPECT_STREQ(first_block[size_t(i)]->GetData()->SZFILEARCHIVENAME, name);
        EXPECT_EQ(all->GetAt(first_block[size_t(i)]->GetIndex()), first_block[size_t(i)]);
    }
    all->Sort(0);
    for (int i = 0; i < all->GetCount(); ++i) EXPECT_EQ(all->GetAt(i)->GetIndex(), i);
    EXPECT_STREQ(all->GetAt(0)->GetData()->SZFILEARCHIVENAME, "a00");
    ASSERT_NE(all->Find(Archive("a05")), nullptr);
    // With a00 to a29 in name order, the number in a name is also its index.
    EXPECT_EQ(all->Find(Archive("a05"))->GetIndex(), 5);
    // An equal element goes before those it equals.
    IFileArchive* twin = all->Add(Archive("a05"));
    EXPECT_EQ(twin->GetIndex(), 5);
    // The twin at 5 and the original at 6 now both match a05, so the search has a further match to
    // give.
    EXPECT_NE(all->FindNext(), nullptr);
    IFileArchive* original = all->GetAt(6);
    EXPECT_TRUE(twin->IsEqual(original));      // equal under the name order
    EXPECT_TRUE(twin->IsSame(all->GetAt(0)));  // neither was stored: address 0 both
    // IsSame compares stored addresses and IsDifferent the contents, so the unstored a05 and a00
    // are both the same and different.
    EXPECT_TRUE(twin->IsDifferent(all->GetAt(0)));
    all->Sort(1);
    // Swaps the current and previous modes: after Sort(0) and Sort(1), mode 0 is current again and
    // 1 is previous.
    all->SortPrevious();
    EXPECT_EQ(all->GetSortMode(), 0);
    EXPECT_EQ(all->GetPrevSortMode(), 1);
    // Appending a collection to itself is refused. Here 0 means failure and 1 success, whereas for
    // the erase calls 0 is success.
    EXPECT_EQ(all->Append(all), 0);
    // A range that runs backwards, or past the last index as in the next line, gives -1 and
    // removes nothing.
    EXPECT_EQ(all->EraseRange(3, 2), -1);
    EXPECT_EQ(all->EraseRange(0, 99), -1);
    EXPECT_EQ(all->RemoveAt(0), 0);
    // 30 added, plus the twin, less the one removed.
    EXPECT_EQ(all->GetCount(), 30);
    IFileArchives* copy = all->Duplicate();
    EXPECT_EQ(copy->GetCount(), 30);
    EXPECT_EQ(copy->GetSortMode(), 0);
    EXPECT_EQ(copy->Append(all), 1);
    EXPECT_EQ(copy->GetCount(), 60);
    copy->Release();
    all->Release();
    EXPECT_EQ(all->GetCount(), 0);
}

TEST_F(Records, EraseAllErasesEveryRecordInOneStep) {
    IFileArchives* all = db->GetFileArchives();
    EXPECT_EQ(all->EraseAll(), 0);  // nothing to do
    for (const char* name : {"x", "y", "z"}) ASSERT_NE(all->AddFileArchive(Archive(name)), nullptr);
    // Both ends are included: 0 to 1 erases two of the three.
    EXPECT_EQ(all->EraseRange(0, 1), 0);
    EXPECT_EQ(all->GetCount(), 1);
    EXPECT_EQ(all->EraseAll(), 0);
    EXPECT_EQ(all->GetCount(), 0);
    all->Release();
    // A new list shows that the rows are gone from the database and not just from the collection.
    all = db->GetFileArchives();
    EXPECT_EQ(all->GetCount(), 0);
    all->Release();
}

}  // namespace
