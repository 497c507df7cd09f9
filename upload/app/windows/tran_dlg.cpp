/*
 * Displays a transfer's status and progress and carries the user's answer back to the code that
 * waits for it. Reports arrive by two routes, direct calls and posted messages, and both end in
 * ApplyStatus or ApplyProgress, which touch widgets and so must run on the dialog's own thread.
 * Both buttons go through Pressed, which tells the press handler or sets the cancel event and then
 * hides the window. DoModal polls that same event and reads m_bOK to learn which button ended the
 * wait.
 */
#include "upload/app/windows/tran_dlg.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QThread>
#include <QVBoxLayout>

#include "hosting/active_flags.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_place.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/windows/table_text.h"
#include "upload/engine/models/port_events.h"

using platform::ui::WithId;
using ulmar::ui::FromTable;

CCTranDlg::CCTranDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kTemplateId));
    setModal(false);
    setWindowTitle(QStringLiteral("Dialog"));
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    status_ = WithId(new QLabel(frame), IDC_STATUS);
    status_->setAlignment(Qt::AlignCenter);
    status_->setTextFormat(Qt::PlainText);
    status_->setMinimumWidth(280);
    progress_ = WithId(new QProgressBar(frame), IDC_PROGRESS);
    progress_->setRange(0, 100);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(status_);
    inner->addWidget(progress_);

    ok_ = WithId(new QPushButton(QStringLiteral("OK"), this), platform::IDOK);
    cancel_ = WithId(new QPushButton(QStringLiteral("Cancel"), this), platform::IDCANCEL);
    connect(ok_, &QPushButton::clicked, this, [this] { OnBnClickedOk(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnBnClickedCancel(); });
    // OK and Cancel share one place.
    auto* buttons = new QWidget(this);
    auto* stack = new QStackedLayout(buttons);
    // With StackAll both buttons keep their own visibility, which ApplyStatus sets by status code.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(ok_);
    stack->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons, 0, Qt::AlignHCenter);
}

CCTranDlg::~CCTranDlg() = default;

bool CCTranDlg::Create() {
    setWindowTitle(FromTable(ulmar::IDS_SYSTEM_SOFTWARE_UPLOADING));
    platform::ui::CenterOver(this, parentWidget());
    show();
    return true;
}

void CCTranDlg::ShowStatus(int code, const std::string& text) {
    const QString shown = platform::ui::FromUtf8(text);
    if (QThread::currentThread() != thread()) {
        // The dialog is the context object, so the call runs on its thread and is dropped if the
        // dialog is destroyed first. The text was converted beforehand, so the closure holds its
        // own copy.
        QMetaObject::invokeMethod(
            this, [this, code, shown] { ApplyStatus(code, shown); }, Qt::QueuedConnection);
        return;
    }
    ApplyStatus(code, shown);
}

void CCTranDlg::ApplyStatus(int code, const QString& text) {
    // Cancel is shown first and hidden again by the codes that do not want it. Code 0 leaves it as
    // the sole button, 1 to 4 and 6 to 8 leave just the text, 5 adds the bar, and 9 and 10 put OK
    // in its place.
    cancel_->show();
    switch (code) {
        case 0:
            cancel_->setEnabled(true);
            ok_->hide();
            progress_->hide();
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 6:
        case 7:
        case 8:
            cancel_->hide();
            ok_->hide();
            progress_->hide();
            break;
        case 5:
            cancel_->hide();
            ok_->hide();
            progress_->setRange(0, 100);
            progress_->show();
            break;
        case 9:
        case 10:
            cancel_->hide();
            ok_->show();
            progress_->hide();
            break;
        default:  // buttons and bar as they were
            break;
    }
    status_->show();
    status_->setText(text);
    // A text of more lines than the last one gets the room it needs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // setText() merely posts a layout request. Delivering it just before this line lets
    // adjustSize() work from the new text's size instead of the old one.
    adjustSize();
    repaint();
}

void CCTranDlg::OnProgress(int percent) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, percent] { ApplyProgress(percent); }, Qt::QueuedConnection);
        return;
    }
    ApplyProgress(percent);
}

// Sets the value and the text but does not show the bar; status code 5 does that. With 42 the
// format "<%d%%>" becomes "<42%%>" and then "<42%>", which is appended to the uploading text.
void CCTranDlg::ApplyProgress(int percent) {
    progress_->setValue(percent);
    // "<%d%%>" of the string table, with the percentage.
    QString suffix = FromTable(ulmar::IDS_PERCENT_FORMAT);
    suffix.replace(QStringLiteral("%d"), QString::number(percent));
    suffix.replace(QStringLiteral("%%"), QStringLiteral("%"));
    status_->setText(FromTable(ulmar::IDS_FIRMWARE_UPLOADING) + suffix);
}

void CCTranDlg::OnBnClickedOk() {
    // The flag is set before Pressed, because Pressed may wake DoModal, which reads it straight
    // away to choose its result.
    m_bOK = 1;
    Pressed(true);
}

void CCTranDlg::OnBnClickedCancel() {
    m_bCancel = 1;
    Pressed(false);
}

void CCTranDlg::Pressed(bool ok) {
    // A press handler replaces the event: when one is set, the cancel event is not signalled here,
    // so a DoModal waiting on it is not released by the button.
    if (press_)
        press_(ok);
    else if (const auto events = ulmar::K7Events())
        events->cancel.Set();
    const auto close = [this] {
        hide();
        SetLauncherActiveFlag(1);
    };
    // A worker may run the OK handler itself after its last wait; the window is left to its
    // own thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, close, Qt::QueuedConnection);
        return;
    }
    close();
}

bool CCTranDlg::event(QEvent* event) {
    using platform::ui::PostedMessage;
    if (event->type() == PostedMessage::TypeOf(WM_TRANSFER_STATUS)) {
        // A message of this number that is not a TransferStatusMessage is swallowed without
        // changing the dialog.
        const auto* status = dynamic_cast<TransferStatusMessage*>(event);
        if (status) {
            const unsigned id = unsigned(status->lparam());
            ApplyStatus(int(status->wparam()),
                        id ? FromTable(id) : platform::ui::FromUtf8(status->text()));
        }
        return true;
    }
    if (event->type() == PostedMessage::TypeOf(WM_TRANSFER_PROGRESS)) {
        // The cast is unchecked, so whatever is posted under this number must be a PostedMessage.
        ApplyProgress(int(static_cast<PostedMessage*>(event)->wparam()));
        return true;
    }
    return QDialog::event(event);
}

// Must not be called on the dialog's own thread while the event block exists: the loop would block
// the thread that has to deliver the button clicks.
int CCTranDlg::DoModal() {
    const auto events = ulmar::K7Events();
    if (events) {
        while (!events->cancel.Wait(100)) platform::Sleep(100);
    }
    return m_bOK ? platform::IDOK : platform::IDCANCEL;
}
