#pragma once
// The Qt backend of the message-box service: a QMessageBox with the box's buttons and icon,
// owned by the active window. Programs install it once at start, on the GUI thread. A box asked
// from a worker thread is shown on the GUI thread through the prompt service it holds.
#include "platform/message_box.h"
#include "platform/ui/export.h"
#include "platform/ui/prompt_service.h"

namespace platform::ui {

class PLATFORM_UI_API QtMessageBoxes : public MessageBoxBackend {
public:
    QtMessageBoxes() : previous_(SetMessageBoxBackend(this)) {}
    ~QtMessageBoxes() override { SetMessageBoxBackend(previous_); }
    QtMessageBoxes(const QtMessageBoxes&) = delete;
    QtMessageBoxes& operator=(const QtMessageBoxes&) = delete;

    int Show(const MessageBoxRequest& request) override;

private:
    int ShowHere(const MessageBoxRequest& request);

    PromptService prompts_;
    MessageBoxBackend* previous_;
};

}  // namespace platform::ui
