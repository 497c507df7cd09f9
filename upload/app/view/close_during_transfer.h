#pragma once
// While a command of the view runs a transfer, closing the main frame does not take the window
// away under the engine: the user is asked whether to cancel the transfer. Yes cancels it, and
// the frame closes once the command has returned; No lets the transfer go on.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class CloseDuringTransfer : public QObject {
public:
    CloseDuringTransfer(QWidget* frame, std::function<void()> cancel);
    // Closes the frame (posted) when the user asked for it meanwhile.
    ~CloseDuringTransfer() override;
    CloseDuringTransfer(const CloseDuringTransfer&) = delete;
    CloseDuringTransfer& operator=(const CloseDuringTransfer&) = delete;

    // The user asked to close: the command stops at its next step.
    bool CloseRequested() const { return close_requested_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> frame_;
    std::function<void()> cancel_;
    bool asking_ = false;
    bool close_requested_ = false;
};
