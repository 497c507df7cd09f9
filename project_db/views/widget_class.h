#pragma once
// The run-time class of a widget that has one (the panes made by name), and the two tests the
// views make of it: of a class or derived from it, and of exactly that class. Also a list's
// start, with the window it closes when it cannot start, and whether a pane's window titles the
// document.
#include <QApplication>
#include <QMdiSubWindow>
#include <QWidget>

#include "outside/class_extensions/explorer_view.h"
#include "outside/database_tasks/database_task.h"
#include "platform/runtime_class.h"
#include "project_db/engine/proj_db.h"
#include "project_db/views/core/db_steps.h"

namespace merrow_views {

inline const CRuntimeClass* ClassOf(const QWidget* widget) {
    const auto* object = dynamic_cast<const CObject*>(widget);
    return object ? object->GetRuntimeClass() : nullptr;
}

inline bool IsOfClass(const QWidget* widget, const CRuntimeClass* wanted) {
    const CRuntimeClass* c = ClassOf(widget);
    return c && wanted && c->IsDerivedFrom(wanted);
}

inline bool IsExactly(const QWidget* widget, const CRuntimeClass* wanted) {
    return wanted && ClassOf(widget) == wanted;
}

// The window around a view that closes with it: its frame, else its top-level window.
inline QWidget* ClosingWindow(QWidget* view) {
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w) || w->isWindow()) return w;
    return nullptr;
}

// A list's start: the database task started and the project database, taken into `db`, opened
// once to see that it can be. On a failure `db` is let go, the failure reported and the window
// around `view` closed (queued: the view is still being set up); false then.
inline bool StartList(QWidget* view, IProjDb*& db) {
    GetIDatabaseTask()->StartUp(qApp);
    try {
        db = GetIProjDb();
        Require(db != nullptr, 1);
        Require(db->OpenDB(nullptr, nullptr) != 0, 2);
        db->CloseDB();
        return true;
    } catch (const CDatabaseTaskException& e) {
        DropService(db);
        Report(e);
        if (QWidget* window = ClosingWindow(view))
            QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
        return false;
    }
}

// Whether `view` is a pane of an explorer view of its own document, which gives the title.
inline bool TitledByWindow(const platform::ui::View* view) {
    const auto* widget = dynamic_cast<const QWidget*>(view);
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* explorer = dynamic_cast<CExplorerView*>(w))
            return explorer->GetDocument() && explorer->GetDocument() == view->GetDocument();
    return false;
}

}  // namespace merrow_views
