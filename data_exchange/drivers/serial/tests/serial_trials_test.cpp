// VKS600 downloads and uploads on a line that fails: for every seed the line is cut at a random
// byte (hung up, or silent from there on) and, apart from that, Cancel is pressed at a random
// moment. After each run the PC file is the old one or the whole new one with nothing else
// left in its folder, the instrument's job holds its old points or the whole upload, a failure
// was reported once, and the next transfer on the same port goes through.
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>

#include <gtest/gtest.h>

#include "data_exchange/drivers/serial/krv100new.h"
#include "data_exchange/drivers/serial/tests/serial_fixture.h"
#include "data_exchange/drivers/tests/trial_checks.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/trial_clock.h"
#include "tools/instrument_sim/harness/simulated_line.h"
#include "tools/instrument_sim/harness/trial_run.h"
#include "tools/instrument_sim/serial/serial_memory.h"

namespace travan {
namespace {

namespace fs = std::filesystem;
using instrument_sim::SerialMemory;
using instrument_sim::TrialFault;
using instrument_sim::TrialKind;
using instrument_sim::TrialOutcome;
using instrument_sim::TrialPlan;
using Area = SerialMemory::Area;
using PlansFor = std::function<std::vector<TrialPlan>(uint64_t bytes)>;

constexpr uint32_t kMeasurementsItem = 0x403;
constexpr uint32_t kJobItem = 0x441;
constexpr uint32_t kFolderItem = 0x08;
constexpr int kOverwrite = 32772;
// The wake-up and format selection, a data line's 30 s of silence, the wake-up after it.
constexpr uint64_t kReceiveLimitMs = 20000 + 30000 + 3 * 30000;
// The same for each line sent and for the end mark.
constexpr uint64_t kSendLimitMs = 20000 + 30000 + 30000;

// Forty points in QXF.
std::string Points() {
    std::string qxf;
    for (int i = 0; i < 40; ++i)
        qxf += "110001+0000P" + std::to_string(100 + i) + " 81..10+0000" +
               std::to_string(1000 + i) + " 82..10+0000" + std::to_string(2000 + i) + " \r\n";
    return qxf;
}

std::string Lines(const std::string& kind, int count, const char* end = "\n") {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += kind + " " + std::to_string(100 + i) + " 45.6789 89.9876 23.456" + end;
    return text;
}

class SerialTrials : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Pc());
        fs::create_directories(Temp());
        sim_.SeedSample();
        sim_.Memory().Write(Area::Jobs, 1, "measurements", Lines("PT", 60));
        ASSERT_TRUE(line_.Ok());
        port_ = tree_.InsertItem(nullptr, "COM3", 0, 0x400);
        ASSERT_TRUE(driver_.OpenPort("COM3", testing::LineSettings()));
        ASSERT_TRUE(driver_.FillTree(&tree_, port_));
    }
    void TearDown() override { driver_.ClosePort(); }

    std::string Pc() const { return dir_.path() + "/pc"; }
    std::string Temp() const { return dir_.path() + "/tmp"; }
    std::string Job(const std::string& part) { return sim_.Memory().Read(Area::Jobs, 1, part); }

    // Still running; once the worker has ended, the idle pass of the user-interface thread
    // re-reads the tree and closes the port.
    bool Running() {
        if (driver_.IsWorkerRunning()) return true;
        driver_.RunQueuedJob();
        return false;
    }
    bool WaitIdle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !driver_.IsWorkerRunning();
    }
    void PressCancel() {
        if (host_.control && driver_.IsWorkerRunning()) host_.control->CancelWorkerAndWait();
    }
    bool StartDownload(const std::string& name) {
        host_.download_name = name;
        return driver_.Transfer("COM3: VKS601\\Job group\\Jobs 1: DEFAULT\\Measurements data",
                                (1u << 16) | kMeasurementsItem, Pc(), kFolderItem, 0, 0);
    }
    bool StartUpload(const std::string& source) {
        host_.upload_choice = 1;
        return driver_.Transfer(source, 0, "COM3: VKS601\\Job group\\Jobs 1: DEFAULT",
                                (1u << 16) | kJobItem, 0, 0);
    }
    void Report(const std::string& kind, const instrument_sim::TrialTally& tally) {
        for (const std::string& failure : tally.failures) ADD_FAILURE() << failure;
        std::cout << tally.Row(kind) << "\n";
    }
    void Downloads(const PlansFor& plans);
    void Uploads(const PlansFor& plans);

    const platform::testing::ScopedTempDir dir_{"serial-trials"};
    const platform::testing::ScopedEnv tmpdir_{"TMPDIR", dir_.path() + "/tmp"};
    platform::testing::TrialClock clock_;
    const platform::ScopedClock clock_scope_{clock_};
    instrument_sim::SerialCommandInstrument sim_{instrument_sim::SerialModel::VKS600,
                                                 dir_.path() + "/memory"};
    instrument_sim::SimulatedLine line_{sim_, {"COM3"}};
    const instrument_sim::FarEndOfClock far_end_{clock_, line_};
    platform::ScriptedMessageBoxes boxes_;
    testing::CancellingHost<testing::DialogHost> host_;
    testing::FakeTree tree_;
    TreeItem port_ = nullptr;
    CKRV100new driver_;
};

