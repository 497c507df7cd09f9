/*
 * Checks the roots a test process gets from two sides: one test looks at this process's own
 * environment and folders, the other starts a probe program twice and compares what the runs
 * reported. Settings reach the probe through the environment, which has to be changed before the
 * spawn, and results come back through a file in the scratch folder.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedEnv;
using platform::testing::ScopedTempDir;

// In the order in which the probe writes its report, so that line i of a report belongs to
// kRoots[i].
const char* const kRoots[] = {"SUITE_REGISTRY_ROOT", "SUITE_WINDOWS_DIR", "XDG_RUNTIME_DIR",
                              "XDG_CONFIG_HOME"};

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Runs the probe test program as ctest would and returns the roots it reported, one a line.
std::vector<std::string> RunProbe(const ScopedTempDir& scratch, const std::string& name) {
    const std::string report = scratch.File(name);
    ScopedEnv where("ROOTS_PROBE_REPORT", report);
    std::string program = ROOTS_PROBE;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, ROOTS_PROBE, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    // The report is read, and the probe's folders are looked for, only after the probe has ended.
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<std::string> roots;
    std::istringstream lines(platform::ReadFile(report).value_or(""));
    // A variable the probe found unset gives an empty line, which is kept, so that later lines do
    // not shift to another root's index.
    for (std::string line; std::getline(lines, line);) roots.push_back(line);
    return roots;
}

TEST(TestMain, ProcessHasItsOwnRootsBelowOneFolder) {
    const fs::path base = fs::path(Env("SUITE_REGISTRY_ROOT")).parent_path();
    EXPECT_EQ(base.parent_path(), fs::path(platform::TempDir()));
    for (const char* name : kRoots) {
        const fs::path dir = Env(name);
        EXPECT_EQ(dir.parent_path(), base) << name;
        EXPECT_TRUE(fs::is_directory(dir)) << name;
    }
    struct stat st {};
    ASSERT_EQ(::stat(Env("XDG_RUNTIME_DIR").c_str(), &st), 0);
    // The mask drops the file type bits; only the owner may have rights on the runtime folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(platform::WindowsDir(), Env("SUITE_WINDOWS_DIR"));
    EXPECT_EQ(platform::ConfigRoot(), Env("XDG_CONFIG_HOME") + "/tervik");
}

TEST(TestMain, EveryProcessGetsFreshRootsAndLeavesHomeAlone) {
    const ScopedTempDir scratch("test-main");
    const std::string home = scratch.File("home");
    ASSERT_TRUE(platform::MakeDirs(home));
    // A user's own settings as the probe would find them without the test main.
    ScopedEnv user_home("HOME", home);
    ScopedEnv user_config("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv user_registry("SUITE_REGISTRY_ROOT", std::nullopt);
    ScopedEnv user_windows("SUITE_WINDOWS_DIR", std::nullopt);

    const auto first = RunProbe(scratch, "first");
    const auto second = RunProbe(scratch, "second");
    // Both sizes are asserted, since the loop below indexes first, second and kRoots alike.
    ASSERT_EQ(first.size(), std::size(kRoots));
    ASSERT_EQ(second.size(), std::size(kRoots));
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(kRoots[i]);
        EXPECT_NE(first[i], second[i]);
        EXPECT_FALSE(first[i].empty());
        // Gone with the process that made it.
        EXPECT_FALSE(fs::exists(first[i]));
        EXPECT_FALSE(fs::exists(second[i]));
    }
    EXPECT_TRUE(fs::is_empty(home));
}

}  // namespace
