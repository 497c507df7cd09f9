// The real launcher hosts the real Ostrin under an X server: its caption-less frame lies over
// the tab area; a tab switch with unsaved edits asks while "Active" is 0, Cancel keeps the
// tool, No lets it end; back on its tab its window shows within a second.
#include <gtest/gtest.h>

#include <QTabBar>
#include <filesystem>

#include "hosting/active_flags.h"
#include "launcher/brevant_dlg.h"
#include "launcher/tests/x11_fixture.h"
#include "platform/clock.h"
#include "platform/deadline.h"
#include "platform/desktop/x11_windows.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"

// Last: Xlib's macros would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using brevant::testing::Alive;
using brevant::testing::BoxAnswerer;
using brevant::testing::ClickTab;
using brevant::testing::LiesCaptionlessBelowTheTabStrip;
using brevant::testing::WaitUntil;
using platform::desktop::WindowId;
using platform::desktop::X11Display;

class OstrinUnderTheLauncher : public brevant::testing::HostingFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpTools(PerTest("ostrin-")));
        fs::remove(platform::WindowsDir() + "/Brevant.INI");
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
        shared_key_.SetString(platform::keys::kSharedPath, tools_);
    }
    void TearDown() override {
        TearDownTools({"Ostrin", "rosmet"});
        shared_key_.DeleteValue(platform::keys::kSharedPath);
    }
    // The test's launcher over copies of the program (module 3) and the launcher's stand-in
    // tool (module 2), tabs in that order.
    CBrevantDlg& LaunchOverCopies(brevant::ToolHost::Timing timing = {}) {
        return HostingFixture::LaunchOverCopies({{OSTRIN, "Ostrin"}, {TEST_TOOL, "rosmet"}}, "3,2,",
                                                timing);
    }
    // The frame keeps no window class of the guard's name.
    long HostedOstrin() const { return HostedCopy("Ostrin", nullptr); }
    const platform::RegistryKey shared_key_{platform::RegRoot::LocalMachine,
                                            platform::keys::kShared};
};

TEST_F(OstrinUnderTheLauncher, ItLiesOverTheTabAreaAndAsksBeforeItEndsWithEdits) {
    brevant::ToolHost::Timing timing;
    timing.close_wait_ms = 20000;
    CBrevantDlg& dialog = LaunchOverCopies(timing);
    long ostrin = 0;
    ASSERT_TRUE(WaitUntil([&] { return (ostrin = HostedOstrin()) != 0; }))
        << "hosted " << dialog.Host().HasTool() << " pid " << dialog.Host().Pid();
    const WindowId frame = dialog.Host().Window();
    EXPECT_TRUE(LiesCaptionlessBelowTheTabStrip(x11_, dialog.winId(), frame));
    EXPECT_TRUE(brevant::testing::OtherShown(x11_, ostrin, frame).empty()) << "no box at start";

    // Ctrl+N, then a point id typed into the first cell.
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, frame); }));
    brevant::testing::TapKey(x11_, XK_n, XK_Control_L);
    WaitUntil([] { return false; }, 1000);
    brevant::testing::TypeText(x11_, "p1");
    brevant::testing::TapKey(x11_, XK_Return);
    WaitUntil([] { return false; }, 1500);  // drawn
    // The new list's grid fills the frame: its selected cells show below the tool bar.
    platform::desktop::Rect tool;
    ASSERT_TRUE(x11_.Geometry(frame, tool));
    EXPECT_TRUE(brevant::testing::FindBand(x11_, frame, {0, 0, tool.width, tool.height},
                                           brevant::testing::SelectionColours())
                    .has_value())
        << "no grid drawn in the frame";
    const QRect outer = dialog.frameGeometry();
    brevant::testing::SaveScreenPicture({outer.x(), outer.y(), outer.width(), outer.height()},
                                        "launcher_with_ostrin");

    // The switch asks; Cancel keeps the tool.
    {
        BoxAnswerer cancel(ostrin, frame, XK_Escape);
        ClickTab(dialog, 1);
        cancel.Join();
        EXPECT_TRUE(cancel.Answered()) << "no save prompt";
        EXPECT_EQ(cancel.ActiveSeen(), 0);
    }
    EXPECT_TRUE(Alive(ostrin));
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);
    EXPECT_EQ(dialog.Host().Pid(), ostrin);
    SetBeClosedFlag(1);

    // No: the tool ends without saving and the other tab's tool starts.
    {
        BoxAnswerer no(ostrin, frame, XK_n);
        ClickTab(dialog, 1);
        no.Join();
        EXPECT_TRUE(no.Answered());
    }
    EXPECT_TRUE(WaitUntil([&] { return !Alive(ostrin); })) << "ostrin did not end";
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 1);
    dialog.close();
}