void SerialTrials::Downloads(const PlansFor& plans) {
    const std::string destination = Pc() + "/job.txt";
    const std::string old = "the user's measurements\n";
    const uint64_t before = line_.Runner().BytesCrossed();
    ASSERT_TRUE(StartDownload("job.txt"));
    ASSERT_TRUE(WaitIdle());
    const std::string complete = platform::ReadFile(destination).value_or("");
    ASSERT_EQ(complete, Lines("PT", 60, "\r\n"));  // a PC text file's line ends
    const uint64_t bytes = line_.Runner().BytesCrossed() - before;

    size_t posts_before = 0;
    TrialKind kind;
    kind.limit_ms = kReceiveLimitMs;
    kind.prepare = [&](const TrialPlan& plan) {
        boxes_.Clear();
        posts_before = host_.Posts().size();
        fs::remove(destination);
        if (plan.old_destination) {
            ASSERT_TRUE(platform::WriteFileAtomically(destination, old));
            host_.Answer(kOverwrite);
        }
    };
    kind.start = [&] { return StartDownload("job.txt"); };
    kind.running = [&] { return Running(); };
    kind.cancel = [&] { PressCancel(); };
    kind.check = [&](const TrialPlan& plan, const TrialOutcome& outcome) -> std::string {
        const auto destination_now =
            testing::CheckDestination(destination, plan.old_destination, old, complete);
        if (!destination_now.fault.empty()) return destination_now.fault;
        const bool whole = destination_now.whole;
        if (Job("measurements") != Lines("PT", 60)) return "the instrument's job changed";
        if (std::string left = testing::CheckLeftovers(Pc(), {"job.txt"}, Temp()); !left.empty())
            return left;
        return testing::CheckReports(boxes_, host_, posts_before, !whole,
                                     outcome.cancelled && !outcome.cut);
    };
    kind.next = [&]() -> std::string {
        boxes_.Clear();
        fs::remove(Pc() + "/next.txt");
        const bool ran = StartDownload("next.txt") && WaitIdle();
        const std::string got = platform::ReadFile(Pc() + "/next.txt").value_or("<none>");
        fs::remove(Pc() + "/next.txt");
        if (!ran) return "it did not start or end";
        if (got != complete)
            return "it brought another file (" + std::to_string(got.size()) + " of " +
                   std::to_string(complete.size()) + " bytes): " + got.substr(0, 40);
        return testing::BoxesShown(boxes_);
    };
    Report("serial download", instrument_sim::RunTrials(line_, clock_, plans(bytes), kind));
}

