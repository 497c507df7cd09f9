// The real launcher hosts the real Ostrin under an X server: its caption-less frame lies over
// the tab area; a tab switch with unsaved edits asks while "Active" is 0, Cancel keeps the
// tool, No lets it end.
#include <gtest/gtest.h>

#include <QTabBar>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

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
using brevant::testing::ClickTab;
using brevant::testing::WaitUntil;
using platform::desktop::WindowId;
using platform::desktop::X11Display;

std::vector<WindowId> OtherShown(const X11Display& x, long pid, WindowId main) {
    std::vector<WindowId> out;
    for (WindowId w : x.FindByProcess(pid))
        if (w != main && x.IsShown(w)) out.push_back(w);
    return out;
}

// From a thread of its own (the launcher waits on the tool meanwhile): once the tool shows a
// window besides its frame, records "Active", gives it the focus and presses `key`.
class Answerer {
public:
    Answerer(long pid, WindowId frame, unsigned long key)
        : thread_([=, this] {
              const X11Display x;
              const platform::Deadline deadline(30000);
              while (!deadline.Expired()) {
                  const auto shown = OtherShown(x, pid, frame);
                  if (!shown.empty()) {
                      platform::Sleep(300);
                      active_ = int(GetActiveFlag());
                      brevant::testing::GiveFocus(x, shown.back());
                      brevant::testing::TapKey(x, key);
                      answered_ = true;
                      return;
                  }
                  platform::Sleep(50);
              }
          }) {}
    ~Answerer() { Join(); }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }
    bool Answered() const { return answered_; }
    int ActiveSeen() const { return active_; }

private:
    std::atomic<bool> answered_{false};
    std::atomic<int> active_{-1};
    std::thread thread_;
};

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
    long HostedOstrin() const {
        const long pid = dialog_->Host().Pid();
        if (!dialog_->Host().HasTool() || !IsCopyOf(pid, "Ostrin")) return 0;
        platform::desktop::Rect r;
        if (!x11_.Geometry(dialog_->Host().Window(), r) || !(r == dialog_->ToolRect())) return 0;
        return pid;
    }
    const platform::RegistryKey shared_key_{platform::RegRoot::LocalMachine,
                                            platform::keys::kShared};
};

TEST_F(OstrinUnderTheLauncher, ItLiesOverTheTabAreaAndAsksBeforeItEndsWithEdits) {
    brevant::ToolHost::Timing timing;
    timing.close_wait_ms = 20000;
    CBrevantDlg& dialog =
        LaunchOverCopies({{OSTRIN, "Ostrin"}, {TEST_TOOL, "rosmet"}}, "3,2,", timing);
    long ostrin = 0;
    ASSERT_TRUE(WaitUntil([&] { return (ostrin = HostedOstrin()) != 0; }))
        << "hosted " << dialog.Host().HasTool() << " pid " << dialog.Host().Pid();
    const WindowId frame = dialog.Host().Window();
    EXPECT_TRUE(brevant::testing::AsksForNoDecorations(x11_, frame));
    EXPECT_TRUE(OtherShown(x11_, ostrin, frame).empty()) << "no box at start";

    // Ctrl+N, then a point id typed into the first cell.
    ASSERT_TRUE(WaitUntil([&] { return brevant::testing::GiveFocus(x11_, frame); }));
    brevant::testing::TapKey(x11_, XK_n, XK_Control_L);
    WaitUntil([] { return false; }, 1000);
    brevant::testing::TypeText(x11_, "p1");
    brevant::testing::TapKey(x11_, XK_Return);
    WaitUntil([] { return false; }, 500);
    const QRect outer = dialog.frameGeometry();
    brevant::testing::SaveScreenPicture({outer.x(), outer.y(), outer.width(), outer.height()},
                                        "launcher_with_ostrin");

    // The switch asks; Cancel keeps the tool.
    {
        Answerer cancel(ostrin, frame, XK_Escape);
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
        Answerer no(ostrin, frame, XK_n);
        ClickTab(dialog, 1);
        no.Join();
        EXPECT_TRUE(no.Answered());
    }
    EXPECT_TRUE(WaitUntil([&] { return !Alive(ostrin); })) << "ostrin did not end";
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 1);
    dialog.close();
}

}  // namespace
