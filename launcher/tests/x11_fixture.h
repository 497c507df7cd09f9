#pragma once
// What the x11 tests of the launcher and of the programs it hosts share: one folder for the run
// (with the stand-in tools' control folder), the test's application on the X display, bounded
// waits that keep the test's own windows served, the launcher window shown and started as its
// program does it, the processes of a test's own program copies, what the X server says of their
// windows, and the fixture of a test that hosts copies of a program under the launcher.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QApplication>
#include <QString>
#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "hosting/active_flags.h"
#include "launcher/brevant_dlg.h"
#include "platform/clock.h"
#include "platform/deadline.h"
#include "platform/desktop/process.h"
#include "platform/desktop/x11_windows.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/single_instance.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace brevant::testing {

// One folder for the whole run: program copies and the stand-in tools' logs. The registry,
// Windows folder and lock files are the process's own from the test main; started processes
// inherit all of it.
inline const std::string& Root() {
    static const platform::testing::ScopedTempDir dir("launcher-x11");
    static const std::string root = [] {
        platform::MakeDirs(dir.File("control"));
        platform::testing::SetEnv("LAUNCHER_TEST_TOOL_DIR", dir.File("control"));
        platform::testing::SetEnv("QT_QPA_PLATFORM", "xcb");
        return dir.path();
    }();
    return root;
}

inline QApplication& App() {
    Root();
    return platform::testing::QtApp("launcher_x11_tests");
}

// Waits for `done` at most `ms` milliseconds, serving the test's own windows meanwhile.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 20000) {
    const platform::Deadline deadline{uint64_t(ms)};
    while (!done()) {
        if (deadline.Expired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        platform::Sleep(10);
    }
    return true;
}

// Shows the launcher window and, once it is on the screen, runs its start-up.
inline void ShowLauncher(CBrevantDlg& dialog) {
    dialog.show();
    WaitUntil([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); });
    dialog.OnInitDialog();
}

inline void ClickTab(CBrevantDlg& dialog, int tab) {
    QTest::mouseClick(dialog.Tabs(), Qt::LeftButton, {}, dialog.Tabs()->tabRect(tab).center());
}

// Processes started from the copy of program `name` in `folder` (tests running in parallel
// start programs of the same names).
inline std::vector<long> RunningFrom(const std::string& folder, const std::string& name) {
    std::vector<long> out;
    for (long pid : platform::desktop::FindProcessesByFileName(name)) {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
        if (!ec && exe.string().starts_with(folder + "/")) out.push_back(pid);
    }
    return out;
}

// Ends them; those the test process started are reaped, so that no record of theirs outlives
// them.
inline void KillRunningFrom(const std::string& folder, const std::string& name) {
    for (long pid : RunningFrom(folder, name)) {
        ::kill(pid_t(pid), SIGKILL);
        ::waitpid(pid_t(pid), nullptr, 0);  // ECHILD at once for another's child
    }
}

// Whether process `pid` runs the program file `path` (a test's own copy).
inline bool IsCopyOf(long pid, const std::string& path) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) ==
           std::filesystem::path(path);
}

inline bool Alive(long pid) {
    return ::kill(pid_t(pid), 0) == 0;
}

// Copies program `from` to `to` as an executable (overwriting an older copy).
void CopyProgram(const std::string& from, const std::string& to);

