/*
 * Restyles a widget as a frameless tool window, then puts its geometry back one pixel taller.
 */
#include "hosting/ui/hosted_frame.h"

#include <QWidget>

namespace hosting::ui {

bool SetHostedFrameStyle(QWidget& frame) {
    const QRect geometry = frame.geometry();
    // Qt hides a widget when its window flags change, so the frame has to be shown after this.
    frame.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    frame.setGeometry(geometry.x(), geometry.y(), geometry.width(), geometry.height() + 1);
    return true;
}

}  // namespace hosting::ui
