/*
 * Shows attributes in a grid and carries edits made in its cells over to the object manager.
 * Refresh and Refill rebuild the rows from the manager, while AddRow, RemoveRow and UpdateRow
 * adjust a single row after a change made elsewhere. An in-place edit arrives through OnEndEdit or
 * EndEdit and goes to ApplyEdit, which makes the row's attribute the manager's current one before
 * the column's own edit runs, since those edits work on the current attribute. Row 0 is the
 * header, and m_nDataRows is the index of the empty entry row, so code that adds or removes rows
 * must keep it in step.
 */
#include "codelist_editor/app/views/attribute_view.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/views/tree_view.h"
#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "hosting/active_bracket.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/ui/qt_text.h"

namespace kelmo {
namespace {

using platform::ui::FromBytes;
using platform::ui::ToBytes;

constexpr int kGridId = 1002;
constexpr int kFormId = 143;
std::string Text(unsigned id) {
    return Strings().Load(id);
}

using grid::NoRedraw;

}  // namespace

CKELMOAttributeView::CKELMOAttributeView(QWidget* parent)
    : CKELMOFormView(kAttributeView, kFormId, parent) {}

// The cell holds the new text by now, so the row's old name has to come from EditedRowName. When
// "A" is changed to "B", the grid says "B" but ApplyEdit must select "A" to rename it.
void CKELMOAttributeView::OnEndEdit(int row, int col) {
    update();
    ApplyEdit(row, col, ToBytes(m_grid.GetItemText(row, col)), EditedRowName());
}

// The name is read before the cell is written, because for column 1 the write replaces that very
// name. The header and rows beyond the grid are ignored.
void CKELMOAttributeView::EndEdit(int row, int col, const QString& text) {
    if (row < 1 || row >= m_grid.GetRowCount()) return;
    const std::string name = ToBytes(m_grid.GetNameText(row));
    m_grid.SetItemText(row, col, text);
    ApplyEdit(row, col, ToBytes(text), name);
}

// Decides for MayInsert and MayDelete alike. Without an object manager there is no template to
// forbid it, so names count as editable.
bool CKELMOAttributeView::NameEditOn() const {
    const CCLObjectManager* om = GetObjectManager();
    return !om || om->GetTemplate().AttrNameEditOn().GetValue() != 0;
}

// The grid and its right button handler are set up even without an object manager; hiding columns
// needs the manager's template and is skipped then.
void CKELMOAttributeView::OnInitialUpdate() {
    CCLObjectManager* om = GetObjectManager();
    m_bGridCreated = CreateGridOf(m_grid, kGridId);
    const NoRedraw off(m_grid);
    m_grid.SetRightButtonHandler([this](const QPoint& pos) { OnGridRightButton(pos); });
    if (!om) return;
    const CCLTemplate& tpl = om->GetTemplate();
    // A hidden column keeps its stored width: widths of 0 are not written back.
    const struct {
        const CCLTemplateSwitch& on;
        int column;
    } switches[] = {{tpl.AttrTypeOn(), 2},
                    {tpl.AttrValueTypeOn(), 3},
                    {tpl.AttrValueRegionOn(), 4},
                    {tpl.AttrValueRegionOn(), 5},
                    {tpl.AttrDefValueOn(), 6}};
    // One switch governs both the value region in column 4 and the values in column 5, so it is
    // listed twice. A switch that is on leaves the column's width as it is.
    for (const auto& s : switches)
        if (s.on.GetValue() == 0) m_grid.SetColumnWidth(s.column, 0);
}

void CKELMOAttributeView::SaveColumnWidths() {
    m_grid.SaveColumnWidths();
}

// Stores the pointer and leaves the columns alone; they are hidden in OnInitialUpdate, from the
// template of the object manager.
bool CKELMOAttributeView::SetTemplate(const CCLTemplate* tpl) {
    template_ = tpl;
    return true;
}

int CKELMOAttributeView::GetCurrentItemKind(std::string* /*text*/) {
    return -1;
}

// The grid keeps its own pointer to the manager, so both must be changed together or the cells
// would work on another manager than the view.
void CKELMOAttributeView::SetObjectManager(CCLObjectManager* om) {
    CKELMOFormView::SetObjectManager(om);
    m_grid.m_pObjectManager = om;
}

// The list kind is taken from the tree before the rows are rebuilt; without a tree the previous
// kind stays.
void CKELMOAttributeView::Refresh() {
    if (CKELMOTreeView* tree = GetTreeView()) SetListKind(tree->GetAttributeListKind());
    Refill();
}

// Starts from the bare header and one entry row, which is also what remains without an object
// manager. Each attribute then fills the entry row and a new one is appended below: with two
// attributes, rows 1 and 2 are filled and row 3 is the entry row.
void CKELMOAttributeView::Refill() {
    const NoRedraw off(m_grid);
    m_grid.m_nDataRows = 0;
    m_grid.SetRowCount(1);
    m_grid.AppendEmptyRow();
    const CCLObjectManager* om = GetObjectManager();
    if (!om) return;
    std::vector<std::string> row;
    for (int32_t i = 0; i < om->GetAttributeCount(); ++i) {
        om->GetAttributeRow(uint32_t(i), row);
        m_grid.FillRow(m_grid.m_nDataRows, row);
        m_grid.AppendEmptyRow();
    }
}

// The attribute must already be in the manager under this name, because its texts are fetched by
// the index FindAttribute gives. It takes the place of the entry row, and a new entry row follows.
void CKELMOAttributeView::AddRow(const std::string& name) {
    const CCLObjectManager* om = GetObjectManager();
    if (!om) return;
    std::vector<std::string> row;
    om->GetAttributeRow(uint32_t(om->FindAttribute(name)), row);
    const NoRedraw off(m_grid);
    m_grid.FillRow(m_grid.m_nDataRows, row);
    m_grid.AppendEmptyRow();
}

void CKELMOAttributeView::RemoveRow(const std::string& name) {
    const int row = m_grid.FindRow(name);
    // Row 0 is the header and the last row the entry row, whatever their texts.
    if (row <= 0 || row >= m_grid.m_nDataRows) return;
    const NoRedraw off(m_grid);
    m_grid.DeleteRow(row);
    // The entry row has moved up with the deletion, so its index must follow: with three
    // attributes it goes from 4 to 3. Otherwise the next FillRow would miss the entry row.
    --m_grid.m_nDataRows;
}

// Called after the manager has changed: the grid still shows the old name, which finds the row,
// while the manager knows the attribute by the new one, which finds the texts. For a change other
// than a rename both names are the same.
void CKELMOAttributeView::UpdateRow(const std::string& old_name, const std::string& new_name) {
    const CCLObjectManager* om = GetObjectManager();
    const int row = m_grid.FindRow(old_name);
    if (!om || row <= 0) return;
    std::vector<std::string> texts;
    om->GetAttributeRow(uint32_t(om->FindAttribute(new_name)), texts);
    const NoRedraw off(m_grid);
    m_grid.FillRow(row, texts);
}

// ---- commands ----

bool CKELMOAttributeView::IsViewCommand(unsigned id) const {
    // The ids here must match those handled in OnViewCommand.
    switch (id) {
        case ID_ATTRIBUTE_GOTO_CODES:
            return true;
        default:
            return false;
    }
}

bool CKELMOAttributeView::OnViewCommand(unsigned id) {
    switch (id) {
        case ID_ATTRIBUTE_GOTO_CODES:
            OnGoToCodes();
            return true;
        default:
            return false;
    }
}

// The list to show depends on the manager's mode: the one for kItemLayer in layer mode, otherwise
// the one for kItemCodelist.
void CKELMOAttributeView::OnGoToCodes() {
    CCLObjectManager* om = GetObjectManager();
    CKELMOTreeView* tree = GetTreeView();
    if (!om || !tree) return;
    // This view may be the one replaced: nothing of it is used after the switch.
    if (CKELMOFormView* view =
            tree->ShowListViewFor(om->IsLayerMode() ? kItemLayer : kItemCodelist))
        view->Refresh();
}

// ---- in-place editing ----

void CKELMOAttributeView::ApplyEdit(int row, int col, const std::string& typed,
                                    const std::string& row_name) {
    // The cell already shows the typed text, so the edits below must also put the cell right when
    // the manager refuses the text or stores it in another form. Columns 2, 4 and 5 store nothing
    // here.
    CCLObjectManager* om = GetObjectManager();
    if (!om || row < 1 || row >= m_grid.GetRowCount()) return;
    const NoRedraw off(m_grid);
    // The edits below act on the current attribute. The entry row has an empty name, and EditName
    // takes an empty current name to mean that a new attribute is being typed.
    if (col != 5) om->SelectAttribute(row_name);
    const QString text = FromBytes(typed);
    switch (col) {
        case 1:
            EditName(row, Trimmed(text));
            break;
        case 3:
            EditValueType(row, ToBytes(text));
            break;
        case 6: {
            const QString before = m_grid.GetDefaultText(row);
            try {
                om->SetCurrentAttributeDefault(ToBytes(text));
                // Read back, since the cell must show what the manager stored and not what was
                // typed; an empty default appears as the IDS_REGION_NONE text.
                const std::string stored = om->GetCurrentAttributeDefault();
                m_grid.SetDefaultText(
                    row, stored.empty() ? FromBytes(Text(IDS_REGION_NONE)) : FromBytes(stored));
            } catch (const CCLObjectException&) {
                m_grid.SetDefaultText(row, before);
            }
            break;
        }
        default:
            break;
    }
}

// Relies on the selection made by ApplyEdit: with a current attribute the text renames it, without
// one it creates a new attribute.
void CKELMOAttributeView::EditName(int row, const std::string& text) {
    CCLObjectManager* om = GetObjectManager();
    const std::string current = om->GetCurrentAttributeName();
    const bool has_current = !current.empty();
    if (text.empty()) {
        // Blanks typed into the entry row leave it empty.
        m_grid.SetItemText(row, 1, has_current ? FromBytes(current) : QString());
        return;
    }
    if (has_current) {
        try {
            om->RenameCurrentAttribute(text);
        } catch (const CCLObjectException&) {
            // A refused rename gives no message; the cell just returns to the name the manager
            // still holds.
            m_grid.SetItemText(row, 1, FromBytes(om->GetCurrentAttributeName()));
            return;
        }
        m_grid.SetItemText(row, 1, FromBytes(text));
        // The tree follows after the manager has accepted the name, so a refused one does not get
        // there.
        if (CKELMOTreeView* tree = GetTreeView()) tree->RenameAttributeItem(current, text);
        return;
    }
    try {
        om->NewAttribute(text);
        // A new attribute starts as a copy of the one in the row above: a name typed into row 3
        // copies from row 2. Row 1 has only the header above it and copies nothing. The copy comes
        // before GetAttributeRow, so that the row shows the copied texts.
        if (row > 1) om->CopyAttribute(ToBytes(m_grid.GetNameText(row - 1)), text);
        std::vector<std::string> texts;
        om->GetAttributeRow(uint32_t(om->FindAttribute(text)), texts);
        m_grid.FillRow(row, texts);
        m_grid.AppendEmptyRow();
        if (CKELMOTreeView* tree = GetTreeView()) tree->AddAttributeItem(text);
    } catch (const CCLObjectException& e) {
        e.ReportError();
        // With its name emptied, the row goes on serving as the entry row.
        m_grid.SetItemText(row, 1, {});
    }
}

// Changing the type discards what was entered under the old one, so the user is asked first if
// there is something to lose. Which warning applies depends on the value region.
void CKELMOAttributeView::EditValueType(int row, const std::string& text) {
    CCLObjectManager* om = GetObjectManager();
    const std::string old_type = om->GetCurrentAttributeTypeOrDefault();
    if (text != old_type) {
        const std::string region = om->GetCurrentAttributeRegionOrDefault();
        unsigned warning = 0;
        // Region name 2 stands for a range and 1 for a list, and both warn when values are
        // present. Under region name 0 it is the default that counts, unless it is just the
        // placeholder text.
        if (region == om->GetValueRegionName(2)) {
            if (!om->GetCurrentAttributeValues().empty()) warning = IDS_WARN_RANGE_DELETED;
        } else if (region == om->GetValueRegionName(1)) {
            if (!om->GetCurrentAttributeValues().empty()) warning = IDS_WARN_LIST_DELETED;
        } else if (region == om->GetValueRegionName(0)) {
            if (!platform::EqualsNoCase(om->GetCurrentAttributeDefault(), om->GetPlaceholderText()))
                warning = IDS_WARN_DEFAULT_DELETED;
        }
        if (warning) {
            int answer;
            {
                // Lives in its own block, so that it ends as soon as the box is answered, before
                // the grid or the manager changes.
                const ActiveBracket active;
                answer = platform::MessageBox({Text(warning), Text(IDS_CHANGE_ITEMS),
                                               platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION,
                                               warning});
            }
            if (answer == platform::IDCANCEL) {
                // Nothing else changes: the values and the default stay.
                m_grid.SetItemText(row, 3, FromBytes(old_type));
                return;
            }
        }
        m_grid.SetItemText(row, 3, FromBytes(text));
        // Or the default would still be typed by the old type's rules: letters refused.
        m_grid.MatchDefaultToValueType(row);
    }
    try {
        // These texts are read from the row's cells, so the cells must already hold the accepted
        // type and the default matched to it. The calls share one try: the first refusal skips the
        // rest.
        om->SetCurrentAttributeValueType(ToBytes(m_grid.GetValueTypeText(row)));
        om->SetCurrentAttributeValueRegion(ToBytes(m_grid.GetValueRegionText(row)));
        om->SetCurrentAttributeDefault(ToBytes(m_grid.GetDefaultText(row)));
        om->SetCurrentAttributeValues("");
    } catch (const CCLObjectException& e) {
        e.ReportError();
    }
}

// ---- menus ----

void CKELMOAttributeView::OnGridRightButton(const QPoint& grid_pos) {
    CCLObjectManager* om = GetObjectManager();
    if (!om) return;
    try {
        // Must come before SelectAttribute below, as restoring later would replace the attribute
        // just selected.
        if (om->IsSelectionSaved()) om->RestoreSelection();
        PreMenuHook();
        const QModelIndex index = m_grid.indexAt(grid_pos);
        // The index from Qt does not count the header, while grid rows and columns do: with one
        // fixed row, index row 0 is grid row 1. A click outside the cells gives -1 and so the menu
        // for empty space.
        const int row = index.isValid() ? index.row() + m_grid.GetFixedRowCount() : -1;
        const int col = index.isValid() ? index.column() + m_grid.GetFixedColumnCount() : -1;
        // The click is in the coordinates of the grid's viewport, but the menu is placed in those
        // of this view.
        const QPoint pos = mapFromGlobal(m_grid.viewport()->mapToGlobal(grid_pos));
        // The entry row has no attribute to act on, so it gets the same menu as empty space.
        if (row > 0 && col > 0 && row != m_grid.m_nDataRows) {
            om->SelectAttribute(Trimmed(m_grid.GetNameText(row)));
            ShowContextMenu(IDR_LV_ATTRIBUTE_MENU, pos.x(), pos.y());
        } else {
            ShowContextMenu(IDR_LV_ATTRIBUTE_EMPTY_MENU, pos.x(), pos.y());
        }
    } catch (const CCLObjectException& e) {
        e.ReportError();
    }
}

void CKELMOAttributeView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // A right click in the grid had its menu with the button press.
    if (event->reason() == QContextMenuEvent::Mouse && m_grid.geometry().contains(event->pos()))
        return;
    CCLObjectManager* om = GetObjectManager();
    if (om && om->IsSelectionSaved()) om->RestoreSelection();
    // A menu opened by a key has no mouse position to go by, so it opens near the view's top left
    // corner.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5))
                                                                     : event->globalPos();
    // The rules of 1007 are the removal of "Add..." without name editing.
    TrackMenu(IDR_LV_ATTRIBUTE_EMPTY_MENU, at, true);
}

void CKELMOAttributeView::focusOutEvent(QFocusEvent* event) {
    CKELMOFormView::focusOutEvent(event);
    // Off and then on, in this order, so that the grid is left with drawing enabled.
    m_grid.SetRedraw(false);
    m_grid.SetRedraw(true);
}

}  // namespace kelmo
