// The LVQ level's transfers on a line that fails: a job's measurements down and points up
// over its serial commands, and a card file each way over remote calls on the same port. For
// every seed the line is cut at a random byte (hung up, or silent from there on) and, apart
// from that, Cancel is pressed at a random moment.
#include <iostream>

#include "data_exchange/drivers/card/remote_turn.h"
#include "data_exchange/drivers/card/tests/card_trials.h"
#include "data_exchange/drivers/lvq/tests/qvl_fixture.h"
#include "data_exchange/drivers/tests/trial_checks.h"
#include "platform/testing/trial_clock.h"
#include "tools/instrument_sim/harness/simulated_line.h"
#include "tools/instrument_sim/harness/trial_run.h"

namespace travan::testing {
namespace {

namespace fs = std::filesystem;
using Area = instrument_sim::SerialMemory::Area;
using Node = FakeTree::Node;
using instrument_sim::TrialFault;
using instrument_sim::TrialKind;
using instrument_sim::TrialOutcome;
using instrument_sim::TrialPlan;

// The PC side of a card transfer is named by a path plus one of these two values as its item data;
// Card picks between them by whether the source is a folder.
constexpr unsigned kPcFile = 0x00;
constexpr unsigned kPcFolder = 0x08;
// Card transfers pass this as the last argument of Transfer, while the serial list transfers pass
// 0 there.
constexpr int kCopy = 2;
constexpr int kOverwrite = 32772;
// The wake-up and the commands before, a data line's 30 s of silence, the wake-up after it.
constexpr uint64_t kSerialLimitMs = 20000 + 30000 + 3 * 30000;

// The level's host whose progress windows, serial and card, hand over the Cancel.
class TrialLevelHost : public CancellingHost<LevelHost> {
public:
    // The control is stored before the base builds the window, so PressCancel can reach the worker
    // as soon as a card window exists. The pointer is borrowed: use it only while the driver
    // reports a running worker.
    std::unique_ptr<CardProgressWindow> MakeCardProgressWindow(WorkerControl& c,
                                                               int template_id) override {
        control = &c;
        return LevelHost::MakeCardProgressWindow(c, template_id);
    }
};

// Returns null for a null parent or an index past the end, so calls can be nested and only the
// last result needs a test. The pointer refers into the tree's own list and holds only as long as
// that node does.
Node* Child(Node* node, size_t index) {
    if (!node || index >= node->children.size()) return nullptr;
    return &*std::next(node->children.begin(), long(index));
}

// Builds numbered lines starting at 100: a count of 40 runs from "PT 100" to "PT 139". Each is 29
// characters before its end, so 40 lines take 1200 bytes with the default end and 1240 with a
// carriage return and line feed.
std::string Lines(const std::string& kind, int count, const char* end = "\n") {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += kind + " " + std::to_string(100 + i) + " 45.6789 89.9876 23.456" + end;
    return text;
}

// One level, one line and one driver serve all trials of a test, so what a trial leaves behind in
// the driver or the tree meets the next one. A clean transfer first supplies the expected result;
// the trials are then compared with it.
class QvlTrials : public ::testing::Test {
protected:
    // The job's 40 measurements go into the level before FillTree lists it. The folders come first
    // because TMPDIR already points at one of them, and the port name must match the one given to
    // the simulated line.
    void SetUp() override {
        fs::create_directories(Pc());
        fs::create_directories(Temp());
        level_.SeedSample();
        level_.Serial().Memory().Write(Area::Jobs, 1, "measurements", Lines("PT", 40));
        ASSERT_TRUE(line_.Ok());
        port_ = tree_.InsertItem(nullptr, "COM3", 0, 0x410);
        ASSERT_TRUE(driver_.OpenPort("COM3", LineSettings()));
        ASSERT_TRUE(driver_.FillTree(&tree_, port_));
    }
    void TearDown() override { driver_.ClosePort(); }