// Under a window manager the launcher keeps the frame above other windows; each window the
// program opens, with and without a point list, stands above the frame with the keyboard focus.
TEST_F(OstrinUnderTheLauncher, ItsWindowsOpenAboveItsFrame) {
    using brevant::testing::Key;
    using brevant::testing::Keys;
    using brevant::testing::OpensAboveTheTool;
    CBrevantDlg& dialog = LaunchOverCopies();
    long ostrin = 0;
    ASSERT_TRUE(WaitUntil([&] { return (ostrin = HostedOstrin()) != 0; }));
    const WindowId frame = dialog.Host().Window();
    const brevant::testing::ToolWindow without_list[] = {
        {"open", Keys({{XK_o, XK_Control_L}})},
        {"print_setup", Keys({{XK_f, XK_Alt_L}, {XK_Down}, {XK_Down}, {XK_Return}})},
        {"about", Keys({{XK_f, XK_Alt_L}, {XK_Left}, {XK_Return}})},
    };
    for (const auto& window : without_list)
        EXPECT_TRUE(OpensAboveTheTool(x11_, ostrin, frame, window,
                                      QString("ostrin_hosted_") + window.name));

    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, frame); }));
    brevant::testing::TapKey(x11_, XK_n, XK_Control_L);  // a new point list
    WaitUntil([] { return false; }, 1000);
    // The list's menus: File, Edit, View, Option, Windows, Help.
    const brevant::testing::ToolWindow with_list[] = {
        {"save_as", Keys({{XK_f, XK_Alt_L}, {XK_a}})},
        {"print", Keys({{XK_p, XK_Control_L}})},
        // File: New, Open, Close, Save as (Save is greyed on an unchanged list), then Preview.
        {"print_preview",
         Keys({{XK_f, XK_Alt_L}, {XK_Down}, {XK_Down}, {XK_Down}, {XK_Down}, {XK_Return}})},
        {"settings",
         Keys({{XK_f, XK_Alt_L}, {XK_Left}, {XK_Left}, {XK_Left}, {XK_Down}, {XK_Return}})},
        {"columns", Keys({{XK_f, XK_Alt_L},
                          {XK_Left},
                          {XK_Left},
                          {XK_Left},
                          {XK_Down},
                          {XK_Down},
                          {XK_Return}})},
    };
    for (const auto& window : with_list)
        EXPECT_TRUE(OpensAboveTheTool(x11_, ostrin, frame, window,
                                      QString("ostrin_hosted_") + window.name));
    SetBeClosedFlag(1);
    brevant::testing::KillRunningFrom(tools_, "Ostrin");
    dialog.close();
}

// Back on its tab after another tool ran, the program's frame is on the screen, hosted and
// placed, within a second of the click.
TEST_F(OstrinUnderTheLauncher, OpensItsWindowWithinASecondOfItsTab) {
    CBrevantDlg& dialog = LaunchOverCopies();
    ASSERT_TRUE(WaitUntil([&] { return HostedOstrin() != 0; }));
    ClickTab(dialog, 1);
    ASSERT_TRUE(WaitUntil([&] { return IsCopyOf(dialog.Host().Pid(), "rosmet"); }));
    EXPECT_TRUE(OpensWithinASecondOfItsTab(
        0, [&] { return HostedOstrin() != 0; }, "Ostrin"));
    dialog.close();
}

}  // namespace
