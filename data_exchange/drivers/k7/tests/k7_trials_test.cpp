// VK70 downloads and uploads on a line that fails, over a COM port and over the USB connection:
// for every seed the line is cut at a random byte (hung up, or silent from there on) and,
// apart from that, Cancel is pressed at a random moment. After each run the PC file is the
// old one or the whole new one with no temporary file left, the instrument's job holds its
// old points or the whole upload, the failure was reported once, and the next transfer on the
// same port goes through.
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>

#include "data_exchange/drivers/k7/tests/k7_tree_fixture.h"
#include "data_exchange/drivers/tests/trial_checks.h"
#include "platform/testing/trial_clock.h"
#include "tools/instrument_sim/harness/simulated_line.h"
#include "tools/instrument_sim/harness/trial_run.h"

namespace travan::k7_test {
namespace {

namespace fs = std::filesystem;
using instrument_sim::TrialFault;
using instrument_sim::TrialKind;
using instrument_sim::TrialOutcome;
using instrument_sim::TrialPlan;
using PlansFor = std::function<std::vector<TrialPlan>(uint64_t bytes)>;

constexpr int kOverwrite = 32772;
// Five minutes for each of three attempts at a data line, the set-up's exchanges before.
constexpr uint64_t kReceiveLimitMs = 3 * 300000 + 60000;
// A line and its reply within 5 s each, the end mark's three attempts of 1 s, the set-up.
constexpr uint64_t kSendLimitMs = 5000 + 5000 + 3 * 1000 + 60000;

// Forty points in QXF, as the instrument sends them when asked for QXF.
std::string Points(int first) {
    std::string qxf;
    for (int i = 0; i < 40; ++i)
        qxf += "110001+" + std::to_string(10000000 + first + i) + " 81..00+500000" +
               std::to_string(100 + i) + " 82..00+100000" + std::to_string(100 + i) + "\r\n";
    return qxf;
}

class K7Trials : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        fs::create_directories(Temp());
        fs::create_directories(Pc());
        RereadPcDrives();
        instrument_sim::K7Memory memory(Memory());
        memory.AddSamplesIfEmpty();
        memory.Write(instrument_sim::K7Memory::Part::Coords, 1, 0, Points(1));
        memory.Write(instrument_sim::K7Memory::Part::Coords, 2, 0, Points(500));
        sim_.SetMemoryFolder(Memory());
        ASSERT_TRUE(line_.Ok());
        ASSERT_TRUE(Open());
    }
    void TearDown() override { driver_.reset(); }

    void Downloads(const PlansFor& plans);
    void Uploads(const PlansFor& plans);
    // Each failure with its plan, and the kind's row of the table of trials.
    void Report(const std::string& kind, const instrument_sim::TrialTally& tally) {
        for (const std::string& failure : tally.failures) ADD_FAILURE() << failure;
        std::cout << tally.Row(kind + (GetParam() ? " over USB" : " over COM")) << "\n";
    }

    std::string Port() const { return GetParam() ? "USB" : "COM3"; }
    std::string Memory() const { return tmp_.path() + "/memory"; }
    std::string Temp() const { return tmp_.path() + "/tmp"; }
    std::string Pc() const { return tmp_.path() + "/pc"; }
    std::string Job2() const {
        return platform::ReadFile(Memory() + "/jobs/2/coords.qxf").value_or("<missing>");
    }