    std::string Pc() const { return dir_.path() + "/pc"; }
    std::string Temp() const { return dir_.path() + "/tmp"; }
    // Steps from the port to its first child, the instrument, and then to that child's entry at
    // the index. The list transfers use group 1, where position 0 is the level's job 1 and
    // position 1 its job 2.
    Node* Group(size_t index) {
        Node* instrument = Child(tree_.N(port_), 0);
        return Child(instrument, index);
    }
    // Reads the simulated level's store directly, not over the line, so the contents can be
    // checked after the line has been cut.
    std::string Memory(int job, const std::string& part) {
        return level_.Serial().Memory().Read(Area::Jobs, job, part);
    }
    // Still running; the re-read and the close a worker leaves to the idle pass run then.
    bool Running() {
        // The order matters: the queued job gets its turn only once the worker has stopped, so a
        // caller that polls until this returns false has also let the idle work run.
        if (driver_.IsWorkerRunning()) return true;
        driver_.RunQueuedJob();
        return false;
    }
    // The 60 seconds are counted on the steady clock, not on the trial clock. The worker is asked
    // once more at the end, so a timeout gives false if it is still busy.
    bool WaitIdle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !driver_.IsWorkerRunning();
    }
    // Before the first progress window there is no control to press, and the worker test keeps the
    // press from going to a job that has already ended.
    void PressCancel() {
        if (host_.control && driver_.IsWorkerRunning()) host_.control->CancelWorkerAndWait();
    }
    // The file name is given to the host before Transfer starts. The node is looked up on every
    // call, since a re-read of the tree after an earlier transfer may have replaced it; if it is
    // missing, nothing is started and the result is false.
    bool StartDownload(const std::string& name) {
        host_.download_name = name;
        Node* measurements = Child(Child(Group(1), 0), 1);
        if (!measurements) return false;
        return driver_.Transfer(tree_.ItemPath(FakeTree::H(measurements)), measurements->data, Pc(),
                                kPcFolder, intptr_t(FakeTree::H(measurements)), 0);
    }
    // The mirror of the download: the PC path is the source, and the first entry of the second job
    // is the target. In both directions the handle passed on is that of the level's node.
    bool StartUpload(const std::string& source) {
        host_.upload_choice = 2;
        Node* points = Child(Child(Group(1), 1), 0);
        if (!points) return false;
        return driver_.Transfer(source, 0, tree_.ItemPath(FakeTree::H(points)), points->data,
                                intptr_t(FakeTree::H(points)), 0);
    }
    // Failures are added without stopping the test, so every failed trial is listed and the
    // summary row is printed in any case.
    void Report(const std::string& kind, const instrument_sim::TrialTally& tally) {
        for (const std::string& failure : tally.failures) ADD_FAILURE() << failure;
        std::cout << tally.Row(kind) << "\n";
    }
    // Wraps this driver in callbacks so that the shared card trials can run it. They capture
    // locals by reference, which holds because RunCardTrials is called before this function
    // returns.
    void Card(CardTrial trial, const std::function<std::vector<TrialPlan>(uint64_t)>& plans) {
        CardTrialDriver d;
        d.pc = Pc();
        d.card = level_.Card().Root('A');
        d.temporary = Temp();
        // Resolves the path at the time of each call, so that a handle from before a refresh is
        // not reused.
        const auto item = [this](const std::string& below) { return ItemAt(tree_, port_, below); };
        d.upload = [&](const std::string& source, bool folder) {
            const TreeItem target = item("Memory card");
            return driver_.Transfer(source, folder ? kPcFolder : kPcFile, "COM3\\Memory card",
                                    tree_.ItemData(target), intptr_t(target), kCopy);
        };
        d.download = [&](const std::string& card_item) {
            const TreeItem source = item("Memory card\\" + card_item);
            if (!source) return false;
            return driver_.Transfer("COM3\\Memory card\\" + card_item, tree_.ItemData(source), Pc(),
                                    kPcFolder, intptr_t(source), kCopy);
        };
        d.running = [this] { return Running(); };
        d.cancel = [this] { PressCancel(); };
        d.result = [this] { return driver_.LastResult(); };
        d.refresh = [this] { return driver_.RefreshTree(0, 1); };
        d.boxes = &boxes_;
        d.host = &host_;
        std::string setup;
        const auto tally = RunCardTrials(trial, line_, clock_, d, plans, setup);
        // A setup message ends the test here, before a tally from trials without a sound start is
        // reported.
        ASSERT_EQ(setup, "");
        Report(std::string("LVQ ") + CardTrialName(trial), tally);
    }

