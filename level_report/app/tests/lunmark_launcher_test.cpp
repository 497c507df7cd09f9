// The real launcher hosts the real level tool under an X server: its caption-less frame lies
// over the tab area within a second of its tab, and after every box of its own "Active" is 1
// again.
#include <gtest/gtest.h>
#include <signal.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hosting/active_flags.h"
#include "launcher/brevant_dlg.h"
#include "launcher/tests/x11_fixture.h"
#include "level_report/app/lunmark_doc.h"
#include "level_report/app/lunmark_view.h"
#include "level_report/app/main_frame.h"
#include "platform/desktop/process.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/snapshot.h"

// Last: Xlib's macros would clash with Qt's names.
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using brevant::testing::LauncherWindow;
using brevant::testing::LiesCaptionlessBelowTheTabStrip;
using brevant::testing::WaitUntil;
using platform::desktop::Rect;
using platform::desktop::WindowId;
using platform::desktop::X11Display;

// Where a button of the form lies in a frame of `size`: the same form laid out in this process.
QPoint ButtonCentre(int id, QSize size) {
    CLunmarkDoc document;
    CMainFrame frame(&document);
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    frame.resize(size);
    frame.show();
    QApplication::processEvents();
    frame.resize(size);
    QApplication::processEvents();
    auto* button = platform::ui::Control<QPushButton>(frame.View(), id);
    return button ? button->mapTo(&frame, button->rect().center()) : QPoint(-1, -1);
}

class LunmarkUnderTheLauncher : public brevant::testing::HostingFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            SetUpTools("tools-lunmark", {{LUNMARK, "Lunmark"}, {TEST_TOOL, "Ostrin"}}));
        platform::WriteProfileString("Brevant.INI", "LastUserData", "LastSequence", "5,");
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
    }
    void TearDown() override {
        TearDownTools({"Lunmark", "Ostrin"});
        fs::remove(platform::WindowsDir() + "/Brevant.INI");
    }

    bool HostsTheCopy() const {
        const auto& host = dialog_->Host();
        Rect r;
        return host.HasTool() && IsCopyOf(host.Pid(), "Lunmark") &&
               x11_.Geometry(host.Window(), r) && r == dialog_->ToolRect();
    }
    // The windows of the tool besides its frame (its boxes and dialogs).
    std::vector<WindowId> Others() const {
        std::vector<WindowId> out;
        for (WindowId w : x11_.FindByProcess(dialog_->Host().Pid()))
            if (w != dialog_->Host().Window() && x11_.IsShown(w)) out.push_back(w);
        return out;
    }
};

TEST_F(LunmarkUnderTheLauncher, PlacedUnderTheTabStripAndActiveAgainAfterEveryBox) {
    dialog_ = std::make_unique<CBrevantDlg>(tools_);
    brevant::testing::ShowLauncher(*dialog_);
    ASSERT_TRUE(WaitUntil([&] { return HostsTheCopy(); })) << "the launcher did not host Lunmark";
    const WindowId frame = dialog_->Host().Window();
    EXPECT_TRUE(LiesCaptionlessBelowTheTabStrip(x11_, dialog_->winId(), frame));
    EXPECT_EQ(GetActiveFlag(), 1u);

    const Rect area = dialog_->ToolRect();
    // A picture of the launcher with the tool in it, once the tool has drawn its form.
    WaitUntil(
        [&] {
            const QImage image = QGuiApplication::primaryScreen()
                                     ->grabWindow(0, area.x, area.y, area.width, area.height)
                                     .toImage();
            return !image.isNull() &&
                   image.pixel(area.width / 2, area.height / 2) != image.pixel(1, 1);
        },
        5000);
    const QRect outer = dialog_->frameGeometry();
    brevant::testing::SaveScreenPicture({outer.x(), outer.y(), outer.width(), outer.height()},
                                        "launcher_with_lunmark");

    // "generate report" with nothing loaded shows message 104; "open data" its file dialog.
    for (int id : {CLunmarkView::IDC_GENERATE, CLunmarkView::IDC_OPEN_DATA}) {
        SCOPED_TRACE(id);
        const QPoint at = ButtonCentre(id, QSize(area.width, area.height));
        ASSERT_GE(at.x(), 0);
        std::vector<WindowId> others;
        ASSERT_TRUE(WaitUntil(
            [&] {
                if (GetActiveFlag() == 1) x11_.SendClick(frame, at.x(), at.y());
                others = Others();
                return GetActiveFlag() == 0 && !others.empty();
            },
            20000))
            << "no box came";
        for (WindowId w : others) EXPECT_TRUE(brevant::testing::ComesAboveTheTool(x11_, w, frame));
        for (WindowId w : others) x11_.RequestClose(w);
        x11_.Flush();
        EXPECT_TRUE(WaitUntil([&] { return GetActiveFlag() == 1 && Others().empty(); }))
            << "Active " << GetActiveFlag() << ", windows " << Others().size();
    }

    // Closing the launcher ends the tool.
    const long pid = dialog_->Host().Pid();
    dialog_->close();
    EXPECT_TRUE(WaitUntil([&] { return ::kill(pid_t(pid), 0) != 0 || !HostsTheCopy(); }));
    EXPECT_EQ(GetActiveFlag(), 1u);
}

