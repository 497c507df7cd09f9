#pragma once
// Every top-level window of a program has an owner, as a Win32 dialog has its owner window:
// one made without a parent becomes transient for the window that opened it (the active modal
// window, else the active window), else for the program's main frame. A window manager keeps
// an owned window above its owner and in the owner's layer, so a hosted tool's dialogs, boxes,
// file dialogs and wizards stand above its frame, which the launcher keeps above the others;
// and the keyboard focus goes to the new window, and back to its owner when it goes, as it
// would on Windows.
#include <QObject>
#include <QPointer>

#include "platform/ui/export.h"

class QWidget;
class QWindow;

namespace platform::ui {

class PLATFORM_UI_API WindowOwners : public QObject {
public:
    // Watches every window of the application from now on.
    WindowOwners();
    ~WindowOwners() override;
    WindowOwners(const WindowOwners&) = delete;
    WindowOwners& operator=(const WindowOwners&) = delete;

    // The window that owns those nobody else does (the program's main frame); it has none.
    void SetMainFrame(QWidget* frame);

    // The owner a top-level `window` about to show gets: none when it has one already, is a
    // menu, tool tip or the main frame itself, else the active modal window, the active window
    // or `main`, whichever comes first and is not `window` nor owned by it.
    static QWindow* OwnerFor(const QWidget& window, const QWidget* main);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> main_;
};

}  // namespace platform::ui
