// The real launcher hosts the real Rosmet under an X server: its caption-less frame lies over
// the tab area; a tab switch with an unsaved format asks while "Active" is 0, Cancel keeps the
// tool and Yes saves the format and ends it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using brevant::testing::Alive;
using brevant::testing::ClickTab;
using brevant::testing::Describe;
using brevant::testing::WaitUntil;
using platform::desktop::Rect;
using platform::desktop::WindowId;
using platform::desktop::X11Display;

Display* D(const X11Display& x) {
    return static_cast<Display*>(x.Native());
}

bool GiveFocus(const X11Display& x, WindowId w) {
    XSetInputFocus(D(x), w, RevertToParent, CurrentTime);
    XSync(D(x), False);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(D(x), &focus, &revert);
    return focus == w;
}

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

// Types a text of lower-case letters, digits, '/', '.' and '-'.
void Type(const X11Display& x, WindowId w, const std::string& text) {
    for (char c : text) {
        const KeySym key = c == '/'   ? XK_slash
                           : c == '.' ? XK_period
                           : c == '-' ? XK_minus
                                      : XStringToKeysym(std::string(1, c).c_str());
        PressKey(x, w, key);
    }
}

// The windows process `pid` shows besides `main` (a box, a dialog).
std::vector<WindowId> OtherShown(const X11Display& x, long pid, WindowId main) {
    std::vector<WindowId> out;
    for (WindowId w : x.FindByProcess(pid))
        if (w != main && x.IsShown(w)) out.push_back(w);
    return out;
}

// From a thread of its own (the test's launcher waits on the tool meanwhile): once the tool
// shows a window besides its frame, records "Active", gives it the focus and runs `answer`.
class Answerer {
public:
    Answerer(long pid, WindowId frame, std::function<void(const X11Display&, WindowId)> answer)
        : thread_([=, this] {
              const X11Display x;
              const platform::Deadline deadline(30000);
              while (!deadline.Expired()) {
                  const auto shown = OtherShown(x, pid, frame);
                  if (!shown.empty()) {
                      platform::Sleep(300);  // laid out and listening
                      active_ = int(GetActiveFlag());
                      GiveFocus(x, shown.back());
                      answer(x, shown.back());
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
    // The hosted program is this test's Rosmet, laid over the tab area; its pid, else 0.
    long HostedRosmet() const {
        const long pid = dialog_->Host().Pid();
        if (!dialog_->Host().HasTool() || !IsCopyOf(pid, "rosmet")) return 0;
        Rect r;
        if (!x11_.Geometry(dialog_->Host().Window(), r) || !(r == dialog_->ToolRect())) return 0;
        return pid;
    }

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
    EXPECT_TRUE(brevant::testing::AsksForNoDecorations(x11_, frame));
    EXPECT_TRUE(OtherShown(x11_, rosmet, frame).empty()) << "no box at start";
    const QRect outer = dialog.frameGeometry();
    WaitUntil([] { return false; }, 500);  // drawn
    brevant::testing::SaveScreenPicture({outer.x(), outer.y(), outer.width(), outer.height()},
                                        "launcher_with_rosmet");

    // Ctrl+N in the frame: a new format, unsaved from the start.
    ASSERT_TRUE(WaitUntil([&] { return GiveFocus(x11_, frame); }));
    PressKey(x11_, frame, XK_n, ControlMask);
    WaitUntil([] { return false; }, 1000);

    // The switch asks; Cancel keeps the tool and tells the launcher it refused.
    {
        Answerer cancel(rosmet, frame,
                        [](const X11Display& x, WindowId box) { PressKey(x, box, XK_Escape); });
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
        Answerer yes(rosmet, frame, [&](const X11Display& x, WindowId box) {
            PressKey(x, box, XK_Return);
            // The file dialog comes next.
            const platform::Deadline deadline(20000);
            while (!deadline.Expired()) {
                const auto shown = OtherShown(x, rosmet, frame);
                if (!shown.empty() && shown.back() != box) {
                    platform::Sleep(500);
                    GiveFocus(x, shown.back());
                    Type(x, shown.back(), file);
                    PressKey(x, shown.back(), XK_Return);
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

}  // namespace
