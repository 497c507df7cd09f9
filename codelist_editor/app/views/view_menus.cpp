#include "codelist_editor/app/views/view_menus.h"

#include <QMenu>
#include <QTimer>

#include "platform/ui/mdi.h"
#include "platform/ui/view_menu.h"

namespace kelmo {

void TrackViewMenu(const MenuResource& menu, platform::ui::View& view, QWidget* widget,
                   const QPoint& global_pos, const std::function<void(QMenu*)>& hook,
                   std::unique_ptr<QMenu>& shown) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = dynamic_cast<platform::ui::MdiChildFrame*>(w)) {
            frame->SetActiveView(&view);
            break;
        }
    }
    shown = platform::ui::BuildViewContextMenu(menu.entries, view, widget);
    QMenu* popup = shown.get();
    popup->setObjectName(QString::number(menu.id));
    // The menu is tracked until it closes: a test's hook acts on it once it shows.
    if (hook) QTimer::singleShot(0, popup, [popup, hook] { hook(popup); });
    popup->exec(global_pos);
}

}  // namespace kelmo
