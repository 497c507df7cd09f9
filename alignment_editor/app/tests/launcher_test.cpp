// The real launcher starts the real program under an X server: module 7 with the launch
// argument, which the program ignores; its caption-less frame lies over the tab area, within a
// second of its tab, and a tab switch or the launcher's close ends it without "Active" or
// "BeClosed" from its side, unless a table changed: then the switch asks first.
#include <gtest/gtest.h>

#include <QRect>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "hosting/active_flags.h"
#include "hosting/launch_argument.h"
#include "launcher/brevant_dlg.h"
#include "launcher/tests/x11_fixture.h"
#include "platform/desktop/x11_windows.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/profile.h"

// Last: Xlib's macros would clash with Qt's names.
#include <X11/keysym.h>

namespace {

using brevant::testing::Alive;
using brevant::testing::WaitUntil;
using platform::desktop::Rect;
using platform::desktop::WindowId;

// The arguments a process was started with, the program first.
std::vector<std::string> CommandLine(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nul; (nul = all.find('\0', start)) != std::string::npos; start = nul + 1)
        out.push_back(all.substr(start, nul - start));
    return out;
}

class DorvekUnderTheLauncher : public brevant::testing::HostingFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            SetUpTools("dorvek-tools", {{DORVEK, "DORVEK"}, {TEST_TOOL, "Ostrin"}}));
        platform::WriteProfileString("Brevant.INI", "LastUserData", "LastSequence", "7,3,");
    }
    void TearDown() override { TearDownTools({"DORVEK", "Ostrin"}); }
};