    bool Open() {
        driver_ = std::make_unique<CK7>();
        SETTINGS settings;
        settings.baudRate = "115200";
        settings.dataBits = "8";
        settings.endMark = "CRLF";
        port_ = tree_.InsertItem(nullptr, Port(), 0, 0x440);
        return driver_->OpenPort(Port(), settings) && driver_->FillTree(&tree_, port_);
    }
    TreeItem Find(std::initializer_list<std::string> labels) const {
        TreeItem item = port_;
        for (const std::string& label : labels) {
            TreeItem child = tree_.FirstChild(item);
            while (child && tree_.ItemText(child).rfind(label, 0) != 0)
                child = tree_.NextSibling(child);
            if (!child) return nullptr;
            item = child;
        }
        return item;
    }
    bool Running() const { return driver_->IsWorkerRunning() || driver_->IsBusy(); }
    bool WaitIdle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !Running();
    }
    void PressCancel() {
        if (host_.control && driver_->IsWorkerRunning()) host_.control->CancelWorkerAndWait();
    }

    bool StartDownload(const std::string& name) {
        host_.downloads.push_back({name, kK7Qxf});
        const TreeItem source = Find({"Job group", "Jobs 1", "Fixed"});
        if (!source) return false;
        driver_->SetBusy(true);
        const bool started =
            driver_->Transfer(tree_.ItemPath(source), tree_.ItemData(source), Pc(), 0x18, 0, 0);
        if (!started) driver_->SetBusy(false);
        return started;
    }
    bool StartUpload(const std::string& source) {
        host_.uploads.push_back({2});
        boxes_.Answer(platform::IDYES);  // the job holds points: overwrite them
        const TreeItem target = Find({"Job group", "Jobs 2", "Fixed"});
        if (!target) return false;
        driver_->SetBusy(true);
        const bool started =
            driver_->Transfer(source, 0x80, tree_.ItemPath(target), tree_.ItemData(target), 0, 0);
        if (!started) driver_->SetBusy(false);
        return started;
    }

    std::string CheckReports(const TrialOutcome& outcome, bool failed, size_t posts_before) {
        return testing::CheckReports(boxes_, host_, posts_before, failed,
                                     outcome.cancelled && !outcome.cut);
    }
    std::string CheckLeftovers(const std::set<std::string>& allowed) {
        return testing::CheckLeftovers(Pc(), allowed, Temp());
    }

    const platform::testing::ScopedTempDir tmp_{"k7trials"};
    const platform::testing::ScopedEnv tmpdir_{"TMPDIR", tmp_.path() + "/tmp"};
    platform::testing::TrialClock clock_;
    const platform::ScopedClock clock_scope_{clock_};
    instrument_sim::K7Instrument sim_;
    instrument_sim::SimulatedLine line_{sim_, {GetParam() ? "USB" : "COM3"}};
    const instrument_sim::FarEndOfClock far_end_{clock_, line_};
    platform::ScriptedMessageBoxes boxes_;
    testing::CancellingHost<DialogHost> host_;
    testing::FakeTree tree_;
    TreeItem port_ = nullptr;
    std::unique_ptr<CK7> driver_;
};

// Runs the download's trials: `plans` gets the bytes of a clean run.
void K7Trials::Downloads(const PlansFor& plans) {
    const std::string destination = Pc() + "/road.qxf";
    const std::string old = "the user's points\r\n";
    // A clean run: the complete file, and how many bytes the download takes.
    const uint64_t before = line_.Runner().BytesCrossed();
    ASSERT_TRUE(StartDownload("road.qxf"));
    ASSERT_TRUE(WaitIdle());
    const std::string complete = platform::ReadFile(destination).value_or("");
    ASSERT_FALSE(complete.empty());
    const uint64_t bytes = line_.Runner().BytesCrossed() - before;
    const std::string memory = platform::ReadFile(Memory() + "/jobs/1/coords.qxf").value_or("");

    size_t posts_before = 0;
    TrialKind kind;
    kind.limit_ms = kReceiveLimitMs;
    // A silent line waits out its five minutes three times: faster, so that the trials stay
    // cheap (the tenth more allowed is still 80 ms of work after the cut).
    kind.fast_factor = 2000;
    kind.prepare = [&](const TrialPlan& plan) {
        boxes_.Clear();
        posts_before = host_.Posts().size();
        fs::remove(destination);
        if (plan.old_destination) {
            ASSERT_TRUE(platform::WriteFileAtomically(destination, old));
            host_.Answer(kOverwrite);
        }
    };
    kind.start = [&] { return StartDownload("road.qxf"); };
    kind.running = [&] { return Running(); };
    kind.cancel = [&] { PressCancel(); };
    kind.check = [&](const TrialPlan& plan, const TrialOutcome& outcome) -> std::string {
        const auto destination_now =
            testing::CheckDestination(destination, plan.old_destination, old, complete);
        if (!destination_now.fault.empty()) return destination_now.fault;
        const bool whole = destination_now.whole;
        if (platform::ReadFile(Memory() + "/jobs/1/coords.qxf").value_or("") != memory)
            return "the instrument's job changed";
        if (std::string left = CheckLeftovers({"road.qxf"}); !left.empty()) return left;
        return CheckReports(outcome, !whole, posts_before);
    };
    kind.next = [&]() -> std::string {
        boxes_.Clear();
        fs::remove(Pc() + "/next.qxf");
        if (!StartDownload("next.qxf") || !WaitIdle()) return "it did not start or end";
        if (platform::ReadFile(Pc() + "/next.qxf").value_or("") != complete)
            return "it brought another file";
        fs::remove(Pc() + "/next.qxf");
        return testing::BoxesShown(boxes_);
    };

    Report("K7 download", instrument_sim::RunTrials(line_, clock_, plans(bytes), kind));
}