// The launcher program as the user starts it, with the tool beside it in the build.
TEST_F(LunmarkUnderTheLauncher, BrevantStartsLunmarkAndPlacesItBelowTheTabStrip) {
    const std::string bin = platform::DirName(LUNMARK);
    platform::desktop::Process brevant;
    const struct Cleanup {
        platform::desktop::Process& brevant;
        std::string bin;
        ~Cleanup() {
            if (brevant.Started() && !brevant.HasExited()) brevant.Kill();
            brevant::testing::KillRunningFrom(bin, "Lunmark");
        }
    } cleanup{brevant, bin};
    ASSERT_TRUE(brevant.Start(BREVANT, {}));

    long lunmark = 0;
    WindowId launcher = 0, frame = 0;
    ASSERT_TRUE(WaitUntil([&] {
        const auto running = brevant::testing::RunningFrom(bin, "Lunmark");
        if (running.size() != 1) return false;
        lunmark = running[0];
        launcher = LauncherWindow(x11_, brevant.Pid());
        const auto mine = x11_.FindByProcess(lunmark);
        frame = mine.size() == 1 ? mine[0] : 0;
        return launcher && frame;
    })) << "the launcher did not start Lunmark";
    EXPECT_TRUE(LiesCaptionlessBelowTheTabStrip(x11_, launcher, frame));
    EXPECT_EQ(GetActiveFlag(), 1u);

    // Closing the launcher closes the tool.
    x11_.RequestClose(launcher);
    x11_.Flush();
    EXPECT_TRUE(brevant.WaitForExit(20000)) << "the launcher did not end";
    EXPECT_TRUE(WaitUntil([&] { return ::kill(pid_t(lunmark), 0) != 0; }))
        << "Lunmark outlived the launcher";
}

TEST_F(LunmarkUnderTheLauncher, OpensItsWindowWithinASecondOfItsTab) {
    platform::WriteProfileString("Brevant.INI", "LastUserData", "LastSequence", "5,3,");
    dialog_ = std::make_unique<CBrevantDlg>(tools_);
    brevant::testing::ShowLauncher(*dialog_);
    ASSERT_TRUE(WaitUntil([&] { return HostsTheCopy(); }));
    brevant::testing::ClickTab(*dialog_, 1);
    ASSERT_TRUE(WaitUntil([&] { return IsCopyOf(dialog_->Host().Pid(), "Ostrin"); }));

    EXPECT_TRUE(OpensWithinASecondOfItsTab(
        0, [&] { return HostsTheCopy(); }, "Lunmark"));
    dialog_->close();
}

// Under a window manager the launcher keeps the frame above other windows; the windows the
// program opens by its keys (the about box, the open dialog) stand above the frame with the
// keyboard focus; the form's boxes are checked above.
TEST_F(LunmarkUnderTheLauncher, ItsWindowsOpenAboveItsFrame) {
    using brevant::testing::Keys;
    dialog_ = std::make_unique<CBrevantDlg>(tools_);
    brevant::testing::ShowLauncher(*dialog_);
    ASSERT_TRUE(WaitUntil([&] { return HostsTheCopy(); }));
    const brevant::testing::ToolWindow windows[] = {
        {"about", Keys({{XK_F1}})},
        {"open", Keys({{XK_o, XK_Control_L}})},
    };
    for (const auto& window : windows)
        EXPECT_TRUE(brevant::testing::OpensAboveTheTool(x11_, dialog_->Host().Pid(),
                                                        dialog_->Host().Window(), window,
                                                        QString("lunmark_hosted_") + window.name));
    dialog_->close();
}

}  // namespace
