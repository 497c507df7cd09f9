// Points the point-list editor saved, uploaded to the VK70 under the launcher: the QXF file the
// editor writes (8- and 16-character words) lies in a PC folder, the user drags it onto a job's
// fixed/known points in Travan, takes the upload dialog as it is and answers the overwrite
// question, and the simulated instrument holds the file's bytes.
#include <algorithm>
#include <string>

#include "data_exchange/app/tests/road_fixture.h"
#include "pointlist_editor/app/logic/quiet_host.h"
#include "pointlist_editor/core/data_manager.h"
#include "pointlist_editor/core/qxf_writer.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/k7/k7_instrument.h"
#include "tools/instrument_sim/k7/k7_memory.h"

namespace {

using namespace road_test;

// Two points as the editor's grid holds them, saved as the editor's Save writes them.
bool SavePoints(const std::string& path, int kind) {
    ostrin::QuietHost host;
    ostrin::CDataManager points(host);
    const struct {
        const char* id;
        double east, north, height;
    } typed[] = {{"101", 5100.125, 1200.5, 98.25}, {"102", 5110.5, 1210.25, 99.0}};
    for (const auto& p : typed) {
        ostrin::SpreadColumns row{};
        ostrin::SetFieldText(row.point_id, p.id);
        row.east = p.east;
        row.north = p.north;
        row.height = p.height;
        row.kind = 1;
        points.rows.push_back(row);
    }
    return ostrin::WriteQxfFile(points, path, kind);
}

class PointsRoad : public MainRoad, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainRoad::SetUp());
        ASSERT_TRUE(pty_.Ok());
        SETTINGS settings;
        settings.baudRate = "115200";
        settings.dataBits = "8";
        ASSERT_NO_FATAL_FAILURE(Install(brevant::testing::OneInstrumentIni("VK70"), "VK70",
                                        settings, pty_.SlavePath()));
        instrument_sim::K7Memory(memory_).AddSamplesIfEmpty();
        sim_.SetMemoryFolder(memory_);
        ASSERT_TRUE(runner_.Start());
    }
    void TearDown() override {
        MainRoad::TearDown();
        runner_.Stop();
    }
    bool Sent(const std::string& command) const {
        const auto commands = sim_.Snapshot().commands;
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }
    // The connection has ended, and with it the refill of the port's item.
    bool Quiet() const {
        return MainRoad::Quiet([&] { return sim_.Snapshot().commands.size(); });
    }

    instrument_sim::PtyPair pty_;
    instrument_sim::K7Instrument sim_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_};
};

TEST_P(PointsRoad, SavedPointsGoOntoTheVk70sFixedPoints) {
    const std::string saved = home_ + "/Jobs/stakeout.qxf";
    ASSERT_TRUE(SavePoints(saved, GetParam()));
    const std::string bytes = platform::ReadFile(saved).value_or("");
    ASSERT_FALSE(bytes.empty());
    ASSERT_NE(platform::ReadFile(memory_ + "/jobs/1/coords.qxf").value_or(""), bytes);

    ASSERT_NO_FATAL_FAILURE(StartTravan());
    const auto port = OpenFirst(kInstruments);
    ASSERT_TRUE(port) << "no selection in the instrument pane";
    ASSERT_TRUE(WaitUntil([&] { return Sent("JOB/CONF/LIST"); })) << "the driver did not list";
    ASSERT_TRUE(Quiet());
    ASSERT_TRUE(OpenFirst(kInstruments));  // opened after the connection
    ASSERT_TRUE(Select(kInstruments, "job group"));
    OpenSelected();
    ASSERT_TRUE(Select(kInstruments, "jobs 1: road1"));
    OpenSelected();
    ASSERT_TRUE(Select(kInstruments, "fixed/known points"));

    const auto home = OpenFirst(kPc);
    ASSERT_TRUE(home);
    ASSERT_TRUE(Select(kPc, "jobs"));
    OpenSelected();
    const auto file = Select(kPc, "stakeout.qxf");
    ASSERT_TRUE(file) << ShownWindows();
    const auto fixed = Select(kInstruments, "fixed/known points");
    ASSERT_TRUE(fixed);
    ASSERT_TRUE(brevant::testing::SaveScreenPicture(Frame(), "points_road_tree"));
    Drag(*file, *fixed);

    const WindowId upload = WaitForWindow("Data Upload");
    ASSERT_NE(upload, 0u) << "no upload dialog" << ShownWindows();
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, upload); }));
    Key(XK_Return);
    ASSERT_TRUE(WaitForWindowGone("Data Upload"));
    WindowId question = 0;
    ASSERT_TRUE(WaitUntil([&] {
        for (WindowId w : x11_.FindByProcess(pid_))
            if (w != window_ && x11_.Title(w) != "Progress") question = w;
        return question != 0;
    })) << "no overwrite question";
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, question); }));
    Key(XK_y);

    ASSERT_TRUE(WaitUntil([&] {
        return Sent("JOB/SND/COORD/1") &&
               platform::ReadFile(memory_ + "/jobs/1/coords.qxf").value_or("") == bytes &&
               GetActiveFlag() == 1;
    })) << "the points did not arrive"
        << ShownWindows();
    EXPECT_EQ(TemporaryFilesLeft(), "");
}

INSTANTIATE_TEST_SUITE_P(Qxf, PointsRoad,
                         ::testing::Values(int(ostrin::kKindQxf8), int(ostrin::kKindQxf16)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == ostrin::kKindQxf8 ? "Words8" : "Words16";
                         });

}  // namespace
