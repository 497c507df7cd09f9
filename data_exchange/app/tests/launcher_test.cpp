// The real launcher hosts the real program under an X server: its caption-less frame lies over
// the tab area, a second start raises it, its port settings sheet holds the launcher, and tab
// switches and the launcher's close end it through its save prompt.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data_exchange/app/travan_strings.h"
#include "hosting/active_flags.h"
#include "hosting/launch_argument.h"
#include "launcher/brevant_dlg.h"
#include "launcher/tests/x11_fixture.h"
#include "platform/clock.h"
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
#include "platform/testing/scoped_env.h"
#include "platform/testing/started_program.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/snapshot.h"
#include "settings/ui/tests/ui_fixture.h"

// Last: Xlib's macros (None, Bool, KeyPress...) would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using brevant::testing::Alive;
using brevant::testing::ClickTab;
using brevant::testing::GiveFocus;
using brevant::testing::LauncherWindow;
using brevant::testing::LiesCaptionlessBelowTheTabStrip;
using brevant::testing::Lower;
using brevant::testing::SaveScreenPicture;
using brevant::testing::StackIndex;
using brevant::testing::WaitUntil;
using brevant::testing::WindowTitled;
using platform::desktop::Process;
using platform::desktop::Rect;
using platform::desktop::WindowId;
using platform::desktop::X11Display;

constexpr char kClassName[] = "Travan Class";

Display* D(const X11Display& x) {
    return static_cast<Display*>(x.Native());
}

// A key press and release as the X server delivers them to the focused window; `state` holds
// the modifiers held down meanwhile.
void PressKey(const X11Display& x, WindowId w, KeySym key, unsigned state = 0) {
    for (int type : {KeyPress, KeyRelease}) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = D(x);
        e.xkey.window = w;
        e.xkey.root = x.Root();
        e.xkey.time = CurrentTime;
        e.xkey.state = state;
        e.xkey.keycode = XKeysymToKeycode(D(x), key);
        e.xkey.same_screen = True;
        XSendEvent(D(x), w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XSync(D(x), False);
}

// The other windows a process shows besides `main` (menus, dialogs).
std::vector<WindowId> OtherWindows(const X11Display& x, long pid, WindowId main) {
    std::vector<WindowId> out = x.FindByProcess(pid);
    std::erase(out, main);
    return out;
}

// Whether a piece of the screen shows more than one colour along its rows of pixels 10 apart
// (a window not drawn yet shows its background only).
bool Drawn(const Rect& r) {
    const QImage image =
        QGuiApplication::primaryScreen()->grabWindow(0, r.x, r.y, r.width, r.height).toImage();
    if (image.isNull()) return false;
    for (int y = 0; y < image.height(); y += 10)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) return true;
    return false;
}

class UnderTheLauncher : public brevant::testing::HostingFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpTools(PerTest("tools-")));
        fs::remove(platform::WindowsDir() + "/Brevant.INI");
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
    }
    void TearDown() override {
        TearDownTools({"travan", "Ostrin"});
        fs::remove(platform::WindowsDir() + "/ports.ini");
        shared_key_.Delete();
        programs_key_.Delete();
    }

    // The launcher of this test over copies of the real program (module 0) and the launcher's
    // stand-in tool (module 3), tabs in that order.
    CBrevantDlg& LaunchOverCopies(brevant::ToolHost::Timing timing = {}) {
        return HostingFixture::LaunchOverCopies({{TRAVAN, "travan"}, {TEST_TOOL, "Ostrin"}}, "0,3,",
                                                timing);
    }
    std::string HostState() const {
        const auto& host = dialog_->Host();
        const auto registered = platform::FindWindowClass(kClassName);
        Rect r, t = dialog_->ToolRect();
        x11_.Geometry(host.Window(), r);
        return "hosted " + std::to_string(host.HasTool()) + " pid " + std::to_string(host.Pid()) +
               " copy " + std::to_string(IsCopyOf(host.Pid(), "travan")) + " registered " +
               (registered
                    ? std::to_string(registered->pid) + "/" + std::to_string(registered->window_id)
                    : "-") +
               " window " + std::to_string(host.Window()) + " at " + std::to_string(r.x) + "," +
               std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height) + " tool rect " + std::to_string(t.x) + "," +
               std::to_string(t.y) + " " + std::to_string(t.width) + "x" +
               std::to_string(t.height) + " boxes " + std::to_string(boxes_.Shown().size());
    }
    // The hosted program is this test's Travan, laid over the tab area with its frame shown.
    long HostedTravan() const { return HostedCopy("travan", kClassName); }

    const platform::RegistryKey launcher_key_{platform::RegRoot::LocalMachine,
                                              platform::keys::kBrevant};
    const platform::RegistryKey shared_key_{platform::RegRoot::LocalMachine,
                                            platform::keys::kShared};
    const platform::RegistryKey programs_key_{platform::RegRoot::LocalMachine,
                                              platform::keys::kSondrix};
};

