#pragma once
// One PC copy or move of the browser view, run in a thread of its own: the job it is given,
// the name a copied file gets, and the thread's body. Qt-free; the view hands in the owner
// window (questions, the drive's change notice) and the frame's drive brackets.
#include <string>

#include "data_exchange/drivers/files/file_utils.h"

namespace travan {

// Mode flags of a job.
inline constexpr unsigned kJobMove = 1, kJobCopy = 2, kJobConverted = 4;

// What the thread posts: to the main frame WM_USER+11 and WM_USER+12 around a folder job (a
// negative drive index is not posted), to the view WM_USER+13 at its end.
class CopyJobLink : public CopyOwner {
public:
    virtual void PostSuspendDrive(int drive_index) = 0;
    virtual void PostResumeDrive(int drive_index) = 0;
    virtual void PostCopyEnded() = 0;
    // A converted temporary source: whatever remains of it and its private folder goes.
    virtual void RemoveTempFile(const std::string& path) = 0;
};

struct COPY_JOB {
    std::string source;  // the file or folder to copy
    std::string target;  // the file to write, or the folder to copy into (ending in '/')
    unsigned mode = kJobCopy;
    bool card = false;  // the target lies on a memory-card drive
    bool folder = false;
    int source_drive = -1;  // drive indices for the frame's brackets (folder jobs)
    int target_drive = -1;
};

// The target of a file copied into `folder`: the source's name, its extension (from its last
// dot) replaced by that of `second_name` (ExtensionOf); when that one is empty the name keeps
// no dot at all. `converted` false: the second name is the source's own and the name stays.
std::string CopyTargetPath(const std::string& folder, const std::string& source,
                           const std::string& second_name, bool converted);

// The thread's body: copies or moves, brackets a folder job, always ends with PostCopyEnded.
// The result is that of the copy.
bool CopyMoveThread(const COPY_JOB& job, CopyJobLink& link);

}  // namespace travan
