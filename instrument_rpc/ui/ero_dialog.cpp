/*
 * Shows the progress of an extended operation in a small modeless dialog with a label and an Abort
 * button. Once InstallEroProgressDialog has registered Make, the library creates the dialog
 * through it, sets texts by control id and calls PumpOne so that clicks and repaints are handled
 * while it works.
 */
#include "instrument_rpc/ui/ero_dialog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace garvik_ui {
namespace {

// Dialog units of an 8-point dialog font, in pixels.
int X(int du) {
    return du * 3 / 2;
}
// The division drops the fraction: Y(15) is 195 / 8 = 24, and X(191) is 573 / 2 = 286.
int Y(int du) {
    return du * 13 / 8;
}

EroWindow* Make(bool visible, COM_WINDOW owner, void (*on_abort)()) {
    return new EroDialog(visible, static_cast<QWidget*>(owner), on_abort);
}

}  // namespace

EroDialog::EroDialog(bool visible, QWidget* parent, void (*on_abort)())
    : QDialog(parent), label_id_(visible ? 1002 : -1) {
    setWindowTitle(visible ? "TEKVOR" : "Tekvor ERO");
    setModal(false);
    setFixedSize(X(191), Y(visible ? 55 : 61));
    label_ = new QLabel(this);
    label_->setObjectName(QString::number(label_id_));
    label_->setGeometry(X(10), Y(10), X(170), Y(visible ? 15 : 20));
    label_->setWordWrap(true);
    abort_ = new QPushButton(this);
    abort_->setObjectName("1005");
    abort_->setGeometry(X(visible ? 67 : 68), Y(visible ? 30 : 40), X(55), Y(14));
    abort_->setText("Abort");
    connect(abort_, &QPushButton::clicked, this, [on_abort] {
        if (on_abort) on_abort();
    });
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    if (visible) show();
}

// The shown form answers to id 1002 and the hidden one to -1; a text for another id is dropped.
void EroDialog::SetStaticText(int control_id, const char* text) {
    if (control_id == label_id_) label_->setText(QString::fromLatin1(text));
}

void EroDialog::DisableAbortButton() {
    abort_->setEnabled(false);
}

void EroDialog::PumpOne() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void InstallEroProgressDialog() {
    COM_SetEroWindowFactory(Make);
}

}  // namespace garvik_ui
