#include "data_exchange/app/tree/watcher/drive_watcher.h"

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace travan {

namespace {

// Names made, removed or moved, and attribute changes (read-only), as the drive tree shows them.
constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Reads every queued event; true when one of them is a change (not only the end of a watch that
// the owner dropped).
bool DrainEvents(int fd) {
    alignas(inotify_event) char buffer[16384];
    bool changed = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return changed;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (!(event->mask & IN_IGNORED)) changed = true;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace

StopSignal::StopSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void StopSignal::Raise() {
    const uint64_t one = 1;
    // The counter only grows; a full counter is raised already.
    while (fd_ && ::write(fd_.get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
}

bool StopSignal::IsRaised() const {
    pollfd p{fd_.get(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

DriveWatcher::DriveWatcher(int drive_index, const StopSignal& stop, Notify notify)
    : drive_index_(drive_index),
      stop_fd_(stop.fd()),
      notify_(std::move(notify)),
      inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (!inotify_ || stop_fd_ < 0) {
        exit_code_ = 1;
        return;
    }
    thread_ = std::thread([this] { Run(); });
}

DriveWatcher::~DriveWatcher() {
    Join();
}

void DriveWatcher::Join() {
    if (thread_.joinable()) thread_.join();
}

void DriveWatcher::Run() {
    // Idle priority: a watcher must never compete with the user.
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);

    pollfd fds[2] = {{inotify_.get(), POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    for (;;) {
        fds[0].revents = fds[1].revents = 0;
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || fds[1].revents != 0 || (fds[0].revents & (POLLERR | POLLNVAL))) break;
        if (!(fds[0].revents & POLLIN)) continue;
        bool changed = false;
        {
            const std::lock_guard lock(read_mutex_);
            changed = DrainEvents(inotify_.get());
            if (changed) ++changes_;
        }
        if (changed) notify_(drive_index_.load());
    }
    exit_code_ = 0;
}

void DriveWatcher::CatchUp() {
    if (!inotify_) return;
    const std::lock_guard lock(read_mutex_);
    if (DrainEvents(inotify_.get())) ++changes_;
}

void DriveWatcher::SetFolders(const std::set<std::string>& folders) {
    if (!inotify_) return;
    for (auto it = folders_.begin(); it != folders_.end();) {
        if (!folders.count(*it)) {
            Unwatch(*it);
            it = folders_.erase(it);
        } else {
            ++it;
        }
    }
    // Asked again for every folder: a folder made anew under the same name (a copy replaced
    // it) is another watch, and the old one went with the old folder.
    for (const std::string& folder : folders) Watch(folder);
}

void DriveWatcher::Watch(const std::string& folder) {
    const int wd = ::inotify_add_watch(inotify_.get(), folder.c_str(), kWatchMask);
    const auto known = watch_of_.find(folder);
    if (known != watch_of_.end() && known->second == wd) return;
    if (known != watch_of_.end()) Unwatch(folder);
    if (wd < 0) {  // gone or unreadable: shown as it was read, without notices
        folders_.erase(folder);
        return;
    }
    folders_.insert(folder);
    watch_of_[folder] = wd;
    ++users_of_[wd];
}

void DriveWatcher::Unwatch(const std::string& folder) {
    const auto it = watch_of_.find(folder);
    if (it == watch_of_.end()) return;
    const int wd = it->second;
    watch_of_.erase(it);
    if (--users_of_[wd] == 0) {
        users_of_.erase(wd);
        ::inotify_rm_watch(inotify_.get(), wd);  // fails harmlessly when the folder went
    }
}

}  // namespace travan
