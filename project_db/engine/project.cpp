// Projects: storing, creating, erasing, duplicating and relocating them with the data other
// database tasks keep for them. Whenever a task refuses, what was done before is undone, so
// that the project record and the tasks' data keep agreeing.
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "outside/class_extensions/time_ex.h"
#include "outside/database_tasks/database_task.h"
#include "platform/text.h"
#include "project_db/engine/blob_store.h"
#include "project_db/engine/file_utils.h"
#include "project_db/engine/project_name.h"
#include "project_db/engine/record_objects.h"

namespace {

// These tasks are asked, in this order, to create, rename, copy, move and remove a project's data.
// TakesPartInTask tests the same numbers, so the two must change together.
constexpr int kProjectTasks[] = {5, 6, 7, 9};
// This task keeps a record of its own for a project. Changes to the project record run between its
// BeginChange and EndChange.
constexpr int kRecordTask = 3;

// Cancels the transaction before the exception unwinds the callers. A caller that holds a task
// interface releases it first, so it is given back before the cancel.
[[noreturn]] void Fail(int code) {
    CTransAction::Cancel();
    throw CDatabaseTaskException(code);
}

// A task interface got from the registry, released on every path out.
class Task {
public:
    // The pointer is null when the registry has no such task. End and Release then do nothing, but
    // operator-> needs a test first.
    explicit Task(int n) : task_(IDatabaseTask::QueryInterfaceAs<IDatabaseTaskInterface>(n)) {}
    ~Task() { Release(); }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    explicit operator bool() const { return task_ != nullptr; }
    IDatabaseTaskInterface* operator->() const { return task_; }
    // Ends the change and releases the interface.
    void End() {
        if (task_ != nullptr) task_->EndChange();
        Release();
    }
    // Clearing the pointer lets the destructor run after End or an explicit Release without
    // releasing twice.
    void Release() {
        if (task_ != nullptr) task_->Release();
        task_ = nullptr;
    }

private:
    IDatabaseTaskInterface* task_;
};

void UpperCase(char* text) {
    for (char* p = text; *p != '\0'; ++p) *p = platform::AsciiToUpper(*p);
}

// Case counts, and the comparison ends at the first NUL or after 256 characters.
bool SamePath(const char* a, const char* b) {
    return std::strncmp(a, b, 256) == 0;
}

// Puts the terminated folder into the record's path field; FALSE when it does not fit.
bool SetPath(_PROJECT& record, const char* path) {
    // One byte of the field is kept for the NUL. The length is tested before the copy, so a path
    // that is too long leaves the record unchanged.
    const std::string folder = TerminatedPath(path);
    if (folder.size() > sizeof record.SZPROJECTPATH - 1) return false;
    CopyField(record.SZPROJECTPATH, sizeof record.SZPROJECTPATH, folder.c_str(), false);
    return true;
}

}  // namespace

int CProjectObj::CompareRecords(const _PROJECT& a, const _PROJECT& b, int order) {
    switch (order) {
        case 0:
            return CompareText(a.SZPROJECTNAME, b.SZPROJECTNAME, sizeof a.SZPROJECTNAME);
        case 1:
            return CompareText(a.SZPROJECTPATH, b.SZPROJECTPATH, sizeof a.SZPROJECTPATH);
        case 2:
            return CompareNumber(a.EPROJECTTYPE, b.EPROJECTTYPE);
        case 3:
            return CompareText(a.SZMANAGER, b.SZMANAGER, sizeof a.SZMANAGER);
        case 4:
            return CompareText(a.SZCLIENT, b.SZCLIENT, sizeof a.SZCLIENT);
        case 5:
            return CompareNumber(a.DCREATED, b.DCREATED);
        case 6:
            return CompareText(a.SZMAPREF, b.SZMAPREF, sizeof a.SZMAPREF);
        case 7:
            // The arguments are swapped to put the latest use first: a project last used at 20
            // comes before one last used at 10.
            return CompareNumber(b.DLASTINUSE, a.DLASTINUSE);
        default:
            return 2;
    }
}

