// Points the point-list editor saved, uploaded to the VK70 under the launcher: the QXF file the
// editor writes (8- and 16-character words) lies in a PC folder, the user drags it onto a job's
// fixed/known points in Travan, takes the upload dialog as it is and answers the overwrite
// question, and the simulated instrument holds the file's bytes. A job downloaded as QXF opens
// in the editor's window, and its ASCII export, which the VK70 does not take, is refused.
#include <algorithm>
#include <cctype>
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

class OstrinRoad : public MainRoad {
protected:
    void TearDown() override {
        MainRoad::TearDown();
        runner_.Stop();
        fs::remove(platform::WindowsDir() + "/Ostrin.INI");
    }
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
    bool Sent(const std::string& command) const {
        const auto commands = sim_.Snapshot().commands;
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }
    // The connection has ended, and with it the refill of the port's item.
    bool Quiet() const {
        return MainRoad::Quiet([&] { return sim_.Snapshot().commands.size(); });
    }

    // The launcher started anew with the tab sequence `sequence` ("0," Travan first, "3,"
    // Ostrin first); what ran before ends first.
    void Sequence(const char* sequence) {
        run_.reset();
        platform::WriteProfileString("Brevant.INI", "LastUserData", "LastSequence", sequence);
    }
    // The launcher hosts Ostrin, whose frame registers no class: its process is found by its
    // program file, its frame by the place over the launcher's tab area.
    void StartOstrin() {
        run_.emplace();
        ASSERT_TRUE(run_->brevant.Start(BREVANT, {}));
        long ostrin = 0;
        ASSERT_TRUE(WaitUntil([&] {
            for (const auto& entry : fs::directory_iterator("/proc")) {
                const std::string name = entry.path().filename().string();
                if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
                if (brevant::testing::IsCopyOf(std::stol(name), OSTRIN)) ostrin = std::stol(name);
            }
            return ostrin != 0;
        })) << "the launcher did not start Ostrin";
        run_->tool = platform::RegisteredWindow{ostrin, 0};  // ended with the launcher
        ASSERT_TRUE(WaitUntil([&] {
            Rect client;
            for (WindowId launcher : x11_.FindByProcess(run_->brevant.Pid()))
                if (x11_.Title(launcher) == "Brevant" && x11_.Geometry(launcher, client))
                    for (WindowId w : x11_.FindByProcess(ostrin))
                        if (x11_.IsShown(w) && x11_.Geometry(w, frame_) &&
                            frame_ == brevant::testing::BelowTabStrip(client)) {
                            window_ = w;
                            return true;
                        }
            return false;
        })) << "Ostrin's frame is not over the tab area";
        pid_ = ostrin;
        ASSERT_TRUE(WaitUntil([&] { return GetActiveFlag() == 1; }));
    }
    // The one window of the program besides its frame and the progress window, 0 when none
    // comes within `ms`.
    WindowId OtherWindow(int ms = 20000) {
        WindowId found = 0;
        WaitUntil(
            [&] {
                for (WindowId w : brevant::testing::OtherShown(x11_, pid_, window_))
                    if (x11_.Title(w) != "Progress") found = w;
                return found != 0;
            },
            ms);
        return found;
    }
    // The user's answer `key` to the window `w`.
    void Answer(WindowId w, unsigned long key) {
        ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, w); }));
        platform::Sleep(300);  // laid out and listening
        Key(key);
    }
    // Travan shows the VK70's job ROAD1 opened, and the PC folder Jobs.
    void ShowJobAndFolder() {
        ASSERT_NO_FATAL_FAILURE(StartTravan());
        ASSERT_TRUE(OpenFirst(kInstruments)) << "no selection in the instrument pane";
        ASSERT_TRUE(WaitUntil([&] { return Sent("JOB/CONF/LIST"); })) << "the driver did not list";
        ASSERT_TRUE(Quiet());
        ASSERT_TRUE(OpenFirst(kInstruments));  // opened after the connection
        ASSERT_TRUE(Select(kInstruments, "job group"));
        OpenSelected();
        ASSERT_TRUE(Select(kInstruments, "jobs 1: road1"));
        OpenSelected();
        ASSERT_TRUE(Select(kInstruments, "fixed/known points"));
        ASSERT_TRUE(OpenFirst(kPc));
        ASSERT_TRUE(Select(kPc, "jobs"));
        OpenSelected();
    }

    instrument_sim::PtyPair pty_;
    instrument_sim::K7Instrument sim_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_};
};

class PointsRoad : public OstrinRoad, public ::testing::WithParamInterface<int> {};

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

