/*
 * Gives instrument drivers their common worker thread, queue of deferred jobs and hold on a PC
 * drive, with plain defaults for the operations a driver may override. OpenPort makes the events,
 * without which StartWorker refuses. The worker runs the given body, releases the drive, signals
 * done and passes the result to OnTransferFinished; the running flag falls only after that, and
 * until then RunQueuedJob leaves the queue alone. A cancel merely sets an event, so the body
 * itself has to watch for it.
 */
#include "data_exchange/drivers/krv.h"

#include <filesystem>
#include <system_error>

#include "data_exchange/drivers/files/file_utils.h"
#include "platform/prompt.h"

namespace travan {

CKRV::CKRV() = default;

CKRV::~CKRV() {
    m_pWindow1.reset();
    m_pWindow2.reset();
    m_pInitComDlg.reset();
    // A driver may go without ClosePort (a failed open): its worker still ends first.
    if (m_workerRunning.load() && m_pEvents) m_pEvents->cancel.Set();
    JoinWorker();
    ReleaseDrive();
}

bool CKRV::SetPortNumber(int) {
    return true;
}

bool CKRV::OpenPort(const std::string&, const SETTINGS&) {
    // Only the first open makes the events. Later opens keep them and just reset the last result.
    if (!m_bEventsMade && !m_pEvents) {
        m_pEvents = std::make_unique<TRANSFER_EVENTS>();
        m_bEventsMade = true;
        return true;
    }
    m_nLastResult = 0;
    return true;
}

void CKRV::ClosePort() {
    ClearJobQueue();
    // A worker that has ended is still joinable, and destroying or reassigning a joinable
    // std::thread terminates the program.
    if (m_workerRunning.load() || m_worker.joinable()) CancelWorkerAndWait();
    ReleaseDrive();
}

bool CKRV::FillTree(DriverTree*, TreeItem) {
    return false;
}
bool CKRV::TransferHook(std::string, std::string) {
    return true;
}
bool CKRV::Transfer(std::string, unsigned, std::string, unsigned, intptr_t, int) {
    return true;
}
bool CKRV::Rename(std::string, std::string, TreeItem) {
    return false;
}
bool CKRV::CreateFolder(std::string, TreeItem) {
    return false;
}
bool CKRV::Delete(std::string, TreeItem) {
    return false;
}
void CKRV::ShowFileInfo(std::string) {}

int CKRV::OnTransferFinished(WorkerParams*, int result) {
    m_nLastResult = result;
    m_bBusy = false;
    return 0;
}

// Turns false as soon as done is set, while IsWorkerRunning stays true until OnTransferFinished
// has returned.
bool CKRV::IsTransferRunning() const {
    return m_workerRunning.load() && m_pEvents && !m_pEvents->done.IsSet();
}

bool CKRV::IsBusy() const {
    return m_bBusy.load();
}
void CKRV::SetBusy(bool busy) {
    m_bBusy = busy;
}

bool CKRV::QueueJob(int kind, std::string source, std::string target, unsigned source_flags,
                    unsigned target_flags, intptr_t argument5, int argument6) {
    m_jobQueue.push_back(QUEUED_JOB{kind, std::move(source), std::move(target), source_flags,
                                    target_flags, argument5, argument6});
    return true;
}

bool CKRV::ClearJobQueue() {
    m_jobQueue.clear();
    return true;
}

// Runs at most one job per call. True means only that the queue was not empty: the job may still
// be waiting for the worker, and its own result is dropped.
bool CKRV::RunQueuedJob() {
    if (m_jobQueue.empty()) return false;
    if (m_workerRunning.load()) return true;
    // A finished worker is joined before the next job may start another.
    JoinWorker();
    // Taken out of the list before it runs, so a job that clears or extends the queue cannot pull
    // its own strings away.
    const QUEUED_JOB job = std::move(m_jobQueue.front());
    m_jobQueue.pop_front();
    switch (job.kind) {
        case QUEUED_JOB::kTransfer:
        case QUEUED_JOB::kTransfer1:
        case QUEUED_JOB::kTransfer3:
            Transfer(job.source, job.source_flags, job.target, job.target_flags, job.argument5,
                     job.argument6);
            break;
        case QUEUED_JOB::kDeleteRemote:
            Delete(job.source, reinterpret_cast<TreeItem>(job.argument5));
            break;
        case QUEUED_JOB::kDeleteLocal:
            // The fallback leaves alone a folder that could not be deleted. symlink_status does
            // not follow links, so a link to a folder is removed as a file.
            if (!DeleteDirectoryTree(job.source)) {
                std::error_code error;
                // A single file; one made by MakeTempFileName takes its private folder along.
                if (!std::filesystem::is_directory(
                        std::filesystem::symlink_status(job.source, error)))
                    RemoveTempFile(job.source);
            }
            break;
        default:
            break;
    }
    return true;
}

bool CKRV::StartWorker(std::unique_ptr<WorkerParams> params,
                       std::function<int(WorkerParams&)> body) {
    if (m_workerRunning.load() || !m_pEvents) return false;
    JoinWorker();
    // done resets by hand and is still set from the previous transfer; left so, IsTransferRunning
    // would report false for this one.
    m_pEvents->done.ResetEvent();
    m_pEvents->cancel.ResetEvent();  // a cancel meant for no worker must not stop this one
    m_workerRunning = true;
    m_worker = std::thread([this, params = std::move(params), body = std::move(body)]() mutable {
        // Holds the body back until m_worker has its thread, which JoinWorker compares with the
        // calling one.
        m_pEvents->start.Wait(platform::Event::kInfinite);
        const int result = body(*params);
        ReleaseDrive();
        m_pEvents->done.Set();
        OnTransferFinished(params.get(), result);
        // Freed before the flag falls, so the next transfer cannot start while this block still
        // holds its resources.
        params.reset();
        m_workerRunning = false;
    });
    m_pEvents->start.Set();
    return true;
}

void CKRV::CancelWorkerAndWait() {
    if (m_pEvents && m_workerRunning.load()) {
        const platform::GuiWaitScope waiting;
        m_pEvents->cancel.Set();
        m_pEvents->done.Wait(platform::Event::kInfinite);
    }
    JoinWorker();
    // A cancel the worker never took must not stop the next transfer.
    if (m_pEvents) m_pEvents->cancel.ResetEvent();
}

void CKRV::JoinWorker() {
    if (!m_worker.joinable()) return;
    if (m_worker.get_id() == std::this_thread::get_id()) {
        m_worker.detach();  // only reachable if a worker deletes its own driver
        return;
    }
    const platform::GuiWaitScope waiting;
    m_worker.join();
}

// With drive 2 held, a call for 3 posts the release of 2 and then the hold of 3; a second call for
// 3 posts nothing.
void CKRV::HoldDrive(int drive_index) {
    if (drive_index < 0) return;
    const int previous = m_nRefreshIndex.exchange(drive_index);
    if (previous == drive_index) return;  // already held
    if (previous >= 0)
        if (DriverHost* host = CurrentDriverHost())
            host->PostToMainFrame(WM_DRIVE_RELEASE, previous);
    if (DriverHost* host = CurrentDriverHost()) host->PostToMainFrame(WM_DRIVE_HOLD, drive_index);
}

void CKRV::ReleaseDrive() {
    // The atomic exchange hands the index to one caller only, so the worker and ClosePort may both
    // come here and a single release is posted.
    const int index = m_nRefreshIndex.exchange(-1);
    if (index < 0) return;
    if (DriverHost* host = CurrentDriverHost()) host->PostToMainFrame(WM_DRIVE_RELEASE, index);
}

std::string CKRV::GetPortLabel() const {
    std::string label = "COM" + std::to_string(m_nPort);
    if (!m_strName.empty()) label += ": " + m_strName;
    return label;
}

// The result is 0 in every case, not a count. The loop ends only because each DeleteItem makes the
// next sibling the first child.
int CKRV::DeleteChildItems(TreeItem item) {
    if (!m_pView || !item) return 0;
    m_pView->Expand(item, false);
    while (TreeItem child = m_pView->FirstChild(item)) m_pView->DeleteItem(child);
    return 0;
}

}  // namespace travan
