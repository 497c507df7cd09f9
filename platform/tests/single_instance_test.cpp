/*
 * Tests the two means by which programs find a running instance: a named mutex kept as a lock
 * file, and a window record holding a process id and window number. The Child helper forks real
 * processes that take a lock or write a record, report the result through a pipe and then stay
 * until they are ended or killed. The tests then check from this process what is still held or
 * found. The fixture sends the files to a temporary folder through XDG_RUNTIME_DIR.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/single_instance.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

using testing::ScopedEnv;
using testing::ScopedTempDir;

// A child process that runs `body` and then waits until told to end (a byte on its pipe) or
// is killed. Ready() returns once the body has run.
class Child {
public:
    // The body runs in the forked child, which reports 'y' or 'n' and then blocks on its second
    // pipe. Whatever the body leaves open stays open until End or Kill, but its local objects are
    // already destroyed by then. If a pipe cannot be made, pid_ stays -1.
    template <typename Body>
    explicit Child(Body body) {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const char result = body() ? 'y' : 'n';
            [[maybe_unused]] auto w = ::write(ready[1], &result, 1);
            char c;
            [[maybe_unused]] auto r = ::read(go[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        ready_ = ready[0];
        go_ = go[1];
    }
    ~Child() {
        // The check matters: kill with -1 would signal every process this user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Reap();
        }
        if (ready_ >= 0) ::close(ready_);
        if (go_ >= 0) ::close(go_);
    }
    // What the body returned.
    bool Result() {
        char c = 0;
        return ::read(ready_, &c, 1) == 1 && c == 'y';
    }
    // Returns only after the child has been reaped, so its pid no longer names a process of this
    // test.
    void End() {
        [[maybe_unused]] auto w = ::write(go_, "x", 1);
        Reap();
    }
    // With reap false, WNOWAIT waits for the death but leaves the zombie in place. pid_ is kept,
    // and the destructor reaps it later.
    void Kill(bool reap) {
        ::kill(pid_, SIGKILL);
        if (reap) {
            Reap();
        } else {
            // Dead but not reaped: a zombie.
            siginfo_t info{};
            ::waitid(P_PID, pid_t(pid_), &info, WEXITED | WNOWAIT);
        }
    }
    long pid() const { return pid_; }

private:
    void Reap() {
        int status;
        if (pid_ > 0) ::waitpid(pid_, &status, 0);
        // A reaped pid may be given to another process, so it is forgotten here and the destructor
        // will not signal it.
        pid_ = -1;
    }
    pid_t pid_ = -1;
    int ready_ = -1, go_ = -1;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    ScopedTempDir dir;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path()};
};

TEST_F(SingleInstanceTest, MutexIsHeldByOneProcessAndFreedWhenItEnds) {
    NamedMutex mine;
    ASSERT_TRUE(mine.Create("Brevant"));
    EXPECT_TRUE(mine.Held());
    {
        // The temporary mutex in the child lives only for this expression, but the result is
        // already fixed by the time it goes.
        Child other([] { return NamedMutex().Create("Brevant"); });
        EXPECT_FALSE(other.Result()) << "a second process got the mutex";
    }
    NamedMutex same_process;
    // A second object in the same process is refused as well, so the lock belongs to the object
    // and not to the process.
    EXPECT_FALSE(same_process.Create("Brevant"));
    EXPECT_TRUE(same_process.Create("Kelmo")) << "names are apart";

    mine.Release();
    Child ended([] { return NamedMutex().Create("Brevant"); });
    EXPECT_TRUE(ended.Result());
    ended.End();

    // A holder that is killed leaves no stale lock behind.
    Child holder([] {
        // Static, so that the lock outlives the body. A local object would release it on return,
        // and the kill would prove nothing.
        static NamedMutex held;
        return held.Create("Brevant");
    });
    ASSERT_TRUE(holder.Result());
    EXPECT_FALSE(NamedMutex().Create("Brevant"));
    holder.Kill(true);
    NamedMutex after;
    EXPECT_TRUE(after.Create("Brevant"));
    NamedMutex moved(std::move(after));
    EXPECT_TRUE(moved.Held());
    EXPECT_FALSE(after.Held());
}

TEST_F(SingleInstanceTest, ABusyMutexIsToldFromOneThatCannotBeMade) {
    NamedMutex mine;
    ASSERT_TRUE(mine.Create("Brevant"));
    EXPECT_EQ(mine.LastFailure(), NamedMutex::Failure::None);
    NamedMutex other;
    EXPECT_FALSE(other.Create("Brevant"));
    EXPECT_EQ(other.LastFailure(), NamedMutex::Failure::HeldElsewhere);

    // The lock's path is taken by a folder.
    NamedMutex blocked;
    // Creating and releasing the mutex leaves its file behind, which shows the path the lock uses.
    // A folder put there makes the next attempt fail with EISDIR.
    ASSERT_TRUE(blocked.Create("Kelmo"));
    blocked.Release();
    const std::string lock = dir.File("tervik-mutex-Kelmo");
    ASSERT_TRUE(FileExists(lock));
    std::filesystem::remove(lock);
    std::filesystem::create_directory(lock);
    // The same object reported HeldElsewhere before, so this also shows that each attempt sets its
    // own reason.
    EXPECT_FALSE(other.Create("Kelmo"));
    EXPECT_EQ(other.LastFailure(), NamedMutex::Failure::CannotCreate);
    EXPECT_EQ(other.SystemError(), EISDIR);
    EXPECT_FALSE(other.Held());
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheLocksGoToAPrivateTemporaryFolder) {
    ScopedEnv tmp{"TMPDIR", dir.path()};
    const std::string folder = dir.File("tervik-" + std::to_string(::getuid()));
    // Two ways to have no runtime folder: the variable is empty, or it names a folder that does
    // not exist.
    for (const std::string& runtime : {std::string(), dir.File("stale-session")}) {
        ScopedEnv no_runtime{"XDG_RUNTIME_DIR", runtime};
        NamedMutex m;
        ASSERT_TRUE(m.Create("Brevant")) << runtime;
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        // Only the owner may enter the folder, since the temporary folder around it may be shared
        // with other users.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(FileExists(folder + "/tervik-mutex-Brevant"));
        // Removed so that the second round has to create the folder again.
        std::filesystem::remove_all(folder);
    }
    // A file in the folder's place makes the lock fail with a reason, not as a busy lock.
    ScopedEnv no_runtime{"XDG_RUNTIME_DIR", ""};
    ASSERT_TRUE(WriteFileAtomically(folder, "planted"));
    NamedMutex m;
    EXPECT_FALSE(m.Create("Brevant"));
    EXPECT_EQ(m.LastFailure(), NamedMutex::Failure::CannotCreate);
    EXPECT_EQ(m.SystemError(), ENOTDIR);
}

TEST_F(SingleInstanceTest, NamesWithSlashesStayInTheFolder) {
    // The runtime folder lies inside a folder of this test's own, so what appears beside it
    // can only come from the name.
    const std::string runtime_dir = dir.path() + "/run";
    ASSERT_EQ(::mkdir(runtime_dir.c_str(), 0700), 0);
    ScopedEnv own_runtime{"XDG_RUNTIME_DIR", runtime_dir};
    NamedMutex m;
    // Taken as a path, the ".." would lead out of the run folder and to "x" beside it, where the
    // next line looks.
    ASSERT_TRUE(m.Create("../x/Global\\Name"));
    EXPECT_FALSE(FileExists(dir.path() + "/x"));
}

TEST_F(SingleInstanceTest, WindowRecordOfALiveProcessOnly) {
    EXPECT_FALSE(FindWindowClass("Brevant"));
    Child first([] { return RegisterWindowClass("Brevant", 0x2a00007); });
    ASSERT_TRUE(first.Result());
    const auto found = FindWindowClass("Brevant");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pid, first.pid());
    EXPECT_EQ(found->window_id, 0x2a00007u);
    EXPECT_FALSE(FindWindowClass("brevant")) << "class names keep their case";

    first.Kill(false);
    // A zombie still has its pid and kill(pid, 0) succeeds on it, so a bare test that the pid
    // exists would find this window.
    EXPECT_FALSE(FindWindowClass("Brevant")) << "a killed, not yet reaped process";

    Child second([] { return RegisterWindowClass("Brevant"); });
    ASSERT_TRUE(second.Result());
    second.End();
    EXPECT_FALSE(FindWindowClass("Brevant")) << "an ended process";

    // This process's own record, updated with its window later.
    ASSERT_TRUE(RegisterWindowClass("Brevant"));
    // Registering again replaces this process's own record, so a program can register first and
    // add its window number later.
    ASSERT_TRUE(RegisterWindowClass("Brevant", 77));
    ASSERT_TRUE(FindWindowClass("Brevant"));
    EXPECT_EQ(FindWindowClass("Brevant")->window_id, 77u);
}

TEST_F(SingleInstanceTest, AForgedOrBrokenRecordCountsAsAbsent) {
    const std::string record = dir.File("tervik-window-Brevant");
    const std::string self = std::to_string(::getpid());
    // Two of the records carry the pid of this running process and are still refused, so a live
    // pid alone is not enough. The others are no numbers at all, a negative pid, and 4096 digits
    // that fit no integer.
    for (const std::string& bytes : {std::string("garbage"), self + " 5 1\n", self + " 5\n",
                                     std::string("-1 5 0\n"), std::string(4096, '7')}) {
        ASSERT_TRUE(WriteFileAtomically(record, bytes));
        EXPECT_FALSE(FindWindowClass("Brevant")) << bytes.substr(0, 20);
    }
}

}  // namespace
}  // namespace platform
