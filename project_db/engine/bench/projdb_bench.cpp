// The blob store against one SQLite BLOB written and read by one statement, and the list of
// all projects against a plain SELECT of the same rows, each pair measured in the same run on
// files of one temporary folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "outside/object_manager/store_db.h"
#include "platform/paths.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "project_db/engine/proj_db.h"
#include "project_db/engine/records.h"
#include "project_db/engine/schema.h"

namespace {

// 32 MiB, or 33554432 bytes, which still fits the int that the SQLite bind call takes for a
// length.
constexpr uint32_t kPayload = 32u << 20;
constexpr int kProjects = 10000;

// Two payloads of random bytes: a write alternates them, since the database file skips pages
// an update leaves as they were.
const std::string& Payload(int which = 0) {
    // Built once, on the first call, from a fixed seed, so runs use the same bytes. Generating 64
    // MiB is slow, so a benchmark should call Payload before its timed loop starts.
    static const std::array<std::string, 2> bytes = [] {
        std::mt19937 rng(1);
        std::string a(kPayload, '\0'), b(kPayload, '\0');
        for (char& c : a) c = char(rng());
        for (char& c : b) c = char(rng());
        return std::array<std::string, 2>{a, b};
    }();
    // Only the lowest bit counts: round 1 gives the second payload, round 2 the first, round 3 the
    // second again.
    return bytes[which & 1];
}

platform::testing::ScopedTempDir& Folder() {
    static platform::testing::ScopedTempDir dir("projdb-bench");
    return dir;
}

// The project database of the run, opened through the service.
IProjDb* Service() {
    // Must stay above db: statics in a function are initialised in order, and OpenDB is called
    // with null arguments, so the variable has to be set by then.
    static platform::testing::ScopedEnv env("SUITE_PROJDB_DIR", Folder().path());
    static IProjDb* db = [] {
        IProjDb* d = GetIProjDb();
        if (d == nullptr || !d->OpenDB(nullptr, nullptr)) std::abort();
        return d;
    }();
    return db;
}

// The anchor: one table with one BLOB column in a file of the same journal mode.
sqlite3* Anchor() {
    // One connection serves AnchorWrite and AnchorRead, so the row that the first leaves behind is
    // the row that the second reads.
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        if (sqlite3_open((Folder().path() + "/anchor.db").c_str(), &d) != SQLITE_OK) std::abort();
        sqlite3_exec(d, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(d, "CREATE TABLE IF NOT EXISTS t(id INTEGER PRIMARY KEY, b BLOB)", nullptr,
                     nullptr, nullptr);
        return d;
    }();
    return db;
}

void AnchorWrite(benchmark::State& state) {
    sqlite3* db = Anchor();
    sqlite3_stmt* s = nullptr;
    // The id is fixed at 1, so each write replaces the same row and the table does not grow with
    // the number of rounds.
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t(id, b) VALUES(1, ?)", -1, &s, nullptr);
    auto write = [db, s](int round) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // SQLITE_STATIC makes SQLite use the bytes in place instead of copying them. That holds
        // here because the payload strings live until the program ends.
        sqlite3_bind_blob(s, 1, Payload(round).data(), int(kPayload), SQLITE_STATIC);
        const bool done = sqlite3_step(s) == SQLITE_DONE;
        // A statement that has been stepped must be reset before the next round can bind to it
        // again.
        sqlite3_reset(s);
        // COMMIT comes before done in the condition on purpose: the other way round, a failed step
        // would skip the COMMIT and leave the transaction open for the next BEGIN.
        return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && done;
    };
    // Untimed first write, as for WriteData: the payloads are made and the file has grown.
    write(0);
    // The untimed write used payload 0, so the first timed round, number 1, writes different
    // bytes.
    int round = 0;
    for (auto _ : state)
        if (!write(++round)) state.SkipWithError("anchor write failed");
    sqlite3_finalize(s);
    state.SetBytesProcessed(int64_t(state.iterations()) * kPayload);
}

