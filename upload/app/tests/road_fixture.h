#pragma once
// The upload program's roads under the launcher: the launcher program starts the program over
// an installation of the test's own with one instrument registered, the simulated instrument on
// the far end of a pseudo-terminal mapped to COM3; the test's pointer and keys reach the
// program's windows through the X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hosting/active_flags.h"
#include "launcher/tests/suite_installation.h"
#include "launcher/tests/x11_fixture.h"
#include "platform/clock.h"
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

namespace ulmar::road {

using brevant::testing::WaitUntil;
using platform::desktop::Rect;
using platform::desktop::WindowId;

inline constexpr char kClassName[] = "ulmar Class";
inline constexpr char kContentSheetTitle[] = "View application software and systems ";
// The caption of the program's boxes (the power notice, the end of an upload).
inline constexpr char kBoxTitle[] = "onboard software update";

class UlmarRoad : public brevant::testing::HostingFixture {
protected:
    // The installation with `name` registered on COM`port` at `settings`; COM3 is the
    // pseudo-terminal.
    void Install(const std::string& name, const SETTINGS& settings, int port = 3) {
        ASSERT_NO_FATAL_FAILURE(SetUpTools(PerTest("ulmar-road-")));
        ASSERT_TRUE(brevant::testing::HasTestExtension(x11_)) << "the X server has no XTEST";
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        install_ = tools_ + "/suite";
        for (const char* file : {"Brevant.INI", "ULMAR.INI", "ulmar.INI", "HALVO_WB.INI"})
            std::filesystem::remove(platform::WindowsDir() + "/" + file);
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
        pictures_env_.emplace("SUITE_TEST_OUTPUT_DIR",
                              platform::ui::SnapshotFolder().toStdString());
        // The simulated instrument restarts at once: the program's waits for it need not last.
        pause_cap_env_.emplace("SUITE_PAUSE_CAP_MS", "1000");
        ASSERT_TRUE(installation_.Install(install_,
                                          brevant::testing::OneInstrumentIni(name, port, 4, true),
                                          name, settings, pty_.SlavePath()));
    }
    // The launcher and the program end first: they hold the port.
    void EndRoad() {
        run_.reset();
        TearDownTools({});
        std::filesystem::remove(platform::WindowsDir() + "/Brevant.INI");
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
    // `keysym` tapped, with `held` (a modifier) down around it when given.
    void Key(unsigned long keysym, unsigned long held = 0) {
        brevant::testing::TapKey(x11_, keysym, held);
        platform::Sleep(120);
    }
    // Every window of the program the road meets stands above its frame, with the focus.
    WindowId WaitForWindow(const std::string& title, int ms = 20000) {
        WindowId w = 0;
        WaitUntil(
            [&] {
                w = brevant::testing::WindowTitled(x11_, pid_, title);
                return w != 0 && x11_.IsShown(w);
            },
            ms);
        if (w) {
            EXPECT_TRUE(brevant::testing::ComesAboveTheTool(x11_, w, window_)) << title;
        }
        return w;
    }
    bool WaitForWindowGone(const std::string& title) {
        return WaitUntil([&] { return brevant::testing::WindowTitled(x11_, pid_, title) == 0; });
    }
    // A shown window of the program other than those in `known`, 0 when none came.
    WindowId WaitForNewWindow(const std::vector<WindowId>& known) {
        WindowId found = 0;
        WaitUntil([&] {
            for (WindowId w : x11_.FindByProcess(pid_))
                if (w != window_ && x11_.IsShown(w) &&
                    std::find(known.begin(), known.end(), w) == known.end())
                    found = w;
            return found != 0;
        });
        if (found) {
            EXPECT_TRUE(brevant::testing::ComesAboveTheTool(x11_, found, window_));
        }
        return found;
    }
    // The titles of the program's shown windows and where the focus is, for a failure's
    // message.
    std::string ShownTitles() const {
        std::string titles;
        for (WindowId w : x11_.FindByProcess(pid_))
            if (x11_.IsShown(w)) titles += " \"" + x11_.Title(w) + "\"";
        return titles + "; " + brevant::testing::DescribeFocus(x11_);
    }
    // A picture of window `w` once it has settled, the keyboard focus given to it.
    void Look(WindowId w, const char* picture) {
        ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, w); }));
        platform::Sleep(500);
        Rect r{};
        ASSERT_TRUE(x11_.Geometry(w, r));
        EXPECT_TRUE(brevant::testing::SaveScreenPicture(r, picture));
    }

    std::string install_;
    std::optional<platform::testing::ScopedEnv> pictures_env_;
    std::optional<platform::testing::ScopedEnv> pause_cap_env_;
    brevant::testing::SuiteInstallation installation_;
    instrument_sim::PtyPair pty_;
    std::optional<brevant::testing::LauncherProgram> run_;
    long pid_ = 0;
    WindowId window_ = 0;
};

inline instrument_sim::rpc::ProgramModel::Program Program(const std::string& name, int16_t release,
                                                          int16_t version,
                                                          std::vector<int> languages) {
    instrument_sim::rpc::ProgramModel::Program p;
    p.name = name;
    p.release = release;
    p.version = version;
    p.languages = std::move(languages);
    return p;
}

// A road over the simulated remote-call instrument: the road fills the model and the programs
// InstallRemoteCall makes, adds what more it needs, then starts the runner.
class RemoteCallRoad : public UlmarRoad {
protected:
    // The installation with `name` on COM3 at 9600 baud, the instrument's model and programs.
    void InstallRemoteCall(const std::string& name) {
        SETTINGS settings;
        settings.baudRate = "9600";
        ASSERT_NO_FATAL_FAILURE(Install(name, settings));
        model_.emplace(tools_ + "/instrument");
        programs_.emplace(*model_);
        model_->Install(sim_);
        programs_->Install(sim_);
    }
    void TearDown() override {
        run_.reset();  // the launcher and the program end first: they hold the port
        runner_.Stop();
        EndRoad();
    }

    // The Apply menu's deletion dialog, looked at; the list's second entry deleted.
    void DeleteSecondProgram(const char* picture) {
        ASSERT_NO_FATAL_FAILURE(Choose(2));
        const WindowId deletion = WaitForWindow("delete program");
        ASSERT_NE(deletion, 0u) << "no deletion dialog";
        ASSERT_NO_FATAL_FAILURE(Look(deletion, picture));
        Key(XK_Home);
        Key(XK_Down);
        Key(XK_space);
        Key(XK_Return);
        ASSERT_TRUE(WaitForWindowGone("delete program"));
    }
    // How often the instrument was asked remote call `number`.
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

    instrument_sim::rpc::RpcInstrument sim_;
    std::optional<instrument_sim::rpc::RpcModel> model_;
    std::optional<instrument_sim::rpc::ProgramModel> programs_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_, 5};
};

}  // namespace ulmar::road
