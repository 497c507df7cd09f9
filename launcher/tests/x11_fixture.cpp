/*
 * Acts on windows of an X display as a user and a window manager's client would, and reads back
 * what the display then shows. Input goes out as XTest events, while state is read from window
 * properties, the stacking order, the input focus and pixels. XSync makes the server process a
 * request before a helper goes on, but the window manager and the programs react later, so
 * outcomes are polled with WaitUntil. OpensAboveTheTool joins the parts: it gives a frame the
 * focus, opens a window, checks its place and focus, and closes it again.
 */
#include "launcher/tests/x11_fixture.h"

#include <sys/stat.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cctype>

#include "platform/clock.h"

#include "platform/ui/snapshot.h"

// Last: Xlib's macros (None, Bool, KeyPress...) would clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace brevant::testing {
namespace {

Display* D(const X11Display& x) {
    return static_cast<Display*>(x.Native());
}

}  // namespace

void CopyProgram(const std::string& from, const std::string& to) {
    // An existing target is overwritten and a failed copy throws; the mode is then set explicitly,
    // so the copy can be started whatever the source's mode was.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    ::chmod(to.c_str(), 0755);
}

// Counts from the bottom, so 0 is the lowest window and a larger index stands higher; -1 means the
// window is not in the list.
int StackIndex(const X11Display& x, WindowId w) {
    const std::vector<WindowId> order = x.StackingOrder();
    const auto at = std::find(order.begin(), order.end(), w);
    return at == order.end() ? -1 : int(at - order.begin());
}

void Lower(const X11Display& x, WindowId w) {
    // A window manager keeps a window that asked to stay above over the others: it drops that
    // first, then lowers the frame as a user's click on another window would.
    const int before = StackIndex(x, w);
    // Zeroing the event leaves data.l[2], the optional second state to change, at none.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(D(x), "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 0;  // remove
    e.xclient.data.l[1] = long(XInternAtom(D(x), "_NET_WM_STATE_ABOVE", False));
    e.xclient.data.l[3] = 1;
    // The request goes to the root window with the substructure masks because the window manager
    // listens there; sent to `w`, it would reach the program instead.
    XSendEvent(D(x), x.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    // Under a reparenting manager `w` is a child of its frame, so lowering `w` itself would only
    // reorder it inside that frame.
    XLowerWindow(D(x), x.FrameOf(w));
    XSync(D(x), False);
    WaitUntil([&] { return StackIndex(x, w) < before; }, 2000);  // the manager's own time
}

// Returns at most the first 64 items of a property of any type, so atoms, window ids and plain
// numbers read alike. The result is empty when the property is absent or its items are not 32 bits
// wide.
std::vector<long> Property(const X11Display& x, WindowId w, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(D(x), w, XInternAtom(D(x), name, False), 0, 64, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data) {
        // Xlib hands over 32-bit items as an array of long, even where long has 64 bits, so the
        // cast must be to long and not to a 32-bit type.
        if (format == 32)
            out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        XFree(data);
    }
    return out;
}

bool AsksForNoDecorations(const X11Display& x, WindowId w) {
    // The first item holds flags saying which later items count, and the third holds the
    // decorations. So {2, 0, 0} asks for none, {2, 0, 1} asks for some, and {0, 0, 0} says nothing
    // about them and gives false.
    constexpr long kDecorationsHint = 1L << 1;
    const std::vector<long> hints = Property(x, w, "_MOTIF_WM_HINTS");
    return hints.size() >= 3 && (hints[0] & kDecorationsHint) && hints[2] == 0;
}

// A window may list several types, and a match with one of them is enough.
bool HasWindowType(const X11Display& x, WindowId w, const char* type) {
    const std::vector<long> types = Property(x, w, "_NET_WM_WINDOW_TYPE");
    return std::find(types.begin(), types.end(), long(XInternAtom(D(x), type, False))) !=
           types.end();
}

// The title must match exactly; the first match in FindByProcess order wins, and 0 means there is
// none.
WindowId WindowTitled(const X11Display& x, long pid, const std::string& title) {
    for (WindowId w : x.FindByProcess(pid))
        if (x.Title(w) == title) return w;
    return 0;
}

bool HasTheFocus(const X11Display& x, WindowId w) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(D(x), &focus, &revert);
    // Toolkits may put the focus on a child window, so the walk climbs from the focus through its
    // parents until it meets `w` or the root. PointerRoot is a special value rather than a window
    // and must not be queried.
    while (focus && focus != PointerRoot) {
        if (focus == w) return true;
        Window root = 0, parent = 0;
        Window* kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(D(x), focus, &root, &parent, &kids, &n)) return false;
        if (kids) XFree(kids);
        if (parent == root) return false;
        focus = parent;
    }
    return false;
}

