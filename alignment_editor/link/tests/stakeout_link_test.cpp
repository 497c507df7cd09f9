/*
 * Drives StakeoutLink through a scripted connection and a fake clock, so that opening, probing,
 * both transfer directions and closing run without a device. A test typically queues packages, the
 * first of which answers the probe, and opens the link; the link's own thread then reads the rest.
 * Results come back through the collector's entries and log and through the calls and writes the
 * script recorded. As that thread runs beside the test, its results are awaited, and closing the
 * link first makes them final.
 */
#include "alignment_editor/link/stakeout_link.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "alignment_editor/link/tests/collector.h"
#include "alignment_editor/link/tests/scripted_io.h"
#include "platform/clock.h"

namespace dorvek {
namespace {

using testing::Collector;
using testing::Eventually;
using testing::ScriptedIo;
using Strings = std::vector<std::string>;

// The link is declared after the clock and the script, so it is destroyed before them and its
// thread never outlives what it uses.
class StakeoutLinkTest : public ::testing::Test {
protected:
    int Open() {
        return link_.OpenLink([this](LinkMessage m) { shown_.push_back(int(m)); });
    }
    platform::FakeClock clock_;
    platform::ScopedClock scope_{clock_};
    ScriptedIo io_;
    StakeoutLink link_{io_};
    std::vector<int> shown_;
};

TEST_F(StakeoutLinkTest, OpeningRefusals) {
    io_.status = 0;
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(io_.Calls(), Strings{"status"});  // no message, nothing opened
    EXPECT_TRUE(shown_.empty());

    io_.status = 1;
    io_.create = 0;
    EXPECT_EQ(Open(), 0);
    // The record runs on from the first attempt, whose only call was the leading "status". A
    // failed create is still followed by a delete.
    EXPECT_EQ(io_.Calls(), (Strings{"status", "status", "create", "delete"}));
    EXPECT_EQ(shown_, std::vector<int>{129});
    EXPECT_FALSE(link_.IsConnected());
    EXPECT_EQ(link_.ThreadId(), 0u);
}

TEST_F(StakeoutLinkTest, ProbeAnsweredOpensTheLinkWithItsThreadAtLowestPriority) {
    io_.Queue({"%K7P,5003,0:0\r\n"});
    ASSERT_EQ(Open(), 1);
    // Written as a number and not as the enumerator, so a renumbering of LinkMessage would show
    // here.
    EXPECT_EQ(shown_, std::vector<int>{131});
    EXPECT_EQ(io_.Writes().at(0), "%K7Q,5003:\r\n");
    EXPECT_TRUE(link_.IsConnected());
    ASSERT_NE(link_.ThreadId(), 0u);
    errno = 0;
    // On Linux a thread has its own nice value, which is read through its thread id; 19 is the
    // lowest priority there is.
    EXPECT_EQ(::getpriority(PRIO_PROCESS, id_t(link_.ThreadId())), 19);

    io_.remove = 0;
    EXPECT_EQ(link_.CloseLink(), 0);  // "Close port failed!" for the form; closed anyway
    EXPECT_FALSE(link_.IsConnected());
    // The thread was joined before the connection went: nothing read after the delete.
    const Strings calls = io_.Calls();
    EXPECT_EQ(calls.back(), "delete");
}

TEST_F(StakeoutLinkTest, SilentInstrumentStillOpensAfterFiftyProbeReads) {
    const uint64_t start = clock_.NowMs();
    ASSERT_EQ(Open(), 1);
    EXPECT_TRUE(shown_.empty());
    // Fifty waits of 100 ms make 5000. It is a lower bound because the link thread, already
    // running, may move the same clock further.
    EXPECT_GE(clock_.NowMs() - start, 5000u);
    EXPECT_TRUE(link_.IsConnected());
    link_.CloseLink();
    const Strings calls = io_.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "read"), io_.Reads());
}

TEST_F(StakeoutLinkTest, FailedProbeReadIsReportedOnStandardOutputOnly) {
    io_.reads_fail = true;
    io_.write_ok = false;
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(Open(), 1);
    // Each failure is expected exactly once, the write before the read, and the opening still
    // returns 1.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              ">Do WritePordexDataPackage Failed...\r\n>Do ReadPordexDataPackage Failed...\r\n");
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(link_.IsConnected());
}

TEST_F(StakeoutLinkTest, ProbeReplyNeitherBeginsNorSwallowsTheFirstRecord) {
    // In the third case the reply ends inside the second package: "A1," behind its line end has to
    // be kept and joined to "2,3&", which gives the record "A1,2,3".
    const Strings cases[] = {
        {"%K7P", ",5003,0:0\r\n", "A1,2,3&"},  // the reply in pieces
        {"%K7P,5003,0:0\r\nA1,", "2,3&"},      // data right behind the reply's line end
        {"%K7P", ",5003,0:0\r\nA1,", "2,3&"},
    };
    for (const Strings& packages : cases) {
        SCOPED_TRACE(packages.at(1));
        ScriptedIo io;
        io.Queue(packages);
        StakeoutLink link(io);
        Collector collector;
        link.SetListener(&collector);
        link.SetMarker("&");
        link.SetReceiveFlag(true);
        ASSERT_EQ(link.OpenLink(nullptr), 1);
        ASSERT_TRUE(Eventually([&] { return !collector.Entries().empty(); }));
        link.CloseLink();
        // Compared after the close, so a surplus entry made from the reply could not slip in
        // unnoticed afterwards.
        EXPECT_EQ(collector.Entries(), Strings{"A1,2,3"});
    }
}

