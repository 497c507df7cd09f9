// The code list's road under the launcher, as a user walks it against the simulated VK70:
// Travan downloads the instrument's list "ROADS" into a PC folder as a database; the launcher
// started on Kelmo's tab opens it (File Open), a shortcut is typed into a code's row and the
// list saved; Travan sends it back onto the instrument's list, which then carries the shortcut.
// Every window is worked with the X server's pointer and keys.
#include <algorithm>
#include <string>

#include "data_exchange/app/tests/road_fixture.h"
#include "data_exchange/formats/codelist/codelist_ovix.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/k7/k7_instrument.h"
#include "tools/instrument_sim/k7/k7_memory.h"

namespace {

using namespace road_test;

constexpr char kKelmoClass[] = "Kelmo Class";

class CodelistRoad : public MainRoad {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainRoad::SetUp());
        ASSERT_TRUE(pty_.Ok());
        SETTINGS settings;
        settings.baudRate = "115200";
        settings.dataBits = "8";
        ASSERT_NO_FATAL_FAILURE(Install(brevant::testing::OneInstrumentIni("VK70"), "VK70",
                                        settings, pty_.SlavePath()));
        // The code-list template as install-data lays it out below the shared folder.
        const std::string tpl = "/Templates/Codelist/KELMO.tpl";
        const auto text = platform::ReadFile(platform::DirName(BREVANT) + "/defaults" + tpl);
        ASSERT_TRUE(text);
        ASSERT_TRUE(platform::MakeDirs(install_ + "/Templates/Codelist"));
        ASSERT_TRUE(platform::WriteFileAtomically(install_ + tpl, *text));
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
    // The launcher started anew with the tab sequence `sequence` ("0," Travan first, "4,"
    // Kelmo first); what ran before ends first.
    void Sequence(const char* sequence) {
        run_.reset();
        platform::WriteProfileString("Brevant.INI", "LastUserData", "LastSequence", sequence);
    }
    // The launcher hosts Kelmo; its first sheet (a new list's name) is dismissed.
    void StartKelmo() {
        run_.emplace();
        ASSERT_TRUE(run_->brevant.Start(BREVANT, {}));
        std::optional<platform::RegisteredWindow>& kelmo = run_->tool;
        ASSERT_TRUE(WaitUntil([&] {
            kelmo = platform::FindWindowClass(kKelmoClass);
            return kelmo && kelmo->window_id != 0 && x11_.IsShown(kelmo->window_id);
        })) << "the launcher did not start Kelmo";
        pid_ = kelmo->pid;
        window_ = kelmo->window_id;
        WindowId sheet = 0;
        ASSERT_TRUE(WaitUntil([&] {
            const auto others = brevant::testing::OtherShown(x11_, pid_, window_);
            sheet = others.empty() ? 0 : others.front();
            return sheet != 0;
        })) << "no first sheet";
        ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, sheet); }));
        Key(XK_Escape);
        ASSERT_TRUE(WaitUntil([&] {
            return brevant::testing::OtherShown(x11_, pid_, window_).empty() &&
                   GetActiveFlag() == 1;
        }));
    }
    // The one window Kelmo shows besides its frame, once it is up.
    WindowId KelmoDialog() {
        WindowId w = 0;
        WaitUntil([&] {
            const auto others = brevant::testing::OtherShown(x11_, pid_, window_);
            w = others.empty() ? 0 : others.front();
            return w != 0;
        });
        return w;
    }

    instrument_sim::PtyPair pty_;
    instrument_sim::K7Instrument sim_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_};
};

