// Random bytes as the project database file: opened, every list walked and every blob read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "project_db/engine/proj_db.h"

namespace {

// The folder is made on first use and shared by all runs, so each run has to clear what the last
// one left in it.
platform::testing::ScopedTempDir& Folder() {
    static platform::testing::ScopedTempDir dir("projdb-fuzz");
    return dir;
}

// Takes over the caller's reference and releases it at the end; a null list is skipped. Each blob
// is read by three routes: into allocated memory, into a fixed buffer and into a file.
void ReadAll(IDbBlobs* blobs) {
    if (blobs == nullptr) return;
    for (int32_t i = 0; i < blobs->GetCount(); ++i) {
        IDbBlob* blob = blobs->GetAt(i);
        void* data = nullptr;
        uint32_t size = 0;
        if (blob->ReadDataAlloc(&data, &size)) std::free(data);
        // A blob longer than 64 bytes meets a buffer that cannot hold it.
        char small[64];
        blob->ReadData(small, sizeof small);
        blob->ReadDataToFile(Folder().File("out.bin").c_str());
    }
    blobs->FindById("projectSETTINGS");
    blobs->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the variable is set once, before the first GetIProjDb call, and stays set for
    // later runs.
    static platform::testing::ScopedEnv env("SUITE_PROJDB_DIR", Folder().path());
    const std::string file = Folder().File("ProjDb.db");
    // The empty ending is the database itself; the others are companion files that could otherwise
    // mix an earlier input into this one.
    for (const char* companion : {"", "-wal", "-shm", "-journal"})
        std::remove((file + companion).c_str());
    if (!platform::WriteFileAtomically(file,
                                       std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    IProjDb* db = GetIProjDb();
    if (db == nullptr) return 0;
    if (db->OpenDB(nullptr, nullptr)) {
        ReadAll(db->GetBlobs());
        if (IProjects* projects = db->GetProjects()) {
            for (int32_t i = 0; i < projects->GetCount(); ++i)
                ReadAll(projects->GetAt(i)->GetBlobs());
            projects->Release();
        }
        if (IFileArchives* archives = db->GetFileArchives()) {
            for (int32_t i = 0; i < archives->GetCount(); ++i)
                ReadAll(archives->GetAt(i)->GetBlobs());
            archives->Release();
        }
        if (ICodelistLocations* locations = db->GetCodelistLocations()) locations->Release();
        // The lists are released before the database they came from is closed.
        db->CloseDB();
    }
    db->Release();
    return 0;
}
