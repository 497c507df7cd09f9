/*
 * Shared half of the right pane's list views: it routes commands, wires up the grid, shows menus
 * and moves on to other lists, while the derived views supply the rows. A command id is offered to
 * the file commands first, then to the commands of the listed kind, then to the view's own. The
 * object manager, the tree and the grid are plain pointers set after construction, so each use
 * that follows one tests it for null.
 */
#include "codelist_editor/app/views/form_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>
#include <new>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/core/list_menus.h"
#include "codelist_editor/app/dialogs/grid_ctrls.h"
#include "codelist_editor/app/views/view_menus.h"
#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/mdi.h"
#include "platform/ui/qt_text.h"

namespace kelmo {
namespace {

// A function-local static is built on first use, so the one hook shared by the views can be set
// before a view exists.
std::function<void(QMenu*)>& MenuHook() {
    static std::function<void(QMenu*)> hook;
    return hook;
}

// The forms' sizes in dialog units.
QSize FormSize(int form_id) {
    return form_id == 142 ? QSize(330, 241) : QSize(330, 239);
}

const char* ClassName(CKELMOFormView::Class kind) {
    switch (kind) {
        case CKELMOFormView::kCodelistView:
            return "CKELMOCodelistView";
        case CKELMOFormView::kLayerView:
            return "CKELMOLayerView";
        case CKELMOFormView::kCodeView:
            return "CKELMOCodeView";
        case CKELMOFormView::kAllCodeView:
            return "CKELMOAllCodeView";
        case CKELMOFormView::kAttributeView:
            return "CKELMOAttributeView";
    }
    return "CKELMOFormView";
}

}  // namespace

std::string Trimmed(const QString& text) {
    // The copy into a std::string is made while the temporary bytes from ToBytes still exist.
    return std::string(platform::Trim(platform::ui::ToBytes(text)));
}

CKELMOFormView::CKELMOFormView(Class kind, int form_id, QWidget* parent)
    : QWidget(parent),
      dialogs_(CKELMOTreeView::GetDefaultDialogs()),
      class_(kind),
      form_id_(form_id) {
    setObjectName(ClassName(kind));
    // Both callbacks reach pure virtual methods, so they must not run before the derived view is
    // fully built.
    files_.SetShowSaved([this] {
        // The tree may replace this view: it goes last.
        Refresh();
        if (tree_) tree_->Rebuild();
    });
    files_.SetKeepWidths([this] { SaveColumnWidths(); });
    setAutoFillBackground(true);
    const QSize du = FormSize(form_id);
    resize(platform::ui::Du(0, 0, du.width(), du.height()).size());
}

// Defined here because the header only forward-declares QMenu, and destroying the unique_ptr needs
// the complete type.
CKELMOFormView::~CKELMOFormView() = default;

void CKELMOFormView::SetMenuHook(std::function<void(QMenu*)> hook) {
    MenuHook() = std::move(hook);
}

int CKELMOFormView::AddLinkedView(QWidget* view) {
    // A push_back that throws leaves the vector as it was, so after -1 the earlier indices still
    // hold.
    try {
        linked_.push_back(view);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return int(linked_.size()) - 1;
}

void CKELMOFormView::RemoveLinkedView(int index) {
    // Later views move down one place: once index 0 of three is removed, the views at 1 and 2 are
    // found at 0 and 1. An index out of range changes nothing.
    if (index >= 0 && index < int(linked_.size())) linked_.erase(linked_.begin() + index);
}

bool CKELMOFormView::CreateGridOf(CKELMOGridCtrl& grid, int control_id) {
    // A second initial update keeps the grid and its rows.
    if (grid_ == &grid) return true;
    grid.m_pObjectManager = om_;
    QRect rect = this->rect();
    // A pane not laid out yet is narrower than its form: the grid takes the form's width.
    rect.setWidth(
        std::max(rect.width(), platform::ui::Du(0, 0, FormSize(form_id_).width(), 0).width()));
    rect.setBottom(500);
    const bool created = grid.CreateGrid(rect, this, control_id);
    grid_ = &grid;
    // An edit reports twice. The plain function gets this view as its context and notes the old
    // name while the cell still shows it; the stored handler then passes row and column to the
    // derived view's OnEndEdit.
    grid.m_pfnEndEdit = &CKELMOFormView::OnGridEndEdit;
    grid.m_pEndEditContext = this;
    grid.SetEditStoredHandler([this](int row, int col) { OnEndEdit(row, col); });
    return created;
}

void CKELMOFormView::OnGridEndEdit(QWidget* parent) {
    // The cell still shows its old text: what the row showed is taken here.
    auto* view = dynamic_cast<CKELMOFormView*>(parent);
    if (!view || !view->grid_) return;
    const grid::CCellID focus = view->grid_->GetFocusCell();
    // Without a valid focus cell the name becomes empty, so that of an earlier edit does not
    // linger.
    view->edited_row_name_ =
        focus.IsValid() ? platform::ui::ToBytes(view->grid_->GetItemText(focus.row, 1)) : "";
}

// ---- commands ----

bool CKELMOFormView::OnCmdMsg(int id) {
    // The id is checked before running because OnCommand returns nothing; false lets the routing
    // go on to other targets.
    if (!FileCommands::IsFileCommand(id) && !IsKindCommand(unsigned(id)) &&
        !IsViewCommand(unsigned(id)))
        return false;
    OnCommand(unsigned(id));
    return true;
}

bool CKELMOFormView::OnUpdateCmdUI(platform::ui::CmdUI& ui) {
    if (files_.OnUpdateCmdUI(ui)) return true;
    switch (unsigned(ui.id)) {
        case ID_CODE_NEW:
        case ID_CODE_INSERT:
        case ID_CODE_DELETE:
        case ID_CODE_PROPERTIES:
            // Every list view carries these handlers; they change nothing.
            ui.Enable(true);
            return true;
        default:
            if (!IsKindCommand(unsigned(ui.id)) && !IsViewCommand(unsigned(ui.id))) return false;
            ui.Enable(true);
            return true;
    }
}

void CKELMOFormView::OnCommand(unsigned id) {
    if (FileCommands::IsFileCommand(int(id))) return files_.Run(int(id));
    try {
        // OnViewCommand sees only the ids that the listed kind declines.
        if (!OnKindCommand(id)) OnViewCommand(id);
    } catch (const CCLException& e) {
        // A refusal the steps do not catch themselves.
        e.ReportError();
    }
}

void CKELMOFormView::contextMenuEvent(QContextMenuEvent* event) {
    // The derived views answer the menu request themselves; the base shows nothing.
    event->accept();
}

int CKELMOFormView::RunDialog(const EditorDialogs::Run& run) {
    // A dialog that is not set counts as cancelled, so Add and Insert discard their new object and
    // Properties changes no row.
    return run ? run(om_, this) : platform::IDCANCEL;
}

bool CKELMOFormView::SingleCodelist() const {
    return om_ && om_->GetLaunchContext().singleCodelist;
}

void CKELMOFormView::GoToList(int item_type) {
    if (!tree_) return;
    // The switch may put another view in this one's place, so the refresh goes to the view
    // returned, not to this one.
    if (CKELMOFormView* view = tree_->ShowListViewFor(item_type)) view->Refresh();
}

// ---- context menus ----

void CKELMOFormView::TrackMenu(int menu_id, const QPoint& global_pos, bool rules) {
    // The removal rules read the launch context and the template, both reached through the object
    // manager; without one the menu is shown whole.
    MenuResource menu = LoadListMenu(menu_id);
    if (rules && om_)
        PrepareListMenu(menu, SingleCodelist(),
                        om_->GetTemplate().AttrNameEditOn().GetValue() != 0);
    TrackViewMenu(menu, *this, this, global_pos, MenuHook(), menu_);
}

void CKELMOFormView::ShowContextMenu(int menu_id, int x, int y) {
    TrackMenu(menu_id, mapToGlobal(QPoint(x, y)), true);
}

}  // namespace kelmo
