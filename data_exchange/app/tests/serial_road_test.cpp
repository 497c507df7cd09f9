// A VKS600's main road as a new user walks it: the launcher starts the program, the port
// registered for the instrument shows its tree, and a job's measurements dragged onto a PC
// folder arrive there byte for byte.
#include <algorithm>
#include <string>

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
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainRoad::SetUp());
        ASSERT_TRUE(pty_.Ok());
        SETTINGS settings;  // the instrument's line: 9600 baud, no parity, one stop bit
        settings.dataBits = "8";
        ASSERT_NO_FATAL_FAILURE(Install(brevant::testing::OneInstrumentIni("VKS600"), "VKS600",
                                        settings, pty_.SlavePath()));
        sim_.emplace(instrument_sim::SerialModel::VKS600, memory_);
        sim_->Memory().SeedSample();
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

}  // namespace
