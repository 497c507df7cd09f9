#pragma once
// Small pieces the transfer dialogs share.
#include <QString>
#include <string>

#include "platform/ui/window_place.h"

class QPushButton;
class QWidget;

namespace travan::ui {

// A string-table text for a widget.
QString FromTable(unsigned id);
// "%s %d: %s" of the label text, the running number and the name (bytes).
QString NumberedEntry(unsigned label_id, int number, const std::string& name);
// OK enabled and the default button when it may be pressed; else OK disabled and Cancel the
// default. Both are repainted at once.
void SetTransferButtons(QPushButton* ok, QPushButton* cancel, bool may_ok);
// Centres `window` over `owner`, or on the screen without one.
using platform::ui::CenterOver;

}  // namespace travan::ui
