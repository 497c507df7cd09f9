/*
 * Lists codes in a grid and carries edits of their cells over to the object manager, for two
 * views: one for the current layer and one that walks through all layers. Rows are filled by
 * making a code current in the manager and reading the current code's texts, so listing moves the
 * manager's selection. An edit passes from OnEndEdit or EndEdit to ApplyEdit, which selects the
 * row's layer and code before the column's own edit runs; new and renamed codes then go on to the
 * tree. As m_nDataRows is the index of the empty entry row, it must follow every change in the
 * number of rows.
 */
#include "codelist_editor/app/views/code_views.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/dialogs/dialog_rules.h"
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

constexpr int kGridId = 1000;
constexpr int kFormId = 219;
// The layer that takes codes typed into the view of all layers, where no layer has been chosen;
// SelectDefaultLayer creates it when it is missing.
constexpr char kDefaultLayer[] = "Default";

std::string Text(unsigned id) {
    return Strings().Load(id);
}

using grid::NoRedraw;

}  // namespace

// all_codes_ is what tells the two views apart: it decides which codes are listed, which commands
// apply, where a new code goes and which menu opens.
CKELMOCodeViewCommon::CKELMOCodeViewCommon(Class kind, bool all_codes, QWidget* parent)
    : CKELMOFormView(kind, kFormId, parent), all_codes_(all_codes) {}

// The cell already holds the new text, so the code the row had before must come from
// EditedRowName.
void CKELMOCodeViewCommon::OnEndEdit(int row, int col) {
    ApplyEdit(row, col, ToBytes(m_grid.GetItemText(row, col)), EditedRowName());
}

// The old code is read before the cell is written. When column 1 goes from "A1" to "A2", ApplyEdit
// must still get "A1" to find the code to rename.
void CKELMOCodeViewCommon::EndEdit(int row, int col, const QString& text) {
    if (row < 1 || row >= m_grid.GetRowCount()) return;
    const std::string old_code = ToBytes(m_grid.GetItemText(row, 1));
    m_grid.SetItemText(row, col, text);
    ApplyEdit(row, col, ToBytes(text), old_code);
}

void CKELMOCodeViewCommon::OnInitialUpdate() {
    m_bGridCreated = CreateGridOf(m_grid, kGridId);
    m_grid.SetRightButtonHandler([this](const QPoint& pos) { OnGridRightButton(pos); });
}

void CKELMOCodeViewCommon::SaveColumnWidths() {
    m_grid.SaveColumnWidths();
}

int CKELMOCodeViewCommon::GetCurrentItemKind(std::string* /*text*/) {
    return -1;
}

// The list kind comes from the tree and is set before the rows are rebuilt; without a tree the
// previous kind stays.
void CKELMOCodeViewCommon::Refresh() {
    if (CKELMOTreeView* tree = GetTreeView()) SetListKind(tree->GetCurrentListKind());
    Refill();
}

// The order is that of grid columns 1 to 4. It needs an object manager, which callers check, and
// the wanted code must be current.
std::vector<std::string> CKELMOCodeViewCommon::CurrentCodeRow() const {
    const CCLObjectManager* om = GetObjectManager();
    return {om->GetCurrentCode(), om->GetCurrentCodeShortcut(), om->GetCurrentCodeDescription(),
            om->GetCurrentCodeObjectType()};
}

// Appends the codes of the manager's current layer, up to the first index that gives an empty
// text. The last code listed stays selected.
void CKELMOCodeViewCommon::ListLayerCodes() {
    CCLObjectManager* om = GetObjectManager();
    for (uint32_t i = 0;; ++i) {
        const std::string code = om->GetCodeText(i);
        if (code.empty()) break;
        // CurrentCodeRow reads the current code, so without this each row would show the same one.
        om->SelectCode(code);
        m_grid.FillRow(m_grid.m_nDataRows, CurrentCodeRow());
        m_grid.AppendEmptyRow();
    }
}

