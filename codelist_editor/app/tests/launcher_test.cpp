// The real launcher hosts the real KELMO under an X server: started with the launch argument on
// its tab, "Active" 2 then 1 at start-up and 0 while the first sheet is up, a second start ends
// while the first stays, and a tab switch closes it through its handshake, without a question
// when nothing changed.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosting/active_flags.h"
#include "hosting/launch_argument.h"
#include "launcher/brevant_dlg.h"
#include "launcher/tests/x11_fixture.h"
#include "platform/desktop/x11_windows.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/fixture.h"
#include "platform/testing/run_program.h"
#include "platform/testing/temp_dir.h"

// Last: Xlib's macros would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

constexpr char kDefaultTemplate[] = "codelist_editor/model/defaults/KELMO.tpl";

using brevant::testing::Alive;
using brevant::testing::ClickTab;
using brevant::testing::GiveFocus;
using brevant::testing::LiesCaptionlessBelowTheTabStrip;
using brevant::testing::TapKey;
using brevant::testing::WaitUntil;
using platform::desktop::WindowId;
using platform::desktop::X11Display;

Display* D(const X11Display& x) {
    return static_cast<Display*>(x.Native());
}

// A key pressed in `w`, which gets the focus first as a click would give it.
void PressKey(const X11Display& x, WindowId w, KeySym key) {
    GiveFocus(x, w);
    TapKey(x, key);
}

std::vector<std::string> CommandLine(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nul; (nul = all.find('\0', start)) != std::string::npos; start = nul + 1)
        out.push_back(all.substr(start, nul - start));
    return out;
}