    // Works in two passes. An undisturbed download fixes the expected file and counts the bytes it
    // moves; the plans are then made from that count and each is checked against that file.
    void ListDownloads(const std::function<std::vector<TrialPlan>(uint64_t)>& plans) {
        const std::string destination = Pc() + "/job.mdt";
        const std::string old = "the user's measurements\n";
        // Taking the difference leaves out the traffic of opening the port and listing the tree.
        const uint64_t before = line_.Runner().BytesCrossed();
        ASSERT_TRUE(StartDownload("job.mdt"));
        ASSERT_TRUE(WaitIdle());
        const std::string complete = platform::ReadFile(destination).value_or("");
        ASSERT_EQ(complete, Lines("PT", 40, "\r\n"));  // a PC text file's line ends
        const uint64_t bytes = line_.Runner().BytesCrossed() - before;

        // Written by prepare and read by check, so that only the posts of the current trial are
        // judged.
        size_t posts_before = 0;
        TrialKind kind;
        kind.limit_ms = kSerialLimitMs;
        kind.prepare = [&](const TrialPlan& plan) {
            boxes_.Clear();
            posts_before = host_.Posts().size();
            fs::remove(destination);
            // The old file's text differs from the download, which lets the check tell a kept file
            // from a replaced or partial one. The overwrite answer is set before the start, and
            // only for plans that have a file in the way.
            if (plan.old_destination) {
                ASSERT_TRUE(platform::WriteFileAtomically(destination, old));
                host_.Answer(kOverwrite);
            }
        };
        kind.start = [&] { return StartDownload("job.mdt"); };
        kind.running = [&] { return Running(); };
        kind.cancel = [&] { PressCancel(); };
        // An empty string means the trial passed; otherwise the first broken rule is returned. The
        // file must be judged first, because whether it arrived whole decides what the user should
        // have been told.
        kind.check = [&](const TrialPlan& plan, const TrialOutcome& outcome) -> std::string {
            const auto destination_now =
                CheckDestination(destination, plan.old_destination, old, complete);
            if (!destination_now.fault.empty()) return destination_now.fault;
            const bool whole = destination_now.whole;
            if (Memory(1, "measurements") != Lines("PT", 40)) return "the level's job changed";
            if (std::string left = CheckLeftovers(Pc(), {"job.mdt"}, Temp()); !left.empty())
                return left;
            // A Cancel counts as the cause only if the line was not cut in the same trial; with
            // both, the end is judged as that of a cut line.
            return CheckReports(boxes_, host_, posts_before, !whole,
                                outcome.cancelled && !outcome.cut);
        };
        kind.next = [&]() -> std::string {
            boxes_.Clear();
            const bool ran = StartDownload("next.mdt") && WaitIdle();
            const std::string got = platform::ReadFile(Pc() + "/next.mdt").value_or("<none>");
            fs::remove(Pc() + "/next.mdt");
            if (!ran) return "it did not start or end";
            if (got != complete) return "it brought another file";
            return BoxesShown(boxes_);
        };
        Report("LVQ list download", instrument_sim::RunTrials(line_, clock_, plans(bytes), kind));
    }

    // Same two passes as the download, with the level's job 2 as the destination. The source holds
    // points FP20 to FP59.
    void ListUploads(const std::function<std::vector<TrialPlan>(uint64_t)>& plans) {
        const std::string source = Pc() + "/Road9.txt";
        std::string points;
        for (int i = 0; i < 40; ++i)
            points += "FP" + std::to_string(20 + i) + " 100.000 200.000 10.000\r\n";
        ASSERT_TRUE(platform::WriteFileAtomically(source, points));
        const std::string old = Memory(2, "fixed");
        const uint64_t before = line_.Runner().BytesCrossed();
        ASSERT_TRUE(StartUpload(source));
        ASSERT_TRUE(WaitIdle());
        // The expected contents are read back from the level after an undisturbed upload. They
        // must differ from the old ones, or the checks below could not tell an arrived upload from
        // one that changed nothing.
        const std::string complete = Memory(2, "fixed");
        ASSERT_NE(complete, old);
        const uint64_t bytes = line_.Runner().BytesCrossed() - before;

        size_t posts_before = 0;
        TrialKind kind;
        kind.limit_ms = kSerialLimitMs;
        kind.prepare = [&](const TrialPlan& plan) {
            boxes_.Clear();
            posts_before = host_.Posts().size();
            // Without an old destination the job already holds the complete points, so the upload
            // repeats what is there.
            level_.Serial().Memory().Write(Area::Jobs, 2, "fixed",
                                           plan.old_destination ? old : complete);
        };
        kind.start = [&] { return StartUpload(source); };
        kind.running = [&] { return Running(); };
        kind.cancel = [&] { PressCancel(); };
        kind.check = [&](const TrialPlan& plan, const TrialOutcome& outcome) -> std::string {
            const std::string now = Memory(2, "fixed");
            const std::string before_run = plan.old_destination ? old : complete;
            // An interrupted upload may leave the job as it was or complete, but nothing in
            // between.
            if (now != before_run && now != complete)
                return "the level holds a partial job (" + std::to_string(now.size()) + " of " +
                       std::to_string(complete.size()) + " bytes)";
            if (platform::ReadFile(source).value_or("") != points) return "the source file changed";
            if (std::string left = CheckLeftovers(Pc(), {"Road9.txt"}, Temp()); !left.empty())
                return left;
            // The contents alone cannot show success here, since a job that was complete
            // beforehand looks the same either way. The driver's result decides instead, and it is
            // not consulted for an upload that did not start.
            const bool failed = !outcome.started || driver_.LastResult() != 0;
            if (!failed && now != complete)
                return "an upload that did not arrive was reported done";
            return CheckReports(boxes_, host_, posts_before, failed,
                                outcome.cancelled && !outcome.cut);
        };
        kind.next = [&]() -> std::string {
            boxes_.Clear();
            // Putting the old points back makes the upload change the job; otherwise one that did
            // nothing could pass.
            level_.Serial().Memory().Write(Area::Jobs, 2, "fixed", old);
            if (!StartUpload(source) || !WaitIdle()) return "it did not start or end";
            if (Memory(2, "fixed") != complete) return "the level holds another job";
            return BoxesShown(boxes_);
        };
        Report("LVQ list upload", instrument_sim::RunTrials(line_, clock_, plans(bytes), kind));
    }