// The launcher program as the user starts it, with the program beside it in the build.
TEST_F(UnderTheLauncher, TravanLiesCaptionlessOverTheTabAreaAndEndsWithTheLauncher) {
    const platform::testing::ScopedTempDir tmp("travan-hosted");
    const platform::testing::ScopedEnv tmpdir("TMPDIR", tmp.path());

    brevant::testing::LauncherProgram run;
    Process& brevant = run.brevant;
    std::optional<platform::RegisteredWindow>& travan = run.tool;
    ASSERT_TRUE(brevant.Start(BREVANT, {}));
    ASSERT_TRUE(WaitUntil([&] {
        travan = platform::FindWindowClass(kClassName);
        return travan && travan->window_id != 0;
    })) << "the launcher did not start travan";

    // Laid over the launcher's client area below the 30-pixel tab strip, exactly: no caption
    // or frame of its own takes room. Its frame is the one window it shows.
    WindowId launcher = 0;
    ASSERT_TRUE(WaitUntil([&] { return (launcher = LauncherWindow(x11_, brevant.Pid())) != 0; }));
    EXPECT_TRUE(LiesCaptionlessBelowTheTabStrip(x11_, launcher, travan->window_id));
    EXPECT_EQ(x11_.FindByProcess(travan->pid), std::vector<WindowId>{travan->window_id});

    // Closing the launcher closes the program through its save prompt.
    x11_.RequestClose(launcher);
    x11_.Flush();
    EXPECT_TRUE(brevant.WaitForExit(20000)) << "the launcher did not end";
    EXPECT_TRUE(WaitUntil([&] { return !Alive(travan->pid); })) << "travan outlived the launcher";
    EXPECT_EQ(launcher_key_.GetDword(platform::keys::kActive), 1u);
}

// Started again while it runs hosted (the user starts it a second time): the second start
// raises the first's frame and ends; the first runs on. The launcher here is the test's, so
// nothing of its own raises the frame meanwhile.
TEST_F(UnderTheLauncher, SecondStartRaisesTheHostedTravanAndEnds) {
    CBrevantDlg& dialog = LaunchOverCopies();
    long travan = 0;
    ASSERT_TRUE(WaitUntil([&] { return (travan = HostedTravan()) != 0; })) << HostState();
    const WindowId frame = dialog.Host().Window();
    const WindowId launcher = dialog.winId();

    // A picture of the launcher with the program in it, once the program has drawn its frame.
    const QRect outer = dialog.frameGeometry();
    const Rect area{outer.x(), outer.y(), outer.width(), outer.height()};
    EXPECT_TRUE(WaitUntil([&] { return Drawn(dialog.ToolRect()); }));
    EXPECT_TRUE(SaveScreenPicture(area, "launcher_with_travan"));

    Lower(x11_, frame);
    ASSERT_LT(StackIndex(x11_, frame), StackIndex(x11_, launcher));
    const X11Display watch;  // sees what is asked of a window manager
    XSelectInput(D(watch), watch.Root(), SubstructureNotifyMask);
    XSync(D(watch), False);

    Process second;
    const platform::testing::KillOnExit end_second{second};
    ASSERT_TRUE(second.Start(tools_ + "/travan", {std::string(kLaunchArgument)}));
    ASSERT_TRUE(second.WaitForExit(20000)) << "the second travan did not end";
    EXPECT_EQ(second.ExitCode(), 1);

    // Brought to the front and asked to be made the active window; no events of the test's
    // launcher run in this wait.
    bool activated = false;
    const platform::Deadline deadline(20000);
    while (!deadline.Expired() &&
           !(activated && StackIndex(x11_, frame) > StackIndex(x11_, launcher))) {
        while (XPending(D(watch))) {
            XEvent e{};
            XNextEvent(D(watch), &e);
            activated = activated || (e.type == ClientMessage && e.xclient.window == frame &&
                                      e.xclient.message_type ==
                                          XInternAtom(D(watch), "_NET_ACTIVE_WINDOW", False));
        }
        platform::Sleep(deadline.SliceMs(20));
    }
    EXPECT_TRUE(activated) << "no activation asked for the first's frame";
    EXPECT_GT(StackIndex(x11_, frame), StackIndex(x11_, launcher));
    EXPECT_TRUE(Alive(travan));
    const auto registered = platform::FindWindowClass(kClassName);
    ASSERT_TRUE(registered.has_value());
    EXPECT_EQ(registered->pid, travan);
    EXPECT_EQ(dialog.Host().Pid(), travan);
    EXPECT_TRUE(boxes_.Shown().empty());
    dialog.close();
    EXPECT_FALSE(Alive(travan));
}

