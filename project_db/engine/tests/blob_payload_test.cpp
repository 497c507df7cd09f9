/*
 * Checks how blob payloads are cut into fixed-size slice rows and put together again, against a
 * real database file in a temporary folder. Each test starts from the one empty blob that the
 * fixture creates, writes through the payload functions, and then reads back through the same
 * object, a fresh object or a raw SQLite connection. The raw connection shows what is really
 * stored, apart from what the objects remember. Later tests fork child processes to cover failed
 * writes, kills and lock contention, and the last ones cover transactions and operations on all
 * blobs of an owner.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "outside/database_tasks/trans_action.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/packed.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "project_db/engine/blob_payload.h"
#include "project_db/engine/tests/blob_test_db.h"

namespace {

using platform::testing::Field;
using platform::testing::ScopedTempDir;

// The generator is seeded, so the same length and seed give the same bytes on every run; different
// seeds keep old and new payloads apart.
std::string Bytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng());
    return s;
}

// Lengths of the stored slice rows, by slice payload size, read through a second connection.
std::map<int, std::vector<int>> SliceRows(const std::string& file) {
    std::map<int, std::vector<int>> rows;
    sqlite3* raw = nullptr;
    // A separate connection sees committed rows only, so the result does not depend on anything
    // the store under test still holds in memory.
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // The slice record types have consecutive numbers, and the same index picks the payload size
    // belonging to each type.
    for (int i = 0; i < 8; ++i) {
        const om::RecordDef* r = BlobTestDictionary().Record(kFirstSliceRecordType + i);
        const std::string sql = "SELECT length(BYSLICE) FROM \"" + r->name + "\"";
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(raw, sql.c_str(), -1, &s, nullptr);
        // A size gets a map entry only when a row is found, so the number of entries is the number
        // of slice sizes in use.
        while (sqlite3_step(s) == SQLITE_ROW)
            rows[kSlicePayloads[i]].push_back(sqlite3_column_int(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(raw);
    return rows;
}

// Sizes the buffer from the header held in the object, not from the file. A failed read, which
// includes any read of an empty blob, shows up as a text that matches none of the payloads.
std::string Read(CBlobRecordObj& blob) {
    std::string out(blob.m_record.ULDBBLOBSIZE, '\0');
    if (!ReadBlobData(blob, out.data(), uint32_t(out.size()))) return "<failed>";
    return out;
}

// Members are destroyed in reverse order: the blob first, then the store, and the folder with the
// database file last.
class BlobPayload : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.ok());
        blob.SetDb(store.db());
        // Owner 0, this id and type 1 together identify the blob that the tests look up again
        // later.
        ASSERT_EQ(CreateBlob(blob, 0, "projectSETTINGS", 1), 0);
    }
    ScopedTempDir dir;
    BlobTestDb store{dir.File("ProjDb.db")};
    CBlobRecordObj blob;
};

}  // namespace

TEST_F(BlobPayload, SlicesAreRowsOfTheirExactSize) {
    struct Case {
        size_t size;
        int32_t slice;
        size_t slices;
    };
    // Worked sizes: 31 bytes take three 14-byte slices, 42 bytes in all, and 20000 bytes take two
    // of 16366, 32732 in all. 16366 bytes fill one slice exactly, while 46 bytes are expected in a
    // 110-byte slice although a 46-byte size exists.
    const Case cases[] = {{46, 110, 1},      {31, 14, 3}, {16366, 16366, 1},
                          {20000, 16366, 2}, {1, 14, 1},  {5000, 8174, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string payload = Bytes(c.size, unsigned(c.size));
        ASSERT_TRUE(WriteBlobData(blob, payload.data(), uint32_t(payload.size())));
        EXPECT_EQ(Field(blob.m_record.ESLICETYPE), c.slice);
        EXPECT_EQ(Field(blob.m_record.ULDBBLOBSIZE), c.size);
        const auto rows = SliceRows(store.file());
        ASSERT_EQ(rows.size(), 1u);  // every old slice is gone, of whatever size
        EXPECT_EQ(rows.begin()->first, c.slice);
        // Every row has the full slice length, the last one included, however little of the
        // payload it carries.
        EXPECT_EQ(rows.begin()->second, std::vector<int>(c.slices, c.slice));
        EXPECT_EQ(Read(blob), payload);
        // A fresh object has to fetch the header from the database, which proves that size and
        // slice type were stored and not just set in memory.
        CBlobRecordObj again(store.db());
        ASSERT_EQ(FindBlobRecord(again, 0, "projectSETTINGS", 1), 0);
        EXPECT_EQ(Field(again.m_record.ULDBBLOBSIZE), c.size);
        EXPECT_EQ(Read(again), payload);
    }
}

TEST_F(BlobPayload, EmptyPayloadHasNoSlicesAndReadsAsNothing) {
    const std::string payload = Bytes(100, 1);
    ASSERT_TRUE(WriteBlobData(blob, payload.data(), 100));
    // A null pointer is accepted together with length 0; the write succeeds and removes the
    // earlier slices.
    ASSERT_TRUE(WriteBlobData(blob, nullptr, 0));
    EXPECT_EQ(Field(blob.m_record.ULDBBLOBSIZE), 0u);
    EXPECT_EQ(Field(blob.m_record.ESLICETYPE), 14);
    EXPECT_TRUE(SliceRows(store.file()).empty());
    char buffer[4] = {'k', 'e', 'e', 'p'};
    EXPECT_FALSE(ReadBlobData(blob, buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer, 4), "keep");
    // Starts with values that are neither null nor zero, so that a function clearing them would be
    // noticed.
    void* data = &buffer;
    uint32_t size = 77;
    EXPECT_FALSE(ReadBlobDataAlloc(blob, &data, &size));
    EXPECT_EQ(data, &buffer);  // untouched for an empty blob
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(ReadBlobDataToTempFile(blob), nullptr);
    EXPECT_FALSE(ReadBlobDataToFile(blob, dir.File("out").c_str()));
    EXPECT_FALSE(platform::FileExists(dir.File("out")));
}

TEST_F(BlobPayload, LastSliceIsZeroFilledAndFilesGetThePayloadOnly) {
    const std::string payload = Bytes(20, 2);
    ASSERT_TRUE(WriteBlobData(blob, payload.data(), 20));
    ASSERT_EQ(Field(blob.m_record.ESLICETYPE), 46);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(store.file().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    const std::string table = BlobTestDictionary().Record(10005)->name;
    sqlite3_prepare_v2(raw, ("SELECT BYSLICE FROM \"" + table + "\"").c_str(), -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // Copied before the statement is finalized, because SQLite's blob pointer is no longer valid
    // after that.
    const std::string stored(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                             size_t(sqlite3_column_bytes(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(raw);
    // 20 payload bytes and 26 zeros make up the 46-byte slice.
    EXPECT_EQ(stored, payload + std::string(26, '\0'));

    // The target already exists, so this also checks that its old contents are replaced and that
    // none of the 26 fill bytes reach the file.
    const std::string out = dir.Write("out.bin", "old contents");
    ASSERT_TRUE(ReadBlobDataToFile(blob, out.c_str()));
    EXPECT_EQ(platform::ReadFile(out), payload);

    void* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(ReadBlobDataAlloc(blob, &data, &size));
    ASSERT_EQ(size, 20u);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), payload);
    // The buffer belongs to the caller and is released with free.
    std::free(data);
}

TEST_F(BlobPayload, ReadRefusesABufferSmallerThanThePayload) {
    const std::string payload = Bytes(300, 3);
    ASSERT_TRUE(WriteBlobData(blob, payload.data(), 300));
    // One byte short of the payload: the read has to fail without delivering the 299 bytes that
    // would fit.
    std::string small(299, 'x');
    EXPECT_FALSE(ReadBlobData(blob, small.data(), 299));
    EXPECT_EQ(small, std::string(299, 'x'));
    std::string exact(300, 'x');
    EXPECT_TRUE(ReadBlobData(blob, exact.data(), 300));
    EXPECT_EQ(exact, payload);
    std::string larger(400, 'x');
    EXPECT_TRUE(ReadBlobData(blob, larger.data(), 400));
    // A larger buffer is allowed, and the 100 bytes behind the payload keep their old value.
    EXPECT_EQ(larger, payload + std::string(100, 'x'));
    EXPECT_FALSE(ReadBlobData(blob, nullptr, 400));
}

// Another connection (as another process would) rewrites the payload behind this object.
TEST_F(BlobPayload, ReadsTakeThePayloadAsStoredNotAsTheObjectLastSawIt) {
    // The first payload fills two slices and the longer one three, of the same size, so only the
    // length and the number of slices tell them apart.
    const std::string first = Bytes(20000, 30), longer = Bytes(40000, 31);  // 16366-byte slices
    ASSERT_TRUE(WriteBlobData(blob, first.data(), 20000));
    BlobTestDb other_store{store.file()};
    CBlobRecordObj other(other_store.db());
    ASSERT_EQ(FindBlobRecord(other, 0, "projectSETTINGS", 1), 0);
    ASSERT_TRUE(WriteBlobData(other, longer.data(), 40000));

    std::string buffer(20000, 'x');
    EXPECT_FALSE(ReadBlobData(blob, buffer.data(), 20000));  // not the new payload's head
    EXPECT_EQ(buffer, std::string(20000, 'x'));
    // The refused read has still refreshed the header, which is why the next call allocates 40000
    // bytes and succeeds.
    EXPECT_EQ(Field(blob.m_record.ULDBBLOBSIZE), 40000u);
    EXPECT_EQ(Read(blob), longer);
    // Now the payload shrinks behind the object, which still remembers 40000; the allocating read
    // must report the stored 20000.
    ASSERT_TRUE(WriteBlobData(other, first.data(), 20000));
    void* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(ReadBlobDataAlloc(blob, &data, &size));
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), first);
    std::free(data);
}

TEST_F(BlobPayload, MissingSlicesFailEveryReadAndLeaveTargetsAlone) {
    const std::string payload = Bytes(40, 4);  // three slices of 14 bytes
    ASSERT_TRUE(WriteBlobData(blob, payload.data(), 40));
    ASSERT_EQ(Field(blob.m_record.ESLICETYPE), 14);
    // Drop the last slice behind the store's back.
    om::Cursor cursor;
    om::Row row, last;
    // Walks the blob's slice set until the status is no longer 0; the last row copied is then the
    // final slice.
    for (short st = store.db()->SetFirst(cursor, kSliceSetId, blob.GetDbAddr(), &row); st == 0;
         st = store.db()->Next(cursor, &row))
        last = row;
    // Two slices remain, 28 bytes, while the header still promises 40.
    ASSERT_EQ(store.db()->DeleteRecord(last.dba), 0);

    std::string buffer(40, 'x');
    EXPECT_FALSE(ReadBlobData(blob, buffer.data(), 40));
    // Not even the two slices that are still there may reach the caller's buffer.
    EXPECT_EQ(buffer, std::string(40, 'x'));
    // Unlike the read of an empty blob, a read that finds slices missing does reset both outputs,
    // to null and 0.
    void* data = &buffer;
    uint32_t size = 5;
    EXPECT_FALSE(ReadBlobDataAlloc(blob, &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    // Existing contents must survive, so the target cannot be truncated before the whole payload
    // has been read.
    const std::string out = dir.Write("out.bin", "old contents");
    EXPECT_FALSE(ReadBlobDataToFile(blob, out.c_str()));
    EXPECT_EQ(platform::ReadFile(out), "old contents");
    // Counting the folder's entries would reveal a partly written helper file left behind next to
    // the target.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 4u);  // the database with its two companions, and the untouched target
    EXPECT_EQ(ReadBlobDataToTempFile(blob), nullptr);
}

TEST_F(BlobPayload, TempFileIsPrivateAndTheEnvironmentStays) {
    ScopedTempDir temp;
    // TMPDIR points at a real folder, TMP is unset and TEMP names another place, so the checks
    // below show that TMPDIR decides and that TMP is not set along the way.
    platform::testing::ScopedEnv tmpdir("TMPDIR", temp.path());
    platform::testing::ScopedEnv tmp("TMP", std::nullopt);
    platform::testing::ScopedEnv tmp2("TEMP", "/somewhere");
    const std::string payload = Bytes(5000, 5);
    ASSERT_TRUE(WriteBlobData(blob, payload.data(), 5000));
    const char* path = ReadBlobDataToTempFile(blob);
    ASSERT_NE(path, nullptr);
    // Copied at once, so the later checks do not depend on how long the returned pointer stays
    // valid.
    const std::string first = path;
    EXPECT_EQ(platform::DirName(first), temp.path());
    // A search limited to position 0 is a test for the prefix.
    EXPECT_EQ(platform::BaseName(first).rfind("DbB", 0), 0u);
    EXPECT_EQ(platform::ReadFile(first), payload);
    struct stat st {};
    ASSERT_EQ(::stat(first.c_str(), &st), 0);
    // Read and write for the owner only, with nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::getenv("TMP"), nullptr);
    const char* second = ReadBlobDataToTempFile(blob);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);  // a new file each time
}

TEST_F(BlobPayload, WriteFromFile) {
    const std::string payload = Bytes(70000, 6);
    EXPECT_TRUE(WriteBlobDataFromFile(blob, dir.Write("in.bin", payload).c_str()));
    EXPECT_EQ(Read(blob), payload);
    // An empty file is refused, although WriteBlobData accepts a length of 0; it must not wipe the
    // payload.
    EXPECT_FALSE(WriteBlobDataFromFile(blob, dir.Write("empty", "").c_str()));
    EXPECT_FALSE(WriteBlobDataFromFile(blob, dir.File("missing").c_str()));
    EXPECT_FALSE(WriteBlobDataFromFile(blob, dir.path().c_str()));
    // Nobody ever writes to this pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(WriteBlobDataFromFile(blob, dir.File("pipe").c_str()));  // and does not wait
    EXPECT_FALSE(WriteBlobDataFromFile(blob, nullptr));
    // None of the refused sources has changed what was stored.
    EXPECT_EQ(Read(blob), payload);
}

TEST_F(BlobPayload, AWriteThatFailsMidwayKeepsTheOldPayload) {
    const std::string old_payload = Bytes(200000, 7);
    ASSERT_TRUE(WriteBlobData(blob, old_payload.data(), uint32_t(old_payload.size())));
    // The child finds the record by its address, with no need to search for it.
    const DB_ADDR address = blob.GetDbAddr();
    // An open SQLite connection must not be carried across fork, so the store is closed first and
    // each process opens its own.
    store.Close();

    // A child whose files may not grow past a few pages: the new slices cannot all be written.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Going past the file size limit normally kills the process with SIGXFSZ; with the signal
        // ignored, the write fails with an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        BlobTestDb child(store.file());
        CBlobRecordObj mine(child.db());
        mine.SetDbAddr(address);
        // Status 2 marks a failed setup and 1 a failed check. Leaving through _exit keeps the
        // child from running the parent's test cleanup.
        if (!child.ok() || mine.Read() != 0) ::_exit(2);
        // Zeroed first, so if there is no write-ahead log the limit is simply 64 KiB.
        struct stat st {};
        ::stat((store.file() + "-wal").c_str(), &st);
        const rlimit limit{rlim_t(st.st_size + 64 * 1024), rlim_t(st.st_size + 64 * 1024)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // 4 MiB cannot fit into the 64 KiB by which the log may still grow, so the write has to
        // break off partway.
        const std::string big = Bytes(4 << 20, 8);
        const int32_t written = WriteBlobData(mine, big.data(), uint32_t(big.size()));
        // The object in memory must also go back to the old size, not just the file.
        const bool header_kept = mine.m_record.ULDBBLOBSIZE == 200000;
        ::_exit(written == 0 && header_kept ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Opened anew in the parent, so the result comes from what the child left on disk.
    BlobTestDb after(store.file());
    ASSERT_TRUE(after.ok());
    CBlobRecordObj kept(after.db());
    ASSERT_EQ(FindBlobRecord(kept, 0, "projectSETTINGS", 1), 0);
    EXPECT_EQ(Read(kept), old_payload);
}

TEST_F(BlobPayload, AProcessKilledWhileWritingLeavesAWholePayload) {
    // The payloads differ in length as well as content, 3 MiB against 2 MiB, so a header from one
    // with slices from the other cannot pass.
    const std::string first = Bytes(3 << 20, 9), second = Bytes(2 << 20, 10);
    ASSERT_TRUE(WriteBlobData(blob, first.data(), uint32_t(first.size())));
    const DB_ADDR address = blob.GetDbAddr();
    store.Close();
    // The child is killed after 30, 70 and 110 milliseconds, to hit different points of the
    // writing. Each round starts from whatever payload the one before left.
    for (int round = 0; round < 3; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            BlobTestDb child(store.file());
            CBlobRecordObj mine(child.db());
            mine.SetDbAddr(address);
            if (!child.ok() || mine.Read() != 0) ::_exit(2);
            (void)!::write(ready[1], "x", 1);
            // Begins with the second payload, because the first one is stored at the start, then
            // alternates until the kill.
            for (unsigned k = 0;; ++k) {
                const std::string& p = k % 2 ? first : second;
                WriteBlobData(mine, p.data(), uint32_t(p.size()));
            }
        }
        ::close(ready[1]);
        char byte;
        // Blocks until the child has opened the database, so the delay covers writing and not
        // start-up. If the child gave up early, the closed pipe makes the read return 0 and the
        // test fails here.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(useconds_t(30000 + 40000 * round));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        BlobTestDb after(store.file());
        ASSERT_TRUE(after.ok());
        CBlobRecordObj kept(after.db());
        ASSERT_EQ(FindBlobRecord(kept, 0, "projectSETTINGS", 1), 0);
        const std::string payload = Read(kept);
        EXPECT_TRUE(payload == first || payload == second) << "round " << round;
        const auto rows = SliceRows(store.file());
        size_t slices = 0;
        for (const auto& [size, list] : rows) slices += list.size();
        // The payload could read correctly with stray rows left around it; the total number of
        // slices shows that neither an old nor a half-written set remains.
        EXPECT_EQ(slices, SliceCount(kept.m_record.ULDBBLOBSIZE, kept.m_record.ESLICETYPE));
    }
}

TEST_F(BlobPayload, AnotherWriterPastTheWaitFailsTheWriteInBoundedTime) {
    const std::string old_payload = Bytes(5000, 19), new_payload = Bytes(9000, 20);
    ASSERT_TRUE(WriteBlobData(blob, old_payload.data(), 5000));
    // Two pipes: the child reports on the first that it holds the lock, and waits on the second
    // until it may leave.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {  // holds the write lock until the parent lets go
        ::close(ready[0]);
        ::close(go[1]);
        sqlite3* raw = nullptr;
        // BEGIN IMMEDIATE takes the write lock at once, without having to change any row.
        const bool held =
            sqlite3_open(store.file().c_str(), &raw) == SQLITE_OK &&
            sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        (void)!::write(ready[1], held ? "y" : "n", 1);
        // The parent sends nothing; closing its end is enough to end this read, since the child
        // has closed its own copy of that end.
        char byte;
        (void)!::read(go[0], &byte, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'y');
    // A steady clock, so that a change of the system time cannot disturb the measurement.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WriteBlobData(blob, new_payload.data(), 9000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ::close(go[1]);
    ::waitpid(pid, nullptr, 0);
    // The new size of 9000 must not stay in the object after the write was refused.
    EXPECT_EQ(Field(blob.m_record.ULDBBLOBSIZE), 5000u);
    EXPECT_EQ(Read(blob), old_payload);
}

TEST_F(BlobPayload, JoinsTheActiveTransaction) {
    const std::string old_payload = Bytes(1000, 11), new_payload = Bytes(3000, 12);
    ASSERT_TRUE(WriteBlobData(blob, old_payload.data(), 1000));
    {
        CTransAction outer;
        ASSERT_TRUE(WriteBlobData(blob, new_payload.data(), 3000));
        // Inside the transaction the new payload is already visible through the same store.
        EXPECT_EQ(Read(blob), new_payload);
        outer.Abort();
    }
    // A new object is used because the first one may still remember the header of the discarded
    // write.
    CBlobRecordObj again(store.db());
    ASSERT_EQ(FindBlobRecord(again, 0, "projectSETTINGS", 1), 0);
    EXPECT_EQ(Read(again), old_payload);
}

// A transaction that began while the blob's file was closed takes the file in when the blob is
// written: its abort discards the new payload, its end keeps it whole.
TEST_F(BlobPayload, ATransactionOpenedWhileTheFileWasClosedTakesItInWhenWritten) {
    const std::string old_payload = Bytes(1000, 17), new_payload = Bytes(3000, 18);
    ASSERT_TRUE(WriteBlobData(blob, old_payload.data(), 1000));
    store.Close();
    {
        CTransAction opened_while_closed;  // runs on no file yet
        ASSERT_TRUE(store.Reopen());
        EXPECT_TRUE(WriteBlobData(blob, new_payload.data(), 3000));
        // The write itself brought the store into the transaction, which had begun without it.
        EXPECT_TRUE(CTransAction::Includes(store.db()));
        opened_while_closed.Abort();
    }
    CBlobRecordObj again(store.db());
    ASSERT_EQ(FindBlobRecord(again, 0, "projectSETTINGS", 1), 0);
    EXPECT_EQ(Read(again), old_payload);
    {
        // No Abort this time: leaving the scope is what keeps the payload.
        CTransAction scope;
        EXPECT_TRUE(WriteBlobData(again, new_payload.data(), 3000));
    }
    CBlobRecordObj kept(store.db());
    ASSERT_EQ(FindBlobRecord(kept, 0, "projectSETTINGS", 1), 0);
    EXPECT_EQ(Read(kept), new_payload);
}

TEST_F(BlobPayload, CreateFindListAndErase) {
    CBlobRecordObj other(store.db());
    EXPECT_EQ(CreateBlob(other, 0, "projectSETTINGS", 1), om::S_DUPLICATE);
    EXPECT_EQ(CreateBlob(other, 0, "  projectSETTINGS  ", 1), om::S_DUPLICATE);  // trimmed
    EXPECT_EQ(CreateBlob(other, 0, "projectSETTINGS", 2), 0);                    // another type
    // Owner, id and type form the key together; a difference in one of them is enough for a new
    // blob.
    EXPECT_EQ(CreateBlob(other, 77, "projectSETTINGS", 1), 0);                   // another owner
    EXPECT_EQ(CreateBlob(other, 77, "geoviewCOLOR", 1), 0);
    EXPECT_EQ(CreateBlob(other, 77, "adjustTERRSCALEFACTOR", 3), 0);
    EXPECT_NE(CreateBlob(other, 77, nullptr, 1), 0);
    // Ids hold 40 characters; the four of the tail are cut off without an error.
    const std::string forty(40, 'a');
    EXPECT_EQ(CreateBlob(other, 78, (forty + "tail").c_str(), 1), 0);
    EXPECT_EQ(std::string(other.m_record.SZDBBLOBID), forty);

    CBlobRecordObj found(store.db());
    EXPECT_EQ(FindBlobRecord(found, 77, "geoviewCOLOR", 1), 0);
    EXPECT_EQ(Field(found.m_record.DBAOWNER), 77u);
    EXPECT_EQ(FindBlobRecord(found, 77, "geoviewCOLOR", 2), om::S_NOTFOUND);
    EXPECT_EQ(FindBlobRecord(found, 76, "geoviewCOLOR", 1), om::S_NOTFOUND);

    std::vector<BlobRow> rows;
    ASSERT_EQ(ListBlobsOfOwner(*store.db(), 77, nullptr, &rows), 0);
    ASSERT_EQ(rows.size(), 3u);
    // Rows come back sorted by id and not in order of creation, as projectSETTINGS was created
    // first and stands last.
    EXPECT_STREQ(rows[0].record.SZDBBLOBID, "adjustTERRSCALEFACTOR");
    EXPECT_STREQ(rows[1].record.SZDBBLOBID, "geoviewCOLOR");
    EXPECT_STREQ(rows[2].record.SZDBBLOBID, "projectSETTINGS");
    // The type filter is passed by pointer, and null means every type.
    const int32_t three = 3;
    ASSERT_EQ(ListBlobsOfOwner(*store.db(), 77, &three, &rows), 0);
    ASSERT_EQ(rows.size(), 1u);
    // An owner without blobs is no error, and the result replaces the earlier rows instead of
    // adding to them.
    ASSERT_EQ(ListBlobsOfOwner(*store.db(), 12345, nullptr, &rows), 0);
    EXPECT_TRUE(rows.empty());

    const std::string payload = Bytes(9000, 13);
    ASSERT_TRUE(WriteBlobData(found, payload.data(), 9000));
    EXPECT_EQ(EraseBlob(found), 0);
    EXPECT_EQ(FindBlobRecord(found, 77, "geoviewCOLOR", 1), om::S_NOTFOUND);
    // No other blob in this test has a payload, so a slice left anywhere would belong to the
    // erased one.
    EXPECT_TRUE(SliceRows(store.file()).empty());
}

TEST_F(BlobPayload, CopyAndDeleteTheBlobsOfAnOwner) {
    const std::string a = Bytes(5000, 14), b = Bytes(40, 15), mine = Bytes(12, 16);
    CBlobRecordObj x(store.db()), y(store.db()), z(store.db()), kept(store.db());
    ASSERT_EQ(CreateBlob(x, 10, "projectSETTINGS", 1), 0);
    ASSERT_TRUE(WriteBlobData(x, a.data(), uint32_t(a.size())));
    ASSERT_EQ(CreateBlob(y, 10, "projectRECENTVALUES", 3), 0);
    ASSERT_TRUE(WriteBlobData(y, b.data(), uint32_t(b.size())));
    ASSERT_EQ(CreateBlob(z, 10, "projectSTATISTICS", 2), 0);  // empty
    ASSERT_EQ(CreateBlob(kept, 20, "projectSETTINGS", 1), 0);
    ASSERT_TRUE(WriteBlobData(kept, mine.data(), uint32_t(mine.size())));

    // The copy functions return 1 for success, so copying an owner onto itself is refused here.
    // DeleteBlobsOfOwner works the other way round and returns 0 when it is done.
    EXPECT_EQ(CopyBlobsOfOwner(*store.db(), 10, 10), 0);
    EXPECT_EQ(CopyBlobsOfOwner(*store.db(), 10, 20), 1);
    std::vector<BlobRow> rows;
    ASSERT_EQ(ListBlobsOfOwner(*store.db(), 20, nullptr, &rows), 0);
    // One blob the target already had and two copied ones; the clash on projectSETTINGS does not
    // stop the others.
    EXPECT_EQ(rows.size(), 3u);
    CBlobRecordObj copy(store.db());
    ASSERT_EQ(FindBlobRecord(copy, 20, "projectSETTINGS", 1), 0);
    EXPECT_EQ(Read(copy), mine);  // the target's own blob stays
    ASSERT_EQ(FindBlobRecord(copy, 20, "projectRECENTVALUES", 3), 0);
    EXPECT_EQ(Read(copy), b);
    ASSERT_EQ(FindBlobRecord(copy, 20, "projectSTATISTICS", 2), 0);
    // An empty blob is copied as well, as a header without slices.
    EXPECT_EQ(Field(copy.m_record.ULDBBLOBSIZE), 0u);
    EXPECT_EQ(CopyBlobsOfOwner(*store.db(), 10, 30), 1);
    ASSERT_EQ(FindBlobRecord(copy, 30, "projectSETTINGS", 1), 0);
    EXPECT_EQ(Read(copy), a);

    // A source blob whose slices end early stops the whole copy: nothing of it is kept.
    om::Cursor cursor;
    om::Row slice;
    // Removes the first of the three 14-byte slices, so 28 bytes are left for a payload of 40.
    ASSERT_EQ(store.db()->SetFirst(cursor, kSliceSetId, y.GetDbAddr(), &slice), 0);
    ASSERT_EQ(store.db()->DeleteRecord(slice.dba), 0);
    EXPECT_EQ(CopyBlobsOfOwner(*store.db(), 10, 40), 0);
    ASSERT_EQ(ListBlobsOfOwner(*store.db(), 40, nullptr, &rows), 0);
    EXPECT_TRUE(rows.empty());

    // The damaged blob does not stand in the way of deletion.
    EXPECT_EQ(DeleteBlobsOfOwner(*store.db(), 10), 0);
    ASSERT_EQ(ListBlobsOfOwner(*store.db(), 10, nullptr, &rows), 0);
    EXPECT_TRUE(rows.empty());
    // The copies have slices of their own, so owner 30 keeps its payload after the source is gone.
    ASSERT_EQ(FindBlobRecord(copy, 30, "projectSETTINGS", 1), 0);
    EXPECT_EQ(Read(copy), a);
    EXPECT_EQ(DeleteBlobsOfOwner(*store.db(), 10), 0);  // nothing left: still done
}
