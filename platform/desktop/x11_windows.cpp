/*
 * Finds, inspects and drives windows of other clients over one X connection, which the methods use
 * without checking that it opened, so callers test Valid() first. Lookups walk the window tree and
 * read properties. Changes go out as requests or client messages followed by a flush, so a method
 * returns before the window manager or the other client has acted. Windows can vanish at any
 * moment, so the constructor installs a process-wide handler that ignores X errors.
 */
#include "platform/desktop/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace platform::desktop {
namespace {

Display* D(void* p) {
    return static_cast<Display*>(p);
}

// Frees what Xlib hands out.
template <typename T>
struct XFreeDeleter {
    void operator()(T* p) const {
        if (p) XFree(p);
    }
};
template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter<T>>;

// Children of a window (empty on failure).
std::vector<Window> Children(Display* d, Window w) {
    Window root = 0, parent = 0;
    Window* kids = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (XQueryTree(d, w, &root, &parent, &kids, &n) && kids) {
        // XQueryTree lists children from the bottom of the stack to the top, and StackingOrder
        // relies on that order being kept.
        out.assign(kids, kids + n);
        XFree(kids);
    }
    return out;
}

bool HasWmState(Display* d, Window w) {
    ::Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, "WM_STATE", False), 0, 1, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success)
        return false;
    if (data) XFree(data);
    // The call also succeeds when the property is missing; only the type, left at None, tells that
    // the window has no WM_STATE.
    return type != None;
}

// The client a window manager's frame holds, a few levels down as managers nest them; 0 for
// none.
Window ClientIn(Display* d, Window frame, int depth) {
    if (HasWmState(d, frame)) return frame;
    if (depth == 0) return 0;
    for (Window child : Children(d, frame))
        if (const Window client = ClientIn(d, child, depth - 1)) return client;
    return 0;
}

// Errors from windows that vanished between two calls are normal here, not fatal.
int IgnoreErrors(Display*, XErrorEvent*) {
    // Xlib's default handler prints the error and exits the process; the value returned here is
    // ignored.
    return 0;
}

}  // namespace

X11Display::X11Display(const char* name) {
    display_ = XOpenDisplay(name);
    if (display_) XSetErrorHandler(IgnoreErrors);
}

X11Display::~X11Display() {
    if (display_) XCloseDisplay(D(display_));
}

WindowId X11Display::Root() const {
    return DefaultRootWindow(D(display_));
}

unsigned long X11Display::Intern(const char* name) const {
    // False creates the atom when the server does not have it yet, so a name nobody has used still
    // gives a valid atom.
    return XInternAtom(D(display_), name, False);
}

std::vector<WindowId> X11Display::TopLevelWindows() const {
    std::vector<WindowId> out;
    const unsigned long wm_state = Intern("WM_STATE");
    for (Window w : Children(D(display_), Root())) {
        // A child of the root is listed ahead of the clients inside it, and FindByTitle returns
        // the first match in this order.
        out.push_back(w);
        for (Window c : Children(D(display_), w)) {
            ::Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(D(display_), c, wm_state, 0, 1, False, AnyPropertyType, &type,
                                   &format, &count, &after, &data) == Success) {
                if (data) XFree(data);
                if (type != None) out.push_back(c);
            }
        }
    }
    return out;
}

std::vector<WindowId> X11Display::StackingOrder() const {
    std::vector<WindowId> out;
    for (Window w : Children(D(display_), Root())) {
        // Depth 3 looks at the root's child itself and up to three levels below it.
        const Window client = ClientIn(D(display_), w, 3);
        out.push_back(client ? client : w);
    }
    return out;
}

WindowId X11Display::FrameOf(WindowId w) const {
    // Climbs from parent to parent until the root comes next. For client 30 in frame 20 under the
    // root, the first turn moves from 30 to 20 and the second returns 20. The root itself has no
    // parent and is returned as it is.
    for (Window at = w;;) {
        Window root = 0, parent = 0;
        Window* kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(D(display_), at, &root, &parent, &kids, &n)) return 0;
        // Only the parent is needed, but Xlib allocates the list of children and leaves freeing it
        // to the caller.
        if (kids) XFree(kids);
        if (parent == root || parent == None) return at;
        at = parent;
    }
}