// Every change of "Active", as a watcher polling it every millisecond sees it.
class ActiveWatcher {
public:
    ActiveWatcher()
        : thread_([this] {
              uint32_t last = 99;
              while (!stop_) {
                  const uint32_t now = GetActiveFlag();
                  if (now != last) {
                      const std::lock_guard<std::mutex> lock(mutex_);
                      seen_.push_back(now);
                      last = now;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~ActiveWatcher() {
        stop_ = true;
        thread_.join();
    }
    std::vector<uint32_t> Seen() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<uint32_t> seen_;
    std::thread thread_;
};

// Whether `wanted` appears in `seen` in order, other values between.
bool InOrder(const std::vector<uint32_t>& seen, const std::vector<uint32_t>& wanted) {
    size_t at = 0;
    for (uint32_t v : seen)
        if (at < wanted.size() && v == wanted[at]) ++at;
    return at == wanted.size();
}

constexpr char kClassName[] = "Kelmo Class";

class KelmoUnderTheLauncher : public brevant::testing::HostingFixture {
protected:
    long HostedKelmo() const { return HostedCopy("KELMO", kClassName); }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            SetUpTools(PerTest("kelmo-tools-"), {{KELMO, "KELMO"}, {TEST_TOOL, "Ostrin"}}));
        platform::WriteProfileString("Brevant.INI", "LastUserData", "LastSequence", "4,3,");
        // The template below the shared folder, for the first document.
        shared_.SetString(platform::keys::kSharedPath, dir_.path());
        ASSERT_TRUE(platform::MakeDirs(dir_.path() + "/Templates/Codelist"));
        const auto text = platform::ReadFile(platform::testing::SourcePath(kDefaultTemplate));
        ASSERT_TRUE(text);
        ASSERT_TRUE(platform::WriteFileAtomically(dir_.path() + "/Templates/Codelist/KELMO.tpl",
                                                  *text, nullptr));
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
    }
    void TearDown() override {
        TearDownTools({"KELMO", "Ostrin"});
        shared_.DeleteValue(platform::keys::kSharedPath);
    }
    // The windows KELMO shows besides its frame (the sheet, its boxes).
    std::vector<WindowId> Others(long pid) const {
        std::vector<WindowId> out = x11_.FindByProcess(pid);
        std::erase(out, dialog_->Host().Window());
        return out;
    }

    platform::testing::ScopedTempDir dir_{"kelmo-shared"};
    platform::RegistryKey shared_{platform::RegRoot::LocalMachine, platform::keys::kShared};
};

TEST_F(KelmoUnderTheLauncher, StartsOnItsTabAndClosesThroughItsHandshake) {
    ActiveWatcher active;
    dialog_ = std::make_unique<CBrevantDlg>(tools_, nullptr, brevant::ToolHost::Timing{});
    brevant::testing::ShowLauncher(*dialog_);
    const auto& host = dialog_->Host();
    long pid = 0;
    ASSERT_TRUE(WaitUntil([&] { return (pid = HostedKelmo()) != 0; }))
        << "the launcher did not host KELMO";
    EXPECT_EQ(CommandLine(pid),
              (std::vector<std::string>{tools_ + "/KELMO", std::string(kLaunchArgument)}));
    EXPECT_TRUE(LiesCaptionlessBelowTheTabStrip(x11_, dialog_->winId(), host.Window()));

    // The databases start with "Active" 2, then 1; the first sheet comes up with 0 (the
    // launcher writes its own 1 once it has found the window, which may come after).
    ASSERT_TRUE(WaitUntil([&] {
        return InOrder(active.Seen(), {2, 1, 0}) && !Others(pid).empty();
    })) << "no sheet: Active "
        << GetActiveFlag() << " windows " << Others(pid).size() << " seen "
        << ::testing::PrintToString(active.Seen()) << " alive " << Alive(pid);

    // The whole screen once the sheet is up: the hosted window, its panes and the first sheet.
    {
        Display* d = D(x11_);
        const int screen = DefaultScreen(d);
        const platform::desktop::Rect all{0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)};
        QTest::qWait(500);  // let both processes draw
        EXPECT_TRUE(brevant::testing::SaveScreenPicture(all, "kelmo_under_the_launcher"));
    }

    // A second start ends at once; the first stays.
    // (The launcher in this process keeps serving its windows meanwhile.)
    auto second = std::async(std::launch::async, [this] {
        return platform::testing::RunProgram({tools_ + "/KELMO", std::string(kLaunchArgument)});
    });
    ASSERT_TRUE(WaitUntil([&] {
        return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    })) << "the second start did not end";
    EXPECT_EQ(second.get().exit_code, 1);
    EXPECT_TRUE(Alive(pid));

    // Escape in the sheet: no code list, "Active" back at 1.
    PressKey(x11_, Others(pid).front(), XK_Escape);
    ASSERT_TRUE(WaitUntil([&] { return GetActiveFlag() == 1 && Others(pid).empty(); }))
        << "Active " << GetActiveFlag() << " windows " << Others(pid).size();

    // The other tab: nothing was changed, so the close request ends KELMO through its
    // handshake without a question (a box would be answered with OK through the X server).
    {
        const brevant::testing::BoxAnswerer ok(pid, host.Window(), XK_Return);
        ClickTab(*dialog_, 1);
        ASSERT_TRUE(WaitUntil([&] { return !Alive(pid); })) << "KELMO did not end";
        EXPECT_FALSE(ok.Answered()) << "asked although nothing changed";
    }
    EXPECT_TRUE(IsBeClosedFlagSet());
    EXPECT_TRUE(WaitUntil([&] { return host.HasTool() && IsCopyOf(host.Pid(), "Ostrin"); }));
}

// Under a window manager the launcher keeps the frame above other windows; the start's sheet
// and the windows the program opens from its menu and keys stand above the frame with the
// keyboard focus.
TEST_F(KelmoUnderTheLauncher, ItsWindowsOpenAboveItsFrame) {
    using brevant::testing::Keys;
    dialog_ = std::make_unique<CBrevantDlg>(tools_, nullptr, brevant::ToolHost::Timing{});
    brevant::testing::ShowLauncher(*dialog_);
    long pid = 0;
    ASSERT_TRUE(WaitUntil([&] { return (pid = HostedKelmo()) != 0; }));
    const WindowId frame = dialog_->Host().Window();
    ASSERT_TRUE(WaitUntil([&] { return !Others(pid).empty(); })) << "no sheet at the start";
    const WindowId sheet = Others(pid).front();
    EXPECT_TRUE(brevant::testing::ComesAboveTheTool(x11_, sheet, frame));
    // The sheet stands over the frame, near its middle, wherever the launcher has placed it.
    {
        platform::desktop::Rect tool{}, over{};
        const auto centred = [&] {
            if (!x11_.Geometry(frame, tool) || !x11_.Geometry(sheet, over)) return false;
            const int dx = (over.x + over.width / 2) - (tool.x + tool.width / 2);
            const int dy = (over.y + over.height / 2) - (tool.y + tool.height / 2);
            return over.x >= tool.x && over.y >= tool.y &&
                   over.x + over.width <= tool.x + tool.width &&
                   over.y + over.height <= tool.y + tool.height && std::abs(dx) <= 40 &&
                   std::abs(dy) <= 40;
        };
        EXPECT_TRUE(WaitUntil(centred))
            << "sheet " << over.x << "," << over.y << " " << over.width << "x" << over.height
            << " frame " << tool.x << "," << tool.y << " " << tool.width << "x" << tool.height;
        QTest::qWait(300);
        EXPECT_TRUE(brevant::testing::SaveScreenPicture(
            {0, 0, DisplayWidth(D(x11_), DefaultScreen(D(x11_))),
             DisplayHeight(D(x11_), DefaultScreen(D(x11_)))},
            "kelmo_hosted_new_code"));
    }
    PressKey(x11_, sheet, XK_Escape);
    ASSERT_TRUE(WaitUntil([&] { return Others(pid).empty(); }));

    const brevant::testing::ToolWindow windows[] = {
        {"open", Keys({{XK_o, XK_Control_L}})},
        {"about", Keys({{XK_f, XK_Alt_L}, {XK_Left}, {XK_Return}})},
    };
    for (const auto& window : windows)
        EXPECT_TRUE(brevant::testing::OpensAboveTheTool(x11_, pid, frame, window,
                                                        QString("kelmo_hosted_") + window.name));
    brevant::testing::KillRunningFrom(tools_, "KELMO");
    dialog_->close();
}

// Back on its tab after another tool ran, the program's frame is on the screen, hosted and
// placed, within a second of the click.
TEST_F(KelmoUnderTheLauncher, OpensItsWindowWithinASecondOfItsTab) {
    dialog_ = std::make_unique<CBrevantDlg>(tools_, nullptr, brevant::ToolHost::Timing{});
    brevant::testing::ShowLauncher(*dialog_);
    long pid = 0;
    ASSERT_TRUE(WaitUntil([&] { return (pid = HostedKelmo()) != 0; }));
    // The first sheet goes, so that the launcher takes the click on the other tab; a close
    // question, were one asked, is answered with OK.
    ASSERT_TRUE(WaitUntil([&] { return !Others(pid).empty(); }));
    PressKey(x11_, Others(pid).front(), XK_Escape);
    ASSERT_TRUE(WaitUntil([&] { return GetActiveFlag() == 1 && Others(pid).empty(); }));
    {
        const brevant::testing::BoxAnswerer ok(pid, dialog_->Host().Window(), XK_Return);
        ClickTab(*dialog_, 1);
        ASSERT_TRUE(WaitUntil([&] { return IsCopyOf(dialog_->Host().Pid(), "Ostrin"); }));
    }
    EXPECT_TRUE(OpensWithinASecondOfItsTab(
        0, [&] { return HostedKelmo() != 0; }, "KELMO"));
}

}  // namespace
