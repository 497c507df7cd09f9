/*
 * Works out the path a copied file gets, and carries out one copy or move job. Questions, drive
 * messages and the end notice leave through the link, so the code itself touches no window.
 */
#include "data_exchange/app/browser/copy_job.h"

namespace travan {

std::string CopyTargetPath(const std::string& folder, const std::string& source,
                           const std::string& second_name, bool converted) {
    std::string target = folder;
    if (target.empty() || target.back() != '/') target += '/';
    std::string name = FileNameOf(source);
    if (!converted) return target + name;
    const size_t dot = name.rfind('.');
    // With source "a.b.ovx" and second name "a.b.QXF" this leaves "a.b", and the result is
    // "a.b.QXF".
    if (dot != std::string::npos) name.erase(dot);
    const std::string extension = ExtensionOf(second_name);
    // A bare "." at the end would be part of the name here: it is left off.
    if (!extension.empty()) name += "." + extension;
    return target + name;
}

bool CopyMoveThread(const COPY_JOB& job, CopyJobLink& link) {
    bool ok = false;
    if (job.folder) {
        for (int drive : {job.target_drive, job.source_drive})
            if (drive >= 0) link.PostSuspendDrive(drive);
        ok = CopyDirectoryTree(link, job.source, job.target, job.mode, job.card);
        for (int drive : {job.target_drive, job.source_drive})
            if (drive >= 0) link.PostResumeDrive(drive);
    } else {
        // Just the move bit passes on: a plain copy starts with flags 0.
        unsigned flags = job.mode & kJobMove;
        if (job.mode & kJobConverted) flags |= kCopyTemporarySource;
        ok = CopyOneFile(link, job.source, job.target, flags, job.card);
        // Done after a failed copy too.
        if (job.mode & kJobConverted) link.RemoveTempFile(job.source);
    }
    link.PostCopyEnded();
    return ok;
}

}  // namespace travan
