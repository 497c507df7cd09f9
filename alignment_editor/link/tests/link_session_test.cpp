/*
 * Drives the download and upload steps, and the package reads and writes under them, with scripted
 * link traffic and a fake clock. Each table row is a conversation: its packages are queued in a
 * ScriptedIo, the steps run over a fresh LinkSession, and the records, log, written bytes and
 * remaining state are compared with the row. A step takes in at most one package, so the number of
 * calls decides how much of the script is consumed. Further tests cover a very long record, long
 * frames, endless chatter, read timing, and writes that are partial, stalled or failed.
 */
#include "alignment_editor/link/link_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "alignment_editor/link/packages.h"
#include "alignment_editor/link/tests/scripted_io.h"
#include "platform/clock.h"

namespace dorvek {
namespace {

using testing::ScriptedIo;
using Strings = std::vector<std::string>;

// The explicit length keeps embedded NULs, where building a string from the bare pointer would
// stop at the first one.
std::string Bytes(const char* data, size_t n) {
    return std::string(data, n);
}

class LinkSteps : public ::testing::Test {
protected:
    // Must stay declared before scope_, which is built from it and, as members are destroyed in
    // reverse order, goes away first.
    platform::FakeClock clock_;
    platform::ScopedClock scope_{clock_};
    std::mutex mutex_;
};

struct DownloadCase {
    const char* name;
    std::string marker;
    // One element per read, so a row can split a record, a marker or the finish text at a chosen
    // place.
    Strings packages;
    Strings entries;
    std::string reply;   // what the PC wrote back
    std::string buffer;  // left in the receive buffer
};

TEST_F(LinkSteps, DownloadTable) {
    const std::string finish = Bytes("?\r\n\0", 4);
    // "#" and "!" rows decode base-62 thousandths: 1A is 1*62+10 = 72, giving 0.072, and 2B is
    // 2*62+11 = 135, giving 0.135. The "&" rows pass the same text through unchanged.
    const DownloadCase cases[] = {
        {"whole package", "&", {"A1,2,3&B4,5,6&Download Finish"}, {"A1,2,3", "B4,5,6"}, finish, ""},
        {"split anywhere",
         "&",
         {"A1,", "2,3&B4", ",5,6", "&Down", "load Fin", "ish"},
         {"A1,2,3", "B4,5,6"},
         finish,
         ""},
        {"marker after finish", "&", {"A&Download Finish&B&"}, {"A"}, finish, ""},
        {"hang-up keeps the partial record out", "&", {"A1,2,3&B4,"}, {"A1,2,3"}, "", "B4,"},
        {"transection record without comma stays", "#", {"abc#"}, {"abc"}, "", ""},
        {"transection record decoded",
         "#",
         {"\r\n1A+2B,P1#\r\n1A-2B,P2#"},
         {"0.072,0.135,P1\r\n", "0.072,-0.135,P2\r\n"},
         "",
         ""},
        {"stake-out result decoded", "!", {"\n-1A+2B,S!"}, {"-0.072,0.135,S\r\n"}, "", ""},
        {"fixed points are not decoded", "&", {"\r\n1A+2B,P1&"}, {"\r\n1A+2B,P1"}, "", ""},
        {"the text ends at the first NUL", "&", {Bytes("A&B\0C&", 6)}, {"A"}, "", "B"},
        {"markers at every position", "$", {"$$x$"}, {"", "", "x"}, "", ""},
        {"a two-character marker goes whole", "<>", {"A<>B<", ">C"}, {"A", "B"}, "", "C"},
        {"finish without records", "&", {"Download Finish\r\n"}, {}, finish, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedIo io;
        io.Queue(c.packages);
        LinkSession session;
        session.marker = c.marker;
        Strings entries;
        // One step more than there are packages: the last one reads nothing, and must neither add
        // a record nor send the finish reply a second time.
        for (size_t i = 0; i < c.packages.size() + 1; ++i) {
            const StepReport r = DownloadStep(io, session, mutex_);
            entries.insert(entries.end(), r.entries.begin(), r.entries.end());
        }
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(io.Written(), c.reply);
        EXPECT_EQ(session.receive_buffer, c.buffer);
    }
}

TEST_F(LinkSteps, DownloadDrainsFullPackagesAndSearchesLongTextsOnce) {
    ScriptedIo io;
    // A megabyte without a marker, then the marker: every read takes a whole package.
    const std::string lot(1 << 20, 'x');
    io.Queue({lot + "&"});
    LinkSession session;
    session.marker = "&";
    size_t steps = 0;
    Strings entries;
    while (!io.ScriptDone()) {
        const auto r = DownloadStep(io, session, mutex_);
        entries.insert(entries.end(), r.entries.begin(), r.entries.end());
        ++steps;
        if (steps == 10) {
            // Ten steps without a marker leave all 10 * 1024 bytes waiting, none dropped and none
            // handed out early.
            EXPECT_EQ(session.receive_buffer.size(), 10u * kPackageSize);
        }
    }
    // The megabyte fills 1024 packages of 1024 bytes, and the marker arrives alone in one more, so
    // 1025 steps are expected.
    EXPECT_EQ(steps, lot.size() / kPackageSize + 1);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], lot);
    EXPECT_EQ(session.receive_buffer, "");
}

struct UploadCase {
    const char* name;
    Strings send_list;
    Strings packages;
    Strings frames;  // what went out, one entry per answer
    // The finish answer counts as well: two lines followed by "Upload Finish" give 3, and a
    // further request leaves it there unanswered.
    int index;
};

TEST_F(LinkSteps, UploadTable) {
    const UploadCase cases[] = {
        {"empty list finishes at once", {}, {"Upload Start\r\n"}, {"Upload Finish\r\n"}, 1},
        {"one line per request, then finish, then silence",
         {"L1,2,3,4,5\r\n", "L2,2,3,4,5"},
         {"Upload Start\r\n", "Upload Start\r\n", "Upload Start\r\n", "Upload Start\r\n"},
         {"&L1,2,3,4,5&\r\n", "&L2,2,3,4,5&\r\n", "Upload Finish\r\n"},
         3},
        {"two requests in a package count as one",
         {"A", "B"},
         {"Upload Start\r\nUpload Start\r\n"},
         {"&A&\r\n"},
         1},
        {"a request split over packages", {"A"}, {"Upload St", "art\r\n"}, {"&A&\r\n"}, 1},
        {"chatter is no request", {"A"}, {"hello\r\n", "Upload"}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedIo io;
        io.Queue(c.packages);
        LinkSession session;
        session.marker = "&";
        session.send_list = c.send_list;
        Strings log, expected_log;
        // Exactly one step per package, so that each step logs one received text.
        for (size_t i = 0; i < c.packages.size(); ++i) {
            const StepReport r = UploadStep(io, session, mutex_);
            log.insert(log.end(), r.log.begin(), r.log.end());
        }
        EXPECT_EQ(io.Writes(), c.frames);
        EXPECT_EQ(session.send_index, c.index);
        for (const auto& p : c.packages) expected_log.push_back("Recv: " + p);
        // Every answer is logged right after the request that fetched it.
        size_t sends = 0;
        for (const auto& line : log)
            if (line.rfind("Send: ", 0) == 0) {
                // Stops the test before frames is indexed past its end when more answers were
                // logged than the row expects.
                ASSERT_LT(sends, c.frames.size());
                EXPECT_EQ(line, "Send: " + c.frames[sends++]);
            }
        EXPECT_EQ(sends, c.frames.size());
        // One entry per package plus one per answer: the two-line row has 4 + 3 = 7. Anything else
        // in the log would break the sum.
        EXPECT_EQ(log.size(), expected_log.size() + c.frames.size());
    }
}

TEST_F(LinkSteps, LongFramesGoOutInPiecesOfTheStagingSizeNeverCut) {
    ScriptedIo io;
    io.Queue({"Upload Start\r\n"});
    LinkSession session;
    session.marker = "$";
    session.send_list = {std::string(600, 'x')};
    UploadStep(io, session, mutex_);
    const std::string frame = "$" + std::string(600, 'x') + "$\r\n";
    EXPECT_EQ(io.Written(), frame);
    // The frame is 1 + 600 + 1 + 2 = 604 bytes, which goes out as 260, 260 and 84.
    ASSERT_EQ(io.Writes().size(), 3u);
    for (const auto& w : io.Writes()) EXPECT_LE(w.size(), size_t(kStagingSize));
}

TEST_F(LinkSteps, ChatterWithoutRequestsKeepsOnlyWhatASplitRequestNeeds) {
    LinkSession session;
    for (int i = 0; i < 1000; ++i) FeedUpload(session, std::string(1000, 'u'));
    // A request cut by a package border can have at most 11 of the 12 characters of "Upload Start"
    // already received, so a longer remainder is never needed. Without trimming, these feeds would
    // pile up a million bytes.
    EXPECT_LT(session.request.size(), kUploadStart.size());
}

TEST_F(LinkSteps, ReadPackageTimesItsReadsOnTheClock) {
    struct Case {
        const char* name;
        Strings packages;
        bool fail;
        int result;
        uint64_t elapsed_ms;
        int reads;
    } const cases[] = {
        {"nothing comes: twelve empty reads", {}, false, 1, 1200, 12},
        {"a failed read returns at once", {}, true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedIo io;
        io.reads_fail = c.fail;
        char buffer[16];
        const uint64_t start = clock_.NowMs();
        EXPECT_EQ(ReadPackage(io, buffer, sizeof buffer), c.result);
        // Twelve empty reads with a 100 ms pause after each make 1200 ms, while a failed read
        // returns before its pause and costs nothing.
        EXPECT_EQ(clock_.NowMs() - start, c.elapsed_ms);
        EXPECT_EQ(io.Reads(), c.reads);
    }
    // Data waits its 100 ms too, and the buffer holds zeros past what came.
    ScriptedIo io;
    io.Queue({"abc"});
    char buffer[8];
    // A non-zero fill, so the zeros checked below can only come from ReadPackage clearing the
    // buffer.
    std::memset(buffer, 'q', sizeof buffer);
    const uint64_t start = clock_.NowMs();
    EXPECT_EQ(ReadPackage(io, buffer, sizeof buffer), 1);
    EXPECT_EQ(clock_.NowMs() - start, 100u);
    EXPECT_EQ(std::string(buffer, sizeof buffer), Bytes("abc\0\0\0\0\0", 8));
    // A close ends the reads.
    const std::atomic<int> stopped{0};
    // The flag is 0 from the start, so the call returns before its first read. The result 0 tells
    // this apart from a silent link, which gives 1.
    EXPECT_EQ(ReadPackage(io, buffer, sizeof buffer, &stopped), 0);
}

TEST_F(LinkSteps, WritesFinishPartialWritesAndGiveUpOnAStall) {
    ScriptedIo io;
    // Each write takes 7 bytes at most, so WritePackage has to resume where the last one ended.
    // Comparing the joined bytes shows that nothing is skipped or sent twice.
    io.write_limit = 7;
    EXPECT_EQ(WriteText(io, std::string(100, 'w')), 1);
    EXPECT_EQ(io.Written(), std::string(100, 'w'));
    ScriptedIo stuck;
    stuck.write_limit = 0;
    // Each write succeeds but takes no bytes, so the loop sleeps 10 ms at a time until 2000 ms
    // pass without progress. The fake clock makes that wait immediate.
    EXPECT_EQ(WritePackage(stuck, "abc", 3), 0);  // ends on the clock, does not hang
    ScriptedIo broken;
    // A write that reports failure ends the call at once, without the retries that an empty write
    // gets.
    broken.write_ok = false;
    EXPECT_EQ(WriteText(broken, "abc"), 0);
}

}  // namespace
}  // namespace dorvek
