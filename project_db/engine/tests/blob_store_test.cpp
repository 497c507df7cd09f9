// The blob store through the library's interface: owner-less blobs, a project's blobs, their
// collections, and blobs going with their project.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testing/packed.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "project_db/engine/proj_db.h"

namespace {

using platform::testing::Field;
using platform::testing::ScopedEnv;
using platform::testing::ScopedTempDir;

// Four bytes plus 30 of text are padded to 36 for alignment. The test writes and compares the raw
// bytes, padding included.
struct Settings {
    int32_t version;
    char text[30];
};

class BlobStore : public ::testing::Test {
protected:
    void SetUp() override {
        db = GetIProjDb();
        ASSERT_NE(db, nullptr);
        ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
    }
    void TearDown() override {
        // TearDown runs even when SetUp failed early, so db can still be null here.
        if (!db) return;
        db->CloseDB();
        db->Release();
    }
    IProject* AddProject(const char* name) {
        _PROJECT p{};
        std::snprintf(p.SZPROJECTNAME, sizeof p.SZPROJECTNAME, "%s", name);
        p.EPROJECTTYPE = 1;  // a type no database task keeps data for
        std::snprintf(p.SZPROJECTPATH, sizeof p.SZPROJECTPATH, "%s/%s", dir.path().c_str(), name);
        IProjects* projects = db->GetProjects();
        EXPECT_NE(projects, nullptr);
        // ASSERT_* can't be used in a function that returns a value, so a failure is noted with
        // EXPECT and handed on as null for the caller to assert.
        if (!projects) return nullptr;
        IProject* project = projects->AddProject(p);
        EXPECT_NE(project, nullptr);
        return project;
    }
    // Must stay above env, whose initialiser uses its path; members go in reverse order, so env is
    // undone before the folder goes.
    ScopedTempDir dir{"projdb"};
    ScopedEnv env{"SUITE_PROJDB_DIR", dir.path()};
    IProjDb* db = nullptr;
};

}  // namespace

TEST_F(BlobStore, OwnerlessBlobsByIdAndType) {
    IDbBlobs* none = db->GetBlobs();
    ASSERT_NE(none, nullptr);  // an empty collection, not NULL
    EXPECT_EQ(none->GetCount(), 0);
    none->Release();

    IDbBlob* blob = db->CreateBlob("projectSETTINGS", 1);
    ASSERT_NE(blob, nullptr);
    // A new blob is empty: size 0, and slice type 0, which is no slice record, as those begin at
    // 10004.
    EXPECT_EQ(Field(blob->GetData()->ULDBBLOBSIZE), 0u);
    EXPECT_EQ(Field(blob->GetData()->ESLICETYPE), 0);
    EXPECT_EQ(db->CreateBlob("projectSETTINGS", 1), nullptr);
    EXPECT_EQ(db->CreateBlob(nullptr, 1), nullptr);
    // The same id under another type is a separate blob, whereas repeating both id and type is
    // refused.
    IDbBlob* other = db->CreateBlob("projectSETTINGS", 2);
    ASSERT_NE(other, nullptr);
    // Quote marks and SQL words in the content must come back byte for byte, as data and not as
    // part of a statement.
    Settings written{7, "quotes ' and \"; DROP TABLE x"};
    EXPECT_TRUE(blob->Write(&written, sizeof written));
    blob->Release();
    other->Release();

    IDbBlob* found = db->GetBlob("  projectSETTINGS ", 1);
    ASSERT_NE(found, nullptr);
    Settings read{};
    EXPECT_TRUE(found->Read(read));
    EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
    char small[8] = {};
    EXPECT_FALSE(found->Read(small));  // larger than the caller's record
    found->Release();
    EXPECT_EQ(db->GetBlob("projectSETTINGS", 3), nullptr);

    ASSERT_NE(db->CreateBlob("geoviewCOLOR", 2), nullptr);
    IDbBlobs* blobs = db->GetBlobs();
    ASSERT_NE(blobs, nullptr);
    ASSERT_EQ(blobs->GetCount(), 3);
    // Created last yet listed first: sort mode 0 orders by id, and "geoviewCOLOR" comes before
    // "projectSETTINGS".
    EXPECT_STREQ(blobs->GetAt(0)->GetData()->SZDBBLOBID, "geoviewCOLOR");
    EXPECT_EQ(blobs->GetSortMode(), 0);
    blobs->Sort(1);  // by type
    // Searching by id still works while the collection is sorted by type, and leaves that sort
    // mode in place.
    IDbBlob* by_id = blobs->FindById("geoviewCOLOR");
    ASSERT_NE(by_id, nullptr);
    EXPECT_EQ(Field(by_id->GetData()->EDBBLOBTYPE), 2);
    EXPECT_EQ(blobs->GetSortMode(), 1);
    EXPECT_EQ(blobs->FindById("missing"), nullptr);
    _DBBLOB record{};
    EXPECT_EQ(blobs->Create(record), nullptr);  // blobs are not made through a collection
    IDbBlobs* settings = db->GetBlobsOfType(2);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetCount(), 2);

    // Erased through the collection: its slices go with it.
    IDbBlob* first = blobs->FindById("projectSETTINGS");
    // Two blobs have this id; after the sort by type the one of type 1 is found, as its absence
    // after the erase confirms.
    ASSERT_NE(first, nullptr);
    const int32_t position = first->GetIndex();
    EXPECT_EQ(blobs->EraseAt(position), 0);
    EXPECT_EQ(blobs->GetCount(), 2);
    EXPECT_EQ(db->GetBlob("projectSETTINGS", 1), nullptr);
    settings->Release();
    blobs->Release();
}

TEST_F(BlobStore, AProjectsBlobsAreDuplicatedWithItAndErasedWithIt) {
    IProject* project = AddProject("Harbour");
    ASSERT_NE(project, nullptr);
    IDbBlob* blob = project->CreateBlob("projectSETTINGS", 1);
    ASSERT_NE(blob, nullptr);
    // At 50000 bytes the slice size is 16366; three slices hold 49098, so the content spans four
    // and the copy must keep their order.
    const std::string payload(50000, 'p');
    ASSERT_TRUE(blob->WriteData(payload.data(), uint32_t(payload.size())));
    blob->Release();
    IDbBlob* recent = project->CreateBlob("projectRECENTVALUES", 3);
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(recent->WriteData("abc", 3));
    recent->Release();
    EXPECT_EQ(db->GetBlob("projectSETTINGS", 1), nullptr);  // not an owner-less blob

    ASSERT_TRUE(project->Duplicate((dir.path() + "/Copy").c_str(), "Harbour copy"));
    IProject* copy = db->GetProject("Harbour copy", 1);
    ASSERT_NE(copy, nullptr);
    IDbBlobs* copied = copy->GetBlobs();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->GetCount(), 2);
    std::string back(payload.size(), '\0');
    IDbBlob* settings = copied->FindById("projectSETTINGS");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->ReadData(back.data(), uint32_t(back.size())));
    EXPECT_EQ(back, payload);
    // The blobs taken from a collection are not released one by one here; the collection alone is.
    copied->Release();

    ASSERT_EQ(project->Erase(), 0);
    IDbBlobs* left = copy->GetBlobs();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetCount(), 2);  // the copy keeps its own
    left->Release();
    ASSERT_EQ(copy->Erase(), 0);
    IDbBlobs* all = db->GetBlobs();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->GetCount(), 0);
    all->Release();
}