// Leaves the header and an empty entry row when there is no manager or no code. The manager's
// selection ends on the last layer and code listed, so a caller that needs another one must select
// it afterwards.
void CKELMOCodeViewCommon::Refill() {
    const NoRedraw off(m_grid);
    m_grid.m_nDataRows = 0;
    m_grid.SetRowCount(1);
    m_grid.AppendEmptyRow();
    CCLObjectManager* om = GetObjectManager();
    if (!om) return;
    if (!all_codes_) {
        ListLayerCodes();
        return;
    }
    for (uint32_t i = 0;; ++i) {
        const std::string layer = om->GetLayerName(i);
        if (layer.empty()) break;
        // GetCodeText counts within the current layer, so the layer must be selected before its
        // codes are listed. The walk ends at the first empty layer name.
        om->SelectLayer(layer);
        ListLayerCodes();
    }
}

// The name is ignored: the new row shows the manager's current code, so the added code must be
// selected before the call.
void CKELMOCodeViewCommon::AddRow(const std::string& /*name*/) {
    if (!GetObjectManager()) return;
    const NoRedraw off(m_grid);
    m_grid.FillRow(m_grid.m_nDataRows, CurrentCodeRow());
    m_grid.AppendEmptyRow();
}

void CKELMOCodeViewCommon::RemoveRow(const std::string& name) {
    const int row = m_grid.FindRow(name);
    // Row 0 is the header, whatever its text.
    if (row <= 0 || row >= m_grid.m_nDataRows) return;
    const NoRedraw off(m_grid);
    m_grid.DeleteRow(row);
    // The entry row has moved up by one, and its index must follow or the next code would be
    // filled in below it.
    --m_grid.m_nDataRows;
}

// The old code finds the row, but the texts are those of the current code, so the changed code
// must be selected before the call.
void CKELMOCodeViewCommon::UpdateRow(const std::string& old_name, const std::string& /*new_name*/) {
    const int row = m_grid.FindRow(old_name);
    if (row <= 0 || !GetObjectManager()) return;
    const NoRedraw off(m_grid);
    m_grid.FillRow(row, CurrentCodeRow());
}

// Needs an object manager. The layer is created first if necessary, so that there is something to
// select.
void CKELMOCodeViewCommon::SelectDefaultLayer() {
    CCLObjectManager* om = GetObjectManager();
    if (!om->LayerExists(kDefaultLayer)) om->NewLayer(kDefaultLayer);
    om->SelectLayer(kDefaultLayer);
}

// ---- commands ----

bool CKELMOCodeViewCommon::IsViewCommand(unsigned id) const {
    // The way to the layers is offered by the view of a single layer, and ID_CODE_GOTO_CODEBLOCKS
    // by the view of all layers; the other ids belong to both.
    switch (id) {
        case ID_CODE_GOTO_CODEBLOCKS_2:
        case ID_CODE_GOTO_PROPERTIES_2:
        case ID_CODE_GOTO_PROPERTIES:
            return true;
        case ID_CODE_GOTO_LAYERS:
            return !all_codes_;
        case ID_CODE_GOTO_CODEBLOCKS:
            return all_codes_;
        default:
            return false;
    }
}

bool CKELMOCodeViewCommon::OnViewCommand(unsigned id) {
    // Keeps commands of the other view out, which also leaves just the two properties ids for the
    // default branch below.
    if (!IsViewCommand(id)) return false;
    switch (id) {
        case ID_CODE_GOTO_LAYERS:
            GoToList(kItemLayer);
            break;
        case ID_CODE_GOTO_CODEBLOCKS:
        case ID_CODE_GOTO_CODEBLOCKS_2:
            GoToList(kItemNone);
            break;
        default:
            GoToList(kItemLayerAttribute);
            break;
    }
    return true;
}

void CKELMOCodeViewCommon::RebuildTree() {
    if (CKELMOTreeView* tree = GetTreeView()) tree->Rebuild();
}

