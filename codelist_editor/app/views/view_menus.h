#pragma once
// How the tree and the list views show their context menus: the menu data of core/ as the
// view's own menu of the frame kit, tracked until it closes.
#include <QPoint>
#include <functional>
#include <memory>

#include "codelist_editor/app/core/tree_menus.h"

class QMenu;
class QWidget;

namespace platform::ui {
class View;
}

namespace kelmo {

// Shows `menu` at a screen point until it closes. `view` (the view part of `widget`) becomes
// its child frame's active view, updates the entries and gets the chosen command; the pop-up
// is named by the menu's id, and `hook` (tests) gets it once it shows. The pop-up stays in
// `shown` until the next one.
void TrackViewMenu(const MenuResource& menu, platform::ui::View& view, QWidget* widget,
                   const QPoint& global_pos, const std::function<void(QMenu*)>& hook,
                   std::unique_ptr<QMenu>& shown);

}  // namespace kelmo
