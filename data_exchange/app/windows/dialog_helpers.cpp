/*
 * Converts table texts and names to Qt strings and sets the button state for the transfer dialogs.
 */
#include "data_exchange/app/windows/dialog_helpers.h"

#include <QPushButton>

#include "data_exchange/app/travan_strings.h"
#include "platform/ui/qt_text.h"

namespace travan::ui {

QString FromTable(unsigned id) {
    return platform::ui::FromUtf8(travan::Strings().Text(id));
}

// The name is inserted last, so a percent sign and digit in it are not taken for a placeholder.
QString NumberedEntry(unsigned label_id, int number, const std::string& name) {
    return QStringLiteral("%1 %2: %3")
        .arg(FromTable(label_id))
        .arg(number)
        .arg(platform::ui::FromBytes(name));
}

void SetTransferButtons(QPushButton* ok, QPushButton* cancel, bool may_ok) {
    ok->setEnabled(may_ok);
    ok->setDefault(may_ok);
    cancel->setDefault(!may_ok);
    ok->repaint();
    cancel->repaint();
}

}  // namespace travan::ui