// Only projects of type 0 have data in the tasks. For other types the loops over kProjectTasks
// skip each entry, while task 3 is still told of changes.
bool CProjectObj::TakesPartInTask(int n) const {
    return rec_.EPROJECTTYPE == 0 && (n == 5 || n == 6 || n == 7 || n == 9);
}

// The callback sets one time field, but the whole of rec_ is written, so other changes waiting in
// it are stored too. The stamped time is returned whether or not the write succeeds.
double CProjectObj::Touch(void (*stamp)(_PROJECT&, double)) {
    CutTexts();
    const double now = CTimeEx::CurrentTime();
    stamp(rec_, now);
    CTransAction transaction;
    UpperCase(rec_.SZPROJECTFILENAME);
    if (Write() != om::S_OKAY) transaction.Abort();
    return now;
}

// The time fields of the packed record are named, not pointed at: only a plain member access
// reads and writes them where they lie unaligned.
double CProjectObj::TouchLastInUse() {
    return Touch([](_PROJECT& record, double now) { record.DLASTINUSE = now; });
}

double CProjectObj::TouchLastArchived() {
    return Touch([](_PROJECT& record, double now) { record.DLASTARCHIVED = now; });
}

// Looks up task 3's record by source, the values it is known under, and hands it the values now in
// rec_. To undo this, callers put the old values in rec_ and pass the new ones as source. A
// missing task or record does not count as a failure.
int CProjectObj::OnTaskRecord(const _PROJECT* source) {
    Task task(kRecordTask);
    if (!task) return 1;
    if (ITaskRecord* record = task->GetProjectRecord(source, 1)) {
        record->TakeProjectValues(&rec_);
        record->Release();
    }
    return 1;
}

