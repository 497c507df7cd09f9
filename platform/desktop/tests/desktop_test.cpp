#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/desktop/process.h"
#include "platform/desktop/raise_window.h"
#include "platform/desktop/x11_windows.h"

// Xlib last: its macros (None, Bool, Success) clash with C++ names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace platform::desktop;

namespace {

// Whether `done` holds within ten seconds (a window manager maps, moves and raises windows in
// its own time; a loaded machine needs room).
template <typename Done>
bool Within(Done done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool Viewable(Display* d, Window w) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable;
}

// A plain X11 window of this process, titled and tagged with our pid, caption-less as a hosted
// tool's frame is; it is on the screen when made.
class TestWindow {
public:
    TestWindow(Display* d, const char* title) : d_(d) {
        w_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 20, 200, 100, 0, 0, 0);
        XStoreName(d, w_, title);
        long pid = ::getpid();
        XChangeProperty(d, w_, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
        Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(d, w_, &del, 1);
        const long no_decorations[5] = {1L << 1, 0, 0, 0, 0};
        const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
        XChangeProperty(d, w_, motif, motif, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(no_decorations), 5);
        XSelectInput(d, w_, StructureNotifyMask | ButtonPressMask);
        XMapWindow(d, w_);
        XSync(d, False);
        Within([&] { return Viewable(d, w_); });
    }
    ~TestWindow() {
        XDestroyWindow(d_, w_);
        XSync(d_, False);
    }
    Window id() const { return w_; }

    // The next event of that type; ten seconds leave room for a loaded machine.
    bool Next(int type, XEvent& out) {
        for (int i = 0; i < 1000; ++i) {
            while (XPending(d_)) {
                XNextEvent(d_, &out);
                if (out.type == type) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    Display* d_;
    Window w_;
};

}  // namespace

TEST(X11Windows, FindMoveCloseAndClickAnotherClientsWindow) {
    X11Display launcher;  // the launcher's own connection
    ASSERT_TRUE(launcher.Valid()) << "needs an X server (DISPLAY)";
    Display* tool = XOpenDisplay(nullptr);  // the tool's connection
    ASSERT_NE(tool, nullptr);
    {
        TestWindow w(tool, "OpenConnection");
        EXPECT_EQ(launcher.FindByTitle("OpenConnection"), w.id());
        EXPECT_EQ(launcher.FindByTitle("OpenConnectio"), 0u);
        const auto mine = launcher.FindByProcess(::getpid());
        ASSERT_EQ(mine.size(), 1u);
        EXPECT_EQ(mine[0], w.id());

        const Rect target{100, 130, 640, 450};
        launcher.MoveResize(w.id(), target);
        XSync(tool, False);
        Rect got;
        EXPECT_TRUE(Within([&] { return launcher.Geometry(w.id(), got) && got == target; }))
            << got.x << "," << got.y << " " << got.width << "x" << got.height;

        ASSERT_TRUE(launcher.RequestClose(w.id()));
        XEvent e;
        ASSERT_TRUE(w.Next(ClientMessage, e));
        EXPECT_EQ(Atom(e.xclient.data.l[0]), XInternAtom(tool, "WM_DELETE_WINDOW", False));

        launcher.SendClick(w.id(), 1, 1);
        ASSERT_TRUE(w.Next(ButtonPress, e));
        EXPECT_EQ(e.xbutton.x, 1);
        EXPECT_EQ(e.xbutton.y, 1);
    }
    XCloseDisplay(tool);
}

// A second instance brings the first one's window back and on top of the window covering it.
TEST(X11Windows, RegisteredWindowIsShownAndRaisedAboveTheOthers) {
    Display* first = XOpenDisplay(nullptr);  // the first instance's connection
    ASSERT_NE(first, nullptr) << "needs an X server (DISPLAY)";
    {
        TestWindow registered(first, "first instance");
        TestWindow cover(first, "covering window");
        XUnmapWindow(first, registered.id());  // out of sight, as a minimised window is
        XSync(first, False);

        RaiseRegisteredWindow({long(::getpid()), registered.id()});
        RaiseRegisteredWindow({long(::getpid()), 0});  // nothing to raise: no effect
        XSync(first, False);

        EXPECT_TRUE(Within([&] { return Viewable(first, registered.id()); }));
        // The stacking order comes bottom to top, a window manager's frames as their clients.
        const X11Display x;
        EXPECT_TRUE(Within([&] {
            const std::vector<WindowId> order = x.StackingOrder();
            const auto above = std::find(order.begin(), order.end(), registered.id());
            const auto below = std::find(order.begin(), order.end(), cover.id());
            return above != order.end() && below != order.end() && above > below;
        }));
    }
    XCloseDisplay(first);
}

TEST(Process, StartsWaitsAndFindsByFileName) {
    Process p;
    ASSERT_TRUE(p.Start("/bin/sh", {"-c", "exit 3"}));
    EXPECT_TRUE(p.WaitForExit(5000));
    EXPECT_EQ(p.ExitCode(), 3);

    Process sleeper;
    ASSERT_TRUE(sleeper.Start("/bin/sleep", {"30"}));
    EXPECT_FALSE(sleeper.WaitForExit(50));
    const auto found = FindProcessesByFileName("sleep");
    EXPECT_NE(std::find(found.begin(), found.end(), sleeper.Pid()), found.end());
    sleeper.Kill();
    EXPECT_TRUE(sleeper.WaitForExit(5000));

    Process missing;
    std::string error;
    EXPECT_FALSE(missing.Start("/nonexistent/tool", {}, &error));
    EXPECT_FALSE(error.empty());
}
