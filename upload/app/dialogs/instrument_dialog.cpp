/*
 * Runs a modal dialog in which initialisation may decide the result before a window appears.
 * EndDialog stores the result in ended_ and closes the window if exec is running; DoModal clears
 * ended_ at the start, so one object can be run again. Buttons, Enter and reject all lead to the
 * virtual OnOK and OnCancel, where derived classes put their work.
 */
#include "upload/app/dialogs/instrument_dialog.h"

#include <QKeyEvent>
#include <QPushButton>

#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/modal_result.h"

namespace ulmar::ui {

InstrumentDialog::InstrumentDialog(int template_id, const QString& caption) : QDialog(nullptr) {
    setObjectName(QString::number(template_id));
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void InstrumentDialog::AddHiddenStandardButtons(const QString& ok_text,
                                                const QString& cancel_text) {
    ok_ = platform::ui::WithId(new QPushButton(ok_text, this), platform::IDOK);
    cancel_ = platform::ui::WithId(new QPushButton(cancel_text, this), platform::IDCANCEL);
    ok_->setDefault(true);
    ok_->hide();
    cancel_->hide();
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

int InstrumentDialog::DoModal() {
    ended_.reset();
    OnInitDialog();
    if (ended_) {
        PostNcDestroy();
        return *ended_;
    }
    running_ = true;
    const int result = platform::ui::ToDialogResult(exec());
    running_ = false;
    PostNcDestroy();
    // The value given to EndDialog wins over the one exec returned, which counts just when the
    // window closed without EndDialog.
    return ended_.value_or(result);
}

void InstrumentDialog::EndDialog(int result) {
    if (ended_) return;  // the first ending decides
    ended_ = result;
    if (running_) done(result);
}

void InstrumentDialog::keyPressEvent(QKeyEvent* event) {
    if (ok_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (ok_->isEnabled()) OnOK();
        // Enter is consumed even while OK is disabled, so QDialog cannot click its default button
        // instead.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace ulmar::ui
