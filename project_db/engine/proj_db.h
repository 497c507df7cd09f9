#pragma once
// The project database service: `GetIProjDb` hands out the one reference-counted `IProjDb` of
// the process, through which a program opens the database and finds its records.
//
// Names callers use beside the engine's own (both reach the same operation):
//
// | caller's name                        | engine's name                          |
// |--------------------------------------|----------------------------------------|
// | `IProjects::FindProject`             | `IProjects::FindByName`                |
// | `IProjects::AddProject`              | `IProjects::Create` (record form)      |
// | `IFileArchives::FindFileArchive`     | `IFileArchives::FindByName`            |
// | `IFileArchives::AddFileArchive`      | `IFileArchives::Create` (record form)  |
// | `IAccess::GetRecord()` (no argument) | `IAccess::RecordPtr` (the live record) |
// | `IAccess::Refresh`                   | `IAccess::Reread`                      |
// | `IDbBlob::Read` (buffer, capacity)   | `IDbBlob::ReadData`                    |
// | `IDbBlob::Read` (record)             | `IDbBlob::ReadData` with its size      |
// | `IDbBlob::Write`                     | `IDbBlob::WriteData`                   |
#include <cstdint>

#include "project_db/engine/export.h"
#include "project_db/engine/record_interfaces.h"

// The database as a whole. Texts are NUL-terminated; a NULL path or name asks for the default;
// truth values are nonzero for TRUE.
class MERROW_API IDbService {
public:
    virtual int CreateDB(const char* path, const char* name) = 0;
    virtual int OpenDB(const char* path, const char* name) = 0;
    virtual int RemoveDB(const char* path, const char* name) = 0;
    virtual int RenameDB(const char* path, const char* new_name, const char* old_name) = 0;
    virtual int CopyDB(const char* source_path, const char* target_path, const char* source_name,
                       const char* target_name) = 0;
    virtual int MoveDB(const char* source_path, const char* target_path, const char* source_name,
                       const char* target_name) = 0;
    virtual int IsAvailable(const char* path, const char* name) = 0;
    virtual int ReopenDB() = 0;
    virtual int IsOpen() = 0;
    virtual void CloseDB() = 0;
    virtual void Release() = 0;
    virtual const char* DatabasePath() = 0;
    virtual const char* DatabaseName() = 0;
    virtual const char* DatabasePathName() = 0;

protected:
    ~IDbService() = default;
};

class MERROW_API IProjDb : public IDbService {
public:
    virtual ICodelistLocation* GetCodelistLocationById(int32_t id) = 0;
    virtual ICodelistLocation* GetCodelistLocation(const char* name) = 0;
    virtual ICodelistLocations* GetCodelistLocations() = 0;
    // The project whose database file name `project` reports.
    virtual IProject* GetProjectOf(IProject* project) = 0;
    virtual IProject* GetProject(const char* name, int32_t type) = 0;
    // A read-only image valid until the next call; copy it to keep it.
    virtual const _PROJECT* GetProjectRecord(const char* file_name) = 0;
    virtual IProjects* GetProjectsOfType(int32_t type) = 0;
    virtual IProjects* GetProjects() = 0;
    virtual IFileArchive* GetFileArchive(const char* name) = 0;
    virtual IFileArchives* GetFileArchives() = 0;
    virtual const char* BuildDatabaseFilename(const char* path, const char* name) = 0;
    virtual IDbBlob* GetProjectBlob(const char* file_name, const char* id, int32_t type) = 0;
    virtual IDbBlob* GetBlob(const char* id, int32_t type) = 0;
    virtual IDbBlobs* GetBlobsOfType(int32_t type) = 0;
    virtual IDbBlobs* GetBlobs() = 0;
    virtual IDbBlob* CreateBlob(const char* id, int32_t type) = 0;

protected:
    ~IProjDb() = default;
};

class MERROW_API IProjDbSink {
public:
    virtual void Notify(int32_t, int32_t, int32_t) {}

protected:
    ~IProjDbSink() = default;
};

// The service object of the process (a new reference), or NULL while one is being built.
extern "C++" MERROW_API IProjDb* GetIProjDb();
