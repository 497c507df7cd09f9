// The real launcher hosts the real Rosmet under an X server: its caption-less frame lies over
// the tab area; a tab switch with an unsaved format asks while "Active" is 0, Cancel keeps the
// tool and Yes saves the format and ends it; back on its tab its window shows within a second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTabBar>
#include <filesystem>
#include <string>

#include "hosting/active_flags.h"
#include "launcher/brevant_dlg.h"
#include "launcher/tests/x11_fixture.h"
#include "platform/clock.h"
#include "platform/deadline.h"
#include "platform/desktop/x11_windows.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/fixture.h"

// Last: Xlib's macros would clash with Qt's names.
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using brevant::testing::Alive;
using brevant::testing::BoxAnswerer;
using brevant::testing::ClickTab;
using brevant::testing::GiveFocus;
using brevant::testing::LiesCaptionlessBelowTheTabStrip;
using brevant::testing::OtherShown;
using brevant::testing::TapKey;
using brevant::testing::TypeText;
using brevant::testing::WaitUntil;
using platform::desktop::WindowId;
using platform::desktop::X11Display;

class RosmetUnderTheLauncher : public brevant::testing::HostingFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpTools(PerTest("rosmet-")));
        fs::remove(platform::WindowsDir() + "/Brevant.INI");
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
        // The installation the program reads: profile, template file, "Format" beside it.
        const std::string install = tools_ + "/suite";
        ASSERT_TRUE(platform::MakeDirs(install + "/Global"));
        ASSERT_TRUE(platform::MakeDirs(install + "/Templates/Rosmet"));
        ASSERT_TRUE(platform::MakeDirs(tools_ + "/Format"));
        ASSERT_TRUE(platform::WriteFileAtomically(
            install + "/Global/ROSMET.ini",
            platform::testing::ReadFixture("format_editor/model", "ROSMET.ini")));
        ASSERT_TRUE(platform::WriteFileAtomically(
            install + "/Templates/Rosmet/ROSMET.tpl",
            platform::testing::ReadFixture("format_editor/model", "ROSMET.tpl")));
        programs_key_.SetString(platform::keys::kApplicationPath, install);
        shared_key_.SetString(platform::keys::kSharedPath, install);
    }
    void TearDown() override {
        TearDownTools({"rosmet", "Ostrin"});
        shared_key_.Delete();
        programs_key_.Delete();
    }
    CBrevantDlg& Launch(brevant::ToolHost::Timing timing = {}) {
        return HostingFixture::LaunchOverCopies({{ROSMET, "rosmet"}, {TEST_TOOL, "Ostrin"}}, "2,3,",
                                                timing);
    }
    // The hosted program is this test's Rosmet, laid over the tab area; its pid, else 0. Its
    // frame carries no class: a second start does not raise it.
    long HostedRosmet() const { return HostedCopy("rosmet", nullptr); }

    const platform::RegistryKey launcher_key_{platform::RegRoot::LocalMachine,
                                              platform::keys::kBrevant};
    const platform::RegistryKey shared_key_{platform::RegRoot::LocalMachine,
                                            platform::keys::kShared};
    const platform::RegistryKey programs_key_{platform::RegRoot::LocalMachine,
                                              platform::keys::kSondrix};
};

