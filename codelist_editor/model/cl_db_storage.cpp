/*
 * Stores each code list as a database file and notes its place in the project database's location
 * list. Work runs between BeginAccess and EndAccess. A save calls CreateDatabase, adds its records
 * through GetHandle and ends with CommitDatabase, which puts the finished file in place of the old
 * one. A read starts from a header, whose file is noted in files_ under the list's id so that
 * GetHandle can open it later. pending_ holds unfinished saves by list object, handles_ the open
 * databases by list id; EndAccess closes what is left in both.
 */
#include "codelist_editor/model/cl_db_storage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "codelist_editor/model/cl_db_fields.h"
#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/codelist_helpers.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "hosting/active_bracket.h"
#include "outside/class_extensions/time_ex.h"
#include "outside/codelist_db/dbm.h"
#include "outside/codelist_db/store.h"
#include "outside/database_tasks/database_task.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "project_db/engine/proj_db.h"

using codelist_db::FieldText;

namespace kelmo {

using db_fields::IsNotFound;
using db_fields::PutText;

namespace {

// Cancels the running transaction before it throws. The number 1 tells a missing object from the 2
// thrown when the project database does not open or does not take a location.
[[noreturn]] void MissingTaskObject() {
    CTransAction::Cancel();
    throw CDatabaseTaskException(1);
}

// The folder a path-based call works in: that of the file, "." for a bare name.
std::string FolderOf(const std::string& path) {
    const std::string folder = platform::DirName(path);
    return folder.empty() ? std::string(".") : folder;
}

// The library keeps one working folder, and its calls name a file in it by base name alone. It
// therefore has to be set again before work in another folder.
void SetWorkDB(const std::string& folder) {
    if (const int16_t rc = DBM_SetWorkDB(folder.c_str()); rc != DBM_OK)
        CCLDBStorage::ThrowDBError(rc, "DBM_SetWorkDB");
}

// The project database's location list, given back when the scope ends.
class Locations {
public:
    // A null list throws from the constructor; the destructor does not run then, so it can release
    // without a check.
    explicit Locations(IProjDb* db) : list_(db->GetCodelistLocations()) {
        if (list_ == nullptr) MissingTaskObject();
    }
    ~Locations() { list_->Release(); }
    // A copy would release the same list twice.
    Locations(const Locations&) = delete;
    Locations& operator=(const Locations&) = delete;
    ICodelistLocations* operator->() const { return list_; }

private:
    ICodelistLocations* list_;
};

// A location got by id, given back when the scope ends.
class Location {
public:
    // May hold null when no location has the id; callers ask get() before they use it.
    explicit Location(ICodelistLocation* location) : location_(location) {}
    ~Location() {
        if (location_ != nullptr) location_->Release();
    }
    Location(const Location&) = delete;
    Location& operator=(const Location&) = delete;
    ICodelistLocation* get() const { return location_; }
    // Erases the record; the object is given back.
    void Erase() {
        location_->Erase();
        location_->Release();
        // Cleared so that the destructor does not release the object a second time; get() answers
        // null from here on.
        location_ = nullptr;
    }

private:
    ICodelistLocation* location_;
};

std::string PathOf(const _CODELISTLOCATION& record) {
    return FieldText(record.SZCODELISTPATH, sizeof record.SZCODELISTPATH);
}

std::string NameOf(const _CODELISTLOCATION& record) {
    return FieldText(record.SZCODELISTNAME, sizeof record.SZCODELISTNAME);
}

// The id of a list as the file it was read from gives it: CRC-32 over name, path and date.
int32_t IdOfFile(const std::string& name, const std::string& path, double modified) {
    return int32_t(CodelistIdOf(name, path, modified));
}

// The file of a list in its folder, by which every call names it: a list name that itself ends
// in ".crf" or ".ref" must not name a file of another list or a control database.
std::string FileNameOf(const CCLCodelist& list) {
    return platform::BaseName(list.FilePath());
}

double Now() {
    return CTimeToMJD(std::time(nullptr));
}

}  // namespace

// A new database built in a private folder beside the list's file, open for writing.
struct CCLDBStorage::PendingWrite {
    PendingWrite(const std::string& destination)
        : file(destination, codelist_db::DatabaseFileName(platform::BaseName(destination))),
          path(destination) {}
    platform::ReplaceOnSuccess file;
    std::string path;
    // Stays -1 until DBM_Open fills it. The struct does not close it, so whoever drops a pending
    // write has to call DBM_Close first.
    int16_t handle = -1;
    // The id the list takes on at the commit; until then the list goes by its old one.
    int32_t id = -1;
    double modified = 0.0;
};

CCLDBStorage::CCLDBStorage(CCLModelOwner* owner, const CCLTemplate& tpl, void* application)
    : owner_(owner), template_(tpl) {
    IDatabaseTask* task = GetIDatabaseTask();
    // Without ready tasks there is no project database to work with: nothing could be stored.
    if (task == nullptr || task->StartUp(application) == 0) MissingTaskObject();
    // Held for the storage's whole life and given back in the destructor.
    projdb_ = IDatabaseTask::QueryInterfaceAs<IProjDb>(1);
    if (projdb_ == nullptr) MissingTaskObject();
}

// EndAccess comes first because it still needs projdb_. It also cleans up when an exception
// skipped the caller's own EndAccess.
CCLDBStorage::~CCLDBStorage() {
    EndAccess();
    projdb_->Release();
}

void CCLDBStorage::ThrowDBError(int16_t result, const char* function) {
    throw CCLDBException(int(result), std::string(), CCLDBException::kDatabaseName, function);
}

void CCLDBStorage::BeginAccess() {
    if (!projdb_->OpenDB(nullptr, nullptr)) {
        CTransAction::Cancel();
        throw CDatabaseTaskException(2);
    }
    // Set only after the open succeeded and before the purge: EndAccess then closes nothing that
    // was not opened, and still closes the database when the purge throws.
    open_ = true;
    PurgeLocations();
}

// May be called again at no cost: the flag and both maps are empty after the first call.
void CCLDBStorage::EndAccess() {
    if (open_) {
        projdb_->CloseDB();
        open_ = false;
    }
    // An unfinished database is dropped with its private folder; the old file stays.
    for (auto& [list, pending] : pending_) DBM_Close(pending->handle);
    // Follows the closes above, since dropping an entry also drops the private folder its database
    // lies in.
    pending_.clear();
    // Nothing was written through these; their close has nothing to store.
    for (const auto& [id, handle] : handles_) DBM_Close(handle);
    handles_.clear();
}

void CCLDBStorage::PurgeLocations() {
    Locations list(projdb_);
    int32_t i = 0;
    // With A, B and C stored and B's file gone, erasing at i = 1 moves C to position 1. The count
    // falls from 3 to 2 and i stays 1, so C is looked at next instead of being skipped.
    while (i < list->GetCount()) {
        ICodelistLocation* location = list->GetAt(i);
        const int32_t before = list->GetCount();
        if (location != nullptr && !platform::FileExists(PathOf(*location->RecordPtr()))) {
            location->Erase();
            // The list closes up when the record went; a record that stays is passed over.
            if (list->GetCount() < before) continue;
        }
        ++i;
    }
}

// A pending save goes first, so records written during a save reach the new database even if the
// old one is open under the same id. Otherwise an open handle is used again or the file is opened
// now. The answer is -1 when no file is known for the list.
int16_t CCLDBStorage::GetHandle(const CCLCodelist& list) {
    if (const auto p = pending_.find(&list); p != pending_.end()) return p->second->handle;
    if (const auto it = handles_.find(list.GetId()); it != handles_.end()) return it->second;
    // A database that cannot be opened says why: the failure goes to the caller.
    OpenDatabase(list);
    const auto it = handles_.find(list.GetId());
    return it != handles_.end() ? it->second : int16_t(-1);
}

void CCLDBStorage::OpenDatabase(const CCLCodelist& list) {
    _DBM_CODELIST record{};
    std::string folder;
    // A list read earlier has its file noted here. One without such a note is looked for in its
    // own folder or, with no folder, through the location stored under its name.
    if (const auto known = files_.find(list.GetId()); known != files_.end()) {
        // The file its header came from, whatever name the list has now.
        folder = FolderOf(known->second);
        PutText(record.fileName, sizeof record.fileName, platform::BaseName(known->second),
                "DBM_Open");
    } else {
        folder = list.GetFolder();
        if (folder.empty()) {
            Locations locations(projdb_);
            ICodelistLocation* location = locations->FindByName(list.GetName().c_str());
            if (location == nullptr) return;
            const std::string path = PathOf(*location->RecordPtr());
            if (!platform::FileExists(path)) {
                // The location points to a file that is gone, so it is removed; GetHandle then
                // answers -1.
                location->Erase();
                return;
            }
            folder = FolderOf(path);
        }
        PutText(record.name, sizeof record.name, list.GetName(), "DBM_Open");
        PutText(record.fileName, sizeof record.fileName, FileNameOf(list), "DBM_Open");
    }
    SetWorkDB(folder);
    int16_t handle = -1;
    if (const int16_t rc = DBM_Open(&record, &handle, DBM_OPEN_WRITE); rc != DBM_OK)
        ThrowDBError(rc, "DBM_Open");
    if (const int16_t rc = DBM_SetSecurityLevel(handle, 2); rc != DBM_OK) {
        // The handle is not in handles_ yet, so EndAccess would not close it.
        DBM_Close(handle);
        ThrowDBError(rc, "DBM_SetSecurityLevel");
    }
    // Entered last: handles_ holds only databases that are open with their security level set.
    handles_[list.GetId()] = handle;
}

// Does nothing when the list has no open database. With `check` false the result of the close is
// ignored, as for a file about to be replaced or removed.
void CCLDBStorage::CloseHandle(int32_t id, bool check) {
    const auto it = handles_.find(id);
    if (it == handles_.end()) return;
    const int16_t rc = DBM_Close(it->second);
    // Taken out before the result is looked at, so a failed close leaves no dead handle behind to
    // be used or closed again.
    handles_.erase(it);
    if (check && rc != DBM_OK) ThrowDBError(rc, "DBM_Close");
}

// Takes the folder apart from the list, so that a save can put the header into its private folder.
// With `create` it makes a new database, without it finds the header of an existing one; either
// way the id and the date come back.
void CCLDBStorage::WriteHeaderIn(const std::string& folder, CCLCodelist& list, int32_t& id,
                                 double& modified, bool create) {
    _DBM_CODELIST record{};
    PutText(record.name, sizeof record.name, list.GetName(), create ? "DBM_Create" : "DBM_Find");
    if (create) {
        PutText(record.description, sizeof record.description, list.GetAuthor(), "DBM_Create");
        record.listClass = list.GetTemplateId();
        record.created = Now();
    }
    PutText(record.fileName, sizeof record.fileName, FileNameOf(list),
            create ? "DBM_Create" : "DBM_Find");
    SetWorkDB(folder);
    if (create) {
        if (const int16_t rc = DBM_Create(&record); rc != DBM_OK) ThrowDBError(rc, "DBM_Create");
    } else if (const int16_t rc = DBM_Find(&record, DBM_KEY_LIST_FILE, DBM_COMP_EQUAL);
               rc != DBM_OK) {
        ThrowDBError(rc, "DBM_Find");
    }
    // After a find this is the date stored in the file, not the current time.
    modified = record.created;
    // Worked out from the list's own folder, even when the header was written in another one.
    id = int32_t(ComputeCodelistId(list.GetName(), list.GetFolder(), modified));
}

// Writes or finds the header in the list's own folder, then records the location.
void CCLDBStorage::WriteHeader(CCLCodelist& list, int32_t& id, double& modified, bool create) {
    WriteHeaderIn(list.GetFolder(), list, id, modified, create);
    try {
        RecordLocation(list.GetName(), list.FilePath(), id);
    } catch (const CDatabaseTaskException&) {
        // A database made just now is removed again when its location cannot be stored; one that
        // was there before stays. The removal throws nothing of its own, so the caller gets the
        // first failure.
        if (create) {
            _DBM_CODELIST record{};
            codelist_db::SetFieldText(record.fileName, sizeof record.fileName, FileNameOf(list));
            if (DBM_SetWorkDB(list.GetFolder().c_str()) == DBM_OK) DBM_Remove(&record);
        }
        throw;
    }
}

// Keeps one location per list name: a name already stored gets the new path and id instead of a
// second record.
void CCLDBStorage::RecordLocation(const std::string& name, const std::string& path, int32_t id) {
    _CODELISTLOCATION record{};
    // A name or path cut to its field would name another list or file.
    if (name.empty() || name.size() >= sizeof record.SZCODELISTNAME ||
        path.size() >= sizeof record.SZCODELISTPATH) {
        CTransAction::Cancel();
        throw CDatabaseTaskException(2);
    }
    codelist_db::SetFieldText(record.SZCODELISTNAME, sizeof record.SZCODELISTNAME, name);
    codelist_db::SetFieldText(record.SZCODELISTPATH, sizeof record.SZCODELISTPATH, path);
    record.LCODELISTID = id;
    record.DLASTINUSE = CTimeEx::CurrentTime();  // the project database's own clock
    Locations locations(projdb_);
    CTransAction transaction;
    bool stored;
    if (ICodelistLocation* location = locations->FindByName(name.c_str())) {
        // The update hands over the whole record, so this field is carried along; otherwise the 0
        // of the fresh record would replace it.
        record.DWPARAM = location->RecordPtr()->DWPARAM;
        // The two calls answer differently: Update gives 0 on success, Create a non-null pointer.
        stored = location->Update(record) == 0;
    } else {
        stored = locations->Create(record) != nullptr;
    }
    if (!stored) {
        CTransAction::Cancel();
        throw CDatabaseTaskException(2);
    }
}

// Starts a save. The new database is made and opened in a private folder, and the list's present
// file is not touched before CommitDatabase. The caller adds the records in between.
void CCLDBStorage::CreateDatabase(CCLCodelist& list) {
    const std::string& folder = list.GetFolder();
    // Only tests that the list's folder can be used; WriteHeaderIn sets the private one as working
    // folder afterwards.
    if (folder.empty() || DBM_SetWorkDB(folder.c_str()) != DBM_OK)
        ThrowDBError(DBM_ERR_FOLDER, "DBM_SetWorkDB");
    // The list's name becomes a file name, so an unfit one is refused before anything is created.
    if (!platform::IsSafeFileName(list.GetName())) ThrowDBError(DBM_ERR_ARGUMENT, "DBM_Create");
    auto pending = std::make_unique<PendingWrite>(list.FilePath());
    if (!pending->file.ok()) ThrowDBError(DBM_ERR_STORAGE, "DBM_Create");
    WriteHeaderIn(pending->file.tempFolder(), list, pending->id, pending->modified, true);
    // Replaces the id from WriteHeaderIn by the one ReadFileHeader will work out from the final
    // path, so the list has the same id when its file is opened again.
    pending->id = IdOfFile(list.GetName(), pending->path, pending->modified);
    _DBM_CODELIST record{};
    codelist_db::SetFieldText(record.fileName, sizeof record.fileName, FileNameOf(list));
    // Names the file without a folder and relies on WriteHeaderIn having left the private folder
    // as the working one.
    if (const int16_t rc = DBM_Open(&record, &pending->handle, DBM_OPEN_WRITE); rc != DBM_OK)
        ThrowDBError(rc, "DBM_Open");
    if (const int16_t rc = DBM_SetSecurityLevel(pending->handle, 2); rc != DBM_OK) {
        // Not in pending_ yet, so nobody else would close this handle.
        DBM_Close(pending->handle);
        ThrowDBError(rc, "DBM_SetSecurityLevel");
    }
    // A second save of the same list in one bracket starts over.
    if (const auto old = pending_.find(&list); old != pending_.end()) {
        DBM_Close(old->second->handle);
        pending_.erase(old);
    }
    // From here on GetHandle answers with the new database. The key is the object's address, so
    // CommitDatabase has to be given the very same list object.
    pending_[&list] = std::move(pending);
}

// Ends a save in a fixed order: close the new database, close handles on the old file, record the
// location, move the file into place, and only then change the list. A failure on the way leaves
// the list marked as it was.
void CCLDBStorage::CommitDatabase(CCLCodelist& list) {
    const auto it = pending_.find(&list);
    if (it == pending_.end()) ThrowDBError(DBM_ERR_HANDLE, "DBM_Close");
    // Taken out of the map first, so that after a failure below EndAccess does not close the
    // handle again; the private folder goes when `pending` does.
    std::unique_ptr<PendingWrite> pending = std::move(it->second);
    pending_.erase(it);
    // The close commits what was added: only a close answering 0 has stored it all.
    if (const int16_t rc = DBM_Close(pending->handle); rc != DBM_OK) ThrowDBError(rc, "DBM_Close");
    // A database still open on the old file would keep reading it.
    CloseHandle(list.GetId(), false);
    // The file may also be open under its new id, for instance when it was read by its path.
    CloseHandle(pending->id, false);
    {
        // The location and the file change together: if the new file cannot be moved into place,
        // the transaction is aborted and the location keeps its old entry.
        CTransAction transaction;
        RecordLocation(list.GetName(), pending->path, pending->id);
        if (!pending->file.Commit()) {
            transaction.Abort();
            ThrowDBError(DBM_ERR_STORAGE, "DBM_Close");
        }
    }
    // Uses the old id, as the closing of the handle above does, so it has to come before SetId.
    files_.erase(list.GetId());
    list.SetState(CL_STATE_UNCHANGED);
    list.SetId(pending->id);
    list.SetModified(pending->modified);
    list.SetFile(pending->path);
}

// Tells beforehand whether a save could replace the list's file; it changes nothing.
bool CCLDBStorage::CanReplaceDatabase(const CCLCodelist& list) const {
    const std::string path = list.FilePath();
    struct stat st {};
    // No file there yet means nothing to replace.
    if (::stat(path.c_str(), &st) != 0) return true;
    // A file nobody may write is read-only, also for a user whom the system would let write.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    // The folder counts as well as the file, because a save exchanges the file in its folder
    // instead of writing into it.
    return ::access(path.c_str(), W_OK) == 0 && ::access(FolderOf(path).c_str(), W_OK) == 0;
}

// Removes the list's file and the locations that name it. The stored location is asked first, the
// list's own path is the fallback, and when neither file exists nothing happens.
void CCLDBStorage::RemoveDatabase(CCLCodelist& list) {
    std::string path;
    {
        Location location(projdb_->GetCodelistLocationById(list.GetId()));
        if (location.get() != nullptr) {
            path = PathOf(*location.get()->RecordPtr());
            if (!platform::FileExists(path)) {
                location.Erase();
                path.clear();
            }
        }
    }
    // Without a location (or with one whose file is gone) the list's own file is the one.
    if (path.empty()) path = list.FilePath();
    if (!platform::FileExists(path)) return;
    // Closed before the removal, so that no handle stays open on a file that is gone.
    CloseHandle(list.GetId(), false);
    SetWorkDB(FolderOf(path));
    _DBM_CODELIST record{};
    PutText(record.fileName, sizeof record.fileName, platform::BaseName(path), "DBM_Find");
    // A file in which no header is found is no failure; its locations are still cleared below.
    const int16_t found = DBM_Find(&record, DBM_KEY_LIST_FILE, DBM_COMP_EQUAL);
    if (found == DBM_OK) {
        if (const int16_t rc = DBM_Remove(&record); rc != DBM_OK) ThrowDBError(rc, "DBM_Remove");
    } else if (!IsNotFound(found)) {
        ThrowDBError(found, "DBM_Find");
    }
    // Every location that named the file goes with it.
    Locations locations(projdb_);
    // Runs backwards because the list closes up when a record goes: erasing position 2 moves the
    // later ones, which have been looked at already.
    for (int32_t i = locations->GetCount() - 1; i >= 0; --i) {
        ICodelistLocation* location = locations->GetAt(i);
        if (location != nullptr && PathOf(*location->RecordPtr()) == path) location->Erase();
    }
}

// Fills the list from the location at `index`, then opens the database and checks its format. An
// index out of range, a file that is gone or a missing header leaves the list untouched, and a
// location without its file is erased on the way.
void CCLDBStorage::ReadHeaderAt(int index, CCLCodelist& list) {
    std::string folder;
    _DBM_CODELIST record{};
    {
        Locations locations(projdb_);
        if (index < 0 || index >= locations->GetCount()) return;
        ICodelistLocation* location = locations->GetAt(index);
        if (location == nullptr) return;
        const _CODELISTLOCATION& stored = *location->RecordPtr();
        const std::string path = PathOf(stored);
        if (!platform::FileExists(path)) {
            location->Erase();
            return;
        }
        folder = FolderOf(path);
        SetWorkDB(folder);
        PutText(record.fileName, sizeof record.fileName, platform::BaseName(path), "DBM_Find");
        const int16_t rc = DBM_Find(&record, DBM_KEY_LIST_FILE, DBM_COMP_EQUAL);
        if (IsNotFound(rc)) return;
        if (rc != DBM_OK) ThrowDBError(rc, "DBM_Find");
        // A copy: the map takes its key by reference, and the packed field lies unaligned.
        const int32_t id = stored.LCODELISTID;
        // The stored id is taken over, not worked out anew, because GetLocationPath and
        // RemoveDatabase look the location up by it.
        list.SetId(id);
        list.SetFile(path);
        // Has to be noted before GetHandle below, which opens the file through this entry.
        files_[id] = path;
    }
    list.SetName(FieldText(record.name, sizeof record.name));
    list.SetAuthor(FieldText(record.description, sizeof record.description));
    list.SetModified(record.created);
    list.SetFolder(folder);
    list.SetState(CL_STATE_UNCHANGED);
    list.SetTemplateId(record.listClass);

    const int16_t handle = GetHandle(list);
    _DBM_RELEASE stored{}, library{};
    if (const int16_t rc = DBM_GetVersion(handle, DBM_TYPE_CODELIST, &stored); rc != DBM_OK)
        ThrowDBError(rc, "DBM_GetVersion");
    if (const int16_t rc = DBM_GetDBMVersion(DBM_TYPE_CODELIST, &library); rc != DBM_OK)
        ThrowDBError(rc, "DBM_GetDBMVersion");
    // Major numbers decide first, minor ones only when the majors are equal: 3.0 is refused by a
    // library at 2.9, as is 2.10, while 2.8 and 2.9 pass.
    if (stored.major > library.major ||
        (stored.major == library.major && stored.minor > library.minor)) {
        const std::string mine =
            std::to_string(int(stored.major)) + "." + std::to_string(int(stored.minor));
        const std::string theirs =
            std::to_string(int(library.major)) + "." + std::to_string(int(library.minor));
        // No library call failed here, hence -1 and an empty function name; the text carries both
        // versions.
        throw CCLDBException(-1, FormatText(Strings().Text(IDS_VERSION_MISMATCH), {mine, theirs}),
                             CCLDBException::kDatabaseName, std::string());
    }
}

// Compares without regard to case and does not stop at a match, so the last of several wins. The
// position holds only until the location list changes; -1 means none.
int32_t CCLDBStorage::FindLocation(const std::string& name) {
    Locations locations(projdb_);
    int32_t found = -1;
    for (int32_t i = 0; i < locations->GetCount(); ++i) {
        const ICodelistLocation* location = locations->GetAt(i);
        if (location != nullptr && platform::EqualsNoCase(NameOf(*location->RecordPtr()), name))
            found = i;
    }
    return found;
}

// Needs the id under which the location is stored; a list without a location throws.
std::string CCLDBStorage::GetLocationPath(const CCLCodelist& list) {
    Location location(projdb_->GetCodelistLocationById(list.GetId()));
    if (location.get() == nullptr) MissingTaskObject();
    return PathOf(*location.get()->RecordPtr());
}

std::string CCLDBStorage::GetFilePathByName(const std::string& name) {
    const int32_t position = FindLocation(name);
    if (position < 0) return {};
    CCLCodelist list(owner_, name, -1, CL_STATE_NEW, -1.0, {}, {});
    // Gives the temporary list the stored id that GetLocationPath needs. It also opens the
    // database, so a file of a newer format throws here.
    ReadHeaderAt(position, list);
    return GetLocationPath(list);
}

// Reads a header straight from a path, without the location list. The name comes back, empty when
// the file or its header is missing; `list` may be null when the name is all that is wanted.
std::string CCLDBStorage::ReadFileHeader(const std::string& path, CCLCodelist* list) {
    if (!platform::FileExists(path)) return {};
    SetWorkDB(FolderOf(path));
    _DBM_CODELIST record{};
    PutText(record.fileName, sizeof record.fileName, platform::BaseName(path), "DBM_Find");
    const int16_t rc = DBM_Find(&record, DBM_KEY_LIST_FILE, DBM_COMP_EQUAL);
    if (IsNotFound(rc)) return {};
    if (rc != DBM_OK) ThrowDBError(rc, "DBM_Find");
    const std::string name = FieldText(record.name, sizeof record.name);
    if (list != nullptr) {
        list->SetName(name);
        list->SetAuthor(FieldText(record.description, sizeof record.description));
        list->SetModified(record.created);
        list->SetTemplateId(record.listClass);
        list->SetFolder(FolderOf(path));
        list->SetId(IdOfFile(name, path, record.created));
        list->SetFile(path);
        // Lets GetHandle open this very file later, even if the name stored in it differs from the
        // file's.
        files_[list->GetId()] = path;
    }
    return name;
}

// Looks the header up by list name, taken from the file name, and not by file. The answer is 0
// when the file or such a list is missing.
uint16_t CCLDBStorage::GetFileTemplateId(const std::string& path) {
    if (!platform::FileExists(path)) return 0;
    SetWorkDB(FolderOf(path));
    _DBM_CODELIST record{};
    std::string title = platform::BaseName(path);
    // Cuts at the last dot: "roads.v2.crf" gives "roads.v2". A name without a dot stays whole.
    title = title.substr(0, title.rfind('.'));
    PutText(record.name, sizeof record.name, title, "DBM_Find");
    const int16_t rc = DBM_Find(&record, DBM_KEY_LIST_NAME, DBM_COMP_EQUAL);
    if (IsNotFound(rc)) return 0;
    if (rc != DBM_OK) ThrowDBError(rc, "DBM_Find");
    return record.listClass;
}

// Records the location of a file already on disk; a missing file is passed over without a word.
// With `create` a new header is made first, otherwise the present one is looked up.
void CCLDBStorage::RegisterFile(const std::string& path, bool create, const std::string& name) {
    if (!platform::FileExists(path)) return;
    std::string title = name;
    if (title.empty()) {
        title = platform::BaseName(path);
        title = title.substr(0, title.rfind('.'));
    }
    // Exists just to carry the name and folder into WriteHeader; the id and date it gives back are
    // not used further.
    CCLCodelist list(owner_, title, -1, CL_STATE_NEW, -1.0, {}, FolderOf(path));
    int32_t id = 0;
    double modified = 0.0;
    WriteHeader(list, id, modified, create);
}

void CCLDBStorage::ExtractCodelist(const std::string& folder, const std::string& name) {
    SetWorkDB(folder);
    _DBM_CODELIST record{};
    PutText(record.name, sizeof record.name, name, "DBM_ExtractCLstFromCtrlDB");
    if (const int16_t rc = DBM_ExtractCLstFromCtrlDB(&record); rc != DBM_OK)
        ThrowDBError(rc, "DBM_ExtractCLstFromCtrlDB");
}

void ReportCannotOverwrite(const std::string& path) {
    std::string title = Strings().Load(IDS_PRODUCT_NAME);
    if (title.empty()) title = kProductName;
    const std::string text = FormatText(Strings().Text(IDS_CANNOT_OVERWRITE), {path}) + "\n" +
                             Strings().Load(IDS_READ_ONLY_OR_LOCKED);
    // Held in a named variable so that it lasts while the message box is open; a temporary would
    // end at once.
    const ActiveBracket active;
    platform::MessageBox(
        {text, title, platform::MB_OK | platform::MB_ICONEXCLAMATION, IDS_CANNOT_OVERWRITE});
}

bool db_fields::IsNotFound(int16_t result) {
    return result == DBM_NOT_FOUND || result == DBM_END;
}

void db_fields::PutText(char* field, size_t width, const std::string& text, const char* function) {
    // The width includes the closing zero byte, so a field of 8 takes 7 characters at most. A zero
    // byte inside the text is refused too, since it would end the text early.
    if (text.size() >= width || text.find('\0') != std::string::npos)
        CCLDBStorage::ThrowDBError(DBM_ERR_ARGUMENT, function);
    codelist_db::SetFieldText(field, width, text);
}

}  // namespace kelmo