void CKELMOCodeViewCommon::BeforeNew() {
    // The view of all layers has no chosen layer for a new code, so the default one is selected.
    // The view of a single layer keeps its current layer.
    if (all_codes_) SelectDefaultLayer();
}

void CKELMOCodeViewCommon::OnDeleteRefused(int row) {
    m_grid.SetItemText(row, 3, {});
}

// ---- in-place editing ----

void CKELMOCodeViewCommon::ApplyEdit(int row, int col, const std::string& typed,
                                     const std::string& row_code) {
    // The header, rows beyond the grid and columns other than 1 to 4 are ignored.
    CCLObjectManager* om = GetObjectManager();
    if (!om || col < 1 || col > 4 || row < 1 || row >= m_grid.GetRowCount()) return;
    const NoRedraw off(m_grid);
    // Comes before the row's layer and code are selected, since restoring later would replace
    // them.
    if (om->IsSelectionSaved()) om->RestoreSelection();
    const std::string old_code(platform::Trim(row_code));
    const QString text = FromBytes(typed);
    // An existing code brings its own layer. The entry row has no code: in the view of all layers
    // it uses the default layer, in the other the current layer stays.
    try {
        if (!old_code.empty())
            om->SelectLayer(om->GetLayerNameOfCode(old_code));
        else if (all_codes_)
            SelectDefaultLayer();
    } catch (const CCLObjectException& e) {
        e.ReportError();
        return;
    }
    // For the entry row this is an empty text, and the edits below take a code state of 0 to mean
    // that there is no code yet: column 1 then creates one, and the other columns store nothing.
    om->SelectCode(old_code);
    switch (col) {
        case 1:
            EditCode(row, old_code, Trimmed(text));
            break;
        case 2:
            EditShortcut(row, Trimmed(text));
            break;
        case 3: {
            if (om->GetCurrentCodeState() == 0) break;
            const std::string description = Trimmed(text);
            try {
                om->SetCurrentCodeDescription(description);
                m_grid.SetItemText(row, 3, FromBytes(description));
            } catch (const CCLObjectException&) {
                // A refused description gives no message; the cell goes back to the one the
                // manager holds.
                m_grid.SetItemText(row, 3, FromBytes(om->GetCurrentCodeDescription()));
            }
            break;
        }
        case 4:
            EditType(row, Trimmed(text));
            break;
    }
}

// With a current code the text renames it, without one it creates a new code in the layer
// ApplyEdit has selected.
void CKELMOCodeViewCommon::EditCode(int row, const std::string& old_code, const std::string& text) {
    CCLObjectManager* om = GetObjectManager();
    const bool current = om->GetCurrentCodeState() != 0;
    if (text.empty()) {
        // Blanks typed into the entry row leave it empty.
        m_grid.SetItemText(row, 1, current ? FromBytes(om->GetCurrentCode()) : QString());
        return;
    }
    if (current) {
        try {
            om->SetCurrentCode(text);
        } catch (const CCLObjectException&) {
            m_grid.SetItemText(row, 1, FromBytes(om->GetCurrentCode()));
            return;
        }
        m_grid.SetItemText(row, 1, FromBytes(text));
        // The tree is changed after the manager has accepted the new code, and finds its item by
        // the old one.
        if (CKELMOTreeView* tree = GetTreeView()) tree->RenameCodeItem(old_code, text);
        return;
    }
    try {
        // A result of -1 means that the code is not in use. A duplicate is raised as an object
        // error, so that the catch below reports it and empties the cell as for a refusal by the
        // manager.
        if (om->FindCode(text) != -1)
            CCLObjectManager::RaiseObjectError(CCLObjectException::kCode,
                                               CCLObjectException::kAlreadyExists, text);
        std::vector<std::string> added;
        om->NewCode(text, &added);
        // CurrentCodeRow below reads the current code, so the new one must be selected first.
        om->SelectCode(text);
        // The row shows the new code's own texts, so the type its cells are judged by is its.
        m_grid.FillRow(row, CurrentCodeRow());
        m_grid.AppendEmptyRow();
        if (CKELMOTreeView* tree = GetTreeView()) {
            tree->AddCodeItem(text);
            // NewCode hands back names in `added`, and these get their tree items after that of
            // the code itself.
            for (const std::string& name : added) tree->AddAttributeItem(name);
        }
    } catch (const CCLObjectException& e) {
        e.ReportError();
        // With its code emptied, the row goes on serving as the entry row.
        m_grid.SetItemText(row, 1, {});
    }
}

