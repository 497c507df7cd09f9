// The remote-call instrument's maintenance road as a new user walks it: the launcher starts the
// program over an installation with a KRV1000 registered on COM3, the simulated instrument on
// the far end of a pseudo-terminal; the user opens the Apply menu with the pointer and its
// commands with the keys: what the instrument holds, a program deleted and looked at again,
// the memory figures, and the instrument handed back to its keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "hosting/active_flags.h"
#include "launcher/tests/suite_installation.h"
#include "launcher/tests/x11_fixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/single_instance.h"
#include "platform/testing/scoped_env.h"
#include "platform/ui/snapshot.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/rpc/model.h"
#include "tools/instrument_sim/rpc/programs.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"

// Last: only the key names of Xlib.
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using brevant::testing::WaitUntil;
using instrument_sim::rpc::ProgramModel;
using platform::desktop::Rect;
using platform::desktop::WindowId;

constexpr char kClassName[] = "ulmar Class";
constexpr char kIni[] =
    "[FileHeader]\r\nType=AF_INI\r\nVersion=1\r\n"
    "[INSTRUMENT_CLASSES]\r\nList=KRV1000\r\n[INSTRUMENTS_KRV1000]\r\nList=KRV1000\r\n"
    "[INSTRUMENTS_IN_USE]\r\nList=KRV1000\r\n"
    "[COM]\r\nSelected=3\r\nCOM1=\r\nPortname1=COM1\r\nCOM2=\r\nPortname2=COM2\r\n"
    "COM3=KRV1000\r\nPortname3=COM3\r\n";

ProgramModel::Program P(const std::string& name, int16_t release, int16_t version,
                        std::vector<int> languages) {
    ProgramModel::Program p;
    p.name = name;
    p.release = release;
    p.version = version;
    p.languages = std::move(languages);
    return p;
}

class MaintenanceRoad : public brevant::testing::HostingFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpTools(PerTest("ulmar-road-")));
        ASSERT_TRUE(brevant::testing::HasTestExtension(x11_)) << "the X server has no XTEST";
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        install_ = tools_ + "/suite";
        for (const char* name : {"Brevant.INI", "ULMAR.INI", "ulmar.INI", "HALVO_WB.INI"})
            fs::remove(platform::WindowsDir() + "/" + name);
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
        pictures_env_.emplace("SUITE_TEST_OUTPUT_DIR",
                              platform::ui::SnapshotFolder().toStdString());

        SETTINGS settings;
        settings.baudRate = "9600";
        ASSERT_TRUE(installation_.Install(install_, kIni, "KRV1000", settings, pty_.SlavePath()));

        model_.emplace(tools_ + "/instrument");
        programs_.emplace(*model_);
        model_->Install(sim_);
        programs_->Install(sim_);
        programs_->SetLanguage(0, {"ENGLISH", 0});
        programs_->SetLanguage(1, {"DEUTSCH", 2});
        programs_->SetProgram(0, P("SURVEY", 2, 10, {0, 1}));
        programs_->SetProgram(1, P("STAKE OUT", 1, 5, {0}));
        programs_->SetProgram(2, P("COGO", 3, 1, {1}));
        ASSERT_TRUE(runner_.Start());
    }
    void TearDown() override {
        run_.reset();  // the launcher and the program end first: they hold the port
        runner_.Stop();
        TearDownTools({});
        fs::remove(platform::WindowsDir() + "/Brevant.INI");
        installation_.Remove();
    }

    // The user starts the launcher; it starts the program, whose frame is shown.
    void StartUlmar() {
        platform::WriteProfileString("Brevant.INI", "LastUserData", "LastSequence", "1,");
        run_.emplace();
        ASSERT_TRUE(run_->brevant.Start(BREVANT, {}));
        std::optional<platform::RegisteredWindow>& ulmar = run_->tool;
        ASSERT_TRUE(WaitUntil([&] {
            ulmar = platform::FindWindowClass(kClassName);
            return ulmar && ulmar->window_id != 0 && x11_.IsShown(ulmar->window_id);
        })) << "the launcher did not start ulmar";
        pid_ = ulmar->pid;
        window_ = ulmar->window_id;
        // The launcher may still move its window (and the frame with it) once shown.
        Rect settled{};
        x11_.Geometry(window_, settled);
        for (int still = 0; still < 10;) {
            platform::Sleep(100);
            Rect now{};
            x11_.Geometry(window_, now);
            still = now == settled ? still + 1 : 0;
            settled = now;
        }
    }
    // The Apply menu's item `index` among its enabled items (0 the first), chosen with the
    // pointer on the menu's title and the keys in the menu.
    void Choose(int index) {
        Rect frame{};
        ASSERT_TRUE(x11_.Geometry(window_, frame));
        ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, window_); }));
        brevant::testing::Click(x11_, {frame.x + 20, frame.y + 10});
        platform::Sleep(400);
        for (int i = 0; i <= index; ++i) Key(XK_Down);
        Key(XK_Return);
    }
    void Key(unsigned long keysym) {
        brevant::testing::TapKey(x11_, keysym);
        platform::Sleep(120);
    }
    WindowId WaitForWindow(const std::string& title) {
        WindowId w = 0;
        WaitUntil([&] {
            w = brevant::testing::WindowTitled(x11_, pid_, title);
            return w != 0 && x11_.IsShown(w);
        });
        return w;
    }
    bool WaitForWindowGone(const std::string& title) {
        return WaitUntil([&] { return brevant::testing::WindowTitled(x11_, pid_, title) == 0; });
    }
    // A picture of window `w` once it has settled, the keyboard focus given to it.
    void Look(WindowId w, const char* picture) {
        ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, w); }));
        platform::Sleep(500);
        Rect r{};
        ASSERT_TRUE(x11_.Geometry(w, r));
        EXPECT_TRUE(brevant::testing::SaveScreenPicture(r, picture));
    }
    int Count(uint16_t number) const {
        int n = 0;
        for (const auto& request : sim_.Requests()) n += request.number == number;
        return n;
    }
    std::vector<std::string> ProgramNames() const {
        std::vector<std::string> names;
        for (const auto& [slot, program] : programs_->Programs()) names.push_back(program.name);
        return names;
    }

    std::string install_;
    std::optional<platform::testing::ScopedEnv> pictures_env_;
    brevant::testing::SuiteInstallation installation_;
    instrument_sim::PtyPair pty_;
    instrument_sim::rpc::RpcInstrument sim_;
    std::optional<instrument_sim::rpc::RpcModel> model_;
    std::optional<ProgramModel> programs_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_, 5};
    std::optional<brevant::testing::LauncherProgram> run_;
    long pid_ = 0;
    WindowId window_ = 0;
};