// Compares rec_ with the stored version to see what changed. Without a new name only the record is
// written. With one, task 3's record is told first, then the project record is written, and the
// other tasks rename their data after that transaction has ended, so their refusal is undone step
// by step rather than by an abort.
int32_t CProjectObj::StoreRecord(int) {
    CutTexts();
    // Within a caller's transaction the store goes on only when task 3 exists and allows it.
    if (CTransAction::IsActive()) {
        Task task(kRecordTask);
        if (!task || !task->AllowWriteInTransaction()) {
            task.Release();
            Fail(2);
        }
    }
    // Read through a second object, so that rec_ keeps the caller's new values. The reference old
    // points into this object, which therefore has to live to the end of the method.
    CProjectObj stored(*this);
    if (stored.ReadAt(DbAddr) != om::S_OKAY) {
        SetStatus(stored.GetStatus());
        return GetStatus();
    }
    Task record_task(kRecordTask);
    if (record_task && !record_task->BeginChange(0, 0)) {
        record_task.Release();
        Fail(2);
    }
    const _PROJECT& old = *stored.RecordPtr();
    auto differs = [&] {
        return CompareText(rec_.SZPROJECTNAME, old.SZPROJECTNAME, sizeof rec_.SZPROJECTNAME) != 0;
    };
    bool renamed = differs();
    _PROJECT told{};  // the values task 3's record took, to be taken back on a failure
    // An empty name in told means that task 3's record was never changed, so there is nothing to
    // take back. Otherwise rec_ holds the old values just for the call and then gets the current
    // ones again.
    auto take_back = [&] {
        if (!renamed || told.SZPROJECTNAME[0] == '\0') return;
        const _PROJECT current = rec_;
        rec_ = old;
        OnTaskRecord(&told);
        rec_ = current;
    };
    {
        CTransAction transaction;
        if (rec_.SZPROJECTNAME[0] == '\0' || !SamePath(rec_.SZPROJECTPATH, old.SZPROJECTPATH)) {
            record_task.Release();
            Fail(2);  // a change of folder goes through Relocate
        }
        // An unusable new name is neither cleaned nor told to task 3; file_name stays null and the
        // store ends as not written.
        const bool usable = !renamed || IsUsableProjectName(rec_.SZPROJECTNAME);
        if (renamed && usable) {
            CleanProjectName(rec_.SZPROJECTNAME);
            renamed = differs();  // "A.B" over "A_B" is no new name
        }
        if (renamed) {
            const char* file_name = nullptr;
            if (usable) {
                OnTaskRecord(&old);
                // Copied before the file name is replaced, so told matches what task 3's record
                // was given.
                told = rec_;
                file_name = IProject::BuildDatabaseFilename(rec_.SZPROJECTPATH, rec_.SZPROJECTNAME);
            }
            // Null for an unusable name and also when no file name could be built. In the first
            // case told is still empty and take_back does nothing.
            if (file_name == nullptr) {
                transaction.Abort();
                take_back();
                record_task.End();
                SetStatus(kStatusNotWritten);
                return GetStatus();
            }
            CopyField(rec_.SZPROJECTFILENAME, sizeof rec_.SZPROJECTFILENAME, file_name, false);
        }
        // The stored file name is upper case too, so the tasks get the old and new names in the
        // same form.
        UpperCase(rec_.SZPROJECTFILENAME);
        if (Write() != om::S_OKAY) {
            transaction.Abort();
            take_back();
            record_task.End();
            return GetStatus();
        }
        if (!renamed) {
            transaction.End();
            record_task.End();
            return GetStatus();
        }
        // The new record is final before the tasks are asked. From here on, only PutBack, with a
        // transaction of its own, can restore it.
        CTransAction::EndTransAction();
    }
    record_task.End();
    // The tasks follow the new file name; a refusal puts back the tasks already renamed and
    // the record.
    std::vector<int> renamed_tasks;
    for (int n : kProjectTasks) {
        if (!TakesPartInTask(n)) continue;
        Task task(n);
        if (!task) Fail(2);
        if (!task->RenameData(rec_.SZPROJECTPATH, rec_.SZPROJECTFILENAME, old.SZPROJECTFILENAME)) {
            task.Release();
            // The task that refused is not in this list. If 5 and 6 have renamed their data and 7
            // refuses, 5 and 6 are renamed back with the two names swapped.
            for (int done : renamed_tasks) {
                Task back(done);
                if (back)
                    back->RenameData(rec_.SZPROJECTPATH, old.SZPROJECTFILENAME,
                                     rec_.SZPROJECTFILENAME);
            }
            PutBack(old, true);
            // Set after PutBack, whose write would otherwise leave its own status in place of the
            // refusal.
            SetStatus(kStatusRefused);
            return GetStatus();
        }
        renamed_tasks.push_back(n);
    }
    return GetStatus();
}

// Writes the stored version back after the tasks refused to follow a change; task 3's record,
// which took the new values, takes the old ones again.
void CProjectObj::PutBack(const _PROJECT& old, bool renamed) {
    // Task 3's record now goes by these values and has to be looked up with them. Afterwards rec_
    // keeps the old values, so the object agrees with the stored record again.
    const _PROJECT changed = rec_;
    rec_ = old;
    {
        CTransAction transaction;
        if (Write() != om::S_OKAY) transaction.Abort();
    }
    if (renamed) OnTaskRecord(&changed);
}

