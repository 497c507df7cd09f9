#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "data_exchange/app/tree/watcher/drive_watcher.h"
#include "platform/testing/temp_dir.h"

using platform::testing::ScopedTempDir;

namespace {

// Counts the notices of a watcher and lets a test wait for the next one.
struct Notices {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    int last_drive = -1;

    travan::DriveWatcher::Notify Callback() {
        return [this](int drive) {
            std::lock_guard lock(mutex);
            ++count;
            last_drive = drive;
            changed.notify_all();
        };
    }
    // True when `done` holds within `ms` (checked at every notice).
    bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(ms), done);
    }
    int Count() {
        std::lock_guard lock(mutex);
        return count;
    }
};

}  // namespace

TEST(DriveWatcher, NoticesChangesInWatchedFoldersOnlyAndStopsOnTheSignal) {
    ScopedTempDir dir;
    ASSERT_EQ(::mkdir(dir.File("shown").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.File("closed").c_str(), 0755), 0);
    travan::StopSignal stop;
    Notices notices;
    travan::DriveWatcher watcher(3, stop, notices.Callback());
    ASSERT_TRUE(watcher.Running());
    watcher.SetFolders({dir.File("shown"), dir.path() + "/missing"});
    EXPECT_EQ(watcher.Folders(), std::set<std::string>{dir.File("shown")});

    dir.Write("shown/a.txt", "x");
    ASSERT_TRUE(notices.WaitFor([&] { return notices.count > 0; }));
    EXPECT_EQ(notices.last_drive, 3);

    // Not recursive, a folder not handed in is not watched, and dropping a watch is no change:
    // once what is queued has been read, none of these adds a change.
    watcher.CatchUp();
    const uint64_t changes = watcher.Changes();
    EXPECT_GE(changes, 1u);
    dir.Write("closed/b.txt", "x");
    watcher.SetFolders({dir.File("closed")});
    watcher.CatchUp();
    EXPECT_EQ(watcher.Changes(), changes);

    // The moved drive index is what the next notice carries.
    watcher.SetDriveIndex(5);
    ::unlink(dir.File("closed/b.txt").c_str());
    ASSERT_TRUE(
        notices.WaitFor([&] { return notices.last_drive == 5 && watcher.Changes() > changes; }));

    stop.Raise();
    watcher.Join();
    EXPECT_FALSE(watcher.Running());
    EXPECT_EQ(watcher.ExitCode(), 0);
}

TEST(DriveWatcher, OneSignalEndsEveryWatcherAndTwoPathsOfOneFolderShareAWatch) {
    ScopedTempDir dir;
    ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(dir.File("real").c_str(), dir.File("link").c_str()), 0);
    travan::StopSignal stop;
    Notices notices;
    auto first = std::make_unique<travan::DriveWatcher>(0, stop, notices.Callback());
    auto second = std::make_unique<travan::DriveWatcher>(1, stop, notices.Callback());
    first->SetFolders({dir.File("real"), dir.File("link")});
    // Dropping one of the two paths keeps the watch of the other.
    first->SetFolders({dir.File("link")});
    dir.Write("real/c.txt", "x");
    ASSERT_TRUE(notices.WaitFor([&] { return notices.count > 0; }));

    stop.Raise();
    EXPECT_TRUE(stop.IsRaised());
    first.reset();  // joins
    second.reset();
}

TEST(DriveWatcher, AFolderMadeAnewUnderItsNameIsWatchedAgain) {
    ScopedTempDir dir;
    const std::string folder = dir.File("jobs");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    travan::StopSignal stop;
    Notices notices;
    travan::DriveWatcher watcher(0, stop, notices.Callback());
    watcher.SetFolders({folder});
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(notices.WaitFor([&] { return notices.count > 0; }));
    watcher.SetFolders({folder});  // the view still shows it
    watcher.CatchUp();
    const uint64_t changes = watcher.Changes();
    dir.Write("jobs/new.txt", "x");
    EXPECT_TRUE(notices.WaitFor([&] { return watcher.Changes() > changes; }));
    stop.Raise();
}