void AnchorRead(benchmark::State& state) {
    sqlite3* db = Anchor();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT b FROM t WHERE id = 1", -1, &s, nullptr);
    std::string buffer(kPayload, '\0');
    for (auto _ : state) {
        // Reads the row left by AnchorWrite and does not create it, so that benchmark has to run
        // first.
        if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_bytes(s, 0) != int(kPayload)) {
            state.SkipWithError("anchor read failed");
            break;
        }
        // Copied into a buffer as ReadData does for its caller, so both sides pay for the copy. It
        // must happen before the reset, which ends the life of the column pointer.
        std::memcpy(buffer.data(), sqlite3_column_blob(s, 0), kPayload);
        sqlite3_reset(s);
        benchmark::DoNotOptimize(buffer.data());
    }
    sqlite3_finalize(s);
    state.SetBytesProcessed(int64_t(state.iterations()) * kPayload);
}

IDbBlob* Blob() {
    static IDbBlob* blob = [] {
        // The id is not one of kBlobIds, and type 1 is kBlobTypeSettings. The three blob
        // benchmarks share this one object, so each starts from what the one before left in it.
        IDbBlob* b = Service()->CreateBlob("benchSETTINGS", 1);
        if (b == nullptr) std::abort();
        return b;
    }();
    return blob;
}