std::string X11Display::Title(WindowId w) const {
    ::Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so 1024 reads at most 4096 bytes of title.
    if (XGetWindowProperty(D(display_), w, Intern("_NET_WM_NAME"), 0, 1024, False,
                           Intern("UTF8_STRING"), &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        std::string title(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (type != None) return title;
    }
    char* name = nullptr;
    if (XFetchName(D(display_), w, &name) && name) {
        std::string title(name);
        XFree(name);
        return title;
    }
    return {};
}

long X11Display::ProcessId(WindowId w) const {
    ::Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(D(display_), w, Intern("_NET_WM_PID"), 0, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        // Xlib hands 32-bit items back as an array of long, even where long has 64 bits, hence the
        // cast to long.
        if (count == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return pid;
}

bool X11Display::IsShown(WindowId w) const {
    XWindowAttributes a{};
    return XGetWindowAttributes(D(display_), w, &a) && a.map_state == IsViewable;
}

WindowId X11Display::FindByTitle(std::string_view title) const {
    for (WindowId w : TopLevelWindows())
        if (Title(w) == title) return w;
    return 0;
}

std::vector<WindowId> X11Display::FindByProcess(long pid) const {
    // The pid should be that of a real process: ProcessId gives 0 for a window without the
    // property, so 0 would match those. Unlike FindByTitle, this leaves out windows that are not
    // viewable.
    std::vector<WindowId> out;
    for (WindowId w : TopLevelWindows())
        if (ProcessId(w) == pid && IsShown(w)) out.push_back(w);
    return out;
}

bool X11Display::Geometry(WindowId w, Rect& out) const {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(D(display_), w, &a)) return false;
    Window child = 0;
    int x = 0, y = 0;
    // The x and y in the attributes are relative to the parent, which may be a window manager's
    // frame, so the window's own corner (0, 0) is translated to the root instead.
    XTranslateCoordinates(D(display_), w, Root(), 0, 0, &x, &y, &child);
    out = {x, y, a.width, a.height};
    return true;
}

void X11Display::MoveResize(WindowId w, const Rect& r) const {
    // X refuses a size of 0, and a negative one would turn into a huge unsigned number, so both
    // become 1.
    XMoveResizeWindow(D(display_), w, r.x, r.y, unsigned(r.width > 0 ? r.width : 1),
                      unsigned(r.height > 0 ? r.height : 1));
    XFlush(D(display_));
}

void X11Display::Raise(WindowId w) const {
    XRaiseWindow(D(display_), w);
    XFlush(D(display_));
}

void X11Display::Activate(WindowId w) const {
    // Mapping an iconified window restores it to its normal state; the window manager keeps a
    // maximised state of its own.
    XMapRaised(D(display_), w);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = Intern("_NET_ACTIVE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // a request on the user's behalf
    e.xclient.data.l[1] = CurrentTime;
    // Window managers listen on the root with these masks, so the message goes there and not to
    // the window. Without a manager, the XMapRaised above has already shown and raised it.
    XSendEvent(D(display_), Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(D(display_));
}

void X11Display::KeepAbove(WindowId w) const {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = Intern("_NET_WM_STATE");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // add
    e.xclient.data.l[1] = long(Intern("_NET_WM_STATE_ABOVE"));
    e.xclient.data.l[3] = 1;
    XSendEvent(D(display_), Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    // Raise also flushes, which sends the message queued above.
    Raise(w);
}

bool X11Display::RequestClose(WindowId w) const {
    const unsigned long del = Intern("WM_DELETE_WINDOW");
    ::Atom* protocols = nullptr;
    int n = 0;
    bool supported = false;
    if (XGetWMProtocols(D(display_), w, &protocols, &n) && protocols) {
        for (int i = 0; i < n; ++i) supported = supported || protocols[i] == del;
        XFree(protocols);
    }
    // False here means that nothing was sent. A true result below says only that the message went
    // out: the client may still ask its user or stay open.
    if (!supported) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = Intern("WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(del);
    e.xclient.data.l[1] = CurrentTime;
    // With NoEventMask the event goes to the client that created the window, whatever events it
    // has selected.
    const bool sent = XSendEvent(D(display_), w, False, NoEventMask, &e) != 0;
    XFlush(D(display_));
    return sent;
}

void X11Display::SendClick(WindowId w, int x, int y) const {
    Window child = 0;
    int rx = 0, ry = 0;
    // The events carry the point in root coordinates as well as in the window's own.
    XTranslateCoordinates(D(display_), w, Root(), x, y, &rx, &ry, &child);
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.window = w;
        e.xbutton.root = Root();
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.x_root = rx;
        e.xbutton.y_root = ry;
        e.xbutton.button = Button1;
        // The state describes the buttons just before the event: none for the press, button 1 held
        // for the release.
        e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        e.xbutton.same_screen = True;
        // True lets the event pass up to an ancestor when no client has selected it on this
        // window.
        XSendEvent(D(display_), w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                   &e);
    }
    XFlush(D(display_));
}

void X11Display::Flush() const {
    XFlush(D(display_));
}

}  // namespace platform::desktop