// The text may change on its way: it is normalised, emptied for a point code, or replaced by the
// old shortcut when refused. The cell is therefore written last, with what came out.
void CKELMOCodeViewCommon::EditShortcut(int row, std::string text) {
    CCLObjectManager* om = GetObjectManager();
    if (om->GetCurrentCodeState() == 0) return;
    text = NormaliseShortcut(text);
    // The type is taken from column 4 of the same row. A point code may have no shortcut, so one
    // typed here brings a message and is dropped; an empty text passes without a message.
    if (IsPointCodeRule(om->GetTemplate(), Trimmed(m_grid.GetItemText(row, 4)))) {
        const ActiveBracket active;
        if (!text.empty() &&
            platform::MessageBox({Text(IDS_POINT_NO_SHORTCUT), Text(IDS_CHANGE_ITEMS),
                                  platform::MB_OK | platform::MB_ICONEXCLAMATION,
                                  IDS_POINT_NO_SHORTCUT}) == platform::IDOK)
            text.clear();
    }
    try {
        // A shortcut taken by another code gives the code's own back.
        om->SetCurrentCodeShortcut(text);
    } catch (const CCLObjectException&) {
        text = om->GetCurrentCodeShortcut();
    }
    m_grid.SetItemText(row, 2, FromBytes(text));
}

// Keeps the rule that a point code has no shortcut from the side of the type. If the row has
// shortcut "AB" and a point type is typed, OK empties the shortcut and stores the type, while
// Cancel keeps both the shortcut and the old type.
void CKELMOCodeViewCommon::EditType(int row, std::string text) {
    CCLObjectManager* om = GetObjectManager();
    if (om->GetCurrentCodeState() == 0) return;
    if (IsPointCodeRule(om->GetTemplate(), text)) {
        const ActiveBracket active;
        bool cancelled = false;
        // Without a shortcut there is nothing to lose, so no question is asked.
        if (!Trimmed(m_grid.GetItemText(row, 2)).empty())
            cancelled = platform::MessageBox({Text(IDS_POINT_NO_SHORTCUT), Text(IDS_CHANGE_ITEMS),
                                              platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION,
                                              IDS_POINT_NO_SHORTCUT}) == platform::IDCANCEL;
        if (cancelled) {
            // The old type then takes the normal way below, which stores it again and puts it back
            // into the cell.
            text = om->GetCurrentCodeObjectType();
        } else {
            std::string none;
            try {
                // The shortcut is removed before the type is stored, so the code does not become a
                // point code that still has one.
                om->SetCurrentCodeShortcut(none);
                m_grid.SetItemText(row, 2, {});
            } catch (const CCLObjectException& e) {
                e.ReportError();
            }
        }
    }
    try {
        om->SetCurrentCodeObjectType(text);
    } catch (const CCLObjectException&) {
        // A refused type gives no message; the cell returns to the one the manager holds.
        text = om->GetCurrentCodeObjectType();
    }
    m_grid.SetItemText(row, 4, FromBytes(text));
}

// ---- the right button ----

