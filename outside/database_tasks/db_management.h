#pragma once
// Placing and managing database files: open, test, remove, rename, copy and move a database by
// folder and name. A database is one SQLite file "<name>.db" in its folder; the default folder
// is $SUITE_PROJDB_DIR, else $XDG_DATA_HOME/tervik/projdb (~/.local/share when unset).
#include <cstdint>
#include <string>

#include "outside/database_tasks/export.h"

// What a descriptor's database object offers the library: it opens the file the library
// chose and runs the transactions of `CTransAction`.
class DATABASE_TASKS_API ITaskDatabase {
public:
    // Opens `file` (a full path), creating it when it is missing and `create` is set;
    // `created` tells that the file was made by this call.
    virtual bool OpenFile(const std::string& file, bool create, bool* created) = 0;
    virtual bool IsDatabaseOpen() const = 0;
    virtual void CloseDatabase() = 0;
    virtual bool BeginTransaction() = 0;
    virtual bool CommitTransaction() = 0;
    virtual void RollbackTransaction() = 0;

protected:
    ~ITaskDatabase() = default;
};

class DATABASE_TASKS_API CDbManagement {
public:
    // The descriptor a database service hands over with every call. It holds pointers, so it
    // is packed but wider than on a 32-bit system; the order of its fields is kept.
#pragma pack(push, 1)
    struct _DBIMPLINFO {
        void* application;         // the library's application object
        char resource_type[32];    // dictionary resource type, NUL-terminated
        uint16_t resource_id;      // dictionary resource id
        ITaskDatabase* database;   // the database object the caller refers to (none = null)
        char database_name[32];    // NUL-terminated
        uint8_t default_database;  // 1: the caller's default database
        uint8_t reserved1;
        uint8_t status;  // bit 7 set by OpenDB when the database was created
        uint32_t reserved2;
    };
#pragma pack(pop)
    static constexpr uint8_t kStatusCreated = 0x80;

    // Each takes folder (NULL: the default folder) and name (NULL: the descriptor's name);
    // nonzero = success. A name holding "/", a control character, or being "." or ".." is
    // refused, so no call reaches outside the folder.
    int OpenDB(_DBIMPLINFO& info, const char* path, const char* name);
    int IsAvailable(_DBIMPLINFO& info, const char* path, const char* name);
    int CreateDB(_DBIMPLINFO& info, const char* path, const char* name);
    int RemoveDB(_DBIMPLINFO& info, const char* path, const char* name);
    int RenameDB(_DBIMPLINFO& info, const char* path, const char* new_name, const char* old_name);
    // copy: 1 copies, 0 moves. The target must not exist.
    int TransferDB(int copy, _DBIMPLINFO& info, const char* source_path, const char* target_path,
                   const char* source_name, const char* target_name);

    // Folder (with a trailing "/") and name of the database last opened through this object.
    const char* DatabasePath() const {
        return path_.c_str();
    }
    const char* DatabaseName() const {
        return name_.c_str();
    }

    // The default folder, without a trailing "/"; empty when no variable names one.
    static std::string DefaultFolder();
    // The database file of a folder and name, or "" when either is unusable.
    static std::string DatabaseFile(const _DBIMPLINFO& info, const char* path, const char* name);

private:
    std::string path_;
    std::string name_;
};
