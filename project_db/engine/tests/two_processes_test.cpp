// Two processes on one project database at once: each waits a bounded time for the other's
// writes, none is lost, and neither hangs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "project_db/engine/proj_db.h"

namespace {

constexpr int kEach = 40;

// Adds archives "<prefix>NN" one transaction each, reading the list between writes; the number
// of failures.
int AddArchives(char prefix) {
    IProjDb* db = GetIProjDb();
    if (db == nullptr || !db->OpenDB(nullptr, nullptr)) return kEach;
    int failures = 0;
    for (int i = 0; i < kEach; ++i) {
        IFileArchives* all = db->GetFileArchives();
        if (all == nullptr) {
            ++failures;
            continue;
        }
        _FILEARCHIVE a;
        std::snprintf(a.SZFILEARCHIVENAME, sizeof a.SZFILEARCHIVENAME, "%c%02d", prefix, i);
        if (all->AddFileArchive(a) == nullptr) ++failures;
        all->Release();
    }
    db->CloseDB();
    db->Release();
    return failures;
}

TEST(TwoProcesses, WriteOneDatabaseAtOnceWithoutLossOrHang) {
    platform::testing::ScopedTempDir dir("projdb-two");
    platform::testing::ScopedEnv env("SUITE_PROJDB_DIR", dir.path());
    {
        // Made first, so the two do not both start from no file (that race is the open's own).
        IProjDb* db = GetIProjDb();
        ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
        db->CloseDB();
        db->Release();
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(AddArchives('c'));
    const int parent_failures = AddArchives('p');

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pid_t done = 0;
    while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the child process hung";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(parent_failures, 0);

    IProjDb* db = GetIProjDb();
    ASSERT_TRUE(db->OpenDB(nullptr, nullptr));
    IFileArchives* all = db->GetFileArchives();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->GetCount(), 2 * kEach);
    all->Release();
    db->CloseDB();
    db->Release();
}

}  // namespace
