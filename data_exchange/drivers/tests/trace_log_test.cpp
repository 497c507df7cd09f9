/*
 * Checks the text of a trace line on its own and then the rules for the log file around it. The
 * TraceLine tests pass fixed tick counts, while the TraceLog tests write into a temporary folder
 * and read the file back to compare it byte for byte. One group covers what Open must refuse: a
 * switch other than 1, a folder that does not exist, a link, and a file of another user. The last
 * test goes through the global log with several threads at once and checks that their lines come
 * out whole.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data_exchange/drivers/trace_log.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

namespace {

using platform::testing::ScopedTempDir;

// A missing file reads as "<missing>" and not as an empty text, so a check against "" also proves
// that the file exists.
std::string Read(const std::string& path) {
    return platform::ReadFile(path).value_or("<missing>");
}

TEST(TraceLine, HasTheTagTheTextAndTheTickCount) {
    EXPECT_EQ(travan::TraceLine("CMD", "GET/M/WI11", 1234), "CMD: [GET/M/WI11] T: 1234\r\n");
    // Trailing line ends go, inner ones stay; the tick count is signed.
    EXPECT_EQ(travan::TraceLine("RX", "a\r\nb\r\n\n\r", -5), "RX: [a\r\nb] T: -5\r\n");
    EXPECT_EQ(travan::TraceLine(nullptr, "x", 0), ": [x] T: 0\r\n");
    EXPECT_EQ(travan::TraceLine("", "", 7), ": [] T: 7\r\n");
}

TEST(TraceLine, TooLongTogetherGivesTheReplacementLine) {
    const std::string tag(10, 't');
    // 10 + 990 = 1000 characters is exactly the limit; the brackets and the tick count are not
    // part of the sum.
    EXPECT_EQ(travan::TraceLine(tag.c_str(), std::string(990, 'x'), 1),
              tag + ": [" + std::string(990, 'x') + "] T: 1\r\n");
    // One character more, 1001, gives the replacement line, which carries neither tag nor tick
    // count.
    EXPECT_EQ(travan::TraceLine(tag.c_str(), std::string(991, 'x'), 1), "*** line to long ***\r\n");
    // Line ends count as text before they are cut off.
    EXPECT_EQ(travan::TraceLine(tag.c_str(), std::string(989, 'x') + "\r\n", 1),
              "*** line to long ***\r\n");
}

TEST(TraceLog, SwitchZeroMakesNoFileAndWritesNothing) {
    const ScopedTempDir dir;
    travan::TraceLog log;
    log.Open(0, dir.path());
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(log.Write("T", "text"));
    EXPECT_FALSE(std::filesystem::exists(dir.File(travan::kTraceLogFileName)));
    log.Open(2, dir.path());  // only 1 switches it on
    EXPECT_FALSE(log.Write("T", "text"));
    EXPECT_FALSE(std::filesystem::exists(dir.File(travan::kTraceLogFileName)));
}

TEST(TraceLog, WritesLinesAndAStartEmptiesThePreviousLog) {
    platform::FakeClock clock(42);
    // The fake clock is declared before the scope that installs it, so it is still alive when the
    // scope ends.
    const platform::ScopedClock scope(clock);
    const ScopedTempDir dir;
    const std::string path = dir.File(travan::kTraceLogFileName);
    {
        travan::TraceLog first;
        first.Open(1, dir.path());
        ASSERT_TRUE(first.IsOpen());
        EXPECT_EQ(first.Path(), path);
        EXPECT_TRUE(first.Write("CMD", "one\r\n"));
        clock.Advance(8);
        // 2 + 1001 characters are too long, yet Write answers true, because the replacement line
        // did reach the file.
        EXPECT_TRUE(first.Write("RX", std::string(1001, 'x').c_str()));
        EXPECT_FALSE(first.Write("RX", nullptr));
        // The log is still open here: each line is handed to the system at once, so it can be read
        // without closing. The null text above left no trace.
        EXPECT_EQ(Read(path), "CMD: [one] T: 42\r\n*** line to long ***\r\n");
    }
    travan::TraceLog second;
    second.Open(1, dir.path());
    ASSERT_TRUE(second.IsOpen());
    // An empty text, not "<missing>", shows that the second Open kept the file and dropped its two
    // lines.
    EXPECT_EQ(Read(path), "");
    EXPECT_TRUE(second.Write("A", "b"));
    // 42 + 8 = 50: the clock has not moved since the first log advanced it.
    EXPECT_EQ(Read(path), "A: [b] T: 50\r\n");
}

TEST(TraceLog, AFolderThatCannotHoldItLeavesTheLogOff) {
    const ScopedTempDir dir;
    travan::TraceLog log;
    // Open creates the file but no folder, so a path below a missing folder fails.
    log.Open(1, dir.File("missing"));
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(log.Write("T", "x"));
}

TEST(TraceLog, NeverFollowsALinkInItsPlace) {
    const ScopedTempDir dir;
    const std::string victim = dir.Write("victim", "keep me");
    std::filesystem::create_symlink(victim, dir.File(travan::kTraceLogFileName));
    travan::TraceLog log;
    log.Open(1, dir.path());
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(Read(victim), "keep me");
}

TEST(TraceLog, NeverWritesIntoAnotherUsersFile) {
    // Giving a file to another user needs root, so for other users the test is skipped.
    if (::geteuid() != 0) GTEST_SKIP() << "needs to hand a file to another user";
    const ScopedTempDir dir;
    const std::string planted = dir.Write(travan::kTraceLogFileName, "someone else's");
    // With write permission for everybody, the mode cannot be the reason for the refusal; the
    // owner must be.
    ASSERT_EQ(::chmod(planted.c_str(), 0666), 0);
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    travan::TraceLog log;
    log.Open(1, dir.path());
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(Read(planted), "someone else's");
}

TEST(TraceLog, ConcurrentWritersGiveWholeLines) {
    const ScopedTempDir dir;
    travan::TraceLog log;
    log.Open(1, dir.path());
    ASSERT_TRUE(log.IsOpen());
    travan::SetTraceLog(&log);
    constexpr int kThreads = 8, kLines = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const std::string tag = "W" + std::to_string(t);
            // Each thread has its own letter and length, from 200 to 550 characters, so a piece of
            // another thread's line would show.
            const std::string text(200 + t * 50, char('a' + t));
            for (int i = 0; i < kLines; ++i) travan::WriteTraceLog(tag.c_str(), text.c_str());
        });
    }
    // The global log is a plain pointer to a local object: the writers must be done before it is
    // cleared, and it is cleared before the log goes.
    for (auto& thread : threads) thread.join();
    travan::SetTraceLog(nullptr);
    EXPECT_FALSE(travan::WriteTraceLog("T", "after"));

    const std::string content = Read(log.Path());
    const auto lines = platform::SplitLines(content, platform::LineEnds::CrLf);
    std::vector<int> per_thread(kThreads);
    for (const std::string_view line : lines) {
        if (line.empty()) continue;
        // Makes sure that the tag's two characters can be read below.
        ASSERT_GE(line.size(), 4u);
        ASSERT_EQ(line[0], 'W');
        const int t = line[1] - '0';
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        // The real clock runs here, so the comparison stops before the ticks. Thread 2 must give
        // "W2: [", 300 times 'c' and "] T: ".
        const std::string head =
            "W" + std::to_string(t) + ": [" + std::string(200 + t * 50, char('a' + t)) + "] T: ";
        ASSERT_EQ(line.compare(0, head.size(), head), 0) << std::string(line.substr(0, 80));
        ++per_thread[t];
    }
    // Finds lost lines, which the check of each line's content would not notice.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(per_thread[t], kLines) << t;
}

}  // namespace
