/*
 * Shows the layers of the current code list, one per grid row, and keeps grid, object manager and
 * tree in step. Row 0 is the heading, row n shows the layer with index n - 1, and an empty entry
 * row follows the last layer. Commands change the rows through the four row methods, which touch
 * only the grid. Typing arrives in OnEndEdit, which changes the object manager first and the grid
 * and tree after it, so that a refusal can still put the cell back.
 */
#include "codelist_editor/app/views/layer_view.h"

#include <QContextMenuEvent>

#include "codelist_editor/app/core/kelmo_ids.h"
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

}  // namespace

CKELMOLayerView::CKELMOLayerView(QWidget* parent) : CKELMOFormView(kLayerView, 142, parent) {}

void CKELMOLayerView::OnInitialUpdate() {
    m_bGridCreated = CreateGridOf(m_Grid, 1001);
    m_Grid.SetRightButtonHandler([this](const QPoint& pos) { OnGridRightButton(pos); });
}

void CKELMOLayerView::SaveColumnWidths() {
    m_Grid.SaveColumnWidths();
}

bool CKELMOLayerView::SetTemplate(const CCLTemplate* tpl) {
    template_ = tpl;
    return true;
}

int CKELMOLayerView::GetCurrentItemKind(std::string* /*out*/) {
    return om_ && !om_->GetCurrentLayerName().empty() ? 8 : -1;
}

void CKELMOLayerView::SetObjectManager(CCLObjectManager* om) {
    CKELMOFormView::SetObjectManager(om);
    // The grid keeps its own pointer, filled when it is created, so a later change has to reach it
    // here.
    m_Grid.m_pObjectManager = om;
}

void CKELMOLayerView::Refresh() {
    // The tree compares this kind before it forwards a change, so it is taken anew before the rows
    // are filled.
    if (GetTreeView()) SetListKind(GetTreeView()->GetCurrentListKind());
    Refill();
}

void CKELMOLayerView::AddRow(const std::string& name) {
    if (name.empty()) return;
    const NoRedraw redraw(m_Grid);
    // m_nDataRows is the index of the entry row: with two layers it is 3, the name goes into row 3
    // and a new entry row 4 follows.
    m_Grid.FillRow(m_Grid.m_nDataRows, {name});
    m_Grid.AppendEmptyRow();
}

void CKELMOLayerView::RemoveRow(const std::string& name) {
    const int row = m_Grid.FindRow(name);
    if (row <= 0) return;
    const NoRedraw redraw(m_Grid);
    const int last = m_Grid.GetRowCount() - 1;
    // Moves the texts below up by one and drops the last row. With A, B, C in rows 1 to 3 and the
    // entry row 4, removing B puts C in row 2 and the empty text in row 3; row 4 goes and
    // m_nDataRows becomes 3.
    for (int r = row; r < last; ++r) m_Grid.SetItemText(r, 1, m_Grid.GetItemText(r + 1, 1));
    m_Grid.DeleteRow(last);
    m_Grid.m_nDataRows = m_Grid.GetRowCount() - 1;
    // A grid full up to its count had no entry row: it gets one now.
    if (!m_Grid.GetItemText(m_Grid.m_nDataRows, 1).isEmpty()) m_Grid.AppendEmptyRow();
}

void CKELMOLayerView::Refill() {
    const NoRedraw redraw(m_Grid);
    m_Grid.m_nDataRows = 0;
    m_Grid.SetRowCount(1);
    m_Grid.AppendEmptyRow();
    if (om_) {
        // No count is asked for: the first empty name marks the end of the layers.
        for (uint32_t i = 0;; ++i) {
            const std::string name = om_->GetLayerName(i);
            if (name.empty()) break;
            m_Grid.FillRow(m_Grid.m_nDataRows, {name});
            m_Grid.AppendEmptyRow();
        }
    }
}

void CKELMOLayerView::UpdateRow(const std::string& old_name, const std::string& new_name) {
    const int row = m_Grid.FindRow(old_name);
    if (row <= 0) return;
    const NoRedraw redraw(m_Grid);
    m_Grid.SetItemText(row, 1, FromBytes(new_name));
}

// ---- commands ----