TEST_F(MaintenanceRoad, SeeDeleteLookAgainTidyAndHandBack) {
    ASSERT_NO_FATAL_FAILURE(StartUlmar());

    // What the instrument holds: the sheet opens on the software page; Return closes it.
    ASSERT_NO_FATAL_FAILURE(Choose(1));
    const WindowId sheet = WaitForWindow("View application software and systems ");
    ASSERT_NE(sheet, 0u) << "no content sheet";
    EXPECT_EQ(GetActiveFlag(), 1u);  // the sheet leaves "Active" alone
    ASSERT_NO_FATAL_FAILURE(Look(sheet, "ulmar_road_content"));
    EXPECT_GE(Count(13018), 16);  // every slot of the family listed
    Key(XK_Return);
    ASSERT_TRUE(WaitForWindowGone("View application software and systems "));

    // A program deleted: the second entry of the list chosen with the keys.
    ASSERT_NO_FATAL_FAILURE(Choose(2));
    const WindowId deletion = WaitForWindow("delete program");
    ASSERT_NE(deletion, 0u) << "no deletion dialog";
    ASSERT_NO_FATAL_FAILURE(Look(deletion, "ulmar_road_delete"));
    Key(XK_Home);
    Key(XK_Down);
    Key(XK_space);
    Key(XK_Return);
    ASSERT_TRUE(WaitForWindowGone("delete program"));
    ASSERT_TRUE(WaitUntil([&] { return ProgramNames().size() == 2; })) << "nothing deleted";
    EXPECT_EQ(ProgramNames(), (std::vector<std::string>{"SURVEY", "COGO"}));

    // A second look lists what the instrument holds now.
    sim_.ClearLog();
    ASSERT_NO_FATAL_FAILURE(Choose(2));
    const WindowId again = WaitForWindow("delete program");
    ASSERT_NE(again, 0u);
    ASSERT_NO_FATAL_FAILURE(Look(again, "ulmar_road_delete_again"));
    EXPECT_EQ(Count(13018), 16);
    Key(XK_Escape);
    ASSERT_TRUE(WaitForWindowGone("delete program"));
    EXPECT_EQ(ProgramNames().size(), 2u);

    // The memory figures.
    sim_.ClearLog();
    ASSERT_NO_FATAL_FAILURE(Choose(4));
    const WindowId memory = WaitForWindow("memory management ");
    ASSERT_NE(memory, 0u) << "no memory dialog";
    ASSERT_NO_FATAL_FAILURE(Look(memory, "ulmar_road_memory"));
    EXPECT_EQ(Count(15001), 1);
    Key(XK_Escape);
    ASSERT_TRUE(WaitForWindowGone("memory management "));

    // Offline mode: the question answered Yes hands the instrument back.
    ASSERT_NO_FATAL_FAILURE(Choose(5));
    WindowId question = 0;
    ASSERT_TRUE(WaitUntil([&] {
        for (WindowId w : x11_.FindByProcess(pid_))
            if (w != window_ && x11_.IsShown(w)) question = w;
        return question != 0;
    })) << "no offline question";
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, question); }));
    Key(XK_y);
    ASSERT_TRUE(WaitUntil([&] { return sim_.Local(); })) << "the instrument stayed remote";
    EXPECT_EQ(GetActiveFlag(), 1u);
}

}  // namespace