    // Declaration order matters: the folder comes before the members built from its path, the
    // environment and clock are set before the driver is constructed, and the driver is destroyed
    // while the line, level, tree and host still exist.
    const platform::testing::ScopedTempDir dir_{"lvq-trials"};
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", dir_.path()};
    // The same folder as Temp(), so temporary files made through this variable are seen by the
    // leftover check.
    const platform::testing::ScopedEnv tmpdir_{"TMPDIR", dir_.path() + "/tmp"};
    platform::testing::TrialClock clock_;
    const platform::ScopedClock clock_scope_{clock_};
    platform::ScriptedMessageBoxes boxes_;
    TrialLevelHost host_;
    FakeTree tree_;
    instrument_sim::LevelInstrument level_{dir_.path() + "/level"};
    instrument_sim::SimulatedLine line_{level_, {"COM3"}};
    const instrument_sim::FarEndOfClock far_end_{clock_, line_};
    CQVLnew driver_;
    TreeItem port_ = nullptr;
};

std::vector<TrialPlan> Every(uint64_t bytes) {
    return instrument_sim::AllPlans(bytes);
}

// Ignores the measured byte count, so the listed plans stay the same if the transfer's length
// changes. The plans are copied into the returned function.
std::function<std::vector<TrialPlan>(uint64_t)> Fixed(std::vector<TrialPlan> plans) {
    return [plans](uint64_t) { return plans; };
}

TEST_F(QvlTrials, ListDownloadCutOrCancelledAnywhere) {
    ListDownloads(Every);
}

// The trial that found a fault, kept as it ran: a hang-up in the wake-up stopped the download
// without a word.
TEST_F(QvlTrials, ListDownloadTrialsThatFoundFaults) {
    ListDownloads(Fixed({{5, TrialFault::HangUp, 42, true, 0}}));
}

TEST_F(QvlTrials, ListUploadCutOrCancelledAnywhere) {
    ListUploads(Every);
}

// The trials that found faults, kept as they ran: a silence in the wake-up stopped the upload
// without a word; a failed read of the job list after the upload emptied the driver's list, so
// the next upload onto a job the tree still showed did nothing.
TEST_F(QvlTrials, ListUploadTrialsThatFoundFaults) {
    // Both plans run in one set of trials, on the same driver and level.
    ListUploads(
        Fixed({{2, TrialFault::Silence, 37, false, 0}, {4, TrialFault::Silence, 1467, true, 0}}));
}

TEST_F(QvlTrials, CardDownloadCutOrCancelledAnywhere) {
    Card(CardTrial::FileDown, Every);
}

TEST_F(QvlTrials, CardUploadCutOrCancelledAnywhere) {
    Card(CardTrial::FileUp, Every);
}

// The trial that found a fault, kept as it ran: the card file's close failed on a silent line
// and the half-written file stayed on the card.
TEST_F(QvlTrials, CardUploadTrialsThatFoundFaults) {
    Card(CardTrial::FileUp, Fixed({{43, TrialFault::Silence, 3304, false, 0}}));
}

}  // namespace
}  // namespace travan::testing