void SerialTrials::Uploads(const PlansFor& plans) {
    const std::string source = Pc() + "/points.qxf";
    const std::string points = Points();
    ASSERT_TRUE(platform::WriteFileAtomically(source, points));
    const std::string old = Job("fixed");
    const uint64_t before = line_.Runner().BytesCrossed();
    ASSERT_TRUE(StartUpload(source)) << testing::BoxesShown(boxes_);
    ASSERT_TRUE(WaitIdle());
    const std::string complete = Job("fixed");
    ASSERT_NE(complete, old);
    const uint64_t bytes = line_.Runner().BytesCrossed() - before;

    size_t posts_before = 0;
    TrialKind kind;
    kind.limit_ms = kSendLimitMs;
    kind.prepare = [&](const TrialPlan& plan) {
        boxes_.Clear();
        posts_before = host_.Posts().size();
        sim_.Memory().Write(Area::Jobs, 1, "fixed", plan.old_destination ? old : complete);
    };
    kind.start = [&] { return StartUpload(source); };
    kind.running = [&] { return Running(); };
    kind.cancel = [&] { PressCancel(); };
    kind.check = [&](const TrialPlan& plan, const TrialOutcome& outcome) -> std::string {
        const std::string now = Job("fixed");
        const std::string before_run = plan.old_destination ? old : complete;
        if (now != before_run && now != complete)
            return "the instrument holds a partial job (" + std::to_string(now.size()) + " of " +
                   std::to_string(complete.size()) + " bytes)";
        if (platform::ReadFile(source).value_or("") != points) return "the source file changed";
        if (std::string left = testing::CheckLeftovers(Pc(), {"points.qxf"}, Temp()); !left.empty())
            return left;
        // A transfer stopped before its worker ran (the wake-up failed) has no result of its
        // own: the last one is the run's before.
        const bool failed = !outcome.started || driver_.LastResult() != 0;
        if (!failed && now != complete) return "an upload that did not arrive was reported done";
        return testing::CheckReports(boxes_, host_, posts_before, failed,
                                     outcome.cancelled && !outcome.cut);
    };
    kind.next = [&]() -> std::string {
        boxes_.Clear();
        sim_.Memory().Write(Area::Jobs, 1, "fixed", old);
        if (!StartUpload(source) || !WaitIdle()) return "it did not start or end";
        if (Job("fixed") != complete) return "the instrument holds another job";
        return testing::BoxesShown(boxes_);
    };
    Report("serial upload", instrument_sim::RunTrials(line_, clock_, plans(bytes), kind));
}

TEST_F(SerialTrials, DownloadCutOrCancelledAnywhere) {
    Downloads([](uint64_t bytes) { return instrument_sim::AllPlans(bytes); });
}

// The trials that found faults, kept as they ran: a line cut during the wake-up before the
// download stopped it without a word.
TEST_F(SerialTrials, DownloadTrialsThatFoundFaults) {
    Downloads([](uint64_t) {
        return std::vector<TrialPlan>{{25, TrialFault::Silence, 4, false, 0},
                                      {42, TrialFault::HangUp, 13, false, 0}};
    });
}

TEST_F(SerialTrials, UploadCutOrCancelledAnywhere) {
    Uploads([](uint64_t bytes) { return instrument_sim::AllPlans(bytes); });
}

// The trials that found faults, kept as they ran: a hang-up in the re-read after the upload
// emptied the driver's job list, so the next upload onto the job the tree still showed did
// nothing without a word; a silence left the upload waiting for the instrument for ever; a
// hang-up in the middle of a line left that half line on the instrument, where the next
// wake-up joined it and the next upload's commands were stored as points. And two that found
// a fault of the check: a cut in the wake-up, before the worker ran, was judged by the result
// of the run before.
TEST_F(SerialTrials, UploadTrialsThatFoundFaults) {
    Uploads([](uint64_t) {
        return std::vector<TrialPlan>{{1, TrialFault::HangUp, 2269, true, 0},
                                      {3, TrialFault::Silence, 1566, false, 0},
                                      {7, TrialFault::HangUp, 333, false, 0},
                                      {116, TrialFault::Silence, 18, true, 0},
                                      {126, TrialFault::HangUp, 2, true, 0}};
    });
}

}  // namespace
}  // namespace travan
