// The link over the real USB connection stand-in, with the simulated stake-out instrument on
// the far end of a pseudo-terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "alignment_editor/link/stakeout_link.h"
#include "alignment_editor/link/tests/collector.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"
#include "platform/unique_fd.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/stakeout/stakeout_instrument.h"

namespace dorvek {
namespace {

using instrument_sim::StakeoutInstrument;
using testing::Collector;
using testing::Eventually;
using Strings = std::vector<std::string>;

// Members are declared in the order they depend on each other: instrument_ takes folder_'s path,
// and runner_ takes pty_ and instrument_. Destruction runs in reverse, so link_ goes before the
// listener, the runner and the terminal it works with.
class LinkWithInstrument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        // Has to stand before a test opens the link: the USB entry then names the
        // pseudo-terminal's slave end, with the instrument at the other.
        ASSERT_TRUE(platform::WriteProfileString("ports.ini", "Ports", "USB", pty_.SlavePath()));
        ASSERT_TRUE(runner_.Start());
        link_.SetListener(&collector_);
    }
    int Open() {
        return link_.OpenLink([this](LinkMessage m) { shown_.push_back(int(m)); });
    }

    const platform::testing::ScopedTempDir folder_{"stakeout"};
    instrument_sim::PtyPair pty_;
    StakeoutInstrument instrument_{folder_.path()};
    instrument_sim::InstrumentRunner runner_{pty_, instrument_};
    Collector collector_;
    StakeoutLink link_;
    std::vector<int> shown_;
};

TEST_F(LinkWithInstrument, OpeningProbesAndCloseReleasesTheDevice) {
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(shown_, std::vector<int>{int(LinkMessage::kPortOpened)});
    EXPECT_EQ(runner_.Recorder().FromPc(), "%K7Q,5003:\r\n");  // the 12 probe bytes, alone
    EXPECT_EQ(instrument_.Snapshot().probes, 1);
    // Checked on both sides of CloseLink, so the later false shows a release and not a device that
    // was never opened.
    EXPECT_TRUE(pty_.SlaveOpenElsewhere());
    EXPECT_EQ(link_.CloseLink(), 1);
    EXPECT_FALSE(link_.IsConnected());
    EXPECT_FALSE(pty_.SlaveOpenElsewhere());
}

TEST_F(LinkWithInstrument, SilentInstrumentLeavesTheLinkOpen) {
    instrument_.SetSilent(true);
    {
        platform::FakeClock clock;  // the fifty probe waits cost nothing
        platform::ScopedClock scope(clock);
        ASSERT_EQ(Open(), 1);
        // Closed inside the block, so the link is done with the fake clock before that goes out of
        // scope.
        link_.CloseLink();
    }
    EXPECT_TRUE(shown_.empty());
    // The fake clock can bring the opening to its end before the runner has taken the probe off
    // the line, so the count is awaited.
    EXPECT_TRUE(Eventually([&] { return instrument_.Snapshot().probes == 1; }));
}

TEST_F(LinkWithInstrument, DownloadInPackagesCutAnywhere) {
    folder_.Write("points.fpt",
                  "P1,100.000,200.000,10.000,MH\nP2,110.5,205.25,11,\nP3,1,2,3,TREE\n");
    ASSERT_EQ(Open(), 1);
    link_.SetMarker("&");
    link_.SetReceiveFlag(true);
    // Taken as successive sizes, 1, 7 and 3 end 11 bytes into the first record, which is 30 bytes
    // with its marker. The next 50 reach byte 61: the rest of the first, all 21 of the second and
    // 10 of the third.
    ASSERT_TRUE(instrument_.StartDownload("points.fpt", "&", {1, 7, 3, 50, 2}));
    ASSERT_TRUE(Eventually([&] { return !instrument_.Snapshot().finish_reply.empty(); }, 10));
    ASSERT_TRUE(Eventually([&] { return instrument_.Snapshot().finish_reply.size() == 4; }));
    // The length is given because the reply ends in a zero byte, which a plain literal would lose.
    EXPECT_EQ(instrument_.Snapshot().finish_reply, std::string("?\r\n\0", 4));
    EXPECT_EQ(collector_.Entries(), (Strings{"P1,100.000,200.000,10.000,MH\n",
                                             "P2,110.5,205.25,11,\n", "P3,1,2,3,TREE\n"}));
    EXPECT_EQ(link_.ReceiveBuffer(), "");
}

TEST_F(LinkWithInstrument, HangUpMidDownloadKeepsTheWholeRecordsOnly) {
    const std::string file = "A1,1,1,1,a\nB2,2,2,2,b\nC3,3,3,3,c\n";
    folder_.Write("points.fpt", file);
    // Two records with their markers, and half of the third.
    const size_t two = std::string("A1,1,1,1,a\n&B2,2,2,2,b\n&").size();
    // `two` is 24, so the limit of 29 falls inside a 5-byte package. What really went out is
    // therefore taken from download_sent below; at 29 bytes the rest would be "C3,3,".
    instrument_.HangUpAfterDownloadBytes(two + 5);
    ASSERT_EQ(Open(), 1);
    link_.SetMarker("&");
    link_.SetReceiveFlag(true);
    ASSERT_TRUE(instrument_.StartDownload("points.fpt", "&", {5}));
    ASSERT_TRUE(Eventually([&] { return instrument_.Snapshot().hung_up; }, 10));
    const std::string stream = "A1,1,1,1,a\n&B2,2,2,2,b\n&C3,3,3,3,c\n&Download Finish";
    const std::string partial = stream.substr(two, instrument_.Snapshot().download_sent - two);
    // With an empty rest, the wait below could pass without showing that anything of the third
    // record was kept.
    ASSERT_FALSE(partial.empty());
    ASSERT_TRUE(Eventually([&] { return link_.ReceiveBuffer() == partial; }, 5))
        << link_.ReceiveBuffer();
    EXPECT_EQ(collector_.Entries(), (Strings{"A1,1,1,1,a\n", "B2,2,2,2,b\n"}));
    EXPECT_TRUE(link_.IsConnected());  // the thread goes on; the user closes
    EXPECT_EQ(link_.CloseLink(), 1);
    EXPECT_EQ(collector_.Entries().size(), 2u);
}

