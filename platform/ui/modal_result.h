#pragma once
// A Qt dialog's exec() result as the suite's dialog results: Accepted is IDOK, Rejected is
// IDCANCEL, and a value given to done() (IDYES, IDNO, ...) passes unchanged.
#include <QDialog>

#include "platform/message_box.h"

namespace platform::ui {

inline int ToDialogResult(int exec_result) {
    if (exec_result == QDialog::Accepted) return platform::IDOK;
    if (exec_result == QDialog::Rejected) return platform::IDCANCEL;
    return exec_result;
}

}  // namespace platform::ui
