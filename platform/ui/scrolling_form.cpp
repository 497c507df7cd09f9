#include "platform/ui/scrolling_form.h"

#include <QFrame>
#include <QScrollArea>

namespace platform::ui {

QScrollArea* ScrollingForm(QWidget* form) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);  // the form fills the frame when it has the room
    area->setWidget(form);
    return area;
}

}  // namespace platform::ui
