// The real launcher hosts the real program under an X server: its caption-less frame lies over
// the tab area, a second start raises it, and the launcher's close and its tab switches end it
// through "Active", "BeClosed" and its save prompt, with its placement stored.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosting/active_flags.h"
#include "hosting/launch_argument.h"
#include "launcher/brevant_dlg.h"
#include "launcher/tests/x11_fixture.h"
#include "platform/deadline.h"
#include "platform/desktop/process.h"
#include "platform/desktop/x11_windows.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/single_instance.h"
#include "platform/testing/started_program.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/snapshot.h"

// Last: Xlib's macros would clash with Qt's names.
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using brevant::testing::Alive;
using brevant::testing::ClickTab;
using brevant::testing::LauncherWindow;
using brevant::testing::LiesCaptionlessBelowTheTabStrip;
using brevant::testing::Lower;
using brevant::testing::StackIndex;
using brevant::testing::WaitUntil;
using platform::desktop::Process;
using platform::desktop::Rect;
using platform::desktop::WindowId;
using platform::desktop::X11Display;

constexpr char kClassName[] = "ulmar Class";

std::string Ini(const std::string& name) {
    return platform::WindowsDir() + "/" + name;
}

class UlmarUnderTheLauncher : public brevant::testing::HostingFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpTools(PerTest("tools-")));
        for (const char* name : {"Brevant.INI", "ULMAR.INI", "ulmar.INI", "HALVO_WB.INI"})
            fs::remove(Ini(name));
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
    }
    void TearDown() override { TearDownTools({"ulmar", "Ostrin"}); }

    // The test's launcher over copies of the program (module 1) and the launcher's stand-in
    // tool (module 3), tabs in that order.
    CBrevantDlg& LaunchOverCopies(brevant::ToolHost::Timing timing = {}) {
        return HostingFixture::LaunchOverCopies({{ULMAR, "ulmar"}, {TEST_TOOL, "Ostrin"}}, "1,3,",
                                                timing);
    }
    // The hosted program is this test's copy, laid over the tab area with its frame shown.
    long HostedUlmar() const { return HostedCopy("ulmar", kClassName); }

    const platform::RegistryKey launcher_key_{platform::RegRoot::LocalMachine,
                                              platform::keys::kBrevant};
};

// The launcher program as the user starts it, with the program beside it in the build.
TEST_F(UlmarUnderTheLauncher, LiesCaptionlessOverTheTabAreaAndEndsWithTheLauncher) {
    platform::WriteProfileString("Brevant.INI", "LastUserData", "LastSequence", "1,");
    brevant::testing::LauncherProgram run;
    Process& brevant = run.brevant;
    std::optional<platform::RegisteredWindow>& ulmar = run.tool;
    ASSERT_TRUE(brevant.Start(BREVANT, {}));
    ASSERT_TRUE(WaitUntil([&] {
        ulmar = platform::FindWindowClass(kClassName);
        return ulmar && ulmar->window_id != 0;
    })) << "the launcher did not start ulmar";

    WindowId launcher = 0;
    ASSERT_TRUE(WaitUntil([&] { return (launcher = LauncherWindow(x11_, brevant.Pid())) != 0; }));
    EXPECT_TRUE(LiesCaptionlessBelowTheTabStrip(x11_, launcher, ulmar->window_id));
    Rect frame{};
    ASSERT_TRUE(x11_.Geometry(ulmar->window_id, frame));

    x11_.RequestClose(launcher);
    x11_.Flush();
    EXPECT_TRUE(brevant.WaitForExit(20000)) << "the launcher did not end";
    EXPECT_TRUE(WaitUntil([&] { return !Alive(ulmar->pid); })) << "ulmar outlived the launcher";
    EXPECT_EQ(launcher_key_.GetDword(platform::keys::kActive), 1u);
    EXPECT_EQ(launcher_key_.GetDword(platform::keys::kBeClosed), 1u);
    // Its placement went to its settings file as it closed; its guard's values to the other.
    EXPECT_EQ(platform::GetProfileString(Ini("ULMAR.INI"), "Settings", "Style", ""), "0");
    EXPECT_EQ(platform::GetProfileInt(Ini("ULMAR.INI"), "Settings", "Right", 0) -
                  platform::GetProfileInt(Ini("ULMAR.INI"), "Settings", "Left", 0),
              frame.width);
    EXPECT_EQ(platform::GetProfileString(Ini("ulmar.INI"), "SingleInstance", "ThreadId", ""),
              std::to_string(ulmar->pid))
        << "the user-interface thread is the process's first";
    EXPECT_FALSE(platform::IniDocument::Parse(platform::ReadFile(Ini("ULMAR.INI")).value_or(""))
                     .HasSection("SingleInstance"));
}

