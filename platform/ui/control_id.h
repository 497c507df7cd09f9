#pragma once
// Controls carry their numeric id as object name, so code and tests find control 1039 of a
// dialog as the dialog's own handlers do.
#include <QString>
#include <QWidget>

#include "platform/ui/export.h"

namespace platform::ui {

inline QString ControlName(int id) {
    return QString::number(id);
}

// The id `object` is named by (a control, or a command's action), 0 when its name is no number.
inline int ControlId(const QObject* object) {
    bool ok = false;
    const int id = object ? object->objectName().toInt(&ok) : 0;
    return ok ? id : 0;
}

// Gives `widget` the id and returns it, for use inline when a dialog builds its controls.
template <typename W>
W* WithId(W* widget, int id) {
    widget->setObjectName(ControlName(id));
    return widget;
}

// The control of `id` below `parent`, or nullptr.
template <typename W = QWidget>
W* Control(const QObject* parent, int id) {
    return parent ? parent->findChild<W*>(ControlName(id)) : nullptr;
}

// Enables or disables the control of `id`, when there is one.
PLATFORM_UI_API void EnableControl(const QObject* parent, int id, bool enable);

}  // namespace platform::ui