TEST_F(StakeoutLinkTest, ReopeningStartsAFreshStreamWithNoDirection) {
    Collector collector;
    link_.SetListener(&collector);
    // First connection: half a record arrives, then the user turns to sending and closes.
    io_.Queue({"ok\r\n", "C3,3,"});
    ASSERT_EQ(Open(), 1);
    link_.SetMarker("&");
    link_.SetReceiveFlag(true);
    ASSERT_TRUE(Eventually([&] { return link_.ReceiveBuffer() == "C3,3,"; }));
    link_.SetReceiveFlag(false);
    link_.StartSending();
    link_.CloseLink();
    EXPECT_FALSE(link_.ReceiveFlag());
    EXPECT_FALSE(link_.SendFlag());

    // Second connection: the instrument sends at once; the form sets the direction after the
    // opening returns. The record is neither taken as an upload request nor glued to the half.
    io_.Queue({"ok\r\n", "A1,1&"});
    ASSERT_EQ(Open(), 1);
    link_.SetMarker("&");
    link_.SetReceiveFlag(true);
    ASSERT_TRUE(Eventually([&] { return !collector.Entries().empty(); }));
    link_.CloseLink();
    // A leftover from the first connection would make this "C3,3,A1,1".
    EXPECT_EQ(collector.Entries(), Strings{"A1,1"});
    EXPECT_TRUE(collector.Log().empty());
}

TEST_F(StakeoutLinkTest, ThreadDownloadsWhileTheReceiveFlagIsSet) {
    Collector collector;
    link_.SetListener(&collector);
    link_.SetMarker("&");
    link_.SetReceiveFlag(true);
    // The first data package ends inside P2, and the second brings its rest together with the
    // finish notice, so one read has to yield both a record and the reply.
    io_.Queue({"ok\r\n", "P1,1,2,3,C&P2,", "4,5,6,D&Download Finish"});
    ASSERT_EQ(Open(), 1);
    ASSERT_TRUE(Eventually([&] { return collector.Entries().size() == 2; }));
    // The two writes are the probe and the answer to Download Finish.
    ASSERT_TRUE(Eventually([&] { return io_.Writes().size() == 2; }));
    link_.CloseLink();
    EXPECT_EQ(collector.Entries(), (Strings{"P1,1,2,3,C", "P2,4,5,6,D"}));
    EXPECT_EQ(io_.Writes().back(), std::string("?\r\n\0", 4));
    EXPECT_TRUE(collector.Log().empty());
}

TEST_F(StakeoutLinkTest, ThreadAnswersUploadRequestsOnceSendingStarted) {
    Collector collector;
    link_.SetListener(&collector);
    link_.SetSendList({"L1,0,1,2,3\r\n"});
    link_.SetMarker("$");
    link_.StartSending();
    EXPECT_TRUE(link_.SendFlag());
    io_.Queue({"ok\r\n", "Upload Start\r\n"});
    ASSERT_EQ(Open(), 1);
    ASSERT_TRUE(Eventually([&] { return collector.Log().size() == 2; }));
    EXPECT_EQ(link_.SendIndex(), 1);
    link_.CloseLink();
    EXPECT_EQ(collector.Log(), (Strings{"Recv: Upload Start\r\n", "Send: $L1,0,1,2,3$\r\n"}));
    EXPECT_EQ(io_.Writes().back(), "$L1,0,1,2,3$\r\n");
}

TEST_F(StakeoutLinkTest, ChangeOfDataTypeDropsThePartialRecord) {
    io_.Queue({"ok\r\n"});
    ASSERT_EQ(Open(), 1);
    link_.SetMarker("&");
    link_.SetReceiveFlag(true);
    // Queued only once marker and direction are set, so the thread cannot read it without them.
    io_.Queue({"half a rec"});
    ASSERT_TRUE(Eventually([&] { return link_.ReceiveBuffer() == "half a rec"; }));
    link_.ClearReceiveBuffer();
    EXPECT_EQ(link_.ReceiveBuffer(), "");
}

TEST_F(StakeoutLinkTest, DestructionClosesAnOpenLink) {
    auto link = std::make_unique<StakeoutLink>(io_);
    io_.Queue({"ok\r\n"});
    ASSERT_EQ(link->OpenLink(nullptr), 1);
    link.reset();
    // The fixture's own link_ shares io_ but is never opened here, so the delete comes from the
    // destroyed link.
    EXPECT_EQ(io_.Calls().back(), "delete");
}

}  // namespace
}  // namespace dorvek
