// A VKS600's main road as a new user walks it: the launcher starts the program, the port
// registered for the instrument shows its tree, and a job's measurements dragged onto a PC
// folder arrive there byte for byte.
#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data_exchange/app/tests/road_fixture.h"
#include "platform/files.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/serial/serial_instrument.h"
#include "tools/instrument_sim/serial/serial_memory.h"

namespace {

using namespace road_test;
using Area = instrument_sim::SerialMemory::Area;

class SerialRoad : public MainRoad {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(SetUpModel("VKS600")); }
    void SetUpModel(const std::string& model) {
        ASSERT_NO_FATAL_FAILURE(MainRoad::SetUp());
        ASSERT_TRUE(pty_.Ok());
        SETTINGS settings;  // the instrument's line: 9600 baud, no parity, one stop bit
        settings.dataBits = "8";
        ASSERT_NO_FATAL_FAILURE(
            Install(brevant::testing::OneInstrumentIni(model), model, settings, pty_.SlavePath()));
        sim_.emplace(instrument_sim::SerialModelFromName(model).value(), memory_);
        sim_->SeedSample();
        runner_.emplace(pty_, *sim_);
        ASSERT_TRUE(runner_->Start());
    }
    void TearDown() override {
        MainRoad::TearDown();
        if (runner_) runner_->Stop();
    }

    bool Sent(const std::string& line) const {
        const auto lines = sim_->Snapshot().lines;
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    instrument_sim::PtyPair pty_;
    std::optional<instrument_sim::SerialCommandInstrument> sim_;
    std::optional<instrument_sim::InstrumentRunner> runner_;
};

TEST_F(SerialRoad, MeasurementsDraggedOntoAPcFolderArriveByteForByte) {
    // The lines as a text file of the PC holds them.
    const std::string measurements =
        platform::ToCrLf(sim_->Memory().Read(Area::Jobs, 1, "measurements"));
    ASSERT_FALSE(measurements.empty());
    ASSERT_NO_FATAL_FAILURE(StartTravan());

    // The user opens the port: the driver wakes the instrument and lists it.
    ASSERT_TRUE(OpenFirst(kInstruments)) << "no selection in the instrument pane";
    ASSERT_TRUE(WaitUntil([&] { return Sent("FORM/CONF/LIST"); }, 60000))
        << "the driver did not list";
    const auto port = OpenFirst(kInstruments);  // opened after the connection
    ASSERT_TRUE(port);
    ASSERT_TRUE(Select(kInstruments, "job group"));
    EXPECT_TRUE(UnderParent(kInstruments, *port));
    const auto group = Select(kInstruments, "job group");
    ASSERT_TRUE(group);
    OpenSelected();
    ASSERT_TRUE(Select(kInstruments, "jobs 1: default"));
    EXPECT_TRUE(UnderParent(kInstruments, *group));
    const auto job = Select(kInstruments, "jobs 1: default");
    ASSERT_TRUE(job);
    OpenSelected();
    ASSERT_TRUE(Select(kInstruments, "measurements data"));
    EXPECT_TRUE(UnderParent(kInstruments, *job)) << "not a part of the job";

    // The PC folder first, then the job's measurements; the drag from one to the other.
    const auto home = OpenFirst(kPc);
    ASSERT_TRUE(home);
    const auto jobs = Select(kPc, "jobs");
    ASSERT_TRUE(jobs);
    const auto source = Select(kInstruments, "measurements data");
    ASSERT_TRUE(source);
    ASSERT_TRUE(brevant::testing::SaveScreenPicture(Frame(), "vks600_road_tree"));
    Drag(*source, *jobs);

    // The download dialog: the user names the file.
    const WindowId download = WaitForWindow("Data download");
    ASSERT_NE(download, 0u) << "no download dialog";
    EXPECT_EQ(GetActiveFlag(), 0u);
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, download); }));
    Key(XK_a, XK_Control_L);
    brevant::testing::TypeText(x11_, "site1");
    Key(XK_Return);
    // The transfer's progress window, which the driver's worker has the GUI thread fill,
    // stands above the frame while it is up.
    ::testing::AssertionResult above = ::testing::AssertionFailure() << "no progress window";
    const bool progress = WaitUntil([&] {
        for (WindowId w : brevant::testing::OtherShown(x11_, pid_, window_))
            if (w != download && (above = brevant::testing::StandsAboveTheTool(x11_, w, window_)))
                return true;
        return false;
    });
    EXPECT_TRUE(progress) << above.message() << ShownWindows();
    if (progress) {
        EXPECT_TRUE(brevant::testing::SaveScreenPicture(Frame(), "vks600_road_progress"));
    }
    ASSERT_TRUE(WaitForWindowGone("Data download"));

    // Arrived once it is complete and the program is idle again.
    std::string arrived;
    ASSERT_TRUE(WaitUntil(
        [&] {
            arrived.clear();
            for (const auto& entry : fs::directory_iterator(home_ + "/Jobs"))
                if (entry.path().filename().string().starts_with("site1"))
                    arrived = platform::ReadFile(entry.path().string()).value_or("");
            return arrived == measurements && GetActiveFlag() == 1;
        },
        60000))
        << "arrived: " << arrived.size() << " bytes";
    EXPECT_EQ(TemporaryFilesLeft(), "");
}

