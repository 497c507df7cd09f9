#pragma once
// The Paste entry of a line edit's standard context menu, for edits whose pasted text must
// take the same way as typed text.
#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace platform::ui {

// nullptr when the menu has none. The standard menu names its entries only by text, with the
// shortcut after a tab.
inline QAction* StandardPasteAction(const QMenu* menu) {
    const QString key =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions())
        if (action->text().endsWith(key)) return action;
    return nullptr;
}

}  // namespace platform::ui