// A payload written over one of the same size: the common case of settings saved again.
void WriteData(benchmark::State& state) {
    IDbBlob* blob = Blob();
    // Untimed, so that the first timed round already replaces a payload of equal size with
    // different bytes.
    blob->WriteData(Payload().data(), kPayload);
    int round = 0;
    for (auto _ : state)
        if (!blob->WriteData(Payload(++round).data(), kPayload))
            state.SkipWithError("WriteData failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * kPayload);
}

// A payload written into an empty blob: every slice is a new record.
void WriteDataNew(benchmark::State& state) {
    IDbBlob* blob = Blob();
    for (auto _ : state) {
        state.PauseTiming();
        // A null pointer with size 0 empties the blob. The timer is stopped meanwhile, so only the
        // filling is measured.
        blob->WriteData(nullptr, 0);
        state.ResumeTiming();
        if (!blob->WriteData(Payload().data(), kPayload)) state.SkipWithError("WriteData failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPayload);
}

void ReadData(benchmark::State& state) {
    IDbBlob* blob = Blob();
    // Fills the blob only if its size is wrong, so this benchmark also works when run alone. Which
    // of the two payloads it holds does not matter.
    if (blob->GetData()->ULDBBLOBSIZE != kPayload) blob->WriteData(Payload().data(), kPayload);
    std::string buffer(kPayload, '\0');
    for (auto _ : state) {
        if (!blob->ReadData(buffer.data(), kPayload)) state.SkipWithError("ReadData failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPayload);
}

// 10,000 projects, stored once through the object manager in one transaction (the service
// stores one project per transaction, which would make the set-up the longest part of the run).
const std::string& ProjectsFile() {
    static const std::string file = [] {
        // A subfolder of its own keeps this database apart from the one the blob benchmarks use.
        const std::string path = Folder().path() + "/projects/ProjDb.db";
        if (!platform::MakeDirs(Folder().path() + "/projects")) std::abort();
        StoreDb* current = nullptr;
        StoreDb db(&current, projdb::ProjDbDictionary());
        bool created = false;
        if (!db.OpenFile(path, true, &created) || !db.BeginTransaction()) std::abort();
        for (int i = 0; i < kProjects; ++i) {
            // Fields not set below stay zero, so client, street, map reference and last archived
            // time are empty in each row.
            _PROJECT p{};
            std::snprintf(p.SZPROJECTNAME, sizeof p.SZPROJECTNAME, "Project %05d", i);
            std::snprintf(p.SZPROJECTPATH, sizeof p.SZPROJECTPATH, "/data/projects/%05d/", i);
            std::snprintf(p.SZPROJECTFILENAME, sizeof p.SZPROJECTFILENAME, "P%07d", i);
            std::snprintf(p.SZPROJECTNOTE, sizeof p.SZPROJECTNOTE, "note of project %d", i);
            std::snprintf(p.SZMANAGER, sizeof p.SZMANAGER, "manager %d", i % 17);
            p.EPROJECTTYPE = 1;
            p.DCREATED = 60000.0 + i;
            // 7919 shares no factor with 10000, so the 10000 times are all different and not in
            // insertion order: i = 0, 1, 2 gives 61000, 68919, 66838. Sorting by last use
            // therefore has real work to do.
            p.DLASTINUSE = 61000.0 + (i * 7919) % kProjects;
            DB_ADDR dba = 0;
            // Both calls return 0 on success. The record is first inserted, which yields its
            // address, and then connected to the system record through SYS_PROJECTS.
            if (db.InsertRecord(projdb::CPROJECT, &p, &dba) != 0 ||
                db.Connect(projdb::SYS_PROJECTS, db.SystemAddress(), dba) != 0)
                std::abort();
        }
        if (!db.CommitTransaction()) std::abort();
        return path;
    }();
    return file;
}

void GetProjects(benchmark::State& state) {
    // Called for its effect: the file must exist before the service opens the folder.
    ProjectsFile();
    IProjDb* db = Service();
    db->CloseDB();  // the blob benchmarks' database
    if (!db->OpenDB((Folder().path() + "/projects").c_str(), nullptr)) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        IProjects* projects = db->GetProjects();
        // Checking the count in each round makes sure that a short or empty list is not timed as a
        // fast one.
        if (projects == nullptr || projects->GetCount() != kProjects) {
            state.SkipWithError("GetProjects failed");
            break;
        }
        projects->Release();
    }
    db->CloseDB();
    // Opens the default database again, since Service() hands out the same object without checking
    // that it is open.
    db->OpenDB(nullptr, nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()) * kProjects);
}

// Every row and column of the projects into record images, most recently used first.
void PlainSelect(benchmark::State& state) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ProjectsFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT dba, SZPROJECTNAME, EPROJECTTYPE, SZPROJECTPATH, SZPROJECTFILENAME, "
                       "SZPROJECTNOTE, SZMANAGER, SZCLIENT, SZSTREET, SZMAPREF, DCREATED, "
                       "DLASTINUSE, DLASTARCHIVED FROM CPROJECT ORDER BY DLASTINUSE DESC",
                       -1, &s, nullptr);
    // Copies at most width - 1 bytes and then ends the text: a value of 10 bytes in a field of 8
    // keeps 7 bytes and a zero at index 7.
    auto text = [s](int col, char* field, size_t width) {
        const size_t n = std::min(size_t(sqlite3_column_bytes(s, col)), width - 1);
        std::memcpy(field, sqlite3_column_text(s, col), n);
        field[n] = '\0';
    };
    std::vector<_PROJECT> rows;
    // Reserved outside the timing, and clear() keeps the capacity, so the loop does not pay for
    // growing the vector.
    rows.reserve(kProjects);
    for (auto _ : state) {
        rows.clear();
        while (sqlite3_step(s) == SQLITE_ROW) {
            _PROJECT p{};
            text(1, p.SZPROJECTNAME, sizeof p.SZPROJECTNAME);
            p.EPROJECTTYPE = sqlite3_column_int(s, 2);
            text(3, p.SZPROJECTPATH, sizeof p.SZPROJECTPATH);
            text(4, p.SZPROJECTFILENAME, sizeof p.SZPROJECTFILENAME);
            text(5, p.SZPROJECTNOTE, sizeof p.SZPROJECTNOTE);
            text(6, p.SZMANAGER, sizeof p.SZMANAGER);
            text(7, p.SZCLIENT, sizeof p.SZCLIENT);
            text(8, p.SZSTREET, sizeof p.SZSTREET);
            text(9, p.SZMAPREF, sizeof p.SZMAPREF);
            p.DCREATED = sqlite3_column_double(s, 10);
            p.DLASTINUSE = sqlite3_column_double(s, 11);
            p.DLASTARCHIVED = sqlite3_column_double(s, 12);
            rows.push_back(p);
        }
        // Takes the statement back to its start, so that the next round runs the whole query
        // again.
        sqlite3_reset(s);
        if (rows.size() != size_t(kProjects)) state.SkipWithError("plain select failed");
    }
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(s);
    sqlite3_close(db);
    state.SetItemsProcessed(int64_t(state.iterations()) * kProjects);
}

}  // namespace

// Benchmarks run in the order of these lines by default. AnchorWrite has to come before
// AnchorRead, which needs its row.
BENCHMARK(AnchorWrite)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(WriteData)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(WriteDataNew)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(AnchorRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ReadData)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PlainSelect)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// Kept last because it closes the database that the shared blob object came from.
BENCHMARK(GetProjects)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