// The record is stored last: the folder, the file name and the tasks' data come first, so a task
// that refuses leaves no project record to take away.
int32_t CProjectObj::CreateRecord(int) {
    CutTexts();
    auto refuse = [this] {
        SetStatus(kStatusRefused);
        return int32_t(kStatusRefused);
    };
    // A caller's open transaction gives a refused status here, whereas Duplicate and Relocate
    // throw through Fail.
    if (CTransAction::IsActive() || rec_.SZPROJECTPATH[0] == '\0' ||
        !IsUsableProjectName(rec_.SZPROJECTNAME))
        return refuse();
    const std::string path = rec_.SZPROJECTPATH;
    if (!SetPath(rec_, path.c_str()) || !CreateFolderPath(rec_.SZPROJECTPATH)) return refuse();
    // Cleaned before the file name is built, so that both come from the name that is stored: "A.B"
    // becomes "A_B" first.
    CleanProjectName(rec_.SZPROJECTNAME);
    const char* file_name = IProject::BuildDatabaseFilename(rec_.SZPROJECTPATH, rec_.SZPROJECTNAME);
    if (file_name == nullptr) return refuse();
    CopyField(rec_.SZPROJECTFILENAME, sizeof rec_.SZPROJECTFILENAME, file_name, false);
    UpperCase(rec_.SZPROJECTFILENAME);

    // Tasks that made their data before a refusal or a failed store remove it again.
    std::vector<int> created;
    auto undo = [&] {
        for (int done : created) {
            Task task(done);
            if (task) task->RemoveData(rec_.SZPROJECTPATH, rec_.SZPROJECTFILENAME);
        }
    };
    for (int n : kProjectTasks) {
        if (!TakesPartInTask(n)) continue;
        Task task(n);
        if (!task) {
            // Has to come before Fail, which throws and does not return.
            undo();
            Fail(1);
        }
        if (!task->CreateData(rec_.SZPROJECTPATH, rec_.SZPROJECTFILENAME)) {
            task.Release();
            undo();
            return refuse();
        }
        // Listed only after success, so undo does not ask a task that refused to remove data.
        created.push_back(n);
    }
    rec_.DCREATED = CTimeEx::CurrentTime();
    const int32_t status = CreateInSet(kSystemSet);
    if (status != om::S_OKAY) undo();
    return status;
}

// The record, its blobs and the agreement of task 3's record belong to one transaction. The tasks
// remove their data only after it has ended, so a failed delete leaves that data untouched.
int32_t CProjectObj::EraseRecord() {
    CutTexts();
    if (CTransAction::IsActive()) {
        SetStatus(kStatusRefused);
        return GetStatus();
    }
    // Files in use are found before anything is erased.
    const std::string base = std::string(rec_.SZPROJECTPATH) + rec_.SZPROJECTFILENAME;
    if (AreFilesInUse((base + ".*").c_str()) || AreFilesInUse((base + ".Qel/*").c_str())) {
        SetStatus(kStatusRefused);
        return GetStatus();
    }
    {
        Task record_task(kRecordTask);
        if (record_task && !record_task->BeginChange(0, 0)) {
            record_task.Release();
            Fail(2);
        }
        CTransAction transaction;
        DeleteOwnerBlobs(DbAddr, nullptr);
        const short status = Delete();
        // The abort brings back the blobs together with the record.
        if (status != om::S_OKAY) {
            transaction.Abort();
            record_task.End();
            return status;
        }
        if (record_task) {
            if (ITaskRecord* record = record_task->GetProjectRecord(&rec_, 1)) {
                // Kept in a local so that the record is released before Fail can throw.
                const bool agreed = record->AgreeToRemoval() != 0;
                record->Release();
                if (!agreed) {
                    record_task.Release();
                    Fail(2);
                }
            }
        }
        transaction.End();
        record_task.End();
    }
    // Deleting the record leaves rec_ filled, and the tasks still need its path and file name to
    // find their data.
    for (int n : kProjectTasks) {
        if (!TakesPartInTask(n)) continue;
        Task task(n);
        // A task that is not registered is passed over here, while the loops that create, rename,
        // copy and move data fail on it.
        if (task && !task->RemoveData(rec_.SZPROJECTPATH, rec_.SZPROJECTFILENAME)) {
            SetStatus(kStatusRefused);
            return GetStatus();
        }
    }
    ::rmdir(rec_.SZPROJECTPATH);  // only when empty
    return GetStatus();
}

