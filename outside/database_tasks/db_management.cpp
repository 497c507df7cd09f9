/*
 * Turns a folder and a name into the path of one SQLite file and opens, tests, creates, removes,
 * renames, copies or moves that file. Each operation first asks DatabaseFile for the path and
 * returns 0 when it comes back empty. Opening goes through the descriptor's database object, while
 * the rest work on the files themselves and treat the "-wal", "-shm" and "-journal" files as part
 * of the database. Only OpenDB changes the remembered path and name and makes the database current
 * for CTransAction.
 */
#include "outside/database_tasks/db_management.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "outside/database_tasks/trans_action.h"
#include "outside/sqlite/sqlite_statement.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// The companions SQLite keeps beside a database file.
const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

bool UsableName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Unsigned, so that bytes of 0x80 and above, as in UTF-8 names, do not turn negative and fall
    // under the 0x20 test.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/') return false;
    return true;
}

std::string Terminated(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Follows symbolic links, so a link to a regular file counts; a folder does not.
bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Does not follow links: a dangling symbolic link still occupies the name and counts as existing.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

void RemoveCompanions(const std::string& file) {
    for (const char* suffix : kCompanions) ::unlink((file + suffix).c_str());
}

// Renames without replacing: the target is never overwritten, also not by a race.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    // link fails when the target exists, whereas rename would silently replace it. It also fails
    // across file systems, which TransferDB answers with a copy.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    // If the old name cannot be removed, the new one is taken back, so the file does not stay
    // under two names.
    if (::unlink(from.c_str()) != 0) {
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

// Moves the file with the companions a crashed writer may have left, which hold its last
// changes.
bool MoveFiles(const std::string& from, const std::string& to) {
    // SQLite finds these files by name, so a leftover "-wal" beside the target would be paired
    // with the moved database.
    for (const char* suffix : kCompanions)
        if (Exists(to + suffix)) return false;
    // The main file goes first: when its move is refused, the companions still lie beside the
    // source.
    if (!RenameNoReplace(from, to)) return false;
    for (const char* suffix : kCompanions) {
        const std::string companion = from + suffix;
        if (Exists(companion)) ::rename(companion.c_str(), (to + suffix).c_str());
    }
    return true;
}

// A consistent copy through SQLite's backup, written beside the target and renamed into place.
bool CopyDatabase(const std::string& from, const std::string& to) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(from.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must be closed too;
        // closing null does nothing.
        sqlite3_close_v2(raw);
        return false;
    }
    sqlite_util::Connection source(raw);
    sqlite3_busy_timeout(raw, 5000);
    // The temporary file lies in the target's folder because the final hard link cannot cross file
    // systems.
    const std::string temp = platform::MakeTempFile(".copy", fs::path(to).parent_path().string());
    if (temp.empty()) return false;
    // The old value is the source's handle, which must not end up in the target connection as
    // well.
    raw = nullptr;
    bool ok = sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    {
        sqlite_util::Connection target(raw);
        if (ok) {
            sqlite3_busy_timeout(raw, 5000);
            sqlite3_backup* backup = sqlite3_backup_init(raw, "main", source.get(), "main");
            // -1 copies all pages in one step; any result but SQLITE_DONE, such as a busy file,
            // counts as failure.
            ok = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            // Finish stands before "&& ok" so that it runs after a failed step too; it releases
            // the backup object and reports its errors.
            if (backup != nullptr) ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
            // The copy stands alone: its journal mode comes with the pages, its log does not.
            ok = ok && target.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
    }
    // The target connection's scope has ended by now, so the file gets its final name only after
    // the copying is over.
    if (ok) ok = RenameNoReplace(temp, to);
    if (!ok) {
        ::unlink(temp.c_str());
        RemoveCompanions(temp);
    }
    RemoveCompanions(temp);
    return ok;
}

}  // namespace

// Variables are tried in order, and a relative XDG_DATA_HOME or HOME is passed over. With only
// HOME=/home/u set, the result is /home/u/.local/share/tervik/projdb.
std::string CDbManagement::DefaultFolder() {
    if (const char* dir = std::getenv("SUITE_PROJDB_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    std::string data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        data = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        data = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    return data + "/tervik/projdb";
}

// Folder "/d" and name "A" give "/d/A.db". Only a null argument selects the default; an empty
// folder or name yields "". The strnlen bound keeps the read inside the 32-byte field even when it
// has no NUL.
std::string CDbManagement::DatabaseFile(const _DBIMPLINFO& info, const char* path,
                                        const char* name) {
    std::string folder = path != nullptr ? std::string(path) : DefaultFolder();
    std::string base = name != nullptr
                           ? std::string(name)
                           : std::string(info.database_name,
                                         strnlen(info.database_name, sizeof info.database_name));
    if (folder.empty() || !UsableName(base)) return {};
    return Terminated(folder) + base + ".db";
}

int CDbManagement::OpenDB(_DBIMPLINFO& info, const char* path, const char* name) {
    const std::string file = DatabaseFile(info, path, name);
    if (file.empty() || info.database == nullptr) return 0;
    const fs::path folder = fs::path(file).parent_path();
    // Only the default folder is created on demand; a folder named by the caller must exist
    // already. The error code keeps create_directories from throwing.
    if (path == nullptr) {
        std::error_code error;
        fs::create_directories(folder, error);
    }
    bool created = false;
    if (!info.database->OpenFile(file, true, &created)) return 0;
    // The bit is only ever set here, so a caller reusing a descriptor clears it first.
    if (created) info.status |= kStatusCreated;
    path_ = Terminated(folder.string());
    // stem drops just the last extension: "A.1.db" gives back the name "A.1".
    name_ = fs::path(file).stem().string();
    CTransAction::SetDatabase(info.database);
    return 1;
}

int CDbManagement::IsAvailable(_DBIMPLINFO& info, const char* path, const char* name) {
    const std::string file = DatabaseFile(info, path, name);
    return !file.empty() && IsFile(file) ? 1 : 0;
}

// Makes the file by opening it through the database object and closes it again, so on success the
// object is left closed.
int CDbManagement::CreateDB(_DBIMPLINFO& info, const char* path, const char* name) {
    const std::string file = DatabaseFile(info, path, name);
    if (file.empty() || info.database == nullptr || IsFile(file)) return 0;
    bool created = false;
    if (!info.database->OpenFile(file, true, &created)) return 0;
    info.database->CloseDatabase();
    if (created) info.status |= kStatusCreated;
    return 1;
}

int CDbManagement::RemoveDB(_DBIMPLINFO& info, const char* path, const char* name) {
    const std::string file = DatabaseFile(info, path, name);
    if (file.empty() || !IsFile(file)) return 0;
    // The main file goes first: if it cannot be removed, its log stays with it and no changes are
    // lost.
    if (::unlink(file.c_str()) != 0) return 0;
    RemoveCompanions(file);
    return 1;
}

int CDbManagement::RenameDB(_DBIMPLINFO& info, const char* path, const char* new_name,
                            const char* old_name) {
    // Null would mean the descriptor's own name, which makes no sense as a new name; a null
    // old_name may mean just that.
    if (new_name == nullptr) return 0;
    const std::string from = DatabaseFile(info, path, old_name);
    const std::string to = DatabaseFile(info, path, new_name);
    if (from.empty() || to.empty() || !IsFile(from) || Exists(to)) return 0;
    return MoveFiles(from, to) ? 1 : 0;
}

int CDbManagement::TransferDB(int copy, _DBIMPLINFO& info, const char* source_path,
                              const char* target_path, const char* source_name,
                              const char* target_name) {
    const std::string from = DatabaseFile(info, source_path, source_name);
    const std::string to = DatabaseFile(info, target_path, target_name);
    // The target check also covers symbolic links, and equal paths are refused before any file is
    // touched.
    if (from.empty() || to.empty() || from == to || !IsFile(from) || Exists(to)) return 0;
    if (copy) return CopyDatabase(from, to) ? 1 : 0;
    if (MoveFiles(from, to)) return 1;
    // Another file system: copy, then remove the source only once the copy stands.
    if (!CopyDatabase(from, to)) return 0;
    ::unlink(from.c_str());
    RemoveCompanions(from);
    return 1;
}