// The sheet is opened from Travan's menu by keys, as the user does it, and closed by Escape.
TEST_F(UnderTheLauncher, PortSettingsSheetHoldsTheLauncherUntilItCloses) {
    // An installation with two instrument classes and two free ports (the settings dialogs'
    // test installation), so that the sheet's page has what it shows and no message of its own.
    const std::string install = tools_ + "/suite";
    ASSERT_TRUE(platform::MakeDirs(install + "/Global"));
    ASSERT_TRUE(platform::WriteFileAtomically(install + "/Global/af.ini", kDialogIni));
    shared_key_.SetString(platform::keys::kSharedPath, install);
    programs_key_.SetString(platform::keys::kApplicationPath, install);
    const FreePort com1, com3;
    ASSERT_FALSE(com1.path().empty() || com3.path().empty());
    ASSERT_TRUE(platform::WriteFileAtomically(
        platform::WindowsDir() + "/ports.ini",
        "[Ports]\nCOM1=" + com1.path() + "\nCOM3=" + com3.path() + "\n"));

    CBrevantDlg& dialog = LaunchOverCopies();
    long travan = 0;
    ASSERT_TRUE(WaitUntil([&] { return (travan = HostedTravan()) != 0; })) << HostState();
    const WindowId frame = dialog.Host().Window();

    // Alt+O on the focused frame opens its Options menu; again should the focus have gone to
    // a window of another test meanwhile.
    ASSERT_TRUE(WaitUntil([&] {
        if (!GiveFocus(x11_, frame)) return false;
        PressKey(x11_, frame, XK_o, Mod1Mask);
        return WaitUntil([&] { return !OtherWindows(x11_, travan, frame).empty(); }, 5000);
    })) << "the menu did not open";
    PressKey(x11_, frame, XK_p);  // Port settings
    const std::string caption = travan::Strings().Load(travan::IDS_COMM_SETTINGS);
    WindowId sheet = 0;
    ASSERT_TRUE(WaitUntil([&] { return (sheet = WindowTitled(x11_, travan, caption)) != 0; }))
        << "the port settings sheet did not open";
    // Above the frame, which the launcher keeps above the others, with the keyboard focus.
    EXPECT_TRUE(brevant::testing::ComesAboveTheTool(x11_, sheet, frame));
    QTest::qWait(300);  // drawn
    brevant::testing::SaveScreenPicture({0, 0, 1600, 1200}, "travan_hosted_port_settings");

    // Meanwhile the launcher reads "Active" 0 and does not switch tabs.
    EXPECT_EQ(GetActiveFlag(), 0u);
    ClickTab(dialog, 1);
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);
    EXPECT_EQ(dialog.Host().Pid(), travan);
    EXPECT_TRUE(x11_.IsShown(sheet));

    EXPECT_TRUE(WaitUntil([&] {
        if (!GiveFocus(x11_, sheet)) return false;
        PressKey(x11_, sheet, XK_Escape);
        return WaitUntil([&] { return WindowTitled(x11_, travan, caption) == 0; }, 5000);
    })) << "Escape did not close the sheet";
    EXPECT_TRUE(WaitUntil([] { return GetActiveFlag() == 1; }));
    EXPECT_TRUE(Alive(travan));
    EXPECT_TRUE(boxes_.Shown().empty());

    // The launcher listens again.
    ClickTab(dialog, 1);
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 1);
    EXPECT_FALSE(Alive(travan));
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
}