// Copies the stored version, not unsaved changes in this object. The new record, its blobs and
// task 3's values are made in one transaction; the other tasks copy their data after it. The
// result is 1 on success and 0 on a refusal, and a missing task or a refusal by task 3 throws.
int CProjectObj::Duplicate(const char* path, const char* name) {
    if (CTransAction::IsActive()) Fail(2);
    if (path == nullptr || name == nullptr || *path == '\0' || !IsUsableProjectName(name) ||
        !IProject::IsProjectNameUnique(name))
        return 0;
    CProjectObj source(*this);
    if (source.ReadAt(DbAddr) != om::S_OKAY) return 0;
    CProjectObj copy(*source.RecordPtr(), *this);
    // Refers to the copy's own record, so the new name and path leave source and this object as
    // they were.
    _PROJECT& r = *copy.RecordPtr();
    CopyField(r.SZPROJECTNAME, sizeof r.SZPROJECTNAME, name, true);
    CleanProjectName(r.SZPROJECTNAME);
    // Tested again because cleaning can turn a free name into a taken one: "A.B" may be unused
    // while "A_B" exists.
    if (!IProject::IsProjectNameUnique(r.SZPROJECTNAME)) return 0;
    if (!SetPath(r, path) || !CreateFolderPath(r.SZPROJECTPATH)) return 0;
    const char* file_name = IProject::BuildDatabaseFilename(r.SZPROJECTPATH, r.SZPROJECTNAME);
    if (file_name == nullptr) return 0;
    CopyField(r.SZPROJECTFILENAME, sizeof r.SZPROJECTFILENAME, file_name, false);
    UpperCase(r.SZPROJECTFILENAME);
    const _PROJECT& from = *source.RecordPtr();
    {
        Task record_task(kRecordTask);
        if (record_task && !record_task->BeginChange(0, 0)) {
            record_task.Release();
            Fail(2);
        }
        CTransAction transaction;
        CSystemOwnerObj system(*this);
        // The order matters: NewObj gives the copy its database address, which it needs before it
        // can join the set and receive blobs.
        if (copy.NewObj() != om::S_OKAY || copy.ConnectTo(system, kSystemSet) != om::S_OKAY ||
            !CopyOwnerBlobs(DbAddr, copy.GetDbAddr(), nullptr)) {
            transaction.Abort();
            record_task.End();
            return 0;
        }
        if (record_task) {
            if (ITaskRecord* record = record_task->GetProjectRecord(&r, 1)) {
                // A record without a copier fails with code 1, a copier that refuses with code 2.
                // Either way the interfaces are released from the innermost out before the throw.
                ITaskCopier* copier = record->GetCopier();
                if (copier == nullptr) {
                    record->Release();
                    record_task.Release();
                    Fail(1);
                }
                const bool copied = copier->CopyFrom(&from, 1) != 0;
                copier->Release();
                record->Release();
                if (!copied) {
                    record_task.Release();
                    Fail(2);
                }
            }
        }
        transaction.End();
        record_task.End();
    }
    // The tasks copy their data; a refusal takes the new project away again.
    std::vector<int> copied;
    // The creating transaction has already ended, so no abort can help. The tasks' copies go
    // first, while the file name still belongs to a stored project, then the record with its
    // blobs, and last task 3's record.
    auto undo = [&] {
        for (int done : copied) {
            Task task(done);
            if (task) task->RemoveData(r.SZPROJECTPATH, r.SZPROJECTFILENAME);
        }
        CTransAction transaction;
        DeleteOwnerBlobs(copy.GetDbAddr(), nullptr);
        if (copy.Delete() != om::S_OKAY) transaction.Abort();
        Task record_task(kRecordTask);
        if (!record_task) return;
        if (ITaskRecord* record = record_task->GetProjectRecord(&r, 1)) {
            record->AgreeToRemoval();  // the copy's record goes with the copy
            record->Release();
        }
    };
    for (int n : kProjectTasks) {
        if (!copy.TakesPartInTask(n)) continue;
        Task task(n);
        if (!task) {
            undo();
            Fail(1);
        }
        if (!task->CopyData(from.SZPROJECTPATH, r.SZPROJECTPATH, from.SZPROJECTFILENAME,
                            r.SZPROJECTFILENAME)) {
            task.Release();
            undo();
            return 0;
        }
        copied.push_back(n);
    }
    return 1;
}