void CKELMOCodeViewCommon::OnGridRightButton(const QPoint& grid_pos) {
    CCLObjectManager* om = GetObjectManager();
    if (!om) return;
    const QModelIndex index = m_grid.indexAt(grid_pos);
    // The index from Qt leaves out the header, so the fixed rows and columns are added: with one
    // fixed row, index row 0 is grid row 1. A click outside the cells gives -1.
    const int row = index.isValid() ? index.row() + m_grid.GetFixedRowCount() : -1;
    const int col = index.isValid() ? index.column() + m_grid.GetFixedColumnCount() : -1;
    const QPoint pos = mapFromGlobal(m_grid.viewport()->mapToGlobal(grid_pos));
    // Must come before the clicked row is selected, as restoring later would undo that selection.
    if (om->IsSelectionSaved()) om->RestoreSelection();
    const bool on_row = row > 0 && col > 0;
    int menu;
    if (!all_codes_) {
        // In this view the entry row counts as empty space.
        if (on_row && row != m_grid.m_nDataRows) {
            om->SelectCode(Trimmed(m_grid.GetItemText(row, 1)));
            menu = IDR_LV_CODE_MENU;
        } else {
            menu = IDR_LV_CODE_EMPTY_MENU;
        }
    } else {
        const bool layers = om->IsTemplateLayerOn();
        // Here the entry row counts as a row: its empty code skips the layer lookup, and the menu
        // for rows opens. The menus differ by whether the template has layers switched on.
        if (on_row) {
            const std::string code = Trimmed(m_grid.GetItemText(row, 1));
            try {
                if (!code.empty()) om->SelectLayer(om->GetLayerNameOfCode(code));
            } catch (const CCLObjectException& e) {
                // A row whose code has no layer: the menu shows all the same.
                e.ReportError();
            }
            om->SelectCode(code);
            menu = layers ? IDR_LV_CODE_MENU : IDR_LV_ALLCODE_MENU;
        } else {
            menu = layers ? IDR_LV_CODE_EMPTY_MENU : IDR_LV_ALLCODE_EMPTY_MENU;
        }
    }
    ShowContextMenu(menu, pos.x(), pos.y());
}

// ---- the two views ----

CKELMOCodeView::CKELMOCodeView(QWidget* parent) : CKELMOCodeViewCommon(kCodeView, false, parent) {}

// Stores the pointer only; unlike the view of all layers, it hides no columns here.
bool CKELMOCodeView::SetTemplate(const CCLTemplate* tpl) {
    template_ = tpl;
    return true;
}

void CKELMOCodeView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // A right click in the grid had its menu with the button press.
    if (event->reason() == QContextMenuEvent::Mouse && CodeGrid().geometry().contains(event->pos()))
        return;
    CCLObjectManager* om = GetObjectManager();
    if (om && om->IsSelectionSaved()) om->RestoreSelection();
    // A menu opened by a key has no mouse position to go by, so it opens near the view's top left
    // corner.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5))
                                                                     : event->globalPos();
    TrackMenu(IDR_LV_CODE_EMPTY_MENU, at, false);
}

CKELMOAllCodeView::CKELMOAllCodeView(QWidget* parent)
    : CKELMOCodeViewCommon(kAllCodeView, true, parent) {}

// Hides the columns the template switches off by giving them a width of 0. A null template is
// stored as well but leaves the columns alone, and a switch that is on does not bring back a width
// set to 0 before.
bool CKELMOAllCodeView::SetTemplate(const CCLTemplate* tpl) {
    template_ = tpl;
    if (!tpl) return true;
    const struct {
        const CCLTemplateSwitch& on;
        int column;
    } switches[] = {
        {tpl->CodeShortCutOn(), 2}, {tpl->CodeDescriptionOn(), 3}, {tpl->CodeObjectTypeOn(), 4}};
    for (const auto& s : switches)
        if (s.on.GetValue() == 0) m_grid.SetColumnWidth(s.column, 0);
    return true;
}

// The column widths are stored whenever the view loses the focus, after the base class has handled
// the event.
void CKELMOAllCodeView::focusOutEvent(QFocusEvent* event) {
    CKELMOCodeViewCommon::focusOutEvent(event);
    m_grid.SaveColumnWidths();
}

}  // namespace kelmo
