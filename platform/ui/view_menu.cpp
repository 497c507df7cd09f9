/*
 * Turns a tree of menu entries into a QMenu whose actions carry their command id as object name.
 * Fill makes the actions, recursing into pop-ups, and connects hovering to the status prompt and
 * triggering to the view. When the top menu opens, a handler reads the ids back and lets the view
 * set each command's state.
 */
#include "platform/ui/view_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QStatusTipEvent>
#include <QTimer>

#include "platform/ui/command_frame.h"
#include "platform/ui/control_id.h"
#include "platform/ui/document.h"
#include "platform/ui/qt_text.h"

namespace platform::ui {
namespace {

// Returns 0 for an object name that is not a number, which the update loop takes as no command.
int CommandId(const QAction* action) {
    bool ok = false;
    const int id = action->objectName().toInt(&ok);
    return ok ? id : 0;
}

// The prompt travels up from the view to the main window that shows it.
void ShowPrompt(QWidget* widget, const QString& prompt) {
    if (!widget) return;
    QStatusTipEvent tip(prompt);
    QCoreApplication::sendEvent(widget, &tip);
}

void Fill(QMenu* menu, const std::vector<MenuEntry>& entries, View& view, QWidget* widget,
          const CommandFrame* frame) {
    for (const MenuEntry& entry : entries) {
        if (entry.id == kSeparator) {
            menu->addSeparator();
            continue;
        }
        if (entry.id == kPopup) {
            Fill(menu->addMenu(FromUtf8(entry.text ? entry.text : "")), entry.entries, view, widget,
                 frame);
            continue;
        }
        const QAction* command = frame ? frame->Command(entry.id) : nullptr;
        auto* action = WithId(new QAction(menu), entry.id);
        action->setText(entry.text ? FromUtf8(entry.text) : command ? command->text() : QString());
        if (command) {
            action->setStatusTip(command->statusTip());
            if (!entry.text) action->setIcon(command->icon());
        }
        menu->addAction(action);
        const QPointer<QWidget> owner(widget);
        QObject::connect(action, &QAction::hovered, menu,
                         [owner, action] { ShowPrompt(owner, action->statusTip()); });
        const int id = entry.id;
        QObject::connect(action, &QAction::triggered, menu, [owner, &view, id] {
            // The widget is the timer's context: if it is destroyed first, the pending call is
            // dropped and the captured view reference is not used.
            if (owner) QTimer::singleShot(0, owner, [&view, id] { view.OnCmdMsg(id); });
        });
    }
}

}  // namespace

std::unique_ptr<QMenu> BuildViewContextMenu(const std::vector<MenuEntry>& entries, View& view,
                                            QWidget* widget) {
    auto menu = std::make_unique<QMenu>();
    const auto* frame = widget ? dynamic_cast<const CommandFrame*>(widget->window()) : nullptr;
    Fill(menu.get(), entries, view, widget, frame);
    QMenu* shown = menu.get();
    const QPointer<QWidget> owner(widget);
    QObject::connect(shown, &QMenu::aboutToShow, shown, [shown, &view] {
        // The search is recursive, so entries of nested pop-ups are updated here too, as the top
        // menu opens.
        for (QAction* action : shown->findChildren<QAction*>()) {
            const int id = CommandId(action);
            if (id == 0 || action->isSeparator() || action->menu()) continue;
            CmdUI ui;
            ui.id = id;
            ui.checked = action->isChecked();
            const bool claimed = view.OnUpdateCmdUI(ui) && ui.handled;
            action->setEnabled(claimed && ui.enabled);
            // Only a checkable action can be checked, so this precedes setChecked; an entry the
            // view has not checked yet stays plain.
            if (claimed && ui.checked) action->setCheckable(true);
            action->setChecked(claimed && ui.checked);
        }
    });
    // An empty prompt replaces the one the last hovered entry left.
    QObject::connect(shown, &QMenu::aboutToHide, shown, [owner] { ShowPrompt(owner, QString()); });
    return menu;
}

}  // namespace platform::ui