class KxRoad : public SerialRoad {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(SetUpModel("KX600/800")); }
};

// The KX600/800's fixed points go to a PC folder under the name the user types, extension and
// all, show there without a command, and go back onto the instrument after its question.
TEST_F(KxRoad, FixedPointsGoToAPcFolderAndBackOntoTheInstrument) {
    const std::string fixed = sim_->Memory().Read(Area::Jobs, 1, "fixed");
    ASSERT_FALSE(fixed.empty());
    ASSERT_NO_FATAL_FAILURE(StartTravan());
    ASSERT_TRUE(OpenFirst(kInstruments)) << "no selection in the instrument pane";
    ASSERT_TRUE(WaitUntil([&] { return Sent("CONF/FORM/3"); }, 60000)) << "the driver did not list";
    ASSERT_TRUE(OpenFirst(kInstruments));
    const auto home = OpenFirst(kPc);
    ASSERT_TRUE(home);
    const auto jobs = Select(kPc, "jobs");
    ASSERT_TRUE(jobs);
    const auto source = Select(kInstruments, "fixed/known points");
    ASSERT_TRUE(source);
    Drag(*source, *jobs);

    const WindowId download = WaitForWindow("Data download");
    ASSERT_NE(download, 0u) << "no download dialog";
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, download); }));
    Key(XK_a, XK_Control_L);
    brevant::testing::TypeText(x11_, "kxfixed.qxf");
    Key(XK_Return);
    ASSERT_TRUE(WaitForWindowGone("Data download"));
    const std::string pc_file = home_ + "/Jobs/kxfixed.qxf";
    ASSERT_TRUE(WaitUntil(
        [&] {
            return platform::ReadFile(pc_file).value_or("") == platform::ToCrLf(fixed) &&
                   GetActiveFlag() == 1;
        },
        60000))
        << "no " << pc_file << ShownWindows();

    // The instrument's points change meanwhile; the PC's go back over them.
    ASSERT_TRUE(sim_->Memory().Write(Area::Jobs, 1, "fixed", "FPX\n"));
    ASSERT_TRUE(Select(kPc, "jobs"));
    OpenSelected();
    const auto file = Select(kPc, "kxfixed", 5000);
    ASSERT_TRUE(file) << "the download does not show in the PC pane";
    const auto target = Select(kInstruments, "fixed/known points");
    ASSERT_TRUE(target);
    Drag(*file, *target);
    const WindowId question = WaitForWindow("Warning");
    ASSERT_NE(question, 0u) << "no question before the points are replaced" << ShownWindows();
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, question); }));
    Key(XK_Return);  // Yes
    ASSERT_TRUE(WaitUntil(
        [&] {
            return sim_->Memory().Read(Area::Jobs, 1, "fixed") == fixed && GetActiveFlag() == 1;
        },
        60000))
        << "the instrument holds: " << sim_->Memory().Read(Area::Jobs, 1, "fixed")
        << ShownWindows();
    EXPECT_TRUE(Sent("SND/COORDS"));
    EXPECT_EQ(TemporaryFilesLeft(), "");
}

// A job's fixed points off the models with job lists, once in each format of the instrument
// that the download dialog offers, and back where the instrument takes them.
struct JobRoadCase {
    const char* model;
    const char* listed;               // the last list command of the connection
    std::vector<const char*> opened;  // the rows opened down to the job's fixed points
    // The formats of the download dialog's list, in its order, with the slot each selects.
    std::vector<std::pair<const char*, int>> formats;
    // Back onto the instrument: the command that sends the points, or none where the tree takes
    // no drop (the level's: the refusal says why); not tried where `tried_back` is false.
    const char* upload;
    bool tried_back = true;
};

void PrintTo(const JobRoadCase& road, std::ostream* out) {
    *out << road.model;
}

class SerialJobRoad : public SerialRoad, public ::testing::WithParamInterface<JobRoadCase> {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(SetUpModel(GetParam().model)); }

    // The one window of the program besides its frame and the progress window, 0 when none
    // comes.
    WindowId Other(int ms = 20000) {
        WindowId found = 0;
        WaitUntil(
            [&] {
                for (WindowId w : x11_.FindByProcess(pid_))
                    if (w != window_ && x11_.Title(w) != "Progress" && x11_.IsShown(w)) found = w;
                return found != 0;
            },
            ms);
        return found;
    }
    size_t SentCount(const std::string& prefix) const {
        const auto lines = sim_->Snapshot().lines;
        return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with(prefix);
        }));
    }
};