// "x,y wxh", for failure messages.
inline std::string Describe(const platform::desktop::Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// The launcher program as the user starts it, and the window its hosted program registers;
// both end with it whatever way the test leaves.
struct LauncherProgram {
    platform::desktop::Process brevant;
    std::optional<platform::RegisteredWindow> tool;
    ~LauncherProgram() {
        if (brevant.Started() && !brevant.HasExited()) brevant.Kill();
        if (tool && Alive(tool->pid)) ::kill(pid_t(tool->pid), SIGKILL);
    }
};

// Where a hosted tool's frame lies in a launcher window whose client area is `client`: over it
// all, below the 30-pixel tab strip.
inline platform::desktop::Rect BelowTabStrip(const platform::desktop::Rect& client) {
    return {client.x, client.y + 30, client.width, client.height - 30};
}

// What the X server holds of a window (Xlib stays in x11_fixture.cpp: its macros clash with
// Qt's names).
using platform::desktop::WindowId;
using platform::desktop::X11Display;
// The place of a top-level window in the stacking order (higher is nearer the front; a window
// manager's frame counts for its client), -1 when it is not a top-level window.
int StackIndex(const X11Display& x, WindowId w);
// Puts a window (its manager's frame) at the bottom of the stacking order, at once.
void Lower(const X11Display& x, WindowId w);
// The 32-bit items of a window property.
std::vector<long> Property(const X11Display& x, WindowId w, const char* name);
// A window manager would give the window neither caption nor sizing frame: its Motif hints
// ask for no decorations.
bool AsksForNoDecorations(const X11Display& x, WindowId w);
bool HasWindowType(const X11Display& x, WindowId w, const char* type);
// The first window of process `pid` titled `title`, 0 for none.
WindowId WindowTitled(const X11Display& x, long pid, const std::string& title);

// The launcher program's window ("Brevant") among those of process `pid`; 0 while it has none.
inline WindowId LauncherWindow(const X11Display& x, long pid) {
    for (WindowId w : x.FindByProcess(pid))
        if (x.Title(w) == "Brevant") return w;
    return 0;
}

// Whether, within `ms` milliseconds, the hosted `frame` lies over the client area of the
// launcher window `launcher` below its 30-pixel tab strip, exactly.
inline ::testing::AssertionResult LiesBelowTheTabStrip(const X11Display& x, WindowId launcher,
                                                       WindowId frame, int ms = 20000) {
    platform::desktop::Rect client{}, placed{};
    const bool placed_there = WaitUntil(
        [&] {
            return x.Geometry(launcher, client) && x.Geometry(frame, placed) &&
                   placed == BelowTabStrip(client);
        },
        ms);
    if (placed_there) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the frame lies at " << Describe(placed)
                                         << ", the launcher's client area at " << Describe(client);
}

// The check every hosted program's launcher test makes: its frame lies below the tab strip
// (LiesBelowTheTabStrip) and is caption-less: a tool window that asks for no decorations, so
// that no caption or frame of its own takes room.
inline ::testing::AssertionResult LiesCaptionlessBelowTheTabStrip(const X11Display& x,
                                                                  WindowId launcher, WindowId frame,
                                                                  int ms = 20000) {
    if (auto placed = LiesBelowTheTabStrip(x, launcher, frame, ms); !placed) return placed;
    if (!AsksForNoDecorations(x, frame))
        return ::testing::AssertionFailure() << "the frame asks for decorations";
    if (!HasWindowType(x, frame, "_NET_WM_WINDOW_TYPE_UTILITY"))
        return ::testing::AssertionFailure() << "the frame is no tool window";
    return ::testing::AssertionSuccess();
}

// Whether the keyboard focus is in `w` (on it or on one of its children).
bool HasTheFocus(const X11Display& x, WindowId w);
// Where the keyboard focus is and which window the window manager holds active, for a
// failure's message.
std::string DescribeFocus(const X11Display& x);
// Whether window `w` is mapped on the screen (viewable and within the screen's bounds) and
// stands above the hosted `tool` frame in the stacking order, with or without a window manager;
// the failure tells the order seen.
::testing::AssertionResult StandsAboveTheTool(const X11Display& x, WindowId w, WindowId tool);
// The check of every window a hosted tool opens: within `ms` milliseconds of its showing, it
// stands above the tool (StandsAboveTheTool) and has the keyboard focus.
::testing::AssertionResult ComesAboveTheTool(const X11Display& x, WindowId w, WindowId tool,
                                             int ms = 10000);

// A picture of a piece of the screen as the X server shows it, with the windows of every
// process in it, written as the snapshots of the suite are; false when nothing was written.
bool SaveScreenPicture(const platform::desktop::Rect& r, const QString& name);

// The user's pointer and keyboard through the X server's test extension: the events reach the
// window under the pointer or the one with the keyboard focus, whatever process shows it, as a
// user's would. Points are in root coordinates.
struct Point {
    int x = 0, y = 0;
};
bool HasTestExtension(const X11Display& x);
void MovePointer(const X11Display& x, Point p);
void PressButton(const X11Display& x, bool down);  // the left button
void Click(const X11Display& x, Point p);
// Presses at `from`, moves to `to` in small steps, paused as a hand would, and releases there.
void DragPointer(const X11Display& x, Point from, Point to);
// A key press and release, with Shift held when the keymap needs it for `keysym`, and with
// the key `held` (a modifier's keysym, 0 for none) held down meanwhile.
void TapKey(const X11Display& x, unsigned long keysym, unsigned long held = 0);
// The keyboard focus, as a window manager hands it to the window the user clicks; whether the
// window has it now, and the window manager (if any) holds it its active window.
bool GiveFocus(const X11Display& x, WindowId w);
// Types printable ASCII text.
void TypeText(const X11Display& x, const std::string& text);

// The windows process `pid` shows besides `main` (a box, a dialog).
inline std::vector<WindowId> OtherShown(const X11Display& x, long pid, WindowId main) {
    std::vector<WindowId> out;
    for (WindowId w : x.FindByProcess(pid))
        if (w != main && x.IsShown(w)) out.push_back(w);
    return out;
}

// From a thread of its own (the test's launcher waits on the tool meanwhile): once the tool
// shows a window besides its frame, records "Active", gives that window the focus and runs
// `answer` on it.
class BoxAnswerer {
public:
    using Answer = std::function<void(const X11Display&, WindowId)>;
    BoxAnswerer(long pid, WindowId frame, Answer answer)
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
    // The same, pressing `key`.
    BoxAnswerer(long pid, WindowId frame, unsigned long key)
        : BoxAnswerer(pid, frame, [key](const X11Display& x, WindowId) { TapKey(x, key); }) {}
    ~BoxAnswerer() { Join(); }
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

// What a test opens in a hosted tool: a name for messages and pictures, and the user's way to
// it (keys typed into the tool's frame, a click).
struct ToolWindow {
    const char* name;
    std::function<void(const X11Display&)> open;
};
// A key as the user types it: `sym` with `held` (a modifier's keysym, 0 for none) held down.
struct Key {
    unsigned long sym;
    unsigned long held = 0;
};
// The user's way to a window through keys: a shortcut ({{XK_o, XK_Control_L}}) or a menu
// command through the menus' letters and arrows ({{XK_f, XK_Alt_L}, {XK_Left}, {XK_Return}}:
// the menu after File's, wrapped round to the last, and its first entry).
std::function<void(const X11Display&)> Keys(std::vector<Key> keys);

// Opens `what` in the hosted tool of process `pid` (its frame `frame` gets the focus first) and
// checks that the new window comes above the frame (ComesAboveTheTool); a picture of the screen
// `picture` is saved when named. Then the window is closed as the user would (Escape, else a close
// request) and the check waits until it has gone.
::testing::AssertionResult OpensAboveTheTool(const X11Display& x, long pid, WindowId frame,
                                             const ToolWindow& what, const QString& picture = {});

// The rows of a window where the item views' selection highlight lies, in window coordinates:
// the highlight's first and last row and its leftmost column.
struct Band {
    int top = 0, bottom = 0, left = 0;
    int Middle() const { return (top + bottom) / 2; }
    bool operator==(const Band&) const = default;
};
// The topmost band in `area` of window `w` drawn in one of `colours` (0xRRGGBB) at least
// `min_width` pixels wide; nullopt when there is none.
std::optional<Band> FindBand(const X11Display& x, WindowId w, const platform::desktop::Rect& area,
                             const std::vector<unsigned>& colours, int min_width = 24);
// How many colours are drawn in `area` of window `w` (window coordinates); 0 when it cannot be
// read. One colour is an empty piece of a window.
int ColoursIn(const X11Display& x, WindowId w, const platform::desktop::Rect& area);
// The colours the test's own application draws selections in (active and inactive): those of
// the programs it starts, which run with the same style on the same display.
std::vector<unsigned> SelectionColours();

// A test whose launcher window hosts copies of programs in a folder of the test's own, with
// the launcher's "Active" and "BeClosed" left at 1 and every copy ended afterwards.
class HostingFixture : public ::testing::Test {
protected:
    // `folder` under Root(), made empty; copies of `programs` (file, name) in it.
    void SetUpTools(const std::string& folder,
                    std::initializer_list<std::pair<const char*, const char*>> programs = {}) {
        App();
        ASSERT_TRUE(x11_.Valid()) << "needs an X display";
        tools_ = Root() + "/" + folder;
        std::filesystem::remove_all(tools_);
        platform::MakeDirs(tools_);
        for (const auto& [from, name] : programs) CopyProgram(from, tools_ + "/" + name);
    }
    // Whatever failed, nothing of the test keeps running (or holds the test's output open).
    void TearDownTools(std::initializer_list<const char*> names) {
        dialog_.reset();
        for (const char* name : names) KillRunningFrom(tools_, name);
        SetLauncherActiveFlag(1);
        SetBeClosedFlag(1);
        std::filesystem::remove_all(tools_);
    }
    // The folder's own name for the test that runs: tests of one fixture run in parallel.
    static std::string PerTest(const std::string& prefix) {
        return prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    // The test's launcher window over copies of `programs` (file, name) and the stored tab
    // `sequence`, shown and started.
    CBrevantDlg& LaunchOverCopies(
        std::initializer_list<std::pair<const char*, const char*>> programs,
        const std::string& sequence, brevant::ToolHost::Timing timing) {
        for (const auto& [from, name] : programs) CopyProgram(from, tools_ + "/" + name);
        platform::WriteProfileString("Brevant.INI", "LastUserData", "LastSequence", sequence);
        dialog_ = std::make_unique<CBrevantDlg>(tools_, nullptr, timing);
        ShowLauncher(*dialog_);
        return *dialog_;
    }
    // The pid of the hosted program when it is this test's copy of `name`, registered under
    // `class_name` with the hosted window (a program whose frame keeps no class passes null)
    // and laid over the tab area; 0 otherwise.
    long HostedCopy(const std::string& name, const char* class_name) const {
        const long pid = dialog_->Host().Pid();
        if (!dialog_->Host().HasTool() || !IsCopyOf(pid, name)) return 0;
        if (class_name) {
            const auto registered = platform::FindWindowClass(class_name);
            if (!registered || registered->window_id != dialog_->Host().Window()) return 0;
        }
        platform::desktop::Rect r;
        if (!x11_.Geometry(dialog_->Host().Window(), r) || !(r == dialog_->ToolRect())) return 0;
        return pid;
    }
    // Whether process `pid` runs this test's copy of program `name`.
    bool IsCopyOf(long pid, const std::string& name) const {
        return brevant::testing::IsCopyOf(pid, tools_ + "/" + name);
    }
    // How fast a hosted program opens its window: with the test's launcher settled on another
    // tab, the milliseconds from a click on tab `tab` until `hosted()` holds and the hosted
    // window is shown, recorded as the test's "tab_to_window_ms" and printed with `name`; -1
    // when that did not come within 5 seconds.
    long long MillisecondsFromTab(int tab, const std::function<bool()>& hosted, const char* name) {
        WaitUntil([] { return false; }, 300);  // settled
        const auto start = std::chrono::steady_clock::now();
        ClickTab(*dialog_, tab);
        if (!WaitUntil(hosted, 5000) ||
            !WaitUntil([&] { return x11_.IsShown(dialog_->Host().Window()); }, 5000))
            return -1;
        const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();
        RecordProperty("tab_to_window_ms", int(ms));
        std::printf("%s: tab to window %lld ms\n", name, ms);
        return ms;
    }

    // The check of every hosted program's launcher test: its window shows within a second of a
    // click on its tab (MillisecondsFromTab).
    ::testing::AssertionResult OpensWithinASecondOfItsTab(int tab,
                                                          const std::function<bool()>& hosted,
                                                          const char* name) {
        const long long ms = MillisecondsFromTab(tab, hosted, name);
        if (ms < 0)
            return ::testing::AssertionFailure()
                   << name << "'s window did not show within 5 s of its tab";
        if (ms >= 1000)
            return ::testing::AssertionFailure()
                   << name << "'s window showed " << ms << " ms after its tab";
        return ::testing::AssertionSuccess();
    }

    const X11Display x11_;
    platform::ScriptedMessageBoxes boxes_;  // the launcher's own, in this process
    std::string tools_;
    std::unique_ptr<CBrevantDlg> dialog_;
};

}  // namespace brevant::testing
