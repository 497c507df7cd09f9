/*
 * Keeps a grid of code lists in step with the object manager and turns edits of its cells into
 * changes of the model. m_nDataRows is the index of the blank entry row, so the lists occupy rows
 * 1 to m_nDataRows - 1, and code that adds or removes rows must keep it so. An edit arrives in
 * OnEndEdit, which hands column 1 to EditName for a rename or a new list and stores column 2 as
 * the author. The model changes first, then the row, then the tree, because row texts are read
 * back from the object manager by name.
 */
#include "codelist_editor/app/views/codelist_view.h"

#include <QContextMenuEvent>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/dialogs/ps_codelist.h"
#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "platform/message_box.h"
#include "platform/ui/qt_text.h"

namespace kelmo {
namespace {

using platform::ui::FromBytes;
using platform::ui::ToBytes;

using grid::NoRedraw;

constexpr size_t kMaxUserName = 260;

}  // namespace

CKELMOCodelistView::CKELMOCodelistView(QWidget* parent)
    : CKELMOFormView(kCodelistView, 141, parent) {}

// Adds a row for the current list alone; Refill is what lists them all. Without an object manager
// only the entry row is left, and OpenEntryRow makes its name cell read-only.
void CKELMOCodelistView::OnInitialUpdate() {
    m_bGridCreated = CreateGridOf(m_Grid, 1001);
    m_Grid.SetRightButtonHandler([this](const QPoint& pos) { OnGridRightButton(pos); });
    OpenEntryRow();
    if (om_) AddRow(om_->GetCurrentCodelistName());
    m_Grid.SetFocusCell(1, 1);
}

void CKELMOCodelistView::SaveColumnWidths() {
    m_Grid.SaveColumnWidths();
}

bool CKELMOCodelistView::SetTemplate(const CCLTemplate* tpl) {
    template_ = tpl;
    return true;
}

// -1 means no current list. Otherwise the kind depends on the template layer switch: 6 when it is
// on, 7 when it is off.
int CKELMOCodelistView::GetCurrentItemKind(std::string* /*out*/) {
    if (!om_ || om_->GetCurrentCodelistName().empty()) return -1;
    return om_->IsTemplateLayerOn() ? 6 : 7;
}

void CKELMOCodelistView::Refresh() {
    if (GetTreeView()) SetListKind(GetTreeView()->GetCurrentListKind());
    Refill();
}

void CKELMOCodelistView::OpenEntryRow() {
    // The entry row takes a typed name only while a code list may be added.
    const int last = m_Grid.m_nDataRows;
    if (last > 0) m_Grid.SetItemEditable(last, 1, om_ && om_->CanAddCodelist());
}

// The signed index is tested before the cast, since a negative one would become a huge uint32_t. A
// name that is not found passes an empty vector to FillRow.
void CKELMOCodelistView::FillFromCodelist(int row, const std::string& name) {
    const int32_t index = om_->FindCodelist(name);
    std::vector<std::string> texts;
    if (index >= 0) om_->GetCodelistRow(uint32_t(index), texts);
    m_Grid.FillRow(row, texts);
}

// Turns the present entry row into the list's row and appends a fresh entry row below it, so the
// new list always lands at the end of the grid.
void CKELMOCodelistView::AddRow(const std::string& name) {
    if (name.empty() || !om_) return;
    const int32_t index = om_->FindCodelist(name);
    std::vector<std::string> texts;
    if (index >= 0) om_->GetCodelistRow(uint32_t(index), texts);
    const NoRedraw redraw(m_Grid);
    m_Grid.FillRow(m_Grid.m_nDataRows, texts);
    m_Grid.AppendEmptyRow();
    OpenEntryRow();
}

// The range test refuses both a name without a row and the entry row itself.
void CKELMOCodelistView::RemoveRow(const std::string& name) {
    const int row = m_Grid.FindRow(name);
    if (row <= 0 || row >= m_Grid.m_nDataRows) return;
    const NoRedraw redraw(m_Grid);
    // Each later list moves up one row, its texts fetched again by name. With lists in rows 1 to 3
    // and the entry row at 4, removing row 2 refills row 2 from row 3, deletes row 4 and makes row
    // 3 the blank entry row.
    for (int r = row; r < m_Grid.m_nDataRows - 1; ++r)
        FillFromCodelist(r, ToBytes(m_Grid.GetItemText(r + 1, 1)));
    m_Grid.DeleteRow(m_Grid.m_nDataRows);
    --m_Grid.m_nDataRows;
    // The last row is the entry row again: its cells as a new entry row's.
    for (int c = 1; c <= 3; ++c) m_Grid.SetItemText(m_Grid.m_nDataRows, c, {});
    for (int c = 2; c <= 3; ++c) m_Grid.SetItemEditable(m_Grid.m_nDataRows, c, false);
    OpenEntryRow();
}

// Starts again from the heading row plus an entry row, then adds lists by index until the manager
// returns an empty name, which marks the end.
void CKELMOCodelistView::Refill() {
    const NoRedraw redraw(m_Grid);
    m_Grid.m_nDataRows = 0;
    m_Grid.SetRowCount(1);
    m_Grid.AppendEmptyRow();
    if (om_) {
        for (uint32_t i = 0;; ++i) {
            const std::string name = om_->GetCodelistName(i);
            if (name.empty()) break;
            std::vector<std::string> texts;
            om_->GetCodelistRow(i, texts);
            m_Grid.FillRow(m_Grid.m_nDataRows, texts);
            m_Grid.AppendEmptyRow();
        }
    }
    m_Grid.SetItemText(m_Grid.m_nDataRows, 1, {});
    OpenEntryRow();
}

// The row is looked up by the name still shown, while its texts come from the model under
// new_name, so the model must be renamed before this is called.
void CKELMOCodelistView::UpdateRow(const std::string& old_name, const std::string& new_name) {
    const int row = m_Grid.FindRow(old_name);
    if (row <= 0 || !om_) return;
    const NoRedraw redraw(m_Grid);
    FillFromCodelist(row, new_name);
}

// ---- commands ----

bool CKELMOCodelistView::IsViewCommand(unsigned id) const {
    switch (id) {
        case ID_GOTO_LAYERS:
        case ID_GOTO_CODES:
        case ID_GOTO_CODES_2:
            return true;
        default:
            return false;
    }
}

bool CKELMOCodelistView::OnViewCommand(unsigned id) {
    switch (id) {
        case ID_GOTO_LAYERS:
            GoToList(kItemLayer);
            return true;
        case ID_GOTO_CODES:
        case ID_GOTO_CODES_2:
            GoToList(kItemCodelist);
            return true;
        default:
            return false;
    }
}

bool CKELMOCodelistView::MayAdd() const {
    return om_ && om_->CanAddCodelist();
}

// ---- editing in place ----

void CKELMOCodelistView::OnEndEdit(int row, int col) {
    if (!om_) return;
    const NoRedraw redraw(m_Grid);
    // The row's code list is the current one; the entry row has none.
    const std::string shown = EditedRowName();
    // The entry row and a row whose list the manager no longer holds both count as having no list;
    // column 1 then goes the way of a new entry, and column 2 is ignored.
    const bool has_list = row < m_Grid.m_nDataRows && !shown.empty() && om_->CodelistExists(shown);
    if (col == 1) {
        EditName(row, has_list ? shown : std::string());
    } else if (col == 2 && has_list) {
        om_->SelectCodelist(shown);
        const std::string author = Trimmed(m_Grid.GetItemText(row, 2));
        om_->SetCurrentCodelistAuthor(author);
        m_Grid.SetItemText(row, 2, FromBytes(author));
    }
}

// Covers three cases: empty text puts the old name back, text on a list's row renames that list,
// and text on the entry row creates one.
void CKELMOCodelistView::EditName(int row, const std::string& current) {
    const std::string text = Trimmed(m_Grid.GetItemText(row, 1));
    if (text.empty()) {
        m_Grid.SetItemText(row, 1, FromBytes(current));
        return;
    }
    if (!current.empty()) {
        try {
            // The rename acts on the manager's current list, so the row's list has to be selected
            // first. If either call throws, the cell shows the old name again and the tree is not
            // touched.
            om_->SelectCodelist(current);
            om_->RenameCurrentCodelist(text);
        } catch (const CCLObjectException&) {
            m_Grid.SetItemText(row, 1, FromBytes(current));
            return;
        }
        m_Grid.SetItemText(row, 1, FromBytes(text));
        if (GetTreeView()) GetTreeView()->RenameCodelistItem(current, text);
        return;
    }
    if (!om_->CanAddCodelist()) {
        m_Grid.SetItemText(row, 1, {});
        return;
    }
    try {
        om_->NewCodelist(text);
        om_->SelectCodelist(text);
        // A new list takes its author from the row above; in row 1 there is none, so the login
        // name is used, cut to kMaxUserName bytes.
        if (row > 1) {
            om_->CopyCodelistAuthor(ToBytes(m_Grid.GetItemText(row - 1, 1)), text);
        } else {
            std::string user = LoginUserName();
            if (user.size() > kMaxUserName) user.resize(kMaxUserName);
            om_->SetCurrentCodelistAuthor(user);
        }
        FillFromCodelist(row, om_->GetCurrentCodelistName());
        m_Grid.AppendEmptyRow();
        OpenEntryRow();
    } catch (const CCLObjectException&) {
        m_Grid.SetItemText(row, 1, {});
        return;
    }
    // Reached only after a successful creation, as the refusals above return early.
    if (GetTreeView()) GetTreeView()->AddCodelistItem(om_->GetCurrentCodelistName());
}

// ---- menus ----

void CKELMOCodelistView::OnGridRightButton(const QPoint& grid_pos) {
    if (!om_) return;
    const QModelIndex index = m_Grid.indexAt(grid_pos);
    // The view's index does not count the fixed rows and columns, so they are added to get grid
    // coordinates: with one fixed row, index row 0 is grid row 1. A click outside the cells gives
    // -1 and ends at the empty-area menu.
    const int row = index.isValid() ? index.row() + m_Grid.GetFixedRowCount() : -1;
    const int col = index.isValid() ? index.column() + m_Grid.GetFixedColumnCount() : -1;
    // Restored before the clicked list is selected; the other way round, the restore could replace
    // the list the menu is meant to act on.
    if (om_->IsSelectionSaved()) om_->RestoreSelection();
    const QPoint at = mapFromGlobal(m_Grid.viewport()->mapToGlobal(grid_pos));
    if (row > 0 && col > 0 && row < m_Grid.m_nDataRows) {
        const std::string name = Trimmed(m_Grid.GetItemText(row, 1));
        try {
            om_->SelectCodelist(name);
        } catch (const CCLObjectException&) {
            return;
        }
        ShowContextMenu(
            om_->IsTemplateLayerOn() ? IDR_LV_CODELIST_LAYER_MENU : IDR_LV_CODELIST_MENU, at.x(),
            at.y());
        return;
    }
    ShowContextMenu(IDR_LV_CODELIST_EMPTY_MENU, at.x(), at.y());
}

void CKELMOCodelistView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (om_ && om_->IsSelectionSaved()) om_->RestoreSelection();
    if (SingleCodelist()) return;
    // A menu opened from the keyboard has no meaningful mouse position, so it appears near the
    // view's top left corner.
    const QPoint global = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5))
                                                                         : event->globalPos();
    TrackMenu(IDR_LV_CODELIST_EMPTY_MENU, global, false);
}

}  // namespace kelmo
