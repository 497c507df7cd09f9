/*
 * Tests creating folders, counting files, finding locks and opening files raw, on real files in a
 * temporary folder. Locks need a second process as well, because record locks taken with F_SETLK
 * never conflict within one process. LockHolder forks it: the child takes the lock and reports
 * over one pipe, then waits on another until the holder is destroyed. The test of another
 * process's locks checks the answer while the holder lives and after it is gone, and that the
 * files are unchanged.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/temp_dir.h"
#include "platform/unique_fd.h"
#include "project_db/engine/file_utils.h"

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Flock locks belong to an open file, Record and RecordRead to the process; OpenFileRecord covers
// a range like a record lock but belongs to an open file. On local Linux file systems flock and
// fcntl locks don't see each other, so a probe has to look for both.
enum class Lock { Flock, FlockShared, Record, RecordRead, OpenFileRecord };

// A child process that holds one kind of lock on a file until it is let go.
class LockHolder {
public:
    LockHolder(const std::string& path, Lock kind) {
        int ready[2], go[2];
        // On failure held() stays false, which is why a test asserts it before relying on the
        // lock.
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const int fd = ::open(path.c_str(), O_RDWR);
            // Zeroed start and length with SEEK_SET cover the whole file; F_OFD_SETLK also demands
            // that l_pid is 0.
            struct flock range {};
            range.l_whence = SEEK_SET;
            range.l_type = (kind == Lock::RecordRead) ? F_RDLCK : F_WRLCK;
            bool held = fd >= 0;
            if (held) {
                switch (kind) {
                    case Lock::Flock:
                        held = ::flock(fd, LOCK_EX) == 0;
                        break;
                    case Lock::FlockShared:
                        held = ::flock(fd, LOCK_SH) == 0;
                        break;
                    case Lock::Record:
                    case Lock::RecordRead:
                        held = ::fcntl(fd, F_SETLK, &range) == 0;
                        break;
                    case Lock::OpenFileRecord:
                        held = ::fcntl(fd, F_OFD_SETLK, &range) == 0;
                        break;
                }
            }
            const char answer = held ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            // Blocks until end of file, which comes only because the child closed its own copy of
            // the writing end above. Exiting then drops the lock.
            char byte;
            (void)!::read(go[0], &byte, 1);  // ends when the parent closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        pid_ = pid;
        go_.reset(go[1]);
        platform::UniqueFd from(ready[0]);
        char answer = 0;
        // Waits for the child's answer, so the constructor returns with the lock in place; if the
        // child died, the closed pipe gives end of file and held_ is false.
        held_ = pid > 0 && ::read(from.get(), &answer, 1) == 1 && answer == 'y';
    }
    ~LockHolder() {
        // Closing must come before waiting: the child exits only at end of file, so the reverse
        // order would hang. After the wait the lock is gone.
        go_.reset();
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    platform::UniqueFd go_;
    bool held_ = false;
};

}  // namespace

TEST(CreateFolderPath, MakesEveryLevelAndTellsWhetherTheFolderIsThere) {
    platform::testing::ScopedTempDir dir;
    const std::string deep = dir.path() + "/a/b/c";
    EXPECT_TRUE(CreateFolderPath(deep.c_str()));
    EXPECT_TRUE(IsFolder(deep));
    EXPECT_TRUE(CreateFolderPath(deep.c_str()));  // already there
    EXPECT_TRUE(CreateFolderPath((dir.path() + "/a/d/").c_str()));
    EXPECT_TRUE(IsFolder(dir.path() + "/a/d"));
    EXPECT_TRUE(CreateFolderPath("/"));
    // No fixed buffer: a path far longer than the old 260 characters.
    std::string longer = dir.path();
    // Ten names of 8 characters and thirty of 9 add 350 to the path.
    for (int i = 0; i < 40; ++i) longer += "/level-" + std::to_string(i);
    EXPECT_TRUE(CreateFolderPath(longer.c_str()));
    EXPECT_TRUE(IsFolder(longer));

    dir.Write("file", "keep");
    EXPECT_FALSE(CreateFolderPath(dir.File("file").c_str()));
    EXPECT_FALSE(CreateFolderPath((dir.File("file") + "/under").c_str()));
    EXPECT_EQ(platform::ReadFile(dir.File("file")), "keep");
    // A relative path is refused, like an empty or null one.
    EXPECT_FALSE(CreateFolderPath("Folder"));
    EXPECT_FALSE(CreateFolderPath(""));
    EXPECT_FALSE(CreateFolderPath(nullptr));
}

TEST(CountFiles, CountsTheMatchingFiles) {
    platform::testing::ScopedTempDir dir;
    dir.Write("PROJ.p00", "x");
    dir.Write("proj.P01", "x");
    dir.Write("proj", "x");
    dir.Write("other.p00", "x");
    // Case is ignored and ".*" also matches a name without a dot, so "proj" counts here and under
    // "*.*".
    EXPECT_EQ(CountFiles((dir.path() + "/PROJ.*").c_str()), 3);
    EXPECT_EQ(CountFiles((dir.path() + "/*.*").c_str()), 4);
    EXPECT_EQ(CountFiles((dir.path() + "/none.*").c_str()), 0);
    EXPECT_EQ(CountFiles(nullptr), 0);
}

TEST(AreFilesInUse, FindsALockOfAnotherProcessAndChangesNothing) {
    platform::testing::ScopedTempDir dir;
    const std::string pattern = dir.path() + "/PROJ.*";
    for (const char* name : {"PROJ.p00", "PROJ.p01", "PROJ.p02"}) dir.Write(name, name);
    EXPECT_FALSE(AreFilesInUse(pattern.c_str()));

    for (Lock kind :
         {Lock::Flock, Lock::FlockShared, Lock::Record, Lock::RecordRead, Lock::OpenFileRecord}) {
        SCOPED_TRACE(int(kind));
        struct stat before {};
        ASSERT_EQ(::stat(dir.File("PROJ.p01").c_str(), &before), 0);
        {
            // The lock sits on the middle file, so the probe must go past the first match.
            LockHolder holder(dir.File("PROJ.p01"), kind);
            ASSERT_TRUE(holder.held());
            EXPECT_TRUE(AreFilesInUse(pattern.c_str()));
            EXPECT_FALSE(AreFilesInUse((dir.path() + "/PROJ.p00").c_str()));
        }
        EXPECT_FALSE(AreFilesInUse(pattern.c_str()));
        for (const char* name : {"PROJ.p00", "PROJ.p01", "PROJ.p02"})
            EXPECT_EQ(platform::ReadFile(dir.File(name)), name);
        struct stat after {};
        ASSERT_EQ(::stat(dir.File("PROJ.p01").c_str(), &after), 0);
        // An equal time down to the nanosecond shows that the probe didn't write, not even the
        // same contents.
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    }
}

TEST(AreFilesInUse, OwnLocksCountAndStay) {
    platform::testing::ScopedTempDir dir;
    dir.Write("PROJ.p00", "x");
    dir.Write("PROJ.p01", "x");
    {
        platform::UniqueFd own(::open(dir.File("PROJ.p01").c_str(), O_RDWR));
        ASSERT_EQ(::flock(own.get(), LOCK_EX), 0);
        EXPECT_TRUE(AreFilesInUse((dir.path() + "/PROJ.*").c_str()));
    }
    // A record lock of this very process counts and survives the probe: it never opens (and so
    // never closes) a descriptor of the file.
    platform::UniqueFd own(::open(dir.File("PROJ.p00").c_str(), O_RDWR));
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    // Closing any descriptor of a file drops all record locks the process has on it, so a probe
    // that opened and closed PROJ.p00 would lose this one.
    ASSERT_EQ(::fcntl(own.get(), F_SETLK, &range), 0);
    EXPECT_TRUE(AreFilesInUse((dir.path() + "/PROJ.*").c_str()));
    {
        // Still held: a child's try to take it fails.
        pid_t pid = ::fork();
        // Record locks are not inherited over fork, so the child competes like a stranger; exit
        // code 0 means it was refused.
        if (pid == 0) {
            const int fd = ::open(dir.File("PROJ.p00").c_str(), O_RDWR);
            struct flock want {};
            want.l_type = F_WRLCK;
            want.l_whence = SEEK_SET;
            ::_exit(::fcntl(fd, F_SETLK, &want) == 0 ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_FALSE(AreFilesInUse((dir.path() + "/none.*").c_str()));
    EXPECT_FALSE(AreFilesInUse(""));
    EXPECT_FALSE(AreFilesInUse(nullptr));
}

TEST(OpenFileRaw, DispositionsSharingAndDeleteOnClose) {
    platform::testing::ScopedTempDir dir;
    const std::string name = dir.File("PROBE");
    {
        RawFile probe = OpenFileRaw(name.c_str(), GENERIC_WRITE, CREATE_NEW,
                                    FILE_FLAG_DELETE_ON_CLOSE | 0x80, 0);
        ASSERT_TRUE(probe.valid());
        EXPECT_TRUE(platform::FileExists(name));
        RawFile again = OpenFileRaw(name.c_str(), GENERIC_WRITE, CREATE_NEW, 0, 0);
        EXPECT_FALSE(again.valid());
        EXPECT_EQ(again.error(), EEXIST);
        // Not shared: a second open fails while the first is held, and changes nothing.
        RawFile second = OpenFileRaw(name.c_str(), GENERIC_WRITE, CREATE_ALWAYS, 0, 0);
        EXPECT_FALSE(second.valid());
        EXPECT_EQ(second.error(), EWOULDBLOCK);
        // The non-sharing open doesn't keep out a caller that shares both reading and writing.
        RawFile shared = OpenFileRaw(name.c_str(), GENERIC_READ, OPEN_EXISTING, 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_TRUE(shared.valid());
    }
    // Gone at the end of the block, when the first handle was closed.
    EXPECT_FALSE(platform::FileExists(name));

    dir.Write("DATA", "contents");
    {
        RawFile truncated =
            OpenFileRaw(dir.File("DATA").c_str(), GENERIC_WRITE, TRUNCATE_EXISTING, 0, 0);
        EXPECT_TRUE(truncated.valid());
    }
    EXPECT_EQ(platform::ReadFile(dir.File("DATA")), "");
    EXPECT_TRUE(platform::FileExists(dir.File("DATA")));
    EXPECT_EQ(OpenFileRaw(dir.File("none").c_str(), GENERIC_READ, OPEN_EXISTING, 0, 0).error(),
              ENOENT);
    EXPECT_FALSE(OpenFileRaw(nullptr, GENERIC_READ, OPEN_EXISTING, 0, 0).valid());
    // A FIFO nobody reads does not hold the call.
    ASSERT_EQ(::mkfifo(dir.File("PIPE").c_str(), 0600), 0);
    // ENXIO is what a non-blocking open for writing gives when a FIFO has no reader; a blocking
    // one would wait.
    EXPECT_EQ(OpenFileRaw(dir.File("PIPE").c_str(), GENERIC_WRITE, OPEN_EXISTING, 0, 0).error(),
              ENXIO);
    EXPECT_FALSE(OpenFileRaw(name.c_str(), GENERIC_READ, 99, 0, 0).valid());
}
