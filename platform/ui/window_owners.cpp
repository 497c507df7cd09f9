#include "platform/ui/window_owners.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platform::ui {
namespace {

// Menus, tool tips and the like are placed over what opened them by Qt and take no focus.
bool TakesAnOwner(const QWidget& w) {
    if (!w.isWindow()) return false;
    switch (w.windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool:
            return true;
        default:
            return false;
    }
}

// Whether `candidate` is `window` or owned by it, directly or through other windows: owning it
// would make a loop.
bool OwnedBy(const QWindow* candidate, const QWindow* window) {
    for (const QWindow* w = candidate; w; w = w->transientParent())
        if (w == window) return true;
    return false;
}

QWindow* HandleOf(const QWidget* w) {
    if (!w || !w->isVisible()) return nullptr;
    return w->window()->windowHandle();
}

}  // namespace

WindowOwners::WindowOwners() {
    qApp->installEventFilter(this);
}

WindowOwners::~WindowOwners() = default;

void WindowOwners::SetMainFrame(QWidget* frame) {
    main_ = frame;
}

QWindow* WindowOwners::OwnerFor(const QWidget& window, const QWidget* main) {
    const QWindow* handle = window.windowHandle();
    if (!handle || handle->transientParent() || &window == main || !TakesAnOwner(window))
        return nullptr;
    const QWidget* const candidates[] = {QApplication::activeModalWidget(),
                                         QApplication::activeWindow(), main};
    for (const QWidget* candidate : candidates) {
        QWindow* owner = HandleOf(candidate);
        if (owner && !OwnedBy(owner, handle)) return owner;
    }
    return nullptr;
}

bool WindowOwners::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || widget == main_ || !TakesAnOwner(*widget)) return false;
    QWindow* handle = widget->windowHandle();
    if (!handle) return false;
    if (type == QEvent::Hide) {
        // The owner takes the focus back from an owned window that goes while it has it (a
        // window manager may hand it to another program's window instead).
        QWindow* owner = handle->transientParent();
        if (owner && owner->isVisible() && QGuiApplication::focusWindow() == handle)
            owner->requestActivate();
        return false;
    }
    // Sent before the window is mapped, so the window manager reads the owner as it maps it.
    if (QWindow* owner = OwnerFor(*widget, main_)) handle->setTransientParent(owner);
    // The X11 platform names the owner only of dialog-like windows: an owned plain window
    // shows as a dialog.
    if (handle->transientParent() && handle->type() == Qt::Window)
        handle->setFlags((handle->flags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    if (!widget->testAttribute(Qt::WA_ShowWithoutActivating) &&
        !(handle->flags() & Qt::WindowDoesNotAcceptFocus))
        handle->requestActivate();  // done once the window is mapped
    return false;
}

}  // namespace platform::ui
