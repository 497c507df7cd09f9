/*
 * Finds the widget by object name through Control, at any depth.
 */
#include "platform/ui/control_id.h"

namespace platform::ui {

void EnableControl(const QObject* parent, int id, bool enable) {
    if (QWidget* w = Control(parent, id)) w->setEnabled(enable);
}

}  // namespace platform::ui