TEST_F(CodelistRoad, AListFromTheVk70IsEditedInKelmoAndSentBack) {
    // 1. Travan: the instrument's list dragged onto the PC folder Jobs, the name kept.
    Sequence("0,4,");
    ASSERT_NO_FATAL_FAILURE(StartTravan());
    ASSERT_TRUE(OpenFirst(kInstruments));
    ASSERT_TRUE(WaitUntil([&] { return Sent("CODE/CONF/LIST"); })) << "the driver did not list";
    ASSERT_TRUE(Quiet());
    ASSERT_TRUE(OpenFirst(kInstruments));
    ASSERT_TRUE(Select(kInstruments, "codelists"));
    OpenSelected();
    ASSERT_TRUE(OpenFirst(kPc));
    auto jobs = Select(kPc, "jobs");
    ASSERT_TRUE(jobs);
    auto code = Select(kInstruments, "code 1: roads");
    ASSERT_TRUE(code);
    Drag(*code, *jobs);
    const WindowId download = WaitForWindow("Data download");
    ASSERT_NE(download, 0u) << "no download dialog";
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, download); }));
    Key(XK_Return);
    ASSERT_TRUE(WaitForWindowGone("Data download"));
    const std::string database = home_ + "/Jobs/ROADS.crf";
    ASSERT_TRUE(WaitUntil([&] {
        return fs::exists(database) && GetActiveFlag() == 1 && WaitForWindowGone("Progress", 100);
    })) << "no "
        << database << ShownWindows();

    // 2. Kelmo: File Open (Ctrl+O, the path typed), the layer ROAD chosen in the tree, its
    // first code's Shortcuts cell typed, Save (Ctrl+S).
    Sequence("4,0,");
    ASSERT_NO_FATAL_FAILURE(StartKelmo());
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, window_); }));
    Key(XK_o, XK_Control_L);
    const WindowId open = KelmoDialog();
    ASSERT_NE(open, 0u) << "no open dialog";
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, open); }));
    brevant::testing::TypeText(x11_, database);
    Key(XK_Return);
    ASSERT_TRUE(WaitUntil([&] {
        return brevant::testing::OtherShown(x11_, pid_, window_).empty() && GetActiveFlag() == 1;
    })) << "the open dialog stayed";
    platform::Sleep(1500);  // the list opens half a second after the dialog has gone
    ASSERT_TRUE(brevant::testing::OtherShown(x11_, pid_, window_).empty())
        << "a message instead of the list";
    // The frame takes the keys again, as a click into it or a window manager hands it them back.
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, window_); }));
    for (unsigned long key : {XK_Home, XK_Right, XK_Down, XK_Tab, XK_Right, XK_Right}) {
        Key(key);
        platform::Sleep(150);
    }
    brevant::testing::TypeText(x11_, "5");
    platform::Sleep(300);
    Rect frame;
    x11_.Geometry(window_, frame);
    ASSERT_TRUE(brevant::testing::SaveScreenPicture(frame, "codelist_road_kelmo_typed"));
    Key(XK_Return);
    platform::Sleep(300);
    ASSERT_TRUE(brevant::testing::SaveScreenPicture(frame, "codelist_road_kelmo"));
    Key(XK_s, XK_Control_L);
    const std::string ovx = tools_ + "/saved.ovx";
    ASSERT_TRUE(WaitUntil([&] {
        return CodelistDbToOVIX(database.c_str(), ovx.c_str(), nullptr, 2) == 0 &&
               platform::ReadFile(ovx).value_or("").find("shortcut=5") != std::string::npos;
    })) << "the shortcut was not saved"
        << ShownWindows();

    // 3. Travan again: the saved file dragged back onto the instrument's list, the target list
    // taken as it is.
    Sequence("0,4,");
    ASSERT_NO_FATAL_FAILURE(StartTravan());
    ASSERT_TRUE(OpenFirst(kInstruments));
    ASSERT_TRUE(WaitUntil([&] { return Sent("CODE/CONF/LIST"); }));
    ASSERT_TRUE(Quiet());
    ASSERT_TRUE(OpenFirst(kInstruments));
    ASSERT_TRUE(Select(kInstruments, "codelists"));
    OpenSelected();
    ASSERT_TRUE(OpenFirst(kPc));
    jobs = Select(kPc, "jobs");
    ASSERT_TRUE(jobs);
    OpenSelected();
    const auto file = Select(kPc, "roads.crf");
    ASSERT_TRUE(file);
    code = Select(kInstruments, "code 1: roads");
    ASSERT_TRUE(code);
    Drag(*file, *code);
    WindowId target = 0;
    ASSERT_TRUE(WaitUntil([&] {
        for (WindowId w : x11_.FindByProcess(pid_))
            if (w != window_ && x11_.Title(w) != "Progress") target = w;
        return target != 0;
    })) << "no target list dialog";
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, target); }));
    Key(XK_Return);
    ASSERT_TRUE(WaitUntil([&] {
        return Sent("CODE/SND/1") && GetActiveFlag() == 1 &&
               instrument_sim::K7Memory(memory_)
                       .Read(instrument_sim::K7Memory::Part::Codes, 1, 1)
                       .value_or("")
                       .find("shortcut=5") != std::string::npos;
    })) << "the list did not arrive with its shortcut"
        << ShownWindows();
    EXPECT_EQ(TemporaryFilesLeft(), "");
}

}  // namespace
