#pragma once
// The change watcher of one PC drive in one drive view: a thread that waits on inotify for the
// folders the view shows of that drive and calls back once for each batch of changes. inotify
// is not recursive, so the view hands in the folders it shows (the expanded ones) whenever they
// change. The thread waits with poll on the inotify descriptor and the view's stop signal, never
// a spin; one stop signal ends every watcher of a view.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/unique_fd.h"

namespace travan {

// A signal that, once raised, stays raised (a manual-reset event that is never reset), readable
// by poll.
class StopSignal {
public:
    StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;
    void Raise();
    bool IsRaised() const;
    int fd() const { return fd_.get(); }

private:
    platform::UniqueFd fd_;
};

class DriveWatcher {
public:
    // Called from the watcher's thread with the drive index the watcher has at that moment.
    using Notify = std::function<void(int drive_index)>;

    // Starts the thread at idle priority. When inotify cannot be set up, no thread runs and
    // ExitCode() is 1 at once. `stop` must outlive the watcher.
    DriveWatcher(int drive_index, const StopSignal& stop, Notify notify);
    // Raises nothing: the owner raises the stop signal first; then this joins the thread.
    ~DriveWatcher();
    DriveWatcher(const DriveWatcher&) = delete;
    DriveWatcher& operator=(const DriveWatcher&) = delete;

    int DriveIndex() const { return drive_index_.load(); }
    // The drive list was read anew and this drive moved.
    void SetDriveIndex(int index) { drive_index_.store(index); }

    // The folders to watch from now on (absolute paths); watches of other folders are dropped.
    // Folders that cannot be watched (gone, unreadable) are skipped.
    void SetFolders(const std::set<std::string>& folders);
    const std::set<std::string>& Folders() const { return folders_; }

    // How many batches of changes have been read so far, by the thread or by CatchUp.
    uint64_t Changes() const { return changes_.load(); }
    // Reads, on the caller's thread, what the kernel has queued for the watched folders by now,
    // without a notice. A change is queued when the call that made it returns, but the thread
    // may post its notice much later (it runs at idle priority); with this and Changes() an
    // owner sees every change made before it asks.
    void CatchUp();

    // Waits for the thread's end (the stop signal must be raised); idempotent.
    void Join();
    bool Running() const { return thread_.joinable(); }
    // 0: ended by the stop signal (or a failed wait); 1: inotify could not be set up;
    // -1: still running.
    int ExitCode() const { return exit_code_.load(); }

private:
    void Run();
    void Watch(const std::string& folder);
    void Unwatch(const std::string& folder);

    std::atomic<int> drive_index_;
    const int stop_fd_;
    Notify notify_;
    platform::UniqueFd inotify_;
    std::atomic<int> exit_code_{-1};
    // Held while queued events are read and counted, so that a change read by the thread is
    // counted before CatchUp can return.
    std::mutex read_mutex_;
    std::atomic<uint64_t> changes_{0};
    // Touched only by the owner's thread; the kernel keeps one watch per inode, so two paths of
    // one folder (through a link) share a descriptor and count their users.
    std::set<std::string> folders_;
    std::map<std::string, int> watch_of_;
    std::map<int, int> users_of_;
    std::thread thread_;
};

}  // namespace travan