// Under a window manager the about box opened from the Help menu stands above the frame with
// the keyboard focus (the port settings sheet is checked above).
TEST_F(UnderTheLauncher, ItsAboutBoxOpensAboveItsFrame) {
    CBrevantDlg& dialog = LaunchOverCopies();
    long travan = 0;
    ASSERT_TRUE(WaitUntil([&] { return (travan = HostedTravan()) != 0; })) << HostState();
    EXPECT_TRUE(brevant::testing::OpensAboveTheTool(
        x11_, travan, dialog.Host().Window(),
        {"about", brevant::testing::Keys({{XK_h, XK_Alt_L}, {XK_a}})}, "travan_hosted_about"));
    dialog.close();
}

// Travan's document never holds unsaved data: its save prompt allows the close and leaves
// "BeClosed" as it found it, so the program ends on every tab switch. A missing value reads as
// 1, and finding it written afterwards shows the prompt ran.
TEST_F(UnderTheLauncher, TabSwitchEndsTravanThroughItsSavePrompt) {
    // Each wait on the closing program lasts until it has ended: with a "BeClosed" of 0 the
    // launcher's verdict would otherwise race the program's own exit.
    brevant::ToolHost::Timing timing;
    timing.close_wait_ms = 20000;
    CBrevantDlg& dialog = LaunchOverCopies(timing);

    const struct Case {
        const char* name;
        std::optional<uint32_t> before;
        uint32_t after;
    } cases[] = {
        {"missing", std::nullopt, 1},
        {"1", 1, 1},
        {"0, left by another tool's refusal", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (dialog.Tabs()->currentIndex() != 0) ClickTab(dialog, 0);
        long travan = 0;
        ASSERT_TRUE(WaitUntil([&] { return (travan = HostedTravan()) != 0; })) << HostState();
        if (c.before)
            SetBeClosedFlag(*c.before);
        else
            ASSERT_TRUE(launcher_key_.DeleteValue(platform::keys::kBeClosed));

        ClickTab(dialog, 1);
        EXPECT_EQ(launcher_key_.GetDword(platform::keys::kBeClosed), c.after);
        EXPECT_EQ(launcher_key_.GetDword(platform::keys::kActive), 1u);
        EXPECT_FALSE(Alive(travan));
        EXPECT_EQ(dialog.Tabs()->currentIndex(), 1);
        EXPECT_TRUE(IsCopyOf(dialog.Host().Pid(), "Ostrin"));
        SetBeClosedFlag(1);
    }
    EXPECT_TRUE(boxes_.Shown().empty());
    const long ostrin = dialog.Host().Pid();
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(Alive(ostrin));
}

// Back on its tab after another tool ran, the program's frame is on the screen, hosted and
// placed, within a second of the click.
TEST_F(UnderTheLauncher, OpensItsWindowWithinASecondOfItsTab) {
    CBrevantDlg& dialog = LaunchOverCopies();
    ASSERT_TRUE(WaitUntil([&] { return HostedTravan() != 0; })) << HostState();
    ClickTab(dialog, 1);
    ASSERT_TRUE(WaitUntil([&] { return IsCopyOf(dialog.Host().Pid(), "Ostrin"); }));

    EXPECT_TRUE(OpensWithinASecondOfItsTab(
        0, [&] { return HostedTravan() != 0; }, "travan"))
        << HostState();
    dialog.close();
}

}  // namespace