TEST_P(SerialJobRoad, FixedPointsInEachFormatAndBack) {
    const JobRoadCase& road = GetParam();
    const std::string fixed = sim_->Memory().Read(Area::Jobs, 1, "fixed");
    ASSERT_FALSE(fixed.empty());
    ASSERT_NO_FATAL_FAILURE(StartTravan());
    ASSERT_TRUE(OpenFirst(kInstruments)) << "no selection in the instrument pane";
    ASSERT_TRUE(WaitUntil([&] { return Sent(road.listed); }, 60000)) << "the driver did not list";
    ASSERT_TRUE(OpenFirst(kInstruments));  // opened after the connection
    for (const char* row : road.opened) {
        ASSERT_TRUE(Select(kInstruments, row)) << row << ShownWindows();
        OpenSelected();
    }
    ASSERT_TRUE(Select(kInstruments, "fixed/known points")) << ShownWindows();
    const auto home = OpenFirst(kPc);
    ASSERT_TRUE(home);
    const auto jobs = Select(kPc, "jobs");
    ASSERT_TRUE(jobs);

    for (int entry = 0; entry < int(road.formats.size()); ++entry) {
        const auto& [format, slot] = road.formats[entry];
        SCOPED_TRACE(format);
        const std::string name = "fixed" + std::to_string(slot);
        const auto source = Select(kInstruments, "fixed/known points");
        ASSERT_TRUE(source);
        // The name typed, the format chosen in the list (the extension it proposes kept).
        ASSERT_NO_FATAL_FAILURE(DownloadInto(*source, *jobs, name, entry));
        std::string arrived;
        ASSERT_TRUE(WaitUntil(
            [&] {
                arrived.clear();
                for (const auto& entry : fs::directory_iterator(home_ + "/Jobs"))
                    if (entry.path().filename().string().starts_with(name))
                        arrived = platform::ReadFile(entry.path().string()).value_or("");
                return arrived == platform::ToCrLf(fixed) && GetActiveFlag() == 1 &&
                       WaitForWindowGone("Progress", 100);
            },
            60000))
            << "arrived: " << arrived.size() << " bytes" << ShownWindows();
        EXPECT_EQ(sim_->Snapshot().selected_format, slot);
    }
    EXPECT_EQ(TemporaryFilesLeft(), "");

    if (!road.tried_back) return;
    // The first download back onto the job's fixed points.
    const std::string back = "fixed" + std::to_string(road.formats.front().second);
    ASSERT_TRUE(sim_->Memory().Write(Area::Jobs, 1, "fixed", "FPX\n"));
    ASSERT_EQ(Select(kPc, "jobs"), jobs);
    OpenSelected();
    const auto file = Select(kPc, back, 5000);
    ASSERT_TRUE(file) << "the download does not show in the PC pane";
    const auto target = Select(kInstruments, "fixed/known points");
    ASSERT_TRUE(target);
    Drag(*file, *target);
    if (!road.upload) {
        // The box that says why, and nothing for the instrument.
        const WindowId refusal = WaitForWindow("Warning");
        ASSERT_NE(refusal, 0u) << "the refused drop says nothing" << ShownWindows();
        ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, refusal); }));
        Key(XK_Return);
        ASSERT_TRUE(WaitForWindowGone("Warning"));
        EXPECT_EQ(SentCount("JOB/SND"), 0u);
        EXPECT_EQ(sim_->Memory().Read(Area::Jobs, 1, "fixed"), "FPX\n");
        return;
    }
    // The upload's dialog and the question before the points are replaced, each taken as
    // offered.
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (const WindowId asked = Other(200)) {
                const bool question = x11_.Title(asked) == "Warning";
                brevant::testing::GiveFocus(x11_, asked);
                platform::Sleep(300);
                Key(question ? XK_y : XK_Return);  // Yes to replacing the points
                platform::Sleep(300);
            }
            return sim_->Memory().Read(Area::Jobs, 1, "fixed") == fixed && GetActiveFlag() == 1;
        },
        60000))
        << "the instrument holds: " << sim_->Memory().Read(Area::Jobs, 1, "fixed")
        << ShownWindows();
    EXPECT_EQ(SentCount(road.upload), 1u);
    EXPECT_EQ(TemporaryFilesLeft(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Models, SerialJobRoad,
    ::testing::Values(
        JobRoadCase{"VKS600",
                    "FORM/CONF/LIST",
                    {"job group", "jobs 1: default"},
                    {{"STANDARD", 0}, {"EXTENDED", 1}, {"USER1", 2}},
                    // Its upload's windows are not yet answered right by the loop below.
                    "JOB/SND/COORD/1",
                    false},
        // The KX600/800's user slots hold formats for uploads only.
        JobRoadCase{
            "KX600/800", "CONF/FORM/3", {}, {{"STANDARD", 0}, {"EXTENDED", 1}}, "SND/COORDS"},
        JobRoadCase{
            "RQN700", "FORM/CONF/LIST", {"job group", "jobs 1: default"}, {{"USER1", 2}}, nullptr}),
    [](const ::testing::TestParamInfo<JobRoadCase>& info) {
        std::string name = info.param.model;
        name.erase(std::remove(name.begin(), name.end(), '/'), name.end());
        return name;
    });

}  // namespace