// Text for failure messages. The server's input focus and the manager's active window are named
// separately because they can differ while the manager catches up.
std::string DescribeFocus(const X11Display& x) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(D(x), &focus, &revert);
    const std::vector<long> active = Property(x, x.Root(), "_NET_ACTIVE_WINDOW");
    const WindowId held = active.empty() ? 0 : WindowId(active.front());
    const auto name = [&](WindowId w) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", w);
        return std::string(id) + " \"" + x.Title(w) + "\" (pid " + std::to_string(x.ProcessId(w)) +
               ")";
    };
    return "the focus on " + name(focus) + ", the active window " + name(held);
}

::testing::AssertionResult StandsAboveTheTool(const X11Display& x, WindowId w, WindowId tool) {
    if (!x.IsShown(w)) return ::testing::AssertionFailure() << "the window is not mapped";
    platform::desktop::Rect r{};
    XWindowAttributes root{};
    // One visible pixel is enough to pass. A window at x -100 with width 100 ends at 0 and counts
    // as off the screen; with width 101 it passes.
    if (!x.Geometry(w, r) || !XGetWindowAttributes(D(x), x.Root(), &root) || r.width <= 0 ||
        r.height <= 0 || r.x + r.width <= 0 || r.y + r.height <= 0 || r.x >= root.width ||
        r.y >= root.height)
        return ::testing::AssertionFailure() << "the window lies off the screen at " << Describe(r);
    const std::vector<WindowId> order = x.StackingOrder();
    const auto at = std::find(order.begin(), order.end(), w);
    const auto tool_at = std::find(order.begin(), order.end(), tool);
    // The order runs from the bottom up, so a later position is higher. Both windows must be in
    // the list; otherwise the check fails and the order is printed, with `*` marking the window
    // and `T` the tool.
    if (at != order.end() && tool_at != order.end() && at > tool_at)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "window 0x" << std::hex << w << " is not above the tool's 0x" << tool
            << "; from the bottom:";
    for (WindowId each : order)
        if (x.IsShown(each))
            failure << " 0x" << each << (each == w ? "*" : each == tool ? "T" : "");
    return failure;
}

::testing::AssertionResult ComesAboveTheTool(const X11Display& x, WindowId w, WindowId tool,
                                             int ms) {
    ::testing::AssertionResult above = ::testing::AssertionSuccess();
    // Each attempt stores its result in `above`, so a timeout reports why the last attempt failed.
    // The focus wait below gets its own `ms`, so the whole check can take about twice that.
    WaitUntil([&] { return bool(above = StandsAboveTheTool(x, w, tool)); }, ms);
    if (!above) return above;
    // The focus is in the window, or in a later one of its program above it (a box it opened).
    const auto focused = [&] {
        if (HasTheFocus(x, w)) return true;
        const std::vector<WindowId> order = x.StackingOrder();
        const auto at = std::find(order.begin(), order.end(), w);
        // If the window has left the stacking order, `at` is the end and the loop finds nothing.
        for (auto later = at; later != order.end(); ++later)
            if (later != at && x.IsShown(*later) && x.ProcessId(*later) == x.ProcessId(w) &&
                HasTheFocus(x, *later))
                return true;
        return false;
    };
    if (!WaitUntil(focused, ms))
        return ::testing::AssertionFailure() << "the window above the tool has no focus";
    return ::testing::AssertionSuccess();
}

std::function<void(const X11Display&)> Keys(std::vector<Key> keys) {
    // The keys are captured by value, so the returned function stays valid after the caller's list
    // is gone.
    return [keys](const X11Display& x) {
        for (const Key& key : keys) {
            TapKey(x, key.sym, key.held);
            platform::Sleep(200);  // a menu opens, as a hand waits for it
        }
    };
}

