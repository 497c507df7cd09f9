/*
 * Tests the single-instance guard both inside this process and against a separate probe program.
 * Within the process, a NamedMutex or another guard plays the first instance, and a fake clock
 * makes the retry pauses countable without real waiting. Probe starts the other program and talks
 * to it through pipes, for the cases that need a real process to end or be killed. The failure
 * tests first let a guard succeed to learn which file it makes in the runtime folder, then block
 * that path with a folder and run the guard again.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hosting/active_flags.h"
#include "hosting/default_profile.h"
#include "hosting/single_instance_guard.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/scoped_env.h"
#include "platform/text.h"

// Passed to posix_spawn so that a probe gets this process's environment and with it the same
// runtime folder, where the locks are.
extern char** environ;

namespace {

// Must give the same first line as the probe program's own table: both sides then compete for
// "Probe Tool Class".
const platform::StringTable kProbeStrings{{1, "Probe Tool\nused by the tests"}};

// A guard probe process with a pipe on its standard input and one on its standard output.
class Probe {
public:
    // If a step fails, the members keep their defaults or pid_ stays -1; ReadLine then yields an
    // empty string and the test's first comparison fails.
    explicit Probe(std::vector<std::string> args) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // The child must not keep the write end of its own input: its read would then never see
        // the end after CloseInput.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), GUARD_PROBE);
        std::vector<char*> argv;
        // These pointers lead into the strings of args, so args must not change between here and
        // the spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (::posix_spawn(&pid, GUARD_PROBE, &actions, nullptr, argv.data(), environ) == 0)
            pid_ = pid;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // With the parent's copies of the child's ends closed above, ReadLine meets end of file
        // when the child is gone instead of blocking.
        stdin_ = in[1];
        stdout_ = ::fdopen(out[0], "r");
    }
    // Kills before waiting, so a probe that still runs cannot hang the test. After a successful
    // Wait pid_ is -1 and both steps are skipped.
    ~Probe() {
        if (stdin_ >= 0) ::close(stdin_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (stdout_) std::fclose(stdout_);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    // Blocks until the probe has printed a line or ended, which lets a test wait for "held" before
    // it goes on. End of input gives an empty string.
    std::string ReadLine() {
        char line[256] = {};
        if (!stdout_ || !std::fgets(line, sizeof line, stdout_)) return {};
        std::string s = line;
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    // Ends a holding probe the ordinary way: its input ends and it returns from main.
    void CloseInput() {
        ::close(stdin_);
        // Keeps the destructor from closing the same descriptor number a second time.
        stdin_ = -1;
    }
    // For use before Wait, which resets pid_.
    void Kill(int signal) { ::kill(pid_, signal); }
    // Blocks until the child ends and returns its exit code, or -1 when a signal ended it.
    int Wait() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    long Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    FILE* stdout_ = nullptr;
};

// A fake clock that runs an action once, at a given sleep.
class ClockWithEvent : public platform::FakeClock {
public:
    ClockWithEvent(int at_sleep, std::function<void()> action)
        : FakeClock(0), at_(at_sleep), action_(std::move(action)) {}
    void SleepMs(uint32_t ms) override {
        FakeClock::SleepMs(ms);
        // Runs after the base class has advanced the time, so the action falls between a pause and
        // the retry that follows it. The count passes at_ once, hence a single run.
        if (++sleeps_ == at_) action_();
    }

private:
    int at_;
    int sleeps_ = 0;
    std::function<void()> action_;
};

// Records each box with the value of "Active" at the moment it is shown.
struct BoxesWithActiveFlag {
    BoxesWithActiveFlag() {
        // The flag has to be read while the box is up: once Create has returned, it is 1 with or
        // without a bracket.
        boxes.WhileShown([this](const auto& box) { shown.push_back({box, GetActiveFlag()}); });
    }
    platform::ScriptedMessageBoxes boxes;
    std::vector<std::pair<platform::MessageBoxRequest, uint32_t>> shown;
};

class Guard : public ::testing::Test {
protected:
    platform::ScriptedMessageBoxes boxes_;
};

}  // namespace

TEST_F(Guard, NameIsTheTitlesFirstLineAndTheEntriesGoToTheDefaultProfile) {
    const platform::StringTable strings{{102, "Brevant"}, {2, "Travan\nData exchange"}};
    struct Case {
        unsigned id;
        const char* name;
    };
    // Id 2 loses its second line, and id 102 has no line break and is used whole. Id 9 is not in
    // the table; its title is empty and only " Class" remains.
    for (const Case c : {Case{2, "Travan Class"}, Case{102, "Brevant Class"}, Case{9, " Class"}}) {
        CSingleInstanceGuard guard;
        ASSERT_EQ(guard.Create(strings, c.id), 1) << c.name;
        EXPECT_EQ(guard.GetWindowClassName(), c.name);
        EXPECT_TRUE(guard.HoldsMutex());

        const std::string ini = DefaultProfileIni();
        EXPECT_EQ(platform::DirName(ini), platform::WindowsDir());
        // Profile values read back trimmed, as written names with a leading blank do on Windows.
        EXPECT_EQ(platform::GetProfileString(ini, "SingleInstance", "MutexName", ""),
                  platform::Trim(c.name));
        EXPECT_EQ(platform::GetProfileString(ini, "SingleInstance", "ModuleFileName", ""),
                  platform::ProgramPath());
        EXPECT_EQ(platform::GetProfileInt(ini, "SingleInstance", "ThreadId", 0), ::gettid());
    }
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(Guard, SecondInstanceRetriesAboutHalfASecondThenEndsWithoutAMessage) {
    platform::NamedMutex first;
    // Holding the mutex from the same process is enough to have the guard refused, so no probe is
    // needed here.
    ASSERT_TRUE(first.Create("Probe Tool Class"));
    platform::FakeClock clock(0);
    platform::ScopedClock scoped(clock);
    SetLauncherActiveFlag(1);

    CSingleInstanceGuard second;
    EXPECT_EQ(second.Create(kProbeStrings, 1), 0);
    EXPECT_EQ(clock.NowMs(), 21u * 25u);  // 20 retries, 25 ms apart, and one last pause
    EXPECT_FALSE(second.HoldsMutex());
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(GetActiveFlag(), 1u);
}

TEST_F(Guard, SecondInstanceRunsWhenTheFirstEndsWhileItRetries) {
    platform::NamedMutex first;
    ASSERT_TRUE(first.Create("Probe Tool Class"));
    // The tenth pause ends at 250 ms; the mutex is released there and the tenth retry takes it,
    // with half of the 20 retries unused.
    ClockWithEvent clock(10, [&] { first.Release(); });
    platform::ScopedClock scoped(clock);

    CSingleInstanceGuard second;
    EXPECT_EQ(second.Create(kProbeStrings, 1), 1);
    EXPECT_EQ(clock.NowMs(), 10u * 25u);
    EXPECT_TRUE(second.HoldsMutex());
}

TEST_F(Guard, RaisesTheFirstInstancesWindowOnlyWhenItHasOne) {
    struct Case {
        std::vector<std::string> args;
        bool raised;
    };
    // Only the first probe registers a window id. For the other one the guard returns before it
    // reaches the hook.
    for (const auto& c : {Case{{"hold", "4711"}, true}, Case{{"hold"}, false}}) {
        Probe first(c.args);
        // The probe prints this after taking the mutex and registering its window, so the second
        // instance cannot get ahead of it.
        ASSERT_EQ(first.ReadLine(), "held");

        std::vector<platform::RegisteredWindow> raised;
        CSingleInstanceGuard::SetRaiseHook(
            [&](const platform::RegisteredWindow& w) { raised.push_back(w); });
        platform::FakeClock clock(0);
        platform::ScopedClock scoped(clock);
        CSingleInstanceGuard second;
        EXPECT_EQ(second.Create(kProbeStrings, 1), 0);
        // The hook is static and refers to the local vector, so it must be taken out before this
        // round ends.
        CSingleInstanceGuard::SetRaiseHook(nullptr);

        // Fatal on a mismatch, because raised[0] is read below.
        ASSERT_EQ(raised.size(), c.raised ? 1u : 0u) << c.args.size();
        if (c.raised) {
            EXPECT_EQ(raised[0].window_id, 4711u);
            EXPECT_EQ(raised[0].pid, first.Pid());
        }
    }
}

TEST_F(Guard, AnotherProcessFailsWhileTheFirstRunsAndSucceedsOnceItHasEnded) {
    struct Case {
        const char* how;
        int signal;  // 0: the first instance ends normally
    };
    // A killed process runs no destructors, so the second case shows that the lock ends with its
    // holder and needs no cleanup.
    for (const Case c : {Case{"normal end", 0}, Case{"SIGKILL", SIGKILL}}) {
        Probe first({"hold"});
        ASSERT_EQ(first.ReadLine(), "held") << c.how;
        {
            // This probe inherits the write end of the first one's input. The inner block makes
            // sure it has ended before CloseInput, which otherwise would not bring the first probe
            // its end of input.
            Probe second({"try"});
            // 20 retry pauses and the last one, 21 * 25 ms, on the probe's own fake clock.
            EXPECT_EQ(second.ReadLine(), "refused 525") << c.how;
            EXPECT_EQ(second.Wait(), 1) << c.how;
        }
        if (c.signal)
            first.Kill(c.signal);
        else
            first.CloseInput();
        // The third probe pauses on a fake clock and would use up its retries at once, so the
        // first must really be gone. "held 0" then means its first try succeeded.
        first.Wait();
        Probe third({"try"});
        EXPECT_EQ(third.ReadLine(), "held 0") << c.how;
        EXPECT_EQ(third.Wait(), 0) << c.how;
    }
}

TEST_F(Guard, FailedWindowClassRegistrationShowsItsBoxBracketedWhereAsked) {
    namespace fs = std::filesystem;
    const platform::StringTable strings{{7, "Unregistrable"}};
    const fs::path run = std::getenv("XDG_RUNTIME_DIR");
    // Find the record a registration writes, then put a folder in its place.
    fs::path record;
    {
        // Confined to this block so that its mutex is released before the guards below ask for the
        // same name.
        CSingleInstanceGuard probe;
        ASSERT_EQ(probe.Create(strings, 7), 1);
        for (const auto& e : fs::directory_iterator(run))
            if (e.path().filename().string().find("window") != std::string::npos &&
                e.path().filename().string().find("Unregistrable") != std::string::npos)
                record = e.path();
    }
    ASSERT_FALSE(record.empty());
    fs::remove(record);
    // The mutex does not use this path, so Create still gets past it and fails at the
    // registration.
    fs::create_directory(record);

    struct Case {
        CSingleInstanceGuard::BoxBracket bracket;
        uint32_t active_during_box;
    };
    for (const Case c : {Case{CSingleInstanceGuard::BoxBracket::WithActiveFlag, 0},
                         Case{CSingleInstanceGuard::BoxBracket::Plain, 1}}) {
        SetLauncherActiveFlag(1);
        BoxesWithActiveFlag boxes;
        // Made anew in each round; its end frees the mutex for the next one.
        CSingleInstanceGuard guard;
        EXPECT_EQ(guard.Create(strings, 7, c.bracket), 0);
        EXPECT_TRUE(guard.HoldsMutex()) << "the mutex stays held until the program ends";
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].first.text, "Failed to register window class!");
        EXPECT_EQ(boxes.shown[0].first.type, platform::MB_OK | platform::MB_ICONSTOP);
        EXPECT_EQ(boxes.shown[0].second, c.active_during_box);
        // Holds for both cases: the bracket writes 1 on leaving, and the plain box does not touch
        // the value.
        EXPECT_EQ(GetActiveFlag(), 1u);
    }
    // Clears the path again, so that a later registration under this name can write its record.
    fs::remove(record);
}

TEST_F(Guard, ALockThatCannotBeMadeIsNoOtherInstance) {
    namespace fs = std::filesystem;
    const platform::StringTable strings{{8, "Lockless"}};
    const std::string run = std::getenv("XDG_RUNTIME_DIR");
    // The lock's path is taken by a folder: the lock cannot be made, the window record can.
    fs::path lock;
    {
        CSingleInstanceGuard probe;
        ASSERT_EQ(probe.Create(strings, 8), 1);
        for (const auto& e : fs::directory_iterator(run))
            if (e.path().filename().string().find("mutex") != std::string::npos &&
                e.path().filename().string().find("Lockless") != std::string::npos)
                lock = e.path();
    }
    ASSERT_FALSE(lock.empty());
    fs::remove(lock);
    fs::create_directory(lock);
    {
        platform::FakeClock clock(0);
        platform::ScopedClock scoped(clock);
        CSingleInstanceGuard guard;
        // The failure is not HeldElsewhere, so Create skips the retry loop, reports on stderr and
        // goes on to a registration that succeeds.
        EXPECT_EQ(guard.Create(strings, 8), 1) << "runs unguarded";
        EXPECT_FALSE(guard.HoldsMutex());
        EXPECT_EQ(clock.NowMs(), 0u) << "no retries for a lock that cannot be made";
        EXPECT_TRUE(boxes_.Shown().empty());
    }
    fs::remove(lock);

    // No usable folder at all (a stale runtime folder, and a file where the private temporary
    // one would be): the registration fails with its box, not silently.
    const std::string tmp = run + "/tmp";
    fs::create_directory(tmp);
    ASSERT_TRUE(platform::WriteFileAtomically(tmp + "/tervik-" + std::to_string(::getuid()), ""));
    {
        const platform::testing::ScopedEnv private_tmp("TMPDIR", tmp);
        const platform::testing::ScopedEnv stale_run("XDG_RUNTIME_DIR", run + "/missing");
        platform::FakeClock clock(0);
        platform::ScopedClock scoped(clock);
        SetLauncherActiveFlag(1);
        BoxesWithActiveFlag boxes;
        CSingleInstanceGuard guard;
        // The lock fails here too, but that alone would let the program run; the 0 comes from the
        // registration.
        EXPECT_EQ(guard.Create(strings, 8), 0);
        EXPECT_EQ(clock.NowMs(), 0u);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].first.text, "Failed to register window class!");
        // Create was given no bracket argument, and its default is WithActiveFlag.
        EXPECT_EQ(boxes.shown[0].second, 0u);
    }
}