bool CKELMOLayerView::IsViewCommand(unsigned id) const {
    // These ids must match those in OnViewCommand: this method claims a command, that one carries
    // it out.
    switch (id) {
        case ID_LAYER_GOTO_CODEBLOCKS:
        case ID_LAYER_GOTO_CODES:
            return true;
        default:
            return false;
    }
}

bool CKELMOLayerView::OnViewCommand(unsigned id) {
    switch (id) {
        case ID_LAYER_GOTO_CODEBLOCKS:
            GoToList(kItemNone);
            return true;
        case ID_LAYER_GOTO_CODES:
            GoToList(kItemLayerCode);
            return true;
        default:
            return false;
    }
}

// ---- editing in place ----

void CKELMOLayerView::OnEndEdit(int row, int col) {
    if (!om_ || col != 1) return;
    const NoRedraw redraw(m_Grid);
    // The layer the row shows; the entry row shows none.
    const std::string current = row > 0 ? om_->GetLayerName(uint32_t(row - 1)) : std::string();
    // Renaming works on the current layer, so the row's layer is selected first. Row 3 stands for
    // index 2; in a list of three, entry row 4 asks for index 3 and gets an empty name.
    om_->SelectLayer(current);
    const std::string text = Trimmed(m_Grid.GetItemText(row, 1));
    // Clearing a cell does not delete its layer: the old name returns.
    if (text.empty()) {
        m_Grid.SetItemText(row, 1, FromBytes(current));
        return;
    }
    if (!current.empty()) {
        if (text == current) {
            // Only blanks around the name can differ here; writing it back removes them without a
            // rename.
            m_Grid.SetItemText(row, 1, FromBytes(current));
            return;
        }
        try {
            om_->RenameCurrentLayer(text);
        } catch (const CCLObjectException&) {
            // A refused rename shows no message; the cell goes back to the name the object manager
            // still holds.
            m_Grid.SetItemText(row, 1, FromBytes(om_->GetCurrentLayerName()));
            return;
        }
        m_Grid.SetItemText(row, 1, FromBytes(text));
        if (GetTreeView()) GetTreeView()->RenameLayerItem(current, text);
        return;
    }
    try {
        om_->NewLayer(text);
        om_->SelectLayer(text);
    } catch (const CCLObjectException& e) {
        e.ReportError();
        // Unlike a rename, a refused new layer is reported, and the entry row is emptied for
        // another try.
        m_Grid.SetItemText(row, 1, {});
        return;
    }
    m_Grid.FillRow(row, {text});
    m_Grid.AppendEmptyRow();
    if (GetTreeView()) GetTreeView()->AddLayerItem(text);
}

// ---- menus ----

void CKELMOLayerView::OnGridRightButton(const QPoint& grid_pos) {
    if (!om_) return;
    const QModelIndex index = m_Grid.indexAt(grid_pos);
    // Model indexes leave out the fixed rows and columns, so these are added: with one fixed row,
    // model row 0 is grid row 1. A click outside the cells gives -1.
    const int row = index.isValid() ? index.row() + m_Grid.GetFixedRowCount() : -1;
    const int col = index.isValid() ? index.column() + m_Grid.GetFixedColumnCount() : -1;
    // Restored before the clicked layer is selected; the other way round it would undo that
    // choice.
    if (om_->IsSelectionSaved()) om_->RestoreSelection();
    const QPoint at = mapFromGlobal(m_Grid.viewport()->mapToGlobal(grid_pos));
    if (row > 0 && col > 0) {
        om_->SelectLayer(Trimmed(m_Grid.GetItemText(row, 1)));
        ShowContextMenu(IDR_LV_LAYER_MENU, at.x(), at.y());
        return;
    }
    ShowContextMenu(IDR_LV_LAYER_EMPTY_MENU, at.x(), at.y());
}

void CKELMOLayerView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (om_ && om_->IsSelectionSaved()) om_->RestoreSelection();
    // A request from the keyboard has no mouse position to use, so the menu opens near the view's
    // top left corner.
    const QPoint global = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5))
                                                                         : event->globalPos();
    TrackMenu(IDR_LV_LAYER_EMPTY_MENU, global, false);
}

}  // namespace kelmo
