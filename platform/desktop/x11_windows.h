#pragma once
// Windows of other processes on X11: the launcher's stand-in for the Win32 window calls it
// makes on the tools' windows (find by title or process, close as WM_CLOSE would, click, move,
// size, raise, keep above). Every call takes the display it works on; no Qt here.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

using WindowId = unsigned long;  // an X11 window id; 0 is none

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// One connection to the X server; closed with the object.
class X11Display {
public:
    // Opens $DISPLAY (or `name`); Valid() tells whether it worked.
    explicit X11Display(const char* name = nullptr);
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    bool Valid() const { return display_ != nullptr; }
    void* Native() const { return display_; }
    WindowId Root() const;

    // Top-level windows: children of the root, and the client windows one level below
    // (a window manager's frames), mapped or not.
    std::vector<WindowId> TopLevelWindows() const;
    // The children of the root from the bottom of the stacking order to the top, each window
    // manager's frame replaced by the client window it holds (the first window below it with
    // WM_STATE); a window the manager does not frame stands for itself.
    std::vector<WindowId> StackingOrder() const;
    // The child of the root that holds `w` (its manager's frame, else `w` itself); 0 when `w`
    // is gone.
    WindowId FrameOf(WindowId w) const;
    std::string Title(WindowId w) const;  // _NET_WM_NAME, else WM_NAME
    long ProcessId(WindowId w) const;     // _NET_WM_PID, 0 when not set
    bool IsShown(WindowId w) const;

    WindowId FindByTitle(std::string_view title) const;  // exact match, first found
    // Viewable top-level windows of a process, by _NET_WM_PID.
    std::vector<WindowId> FindByProcess(long pid) const;

    // Geometry in root coordinates.
    bool Geometry(WindowId w, Rect& out) const;
    void MoveResize(WindowId w, const Rect& r) const;
    void Raise(WindowId w) const;
    // Brings a window to the front as the single-instance guard does for the first instance:
    // an iconified window is restored (a maximised one stays maximised), raised and made the
    // active window.
    void Activate(WindowId w) const;
    // Asks the window manager to keep the window above others (_NET_WM_STATE_ABOVE); without a
    // window manager it raises the window.
    void KeepAbove(WindowId w) const;
    // As WM_CLOSE does: a WM_DELETE_WINDOW client message when the window takes it.
    bool RequestClose(WindowId w) const;
    // A left-button press and release at a point of the window (its own coordinates).
    void SendClick(WindowId w, int x, int y) const;
    void Flush() const;

private:
    unsigned long Intern(const char* name) const;
    void* display_ = nullptr;
};

}  // namespace platform::desktop
