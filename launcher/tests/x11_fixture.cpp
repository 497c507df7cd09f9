#include "launcher/tests/x11_fixture.h"

#include <sys/stat.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <algorithm>

#include "platform/ui/snapshot.h"

// Last: Xlib's macros (None, Bool, KeyPress...) would clash with Qt's names.
#include <X11/Xlib.h>

namespace brevant::testing {
namespace {

Display* D(const X11Display& x) {
    return static_cast<Display*>(x.Native());
}

}  // namespace

void CopyProgram(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    ::chmod(to.c_str(), 0755);
}

int StackIndex(const X11Display& x, WindowId w) {
    Window root = 0, parent = 0;
    Window* kids = nullptr;
    unsigned n = 0;
    int index = -1;
    if (XQueryTree(D(x), x.Root(), &root, &parent, &kids, &n) && kids) {
        const auto at = std::find(kids, kids + n, w);
        if (at != kids + n) index = int(at - kids);
        XFree(kids);
    }
    return index;
}

void Lower(const X11Display& x, WindowId w) {
    XLowerWindow(D(x), w);
    XSync(D(x), False);
}

std::vector<long> Property(const X11Display& x, WindowId w, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(D(x), w, XInternAtom(D(x), name, False), 0, 64, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data) {
        if (format == 32)
            out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        XFree(data);
    }
    return out;
}

bool AsksForNoDecorations(const X11Display& x, WindowId w) {
    constexpr long kDecorationsHint = 1L << 1;
    const std::vector<long> hints = Property(x, w, "_MOTIF_WM_HINTS");
    return hints.size() >= 3 && (hints[0] & kDecorationsHint) && hints[2] == 0;
}

bool HasWindowType(const X11Display& x, WindowId w, const char* type) {
    const std::vector<long> types = Property(x, w, "_NET_WM_WINDOW_TYPE");
    return std::find(types.begin(), types.end(), long(XInternAtom(D(x), type, False))) !=
           types.end();
}

WindowId WindowTitled(const X11Display& x, long pid, const std::string& title) {
    for (WindowId w : x.FindByProcess(pid))
        if (x.Title(w) == title) return w;
    return 0;
}

bool SaveScreenPicture(const platform::desktop::Rect& r, const QString& name) {
    QLabel picture;
    picture.setPixmap(QGuiApplication::primaryScreen()->grabWindow(0, r.x, r.y, r.width, r.height));
    picture.setContentsMargins(0, 0, 0, 0);
    picture.resize(r.width, r.height);
    return !platform::ui::SaveSnapshot(&picture, name).isEmpty();
}

}  // namespace brevant::testing