::testing::AssertionResult OpensAboveTheTool(const X11Display& x, long pid, WindowId frame,
                                             const ToolWindow& what, const QString& picture) {
    // Injected keys go to whichever window has the focus, so the frame must hold it before `open`
    // sends any.
    if (!WaitUntil([&] { return GiveFocus(x, frame); }, 5000))
        return ::testing::AssertionFailure() << what.name << ": the frame takes no focus";
    const std::vector<WindowId> before = OtherShown(x, pid, frame);
    what.open(x);
    WindowId opened = 0;
    WaitUntil(
        [&] {
            // Only a window absent from `before` counts as opened; if several appear in one pass,
            // the last one listed is taken.
            for (WindowId w : OtherShown(x, pid, frame))
                if (std::find(before.begin(), before.end(), w) == before.end()) opened = w;
            return opened != 0;
        },
        10000);
    if (!opened)
        return ::testing::AssertionFailure()
               << what.name << ": no window opened; " << DescribeFocus(x);

    // The result is kept rather than returned at once, so the picture is still taken and the
    // window still closed after a failed check, and the next case does not start with it open.
    const ::testing::AssertionResult above = ComesAboveTheTool(x, opened, frame);
    if (!picture.isEmpty()) {
        // The condition never holds, which makes this a fixed wait of 300 ms.
        WaitUntil([] { return false; }, 300);  // drawn
        XWindowAttributes root{};
        XGetWindowAttributes(D(x), x.Root(), &root);
        SaveScreenPicture({0, 0, root.width, root.height}, picture);
    }

    // Escape comes first, and a window still shown after 3 s gets a close request. A window that
    // ignores both is reported below, unless its placement failed already.
    TapKey(x, XK_Escape);
    if (!WaitUntil([&] { return !x.IsShown(opened); }, 3000)) x.RequestClose(opened);
    const bool closed = WaitUntil([&] { return !x.IsShown(opened); }, 5000);

    if (!above) return ::testing::AssertionFailure() << what.name << ": " << above.message();
    if (!closed) return ::testing::AssertionFailure() << what.name << ": did not close";
    return ::testing::AssertionSuccess();
}

// SaveSnapshot takes a widget, so the grabbed pixels are put in a label of exactly their size,
// without margins. False means that no picture was saved.
bool SaveScreenPicture(const platform::desktop::Rect& r, const QString& name) {
    QLabel picture;
    picture.setPixmap(QGuiApplication::primaryScreen()->grabWindow(0, r.x, r.y, r.width, r.height));
    picture.setContentsMargins(0, 0, 0, 0);
    picture.resize(r.width, r.height);
    return !platform::ui::SaveSnapshot(&picture, name).isEmpty();
}

// The pointer and key helpers below depend on this extension, so a test should ask here before
// using them.
bool HasTestExtension(const X11Display& x) {
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(D(x), &event, &error, &major, &minor);
}

void MovePointer(const X11Display& x, Point p) {
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(D(x), -1, p.x, p.y, CurrentTime);
    XSync(D(x), False);
}

// Press and release are separate so that a drag can move in between; each press needs its release,
// or the button stays down for later input.
void PressButton(const X11Display& x, bool down) {
    XTestFakeButtonEvent(D(x), 1, down, CurrentTime);
    XSync(D(x), False);
}

void Click(const X11Display& x, Point p) {
    MovePointer(x, p);
    platform::Sleep(30);
    PressButton(x, true);
    platform::Sleep(30);
    PressButton(x, false);
    platform::Sleep(30);
}

