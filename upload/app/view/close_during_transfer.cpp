#include "upload/app/view/close_during_transfer.h"

#include <QCloseEvent>
#include <QTimer>

#include "hosting/active_bracket.h"
#include "platform/message_box.h"
#include "upload/app/ulmar_strings.h"

CloseDuringTransfer::CloseDuringTransfer(QWidget* frame, std::function<void()> cancel)
    : frame_(frame), cancel_(std::move(cancel)) {
    if (frame_) frame_->installEventFilter(this);
}

CloseDuringTransfer::~CloseDuringTransfer() {
    if (!frame_) return;
    frame_->removeEventFilter(this);
    // The engine has returned: the close the user asked for goes ahead now, as a close of its
    // own (the frame's placement, the program's end).
    if (close_requested_)
        QTimer::singleShot(0, frame_.data(), [frame = frame_] {
            if (frame) frame->close();
        });
}

bool CloseDuringTransfer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != frame_ || event->type() != QEvent::Close) return false;
    event->ignore();
    // A close while the question is up or after Yes waits for the transfer's end.
    if (asking_ || close_requested_) return true;
    asking_ = true;
    int answer = 0;
    {
        const ActiveBracket active;
        answer = platform::MessageBox(ulmar::Strings(), ulmar::IDS_CLOSE_DURING_TRANSFER,
                                      ulmar::Strings().Load(ulmar::IDS_APP_TITLE),
                                      platform::MB_YESNO | platform::MB_ICONQUESTION);
    }
    asking_ = false;
    if (answer == platform::IDYES) {
        close_requested_ = true;
        if (cancel_) cancel_();
    }
    return true;
}