TEST_F(RosmetUnderTheLauncher, ItLiesOverTheTabAreaAndAsksBeforeItEnds) {
    brevant::ToolHost::Timing timing;
    timing.close_wait_ms = 20000;
    CBrevantDlg& dialog = Launch(timing);
    long rosmet = 0;
    ASSERT_TRUE(WaitUntil([&] { return (rosmet = HostedRosmet()) != 0; }))
        << "hosted " << dialog.Host().HasTool() << " pid " << dialog.Host().Pid();
    const WindowId frame = dialog.Host().Window();
    EXPECT_TRUE(LiesCaptionlessBelowTheTabStrip(x11_, dialog.winId(), frame));
    EXPECT_TRUE(OtherShown(x11_, rosmet, frame).empty()) << "no box at start";
    const QRect outer = dialog.frameGeometry();
    WaitUntil([] { return false; }, 500);  // drawn
    brevant::testing::SaveScreenPicture({outer.x(), outer.y(), outer.width(), outer.height()},
                                        "launcher_with_rosmet");

    // Ctrl+N in the frame: a new format, unsaved from the start.
    ASSERT_TRUE(WaitUntil([&] { return GiveFocus(x11_, frame); }));
    TapKey(x11_, XK_n, XK_Control_L);
    WaitUntil([] { return false; }, 1000);

    // The switch asks; Cancel keeps the tool and tells the launcher it refused.
    {
        BoxAnswerer cancel(rosmet, frame, XK_Escape);
        ClickTab(dialog, 1);
        cancel.Join();
        EXPECT_TRUE(cancel.Answered()) << "no save prompt";
        EXPECT_EQ(cancel.ActiveSeen(), 0);
    }
    EXPECT_TRUE(Alive(rosmet));
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);
    EXPECT_EQ(dialog.Host().Pid(), rosmet);
    EXPECT_EQ(launcher_key_.GetDword(platform::keys::kActive), 1u);
    SetBeClosedFlag(1);

    // Yes saves: the untitled format gets its file through Save As, then the tool ends.
    const std::string file = "/tmp/rosmetyes" + std::to_string(::getpid()) + ".frt";
    fs::remove(file);
    {
        BoxAnswerer yes(rosmet, frame, [&](const X11Display& x, WindowId box) {
            TapKey(x, XK_Return);
            // The file dialog comes next.
            const platform::Deadline deadline(20000);
            while (!deadline.Expired()) {
                const auto shown = OtherShown(x, rosmet, frame);
                if (!shown.empty() && shown.back() != box) {
                    platform::Sleep(500);
                    GiveFocus(x, shown.back());
                    TypeText(x, file);
                    TapKey(x, XK_Return);
                    return;
                }
                platform::Sleep(50);
            }
        });
        ClickTab(dialog, 1);
        yes.Join();
        EXPECT_TRUE(yes.Answered());
    }
    EXPECT_TRUE(WaitUntil([&] { return !Alive(rosmet); })) << "rosmet did not end";
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 1);
    EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(launcher_key_.GetDword(platform::keys::kActive), 1u);
    fs::remove(file);
    dialog.close();
}

// Under a window manager the launcher keeps the frame above other windows; each window the
// program opens, with and without a format, stands above the frame with the keyboard focus.
TEST_F(RosmetUnderTheLauncher, ItsWindowsOpenAboveItsFrame) {
    using brevant::testing::Keys;
    using brevant::testing::OpensAboveTheTool;
    CBrevantDlg& dialog = Launch();
    long rosmet = 0;
    ASSERT_TRUE(WaitUntil([&] { return (rosmet = HostedRosmet()) != 0; }));
    const WindowId frame = dialog.Host().Window();
    const brevant::testing::ToolWindow without_format[] = {
        {"open", Keys({{XK_o, XK_Control_L}})},
        {"printer_setup", Keys({{XK_f, XK_Alt_L}, {XK_Down}, {XK_Down}, {XK_Return}})},
        {"about", Keys({{XK_f, XK_Alt_L}, {XK_Left}, {XK_Return}})},
    };
    for (const auto& window : without_format)
        EXPECT_TRUE(OpensAboveTheTool(x11_, rosmet, frame, window,
                                      QString("rosmet_hosted_") + window.name));

    ASSERT_TRUE(WaitUntil([&] { return GiveFocus(x11_, frame); }));
    TapKey(x11_, XK_n, XK_Control_L);  // a new format
    WaitUntil([] { return false; }, 1000);
    // The format's menus: File, View, Format, Option, Windows, Help.
    const brevant::testing::ToolWindow with_format[] = {
        {"save_as",
         Keys({{XK_f, XK_Alt_L}, {XK_Down}, {XK_Down}, {XK_Down}, {XK_Down}, {XK_Return}})},
        // Format's first entry is greyed without an assigned program: String pool comes first.
        {"attribute",
         Keys({{XK_f, XK_Alt_L}, {XK_Right}, {XK_Right}, {XK_Down}, {XK_Down}, {XK_Return}})},
        {"format_settings", Keys({{XK_f, XK_Alt_L}, {XK_Left}, {XK_Left}, {XK_Left}, {XK_Return}})},
    };
    for (const auto& window : with_format)
        EXPECT_TRUE(OpensAboveTheTool(x11_, rosmet, frame, window,
                                      QString("rosmet_hosted_") + window.name));
    brevant::testing::KillRunningFrom(tools_, "rosmet");
    dialog.close();
}

// Back on its tab after another tool ran, the program's frame is on the screen, hosted and
// placed, within a second of the click.
TEST_F(RosmetUnderTheLauncher, OpensItsWindowWithinASecondOfItsTab) {
    CBrevantDlg& dialog = Launch();
    ASSERT_TRUE(WaitUntil([&] { return HostedRosmet() != 0; }));
    ClickTab(dialog, 1);
    ASSERT_TRUE(WaitUntil([&] { return IsCopyOf(dialog.Host().Pid(), "Ostrin"); }));

    EXPECT_TRUE(OpensWithinASecondOfItsTab(
        0, [&] { return HostedRosmet() != 0; }, "rosmet"));
    dialog.close();
}

}  // namespace