TEST_F(DorvekUnderTheLauncher, StartsWithTheIgnoredArgumentAndClosesWithoutTheFlags) {
    // "BeClosed" 0 would make the launcher keep a tool that stays after its close request:
    // this program ends on the request itself.
    SetBeClosedFlag(0);
    dialog_ = std::make_unique<CBrevantDlg>(tools_, nullptr, brevant::ToolHost::Timing{});
    brevant::testing::ShowLauncher(*dialog_);
    const auto& host = dialog_->Host();
    long pid = 0;
    ASSERT_TRUE(WaitUntil([&] {
        pid = host.Pid();
        return host.HasTool() && IsCopyOf(pid, "DORVEK");
    })) << "the launcher did not host DORVEK";
    EXPECT_EQ(CommandLine(pid),
              (std::vector<std::string>{tools_ + "/DORVEK", std::string(kLaunchArgument)}));
    EXPECT_TRUE(boxes_.Shown().empty());

    // Placed at the tab area, caption-less, a tool window.
    EXPECT_TRUE(
        brevant::testing::LiesCaptionlessBelowTheTabStrip(x11_, dialog_->winId(), host.Window()));
    EXPECT_EQ(x11_.Title(host.Window()), "DORVEK");

    // A switch to the other tab ends the program at its close request.
    brevant::testing::ClickTab(*dialog_, 1);
    EXPECT_TRUE(WaitUntil([&] { return !Alive(pid); })) << "DORVEK did not end";
    EXPECT_TRUE(WaitUntil([&] { return host.HasTool() && IsCopyOf(host.Pid(), "Ostrin"); }));
    EXPECT_EQ(dialog_->Tabs()->currentIndex(), 1);

    // Back on its tab, and the launcher's close ends it too.
    brevant::testing::ClickTab(*dialog_, 0);
    ASSERT_TRUE(WaitUntil([&] { return host.HasTool() && IsCopyOf(host.Pid(), "DORVEK"); }));
    pid = host.Pid();
    dialog_->close();
    EXPECT_TRUE(WaitUntil([&] { return !Alive(pid); })) << "DORVEK outlived the launcher";
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(DorvekUnderTheLauncher, OpensItsWindowWithinASecondOfItsTab) {
    dialog_ = std::make_unique<CBrevantDlg>(tools_, nullptr, brevant::ToolHost::Timing{});
    brevant::testing::ShowLauncher(*dialog_);
    const auto& host = dialog_->Host();
    const auto hosted = [&](const char* name) {
        Rect r{};
        return host.HasTool() && IsCopyOf(host.Pid(), name) && x11_.Geometry(host.Window(), r) &&
               r == dialog_->ToolRect();
    };
    ASSERT_TRUE(WaitUntil([&] { return hosted("DORVEK"); }));
    brevant::testing::ClickTab(*dialog_, 1);
    ASSERT_TRUE(WaitUntil([&] { return IsCopyOf(host.Pid(), "Ostrin"); }));

    EXPECT_TRUE(OpensWithinASecondOfItsTab(
        0, [&] { return hosted("DORVEK"); }, "DORVEK"));
    dialog_->close();
}

// A tab switch with an intersection point added since the start asks "Save the changed
// alignment tables?" while "Active" is 0: Cancel keeps the program on its tab with its table,
// No lets it end and the other tab's tool starts.
TEST_F(DorvekUnderTheLauncher, ATabSwitchWithAChangedTableAsksFirst) {
    using brevant::testing::BoxAnswerer;
    using brevant::testing::TapKey;
    brevant::ToolHost::Timing timing;
    timing.close_wait_ms = 20000;
    dialog_ = std::make_unique<CBrevantDlg>(tools_, nullptr, timing);
    brevant::testing::ShowLauncher(*dialog_);
    const auto& host = dialog_->Host();
    ASSERT_TRUE(WaitUntil([&] { return host.HasTool() && IsCopyOf(host.Pid(), "DORVEK"); }));
    const long pid = host.Pid();
    const WindowId frame = host.Window();
    ASSERT_TRUE(WaitUntil([&] { return x11_.IsShown(frame); }));

    // The alignment form from the Data menu (the focus stays just before its first field); the
    // point's seven fields (chainage, X, Y, angle, radius, spiral in and out) typed in their tab
    // order, then past the file box and Open to Add, pressed.
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, frame); }));
    brevant::testing::Keys({{XK_p, XK_Alt_L}, {XK_Return}})(x11_);
    WaitUntil([] { return false; }, 1000);
    TapKey(x11_, XK_Tab);
    for (const char* value : {"10", "100", "200", "30", "50", "0", "0"}) {
        brevant::testing::TypeText(x11_, value);
        TapKey(x11_, XK_Tab);
    }
    TapKey(x11_, XK_Tab);
    TapKey(x11_, XK_Tab);
    TapKey(x11_, XK_space);
    WaitUntil([] { return false; }, 1000);
    EXPECT_TRUE(brevant::testing::OtherShown(x11_, pid, frame).empty())
        << "a box instead of the added point";
    const QRect outer = dialog_->frameGeometry();
    brevant::testing::SaveScreenPicture({outer.x(), outer.y(), outer.width(), outer.height()},
                                        "launcher_with_dorvek_changed_table");

    // The switch asks; Cancel keeps the program.
    {
        BoxAnswerer cancel(pid, frame, XK_Escape);
        brevant::testing::ClickTab(*dialog_, 1);
        cancel.Join();
        EXPECT_TRUE(cancel.Answered()) << "no save question";
        EXPECT_EQ(cancel.ActiveSeen(), 0);
    }
    EXPECT_TRUE(Alive(pid));
    EXPECT_EQ(dialog_->Tabs()->currentIndex(), 0);
    EXPECT_EQ(host.Pid(), pid);
    SetBeClosedFlag(1);

    // No: the program ends without saving.
    {
        BoxAnswerer no(pid, frame, XK_n);
        brevant::testing::ClickTab(*dialog_, 1);
        no.Join();
        EXPECT_TRUE(no.Answered()) << "no save question the second time";
    }
    EXPECT_TRUE(WaitUntil([&] { return !Alive(pid); })) << "DORVEK did not end";
    EXPECT_TRUE(WaitUntil([&] { return host.HasTool() && IsCopyOf(host.Pid(), "Ostrin"); }));
    EXPECT_EQ(dialog_->Tabs()->currentIndex(), 1);
    dialog_->close();
}

// Under a window manager the launcher keeps the frame above other windows; the windows the
// program opens (the about box from its menu, the form's file dialog, the print dialog, a
// save's file dialog) stand above the frame with the keyboard focus.
TEST_F(DorvekUnderTheLauncher, ItsWindowsOpenAboveItsFrame) {
    using brevant::testing::Keys;
    dialog_ = std::make_unique<CBrevantDlg>(tools_, nullptr, brevant::ToolHost::Timing{});
    brevant::testing::ShowLauncher(*dialog_);
    const auto& host = dialog_->Host();
    ASSERT_TRUE(WaitUntil([&] { return host.HasTool() && IsCopyOf(host.Pid(), "DORVEK"); }));
    const long pid = host.Pid();
    const WindowId frame = host.Window();
    ASSERT_TRUE(WaitUntil([&] { return x11_.IsShown(frame); }));
    const brevant::testing::ToolWindow windows[] = {
        {"about", Keys({{XK_h, XK_Alt_L}, {XK_Return}})},
        {"print", Keys({{XK_p, XK_Control_L}})},
        {"save", Keys({{XK_s, XK_Control_L}})},
    };
    for (const auto& window : windows)
        EXPECT_TRUE(brevant::testing::OpensAboveTheTool(x11_, pid, frame, window,
                                                        QString("dorvek_hosted_") + window.name));
    dialog_->close();
}

}  // namespace