TEST_F(LinkWithInstrument, UploadAnswersEachRequestAndTheInstrumentStoresTheFramedLines) {
    const std::string long_line = "L" + std::string(400, '9') + ",0,1,2,3";
    // The first line brings its own line end and the others none, yet each frame below has exactly
    // one, after the closing marker. The long line is 409 characters, 413 once framed.
    link_.SetSendList({"0.000,0,99999999.999,100.000,200.000\r\n", long_line, "X,2,3,4,5"});
    link_.SetMarker("$");
    ASSERT_EQ(Open(), 1);
    link_.StartSending();
    instrument_.StartUpload(1000);
    ASSERT_TRUE(Eventually([&] { return instrument_.Snapshot().upload_finished; }, 10));
    const Strings frames = {"$0.000,0,99999999.999,100.000,200.000$\r\n", "$" + long_line + "$\r\n",
                            "$X,2,3,4,5$\r\n"};
    const auto state = instrument_.Snapshot();
    EXPECT_EQ(state.uploaded, frames);
    // Three requests are answered with a line each, the fourth with Upload Finish.
    EXPECT_EQ(state.upload_requests, 4);
    EXPECT_EQ(platform::ReadFile(folder_.File("uploaded.txt")), frames[0] + frames[1] + frames[2]);
    link_.CloseLink();
    const Strings log = collector_.Log();
    // Four requests, each logged as one Recv and one Send entry. The log is read after the close,
    // when the link thread can no longer add to it.
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[0], "Recv: Upload Start\r\n");
    EXPECT_EQ(log[1], "Send: " + frames[0]);
    EXPECT_EQ(log[7], "Send: Upload Finish\r\n");
}

TEST_F(LinkWithInstrument, HangUpMidUploadLeavesALinkThatClosesAtOnce) {
    link_.SetSendList({"A,1,2,3,4", "B,1,2,3,4", "C,1,2,3,4"});
    link_.SetMarker("&");
    instrument_.HangUpAfterUploadLines(1);
    ASSERT_EQ(Open(), 1);
    link_.StartSending();
    instrument_.StartUpload(1000);
    ASSERT_TRUE(Eventually([&] { return instrument_.Snapshot().hung_up; }, 10));
    EXPECT_EQ(instrument_.Snapshot().uploaded, Strings{"&A,1,2,3,4&\r\n"});
    EXPECT_EQ(link_.SendIndex(), 1);
    EXPECT_TRUE(link_.IsConnected());
    const auto start = std::chrono::steady_clock::now();
    link_.CloseLink();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

// `instrument-sim --protocol stakeout`, run as a user would: it maps USB to its device while it
// runs, answers the probe there, and gives USB back its earlier mapping when it ends.
TEST(InstrumentSimProgram, StakeoutMapsUsbWhileItRuns) {
    const char* bin = std::getenv("SUITE_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    // An entry for the program to displace; the last check expects it back.
    ASSERT_TRUE(platform::WriteProfileString("ports.ini", "Ports", "USB", "/dev/ttyACM7"));
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    platform::UniqueFd read_end(out[0]), write_end(out[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, write_end.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, read_end.get());
    const std::string program = std::string(bin) + "/instrument-sim";
    const platform::testing::ScopedTempDir folder{"stakeout-program"};
    std::vector<std::string> args = {program, "--protocol", "stakeout", "--folder", folder.path()};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0) << program;
    // While the test itself holds a write end, the pipe never reports its end. With it gone, a
    // program that dies early ends the loop below through a read of 0.
    write_end.reset();

    // It says where it is once the mapping stands.
    std::string said;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The phrase may be split over two reads, so the search covers all the output so far.
    while (said.find(" as USB\n") == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{read_end.get(), POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(read_end.get(), buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, size_t(n));
    }
    // Read while the program runs but checked only after waitpid, so that a wrong value does not
    // end the test with the program still running.
    const std::string device = platform::GetProfileString("ports.ini", "Ports", "USB", "");
    {
        StakeoutLink link;
        std::vector<int> shown;
        const int opened = link.OpenLink([&](LinkMessage m) { shown.push_back(int(m)); });
        link.CloseLink();
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(shown, std::vector<int>{int(LinkMessage::kPortOpened)});
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    // Once the program has ended, the USB entry is final and can be compared.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_NE(said.find(" as USB\n"), std::string::npos) << said;
    EXPECT_EQ(device.rfind("/dev/pts/", 0), 0u) << device;
    // Death by the signal would fail here: the program has to catch SIGTERM and exit with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(platform::GetProfileString("ports.ini", "Ports", "USB", ""), "/dev/ttyACM7");
}

}  // namespace
}  // namespace dorvek