// Moves a project to another folder, gives it another name, or both. The record is written first
// and the tasks move their data afterwards; if one refuses, the data already moved goes back and
// the old record is written again.
int CProjectObj::Relocate(const char* path, const char* name) {
    CutTexts();
    if (CTransAction::IsActive()) Fail(2);
    if (path == nullptr || name == nullptr || *path == '\0' || !IsUsableProjectName(name)) return 0;
    CProjectObj stored(*this);
    if (stored.ReadAt(DbAddr) != om::S_OKAY) return 0;
    const _PROJECT old = *stored.RecordPtr();
    // This is the caller's record with its unsaved changes, whereas old is the stored one.
    // Failures up to the write restore this version; after a task's refusal PutBack leaves the
    // stored values in rec_.
    const _PROJECT before = rec_;
    auto give_up = [&] {
        rec_ = before;
        return 0;
    };
    CopyField(rec_.SZPROJECTNAME, sizeof rec_.SZPROJECTNAME, name, true);
    CleanProjectName(rec_.SZPROJECTNAME);
    if (!SetPath(rec_, path) || !CreateFolderPath(rec_.SZPROJECTPATH)) return give_up();
    // The old file name is kept at first, so a new project name in the same folder does not change
    // it. A project with the file name "A_B" moved to "/new/" gets another one only when "/new/"
    // already holds "A_B.*" files.
    CopyField(rec_.SZPROJECTFILENAME, sizeof rec_.SZPROJECTFILENAME, old.SZPROJECTFILENAME, false);
    const std::string pattern = std::string(rec_.SZPROJECTPATH) + rec_.SZPROJECTFILENAME + ".*";
    const bool moved_folder = !SamePath(rec_.SZPROJECTPATH, old.SZPROJECTPATH);
    // In the same folder the pattern would match the project's own files, so they are counted only
    // when the folder changes.
    if (moved_folder && CountFiles(pattern.c_str()) > 0) {
        const char* file_name =
            IProject::BuildDatabaseFilename(rec_.SZPROJECTPATH, rec_.SZPROJECTNAME);
        if (file_name == nullptr) return give_up();
        CopyField(rec_.SZPROJECTFILENAME, sizeof rec_.SZPROJECTFILENAME, file_name, false);
    }
    // Compared after cleaning. Task 3's record is told only of a new name, not of a move alone.
    const bool renamed =
        CompareText(rec_.SZPROJECTNAME, old.SZPROJECTNAME, sizeof rec_.SZPROJECTNAME) != 0;
    {
        Task record_task(kRecordTask);
        if (record_task && !record_task->BeginChange(0, 0)) {
            record_task.Release();
            Fail(2);
        }
        CTransAction transaction;
        if (renamed && !OnTaskRecord(&old)) {
            transaction.Abort();
            record_task.End();
            return give_up();
        }
        UpperCase(rec_.SZPROJECTFILENAME);
        if (Write() != om::S_OKAY) {
            // The record's status tells why.
            transaction.Abort();
            if (renamed) {
                // Task 3's record is found by the new values and given the old ones, as take_back
                // does in StoreRecord.
                const _PROJECT current = rec_;
                rec_ = old;
                OnTaskRecord(&current);
                rec_ = current;
            }
            record_task.End();
            const short status = GetStatus();
            give_up();
            SetStatus(status);
            return 0;
        }
        transaction.End();
        record_task.End();
    }
    std::vector<int> moved;
    for (int n : kProjectTasks) {
        if (!TakesPartInTask(n)) continue;
        Task task(n);
        if (!task) Fail(1);
        if (!task->MoveData(old.SZPROJECTPATH, rec_.SZPROJECTPATH, old.SZPROJECTFILENAME,
                            rec_.SZPROJECTFILENAME)) {
            task.Release();
            // Source and target are swapped for the way back, and only tasks that finished their
            // move are asked.
            for (int done : moved) {
                Task back(done);
                if (back)
                    back->MoveData(rec_.SZPROJECTPATH, old.SZPROJECTPATH, rec_.SZPROJECTFILENAME,
                                   old.SZPROJECTFILENAME);
            }
            PutBack(old, renamed);
            return 0;
        }
        moved.push_back(n);
    }
    return 1;
}