// A VK70 job's fixed points downloaded as QXF open in Ostrin, which exports them as an ASCII
// table through its Save As and export sheet; the VK70 takes QXF files only, so that table
// dragged onto its fixed points is refused with the driver's box and nothing goes out.
TEST_F(OstrinRoad, AVk70DownloadOpensInOstrinAndItsAsciiExportIsRefusedByTheVk70) {
    // The user's last Save As was an ASCII export: the table's entry is listed first.
    ASSERT_TRUE(
        platform::WriteProfileString("Ostrin.INI", "LastUsedData", "LastUsedExtension", "txt"));
    const std::string points = platform::ReadFile(memory_ + "/jobs/1/coords.qxf").value_or("");
    ASSERT_FALSE(points.empty());

    // 1. Travan: the fixed points dragged onto Jobs, the name "site" typed, QXF as proposed.
    Sequence("0,3,");
    ASSERT_NO_FATAL_FAILURE(ShowJobAndFolder());
    const auto jobs = Select(kPc, "jobs");
    ASSERT_TRUE(jobs);
    const auto fixed = Select(kInstruments, "fixed/known points");
    ASSERT_TRUE(fixed);
    ASSERT_NO_FATAL_FAILURE(DownloadInto(*fixed, *jobs, "site"));
    const std::string site = home_ + "/Jobs/site.qxf";
    ASSERT_TRUE(WaitUntil([&] {
        return platform::ReadFile(site).value_or("") == platform::ToCrLf(points) &&
               GetActiveFlag() == 1 && WaitForWindowGone("Progress", 100);
    })) << "no "
        << site << ShownWindows();

    // 2. Ostrin: File Open (Ctrl+O, the path typed), then File, Save as (Alt+F, A) with the
    // table's name typed, and the export sheet taken as it is.
    Sequence("3,0,");
    ASSERT_NO_FATAL_FAILURE(StartOstrin());
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, window_); }));
    Key(XK_o, XK_Control_L);
    const WindowId open = OtherWindow();
    ASSERT_NE(open, 0u) << "no open dialog";
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, open); }));
    brevant::testing::TypeText(x11_, site);
    Key(XK_Return);
    ASSERT_TRUE(WaitUntil([&] {
        return brevant::testing::OtherShown(x11_, pid_, window_).empty() && GetActiveFlag() == 1;
    })) << "the open dialog stayed";
    platform::Sleep(1500);
    ASSERT_EQ(OtherWindow(100), 0u) << "a message instead of the list";
    ASSERT_TRUE(brevant::testing::SaveScreenPicture(frame_, "ostrin_road_opened"));
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, window_); }));
    Key(XK_f, XK_Alt_L);
    platform::Sleep(300);
    Key(XK_a);
    const WindowId save_as = OtherWindow();
    ASSERT_NE(save_as, 0u) << "no save-as dialog";
    const std::string save_as_title = x11_.Title(save_as);
    const std::string table = home_ + "/Jobs/site.txt";
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, save_as); }));
    Key(XK_a, XK_Control_L);
    brevant::testing::TypeText(x11_, table);
    Key(XK_Return);
    ASSERT_TRUE(WaitUntil([&] {
        return brevant::testing::WindowTitled(x11_, pid_, save_as_title) == 0;
    })) << "the save-as dialog stayed";
    const WindowId sheet = OtherWindow();
    ASSERT_NE(sheet, 0u) << "no export sheet";
    ASSERT_NO_FATAL_FAILURE(Answer(sheet, XK_Return));
    std::string exported;
    ASSERT_TRUE(WaitUntil([&] {
        exported = platform::ReadFile(table).value_or("");
        return !exported.empty() && GetActiveFlag() == 1;
    })) << "no table"
        << ShownWindows();
    // A heading and a line per point.
    const auto lines = [](const std::string& text) {
        return std::count(text.begin(), text.end(), '\n');
    };
    EXPECT_EQ(lines(exported), lines(points) + 1) << exported;
    EXPECT_TRUE(exported.starts_with("Point Id\t")) << exported;

    // 3. Travan: the table dragged onto the job's fixed points.
    Sequence("0,3,");
    ASSERT_NO_FATAL_FAILURE(ShowJobAndFolder());
    const auto file = Select(kPc, "site.txt");
    ASSERT_TRUE(file) << ShownWindows();
    const auto target = Select(kInstruments, "fixed/known points");
    ASSERT_TRUE(target);
    const size_t before = sim_.Snapshot().commands.size();
    Drag(*file, *target);
    // The upload dialog, when one comes first, taken as it is; then the box.
    WindowId box = OtherWindow();
    ASSERT_NE(box, 0u) << "the refused table says nothing";
    if (x11_.Title(box) == "Data Upload") {
        ASSERT_NO_FATAL_FAILURE(Answer(box, XK_Return));
        ASSERT_TRUE(WaitForWindowGone("Data Upload"));
        box = OtherWindow();
        ASSERT_NE(box, 0u) << "the refused table says nothing";
    }
    ASSERT_TRUE(brevant::testing::SaveScreenPicture(Frame(), "ostrin_road_refused"));
    ASSERT_NO_FATAL_FAILURE(Answer(box, XK_Return));
    ASSERT_TRUE(WaitUntil([&] { return OtherWindow(100) == 0 && GetActiveFlag() == 1; }));
    const auto commands = sim_.Snapshot().commands;
    EXPECT_EQ(std::count_if(commands.begin() + long(before), commands.end(),
                            [](const std::string& c) { return c.starts_with("JOB/SND"); }),
              0);
    EXPECT_EQ(platform::ReadFile(memory_ + "/jobs/1/coords.qxf").value_or(""), points);
    EXPECT_EQ(TemporaryFilesLeft(), "");
}

INSTANTIATE_TEST_SUITE_P(Qxf, PointsRoad,
                         ::testing::Values(int(ostrin::kKindQxf8), int(ostrin::kKindQxf16)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == ostrin::kKindQxf8 ? "Words8" : "Words16";
                         });

}  // namespace
