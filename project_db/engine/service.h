/*
 * Splits the service into a base with bookkeeping and overridable hooks, a layer that supplies the
 * descriptor, and the concrete class that clients reach through IProjDb. An operation in CProjDb
 * fills the descriptor, makes its checks, asks the matching hook and then calls the database-task
 * library. Instances are meant to come from GetIProjDb, which sets the registry fields after
 * construction.
 */
#pragma once
// The service object behind GetIProjDb: the instance registry, reference and open counting,
// the database descriptor handed to the database-task library and the database operations.
#include <string>
#include <vector>

#include "outside/database_tasks/db_management.h"
#include "project_db/engine/db_link.h"
#include "project_db/engine/proj_db.h"

// The defaults of the hooks agree to everything, so a derived class overrides only the events it
// cares about.
class CDbImpl {
public:
    virtual ~CDbImpl() = default;
    virtual CDbManagement::_DBIMPLINFO& GetDbImplInfo() = 0;
    virtual void OnReopened() {}
    virtual void OnClosed() {}
    // The result of this hook, or of OnCreated for a new database, is what OpenDB returns.
    virtual int OnOpened(const char*, const char*) { return 1; }
    virtual int OnCreated(const char*, const char*) { return 1; }
    // Asked after the availability and in-use checks have passed; 0 stops the operation before any
    // file is touched. The same holds for the four hooks below.
    virtual int OnRemoving(const char*, const char*) { return 1; }
    virtual int OnRenaming(const char*, const char*, const char*) { return 1; }
    virtual int OnTransferring(const char*, const char*, const char*, const char*) { return 1; }
    virtual int OnCopying(const char*, const char*, const char*, const char*) { return 1; }
    virtual int OnMoving(const char*, const char*, const char*, const char*) { return 1; }

    // Not owned. It is null until GetIProjDb registers the instance, and Release does nothing
    // while it is.
    std::vector<IProjDb*>* registry = nullptr;
    // Position in the registry; it must be lowered whenever an earlier entry is erased.
    int32_t index = -1;
    // References beyond the first, so 0 still means one holder.
    int32_t references = 0;
    std::string path;  // recorded, with a trailing "/"
    std::string name;
};

class CProjDbImpl : public CDbLink, public CDbImpl {
public:
    CDbManagement::_DBIMPLINFO& GetDbImplInfo() override;
};

class CProjDb : public IProjDb, public IProjDbSink, public CProjDbImpl {
public:
    CProjDb();

    // IDbService
    int CreateDB(const char* path, const char* name) override;
    int OpenDB(const char* path, const char* name) override;
    int RemoveDB(const char* path, const char* name) override;
    int RenameDB(const char* path, const char* new_name, const char* old_name) override;
    int CopyDB(const char* source_path, const char* target_path, const char* source_name,
               const char* target_name) override;
    int MoveDB(const char* source_path, const char* target_path, const char* source_name,
               const char* target_name) override;
    int IsAvailable(const char* path, const char* name) override;
    int ReopenDB() override;
    int IsOpen() override;
    void CloseDB() override;
    void Release() override;
    const char* DatabasePath() override;
    const char* DatabaseName() override;
    const char* DatabasePathName() override;

    // Record queries
    ICodelistLocation* GetCodelistLocationById(int32_t id) override;
    ICodelistLocation* GetCodelistLocation(const char* name) override;
    ICodelistLocations* GetCodelistLocations() override;
    IProject* GetProjectOf(IProject* project) override;
    IProject* GetProject(const char* name, int32_t type) override;
    const _PROJECT* GetProjectRecord(const char* file_name) override;
    IProjects* GetProjectsOfType(int32_t type) override;
    IProjects* GetProjects() override;
    IFileArchive* GetFileArchive(const char* name) override;
    IFileArchives* GetFileArchives() override;
    const char* BuildDatabaseFilename(const char* path, const char* name) override;
    IDbBlob* GetProjectBlob(const char* file_name, const char* id, int32_t type) override;
    IDbBlob* GetBlob(const char* id, int32_t type) override;
    IDbBlobs* GetBlobsOfType(int32_t type) override;
    IDbBlobs* GetBlobs() override;
    IDbBlob* CreateBlob(const char* id, int32_t type) override;

    // Counts and database object, for tests and the views.
    CSharedStoreDb* Database() const { return link_.database; }

private:
    bool Same(const char* path, const char* name) const;
    // Guards the operations that remove, rename, copy or move files.
    bool InUse(const char* path, const char* name) const;
    CSharedStoreDb* Attach(const char* path, const char* name);
    // Safe to call without a linked object, and deletes the object only for its last user.
    void ReleaseDatabase();
    static bool OpenStep(CSharedStoreDb* db);
    static void CloseStep(CSharedStoreDb* db);
};
