#include "hosting/ui/hooked_dialog.h"

#include <QHideEvent>
#include <QPointer>

#include "hosting/active_flags.h"
#include "platform/ui/modal_result.h"

namespace hosting::ui {

HookedDialog::HookedDialog(QWidget* parent) : QDialog(parent) {}

HookedDialog::~HookedDialog() {
    EndModalBracket();  // destroyed while shown: the window goes with it
}

int HookedDialog::DoModal() {
    SetLauncherActiveFlag(0);
    in_modal_ = true;
    const QPointer<HookedDialog> alive(this);
    const int result = exec();
    // A dialog destroyed while open has ended its bracket in its destructor and is gone.
    if (alive) EndModalBracket();  // a dialog that never showed its window ends here
    return platform::ui::ToDialogResult(result);
}

void HookedDialog::OnDestroy() {
    SetLauncherActiveFlag(1);
}

void HookedDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A spontaneous hide is the window system's (the dialog minimised with its launcher): the
    // window is still there and the modal loop runs on.
    if (!event->spontaneous()) EndModalBracket();
}

void HookedDialog::EndModalBracket() {
    if (!in_modal_) return;
    in_modal_ = false;
    OnDestroy();
}

}  // namespace hosting::ui
