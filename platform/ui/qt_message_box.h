#pragma once
// The Qt backend of the message-box service: a QMessageBox with the box's buttons and icon,
// owned by the active window. Programs install it once at start.
#include "platform/message_box.h"
#include "platform/ui/export.h"

namespace platform::ui {

class PLATFORM_UI_API QtMessageBoxes : public MessageBoxBackend {
public:
    QtMessageBoxes() : previous_(SetMessageBoxBackend(this)) {}
    ~QtMessageBoxes() override { SetMessageBoxBackend(previous_); }
    QtMessageBoxes(const QtMessageBoxes&) = delete;
    QtMessageBoxes& operator=(const QtMessageBoxes&) = delete;

    int Show(const MessageBoxRequest& request) override;

private:
    MessageBoxBackend* previous_;
};

}  // namespace platform::ui