// Asks the tasks in turn whether they accept the folder and file name in rec_, and stops at the
// first that does not. A project of a type other than 0 gives 1 without a task being asked.
int CProjectObj::NotifyDatabaseTasks() {
    CutTexts();
    for (int n : kProjectTasks) {
        if (!TakesPartInTask(n)) continue;
        Task task(n);
        if (!task) Fail(1);
        if (!task->AcceptLocation(rec_.SZPROJECTPATH, rec_.SZPROJECTFILENAME)) return 0;
    }
    return 1;
}

const char* CProjectObj::GetDatabaseFilename() {
    CutTexts();
    // A record whose last operation failed gives no name. Otherwise the name is built from the
    // folder and the project name, not taken from SZPROJECTFILENAME.
    if (GetStatus() != om::S_OKAY) return nullptr;
    return IProject::BuildDatabaseFilename(rec_.SZPROJECTPATH, rec_.SZPROJECTNAME);
}

// The blob methods name the owner by DbAddr, so the project needs its database address before they
// are used.
IDbBlob* CProjectObj::GetBlob(const char* id, int32_t type) {
    return FindBlob(DbAddr, id, type, nullptr);
}
IDbBlobs* CProjectObj::GetBlobsOfType(int32_t type) {
    return ListOwnerBlobsOfType(DbAddr, type, nullptr);
}
IDbBlobs* CProjectObj::GetBlobs() {
    return ListOwnerBlobs(DbAddr, nullptr);
}
IDbBlob* CProjectObj::CreateBlob(const char* id, int32_t type) {
    return CreateBlobRecord(DbAddr, id, type, nullptr);
}

int IProject::IsProjectNameUnique(const char* name) {
    if (name == nullptr) return 0;
    CProjectKeys keys;
    keys.SetName(name);
    // Built without a link, so the search runs in the library's current database.
    CProjectObj probe;
    // A search that fails for another reason counts as not unique, so callers refuse the name
    // rather than risk a second project with it.
    return probe.Find(keys.NameKey()) == om::S_NOTFOUND ? 1 : 0;
}

IProject* CProjectList::FindByName(const char* name) {
    _PROJECT probe{};
    if (CopyField(probe.SZPROJECTNAME, sizeof probe.SZPROJECTNAME, name, true) < 0) return nullptr;
    // Order 0 compares names alone, so the probe's other fields can stay zero.
    return FindIn(0, probe, 0);
}

IProjects* CProjectList::Duplicate() {
    // One static pool supplies the duplicates for all lists of this type.
    static CRecordListPool<CProjectList> pool;
    CProjectList* copy = pool.Allocate(*this);
    CopyInto(*copy);
    return copy;
}

CProjectList& ProjectLookups() {
    // One list without a link, built on the first lookup and shared by all later ones.
    static CProjectList list{CDbLink()};
    list.SetCompactWhenEmpty();
    return list;
}