// Started again while it runs hosted: the second start raises the first's frame and ends.
TEST_F(UlmarUnderTheLauncher, SecondStartRaisesTheHostedUlmarAndEnds) {
    CBrevantDlg& dialog = LaunchOverCopies();
    long ulmar = 0;
    ASSERT_TRUE(WaitUntil([&] { return (ulmar = HostedUlmar()) != 0; }));
    const WindowId frame = dialog.Host().Window();
    const WindowId launcher = dialog.winId();
    EXPECT_EQ(platform::GetProfileString(Ini("ulmar.INI"), "SingleInstance", "ModuleFileName", ""),
              tools_ + "/ulmar");
    EXPECT_EQ(platform::GetProfileString(Ini("ulmar.INI"), "SingleInstance", "MutexName", ""),
              kClassName);

    Lower(x11_, frame);
    ASSERT_LT(StackIndex(x11_, frame), StackIndex(x11_, launcher));

    Process second;
    const platform::testing::KillOnExit end_second{second};
    ASSERT_TRUE(second.Start(tools_ + "/ulmar", {std::string(kLaunchArgument)}));
    ASSERT_TRUE(second.WaitForExit(20000)) << "the second ulmar did not end";
    EXPECT_EQ(second.ExitCode(), 1);
    EXPECT_TRUE(WaitUntil([&] { return StackIndex(x11_, frame) > StackIndex(x11_, launcher); }))
        << "the first's frame was not raised";
    EXPECT_TRUE(Alive(ulmar));
    EXPECT_EQ(platform::FindWindowClass(kClassName)->pid, ulmar);
    EXPECT_TRUE(boxes_.Shown().empty());
    dialog.close();
    EXPECT_TRUE(WaitUntil([&] { return !Alive(ulmar); }, 5000)) << "ulmar outlived the launcher";
}

// A tab switch closes the program; its document's save prompt leaves "BeClosed" as it found it.
TEST_F(UlmarUnderTheLauncher, TabSwitchEndsUlmarThroughItsSavePrompt) {
    brevant::ToolHost::Timing timing;
    timing.close_wait_ms = 20000;
    CBrevantDlg& dialog = LaunchOverCopies(timing);
    long ulmar = 0;
    ASSERT_TRUE(WaitUntil([&] { return (ulmar = HostedUlmar()) != 0; }));
    ASSERT_TRUE(launcher_key_.DeleteValue(platform::keys::kBeClosed));
    ClickTab(dialog, 1);
    EXPECT_TRUE(WaitUntil([&] { return !Alive(ulmar); }, 5000)) << "ulmar did not end";
    EXPECT_EQ(launcher_key_.GetDword(platform::keys::kBeClosed), 1u) << "written by the prompt";
    EXPECT_EQ(launcher_key_.GetDword(platform::keys::kActive), 1u);
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 1);
    EXPECT_TRUE(IsCopyOf(dialog.Host().Pid(), "Ostrin"));
    EXPECT_TRUE(boxes_.Shown().empty());
    const long ostrin = dialog.Host().Pid();
    dialog.close();
    EXPECT_FALSE(Alive(ostrin));
}

// Back on its tab after another tool ran, the program's frame is on the screen, hosted and
// placed, within a second of the click.
TEST_F(UlmarUnderTheLauncher, OpensItsWindowWithinASecondOfItsTab) {
    CBrevantDlg& dialog = LaunchOverCopies();
    ASSERT_TRUE(WaitUntil([&] { return HostedUlmar() != 0; }));
    ClickTab(dialog, 1);
    ASSERT_TRUE(WaitUntil([&] { return IsCopyOf(dialog.Host().Pid(), "Ostrin"); }));

    EXPECT_TRUE(OpensWithinASecondOfItsTab(
        0, [&] { return HostedUlmar() != 0; }, "ulmar"));
    dialog.close();
}

// Under a window manager the launcher keeps the frame above other windows; the windows the
// program opens from its menus (no mnemonics there: Alt alone selects the menu bar) stand
// above the frame with the keyboard focus. The install wizard, its folder chooser and boxes
// are checked on the wizard's road.
TEST_F(UlmarUnderTheLauncher, ItsWindowsOpenAboveItsFrame) {
    using brevant::testing::Keys;
    CBrevantDlg& dialog = LaunchOverCopies();
    long ulmar = 0;
    ASSERT_TRUE(WaitUntil([&] { return (ulmar = HostedUlmar()) != 0; }));
    const WindowId frame = dialog.Host().Window();
    // The menus: Apply, View, instrument, Help. Without an installation the port settings
    // end in a box.
    const brevant::testing::ToolWindow windows[] = {
        {"about", Keys({{XK_Alt_L}, {XK_Left}, {XK_Down}, {XK_Return}})},
        {"port_settings_box", Keys({{XK_Alt_L}, {XK_Left}, {XK_Left}, {XK_Down}, {XK_Return}})},
    };
    for (const auto& window : windows)
        EXPECT_TRUE(brevant::testing::OpensAboveTheTool(x11_, ulmar, frame, window,
                                                        QString("ulmar_hosted_") + window.name));
    dialog.close();
}

}  // namespace