void DragPointer(const X11Display& x, Point from, Point to) {
    MovePointer(x, from);
    platform::Sleep(50);
    PressButton(x, true);
    platform::Sleep(100);
    constexpr int kSteps = 20;
    // The button is held through many small moves because toolkits start a drag only after seeing
    // motion. Multiplying before dividing keeps the steps even and ends exactly on `to`: from 10
    // to 50 the first step gives 12 and the twentieth 50.
    for (int i = 1; i <= kSteps; ++i) {
        MovePointer(x,
                    {from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
        platform::Sleep(25);
    }
    // The release happens here, two pixels right of `to`, so the target must reach that far.
    MovePointer(x, {to.x + 2, to.y});  // a last move over the target, as a hand settles
    platform::Sleep(150);
    PressButton(x, false);
    platform::Sleep(50);
}

void TapKey(const X11Display& x, unsigned long keysym, unsigned long held) {
    Display* d = D(x);
    const KeyCode code = XKeysymToKeycode(d, keysym);
    // A keysym that the keyboard map lacks is skipped without a sign to the caller.
    if (code == 0) return;
    const KeyCode held_code = held ? XKeysymToKeycode(d, held) : 0;
    if (held_code) XTestFakeKeyEvent(d, held_code, True, CurrentTime);
    // The keysym on the key's second level needs Shift.
    const bool shift =
        XkbKeycodeToKeysym(d, code, 0, 0) != keysym && XkbKeycodeToKeysym(d, code, 0, 1) == keysym;
    // For `A` the key's first level is `a` and its second `A`, so Shift is pressed; for `a` the
    // first level matches and it is not. Modifiers go down before the key and come up after it in
    // reverse order, so none stays held.
    const KeyCode shift_code = XKeysymToKeycode(d, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(d, shift_code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(d, shift_code, False, CurrentTime);
    if (held_code) XTestFakeKeyEvent(d, held_code, False, CurrentTime);
    XSync(d, False);
    platform::Sleep(20);
}

// Makes one attempt and reports whether it held, so callers repeat it under WaitUntil. `w` must be
// viewable, or the server rejects the request. Unlike HasTheFocus, a focus on a child does not
// count.
bool GiveFocus(const X11Display& x, WindowId w) {
    XSetInputFocus(D(x), w, RevertToParent, CurrentTime);
    XSync(D(x), False);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(D(x), &focus, &revert);
    if (focus != w) return false;
    // A window manager that lags behind may still hand the focus to a window it was asked for
    // before: the focus holds once the manager names `w` its active window too.
    const std::vector<long> active = Property(x, x.Root(), "_NET_ACTIVE_WINDOW");
    // Without the property there is no manager's view to wait for, and the server's focus alone
    // decides.
    return active.empty() || WindowId(active.front()) == w;
}

void TypeText(const X11Display& x, const std::string& text) {
    // Printable ASCII keysyms are the characters' codes.
    for (unsigned char c : text)
        if (std::isprint(c)) TapKey(x, KeySym(c));
}

// Finds the topmost run of adjacent rows that each hold at least `min_width` pixels of the given
// colours, and returns it in the window's coordinates. With `area.y` 10 and matching rows 5 to 7,
// the band runs from 15 to 17, and its left edge is the leftmost match in those rows.
std::optional<Band> FindBand(const X11Display& x, WindowId w, const platform::desktop::Rect& area,
                             const std::vector<unsigned>& colours, int min_width) {
    XImage* image = XGetImage(D(x), w, area.x, area.y, unsigned(area.width), unsigned(area.height),
                              AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    std::optional<Band> band;
    for (int y = 0; y < area.height; ++y) {
        int count = 0, left = -1;
        for (int column = 0; column < area.width; ++column) {
            // The mask leaves the 24 colour bits, the form SelectionColours returns, since a pixel
            // may carry alpha or unused bits above them.
            const unsigned pixel = unsigned(XGetPixel(image, column, y)) & 0xFFFFFFu;
            if (std::find(colours.begin(), colours.end(), pixel) == colours.end()) continue;
            ++count;
            if (left < 0) left = column;
        }
        // The count covers matching pixels anywhere in the row, so text drawn over a selection
        // does not split it, but it does lower the count.
        if (count >= min_width) {
            if (!band)
                band = Band{area.y + y, area.y + y, area.x + left};
            else if (band->bottom == area.y + y - 1)
                band->bottom = area.y + y, band->left = std::min(band->left, area.x + left);
            else
                break;  // the first band only
        } else if (band) {
            break;
        }
    }
    XDestroyImage(image);
    return band;
}

int ColoursIn(const X11Display& x, WindowId w, const platform::desktop::Rect& area) {
    // X rejects an image request of zero size, so an empty area is answered here. A readable area
    // gives at least 1, which means a single flat colour.
    if (area.width <= 0 || area.height <= 0) return 0;
    XImage* image = XGetImage(D(x), w, area.x, area.y, unsigned(area.width), unsigned(area.height),
                              AllPlanes, ZPixmap);
    if (!image) return 0;
    std::vector<unsigned> seen;
    for (int y = 0; y < area.height; ++y)
        for (int column = 0; column < area.width; ++column) {
            const unsigned pixel = unsigned(XGetPixel(image, column, y)) & 0xFFFFFFu;
            if (std::find(seen.begin(), seen.end(), pixel) == seen.end()) seen.push_back(pixel);
        }
    XDestroyImage(image);
    return int(seen.size());
}

std::vector<unsigned> SelectionColours() {
    const QPalette palette = QGuiApplication::palette();
    std::vector<unsigned> out;
    // A selection may be painted in another colour when its window is inactive, so both are
    // offered to FindBand. They come from this process's palette and fit a program that uses the
    // same one.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        out.push_back(unsigned(palette.color(group, QPalette::Highlight).rgb()) & 0xFFFFFFu);
    return out;
}

}  // namespace brevant::testing
