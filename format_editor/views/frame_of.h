#pragma once
// The three views of one format document frame find each other inside that frame: a document
// shown in two frames has two trees, two editors and two panes.
#include <QMdiSubWindow>
#include <QWidget>

// The child frame that holds `w`, else its top-level window.
inline QWidget* FrameOf(const QWidget* w) {
    QWidget* last = const_cast<QWidget*>(w);
    for (QWidget* p = last ? last->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(p)) return p;
        last = p;
    }
    return last;
}

// The views carry no meta-object of their own, so they are told apart by their C++ type.
template <typename V>
V* SiblingView(const QWidget* w) {
    QWidget* frame = FrameOf(w);
    if (!frame) return nullptr;
    if (auto* v = dynamic_cast<V*>(frame)) return v;
    for (QWidget* child : frame->findChildren<QWidget*>())
        if (auto* v = dynamic_cast<V*>(child)) return v;
    return nullptr;
}