// Runs the upload's trials: `plans` gets the bytes of a clean run.
void K7Trials::Uploads(const PlansFor& plans) {
    const std::string source = Pc() + "/points.qxf";
    const std::string points = Points(9000);
    ASSERT_TRUE(platform::WriteFileAtomically(source, points));
    const std::string old = Job2();
    // A clean run: what the whole upload leaves on the instrument, and its bytes.
    const uint64_t before = line_.Runner().BytesCrossed();
    ASSERT_TRUE(StartUpload(source));
    ASSERT_TRUE(WaitIdle());
    const std::string complete = Job2();
    ASSERT_EQ(complete, points);
    const uint64_t bytes = line_.Runner().BytesCrossed() - before;

    size_t posts_before = 0;
    size_t uploads_before = 0;
    TrialKind kind;
    kind.limit_ms = kSendLimitMs;
    kind.prepare = [&](const TrialPlan& plan) {
        boxes_.Clear();
        posts_before = host_.Posts().size();
        uploads_before = sim_.Snapshot().uploads.size();
        // The job holds the old points, or the new ones already (an upload done again).
        ASSERT_TRUE(platform::WriteFileAtomically(Memory() + "/jobs/2/coords.qxf",
                                                  plan.old_destination ? old : complete));
    };
    kind.start = [&] { return StartUpload(source); };
    kind.running = [&] { return Running(); };
    kind.cancel = [&] { PressCancel(); };
    kind.check = [&](const TrialPlan& plan, const TrialOutcome& outcome) -> std::string {
        const std::string now = Job2();
        const std::string before_run = plan.old_destination ? old : complete;
        if (now != before_run && now != complete)
            return "the instrument holds a partial job (" + std::to_string(now.size()) + " of " +
                   std::to_string(complete.size()) + " bytes)";
        if (platform::ReadFile(source).value_or("") != points) return "the source file changed";
        if (std::string left = CheckLeftovers({"points.qxf"}); !left.empty()) return left;
        // The driver tells of a failure by its boxes only: an upload that was not stored must
        // have been reported; one that was may still see its answer lost on the line.
        const bool stored = sim_.Snapshot().uploads.size() > uploads_before;
        return testing::CheckReports(boxes_, host_, posts_before, true,
                                     stored || (outcome.cancelled && !outcome.cut));
    };
    kind.next = [&]() -> std::string {
        boxes_.Clear();
        if (!platform::WriteFileAtomically(Memory() + "/jobs/2/coords.qxf", old))
            return "the job could not be prepared";
        if (!StartUpload(source) || !WaitIdle()) return "it did not start or end";
        if (Job2() != complete) return "the instrument holds another job";
        return testing::BoxesShown(boxes_);
    };

    Report("K7 upload", instrument_sim::RunTrials(line_, clock_, plans(bytes), kind));
}

TEST_P(K7Trials, DownloadCutOrCancelledAnywhere) {
    Downloads([](uint64_t bytes) { return instrument_sim::AllPlans(bytes); });
}

TEST_P(K7Trials, UploadCutOrCancelledAnywhere) {
    Uploads([](uint64_t bytes) { return instrument_sim::AllPlans(bytes); });
}

// The trials that found faults, kept as they ran: a hang-up on a data line that was not
// reported (and, over USB, left a dead connection the next upload failed on without a word),
// a cancel whose end mark stored half a job, and a silence that left the instrument taking
// data lines, so the next upload's commands were stored as points.
TEST_P(K7Trials, UploadTrialsThatFoundFaults) {
    Uploads([](uint64_t) {
        return std::vector<TrialPlan>{{1, TrialFault::HangUp, 163, true, 0},
                                      {1, TrialFault::Cancel, 1149, true, 0},
                                      {2, TrialFault::Silence, 546, false, 0}};
    });
}

INSTANTIATE_TEST_SUITE_P(Links, K7Trials, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Usb" : "Com"; });

}  // namespace
}  // namespace travan::k7_test
