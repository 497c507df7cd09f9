// The point grid's commands: the id-to-handler table with the enabling rule of each; lines
// inserted, appended and deleted, Enter, the clipboard and Delete, the heading sort, the data
// check, the two settings dialogs and the save.
#include <QApplication>
#include <algorithm>
#include <cstring>

#include "platform/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"
#include "pointlist_editor/app/dialogs/dlg_settings.h"
#include "pointlist_editor/app/logic/command_ids.h"
#include "pointlist_editor/app/logic/command_states.h"
#include "pointlist_editor/app/logic/data_check.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/logic/row_sort.h"
#include "pointlist_editor/app/ostrin_app.h"
#include "pointlist_editor/app/ostrin_doc.h"
#include "pointlist_editor/app/view/ostrin_view.h"

namespace {

// The bracket object stays alive until the answer has been returned, so it spans the whole time
// the modal question is open.
int AskYesNo(unsigned id) {
    const NestedActiveBracket active;
    return platform::MessageBox(ostrin::Strings(), id, {},
                                platform::MB_YESNO | platform::MB_ICONQUESTION);
}

// Gives the record of a line in which nothing has been entered. The memset writes over whatever
// the default construction set up, so SpreadColumns must stay plain data: a member that owns
// memory would be broken by it.
ostrin::SpreadColumns ZeroRecord() {
    ostrin::SpreadColumns r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    return r;
}

// The view's commands and their handlers.
struct ViewCommand {
    int id;
    void (*run)(COstrinView&);
};

// One table serves both dispatch and enabling: OnCmdMsg runs the handler found here, and
// OnUpdateCmdUI answers just for ids found here. A new entry therefore also needs its rule in
// ostrin::IsCommandEnabled.
constexpr ViewCommand kViewCommands[] = {
    {ostrin::ID_INSERT_LINE, [](COstrinView& v) { v.OnInsertLine(); }},
    {ostrin::ID_DELETE_LINES, [](COstrinView& v) { v.OnDeleteLines(); }},
    {ostrin::ID_DATA_CHECK, [](COstrinView& v) { v.OnDataCheck(); }},
    {ostrin::ID_SETTINGS, [](COstrinView& v) { v.OnSettings(); }},
    {ostrin::ID_COLUMN, [](COstrinView& v) { v.OnColumns(); }},
    {ostrin::ID_COLUMN_POPUP, [](COstrinView& v) { v.OnColumns(); }},
    {ostrin::ID_EDIT_CUT, [](COstrinView& v) { v.OnEditCut(); }},
    {ostrin::ID_EDIT_COPY, [](COstrinView& v) { v.OnEditCopy(); }},
    {ostrin::ID_EDIT_PASTE, [](COstrinView& v) { v.OnEditPaste(); }},
    {ostrin::ID_FILE_SAVE, [](COstrinView& v) { v.OnFileSave(); }},
    {ostrin::ID_FILE_SAVE_AS, [](COstrinView& v) { v.OnFileSaveAs(); }},
    {ostrin::ID_FILE_PRINT, [](COstrinView& v) { v.OnFilePrint(true); }},
    {ostrin::ID_FILE_PRINT_DIRECT, [](COstrinView& v) { v.OnFilePrint(false); }},
    {ostrin::ID_FILE_PRINT_PREVIEW, [](COstrinView& v) { v.OnFilePrintPreview(); }},
};

// Null means that the id does not belong to the view; both callers turn it into false.
const ViewCommand* FindViewCommand(int id) {
    for (const ViewCommand& command : kViewCommands)
        if (command.id == id) return &command;
    return nullptr;
}

}  // namespace

// The result says whether the view has a handler for the id, not whether the handler succeeded:
// the bool of OnDeleteLines, for example, is dropped here.
bool COstrinView::OnCmdMsg(int id) {
    const ViewCommand* command = FindViewCommand(id);
    if (!command) return false;
    command->run(*this);
    return true;
}

// Collects the facts the enabling rules depend on and leaves the decision to IsCommandEnabled.
// Without a document both document flags are false.
bool COstrinView::OnUpdateCmdUI(platform::ui::CmdUI& ui) {
    if (!FindViewCommand(ui.id)) return false;
    const COstrinDoc* doc = GetDocument();
    ostrin::ViewCommandState state;
    state.modified = doc && doc->IsModified();
    state.saved_under_chosen_name = doc && doc->SavedUnderChosenName();
    state.selection_valid = m_Grid.GetSelectedCellRange().IsValid();
    ui.Enable(ostrin::IsCommandEnabled(ui.id, state));
    return true;
}

// Puts an empty line at the focused row and moves that row down. Grid row 0 holds the headings, so
// grid row r belongs to rows[r - 1]: with the focus on row 3 the new record goes in at index 2.
// Grid, count and records must change together.
void COstrinView::OnInsertLine() {
    ostrin::CDataManager* dm = DataManager();
    const grid::CCellID focus = m_Grid.GetFocusCell();
    if (!dm || focus.row < 1) return;
    const int r = focus.row;
    m_Grid.InsertRow(QString::number(r), r);
    ++m_nDataRows;
    PrepareRow(r);
    dm->rows.insert(dm->rows.begin() + (r - 1), ZeroRecord());
    // The count already includes the new line here, so the number column widens when the list
    // grows from 999 to 1000 lines.
    if (m_nDataRows == 1000) m_Grid.SetColumnWidth(0, 30);
}

// Returns true when the deletion was carried out, and false without data, without a valid
// selection or after No. OnCellsCleared relies on false to know that it must put the cleared cells
// back.
bool COstrinView::OnDeleteLines() {
    ostrin::CDataManager* dm = DataManager();
    const grid::CCellRange sel = m_Grid.GetSelectedCellRange();
    if (!dm || !sel.IsValid()) return false;
    if (AskYesNo(ostrin::IDS_DELETE_LINES) != platform::IDYES) return false;
    const int before = m_nDataRows;
    {
        // Redrawing stays off while rows and records are out of step; the repaint is requested
        // after this block has ended.
        const grid::NoRedraw no_redraw(m_Grid);
        // The limits cut the heading row and anything past the data off the selection. Grid rows 3
        // to 5 erase the records at index 2, 3 and 4, and the count drops by 5 - 3 + 1 = 3.
        const int first = std::max(sel.minRow, 1);
        const int last = std::min(sel.maxRow, m_nDataRows);
        if (first <= last) {
            // One block out of the row table and the grid, the rows below moving up.
            dm->rows.erase(dm->rows.begin() + (first - 1), dm->rows.begin() + last);
            m_nDataRows -= last - first + 1;
        }
        // The list does not stay empty: when its last line goes, one zeroed record takes its
        // place, so there is still a row to type in.
        if (m_nDataRows == 0) {
            dm->rows.insert(dm->rows.begin(), ZeroRecord());
            m_nDataRows = 1;
        }
        // One more than the data rows, for the heading row.
        m_Grid.SetRowCount(m_nDataRows + 1);
        m_Grid.RevertAll();
        PrepareRow(1);
    }
    m_Grid.viewport()->update();
    SetModified();
    // The width changes just when the count falls through 1000, which is why the old count was
    // kept before the deletion.
    if (before >= 1000 && m_nDataRows < 1000) m_Grid.SetColumnWidth(0, 20);
    return true;
}

// Moves the focus and the selection to the next cell, and from the last visible column to the
// first column of the next row. With 5 visible columns, (2,3) leads to (2,4) and (2,5) to (3,1).
// In the last cell of the grid it appends a line first. Returns 0 when there is no data or the
// focus is on a heading, otherwise 1.
int COstrinView::OnGridEnter() {
    ostrin::CDataManager* dm = DataManager();
    const grid::CCellID focus = m_Grid.GetFocusCell();
    const int r = focus.row, c = focus.col, v = m_nVisibleColumns;
    if (!dm || r < 1 || c < 1) return 0;
    if (r == m_Grid.GetRowCount() - 1 && c == v) {
        m_Grid.InsertRow(QString::number(r + 1), r + 1);
        PrepareRow(r + 1);
        // Grid row r + 1 belongs to the record at index r, directly behind the record of the row
        // that had the focus.
        dm->rows.insert(dm->rows.begin() + r, ZeroRecord());
        // The count before the new line: a list of 1000 growing to 1001 widens the numbers.
        if (m_nDataRows == 1000) m_Grid.SetColumnWidth(0, 30);
        m_Grid.SetFocusCell(r + 1, 1);
        ++m_nDataRows;
        m_Grid.SetSelectedRange(r + 1, 1, r + 1, 1);
        return 1;
    }
    const int row = c >= v ? r + 1 : r;
    const int col = c >= v ? 1 : c + 1;
    m_Grid.SetFocusCell(row, col);
    m_Grid.SetSelectedRange(row, col, row, col);
    return 1;
}

// Adds an empty line at the end whatever cell has the focus. The grid's row count includes the
// heading row, so it is also the number of the new row: 4 lines make 5 grid rows, and the new one
// is row 5. Unlike Enter, this sets the focus but not the selection.
int COstrinView::AppendRow() {
    ostrin::CDataManager* dm = DataManager();
    if (!dm) return 0;
    const int n = m_Grid.GetRowCount();
    m_Grid.InsertRow(QString::number(n), n);
    PrepareRow(n);
    dm->rows.insert(dm->rows.end(), ZeroRecord());
    if (m_nDataRows == 1000) m_Grid.SetColumnWidth(0, 30);  // as Enter's append
    m_Grid.SetFocusCell(n, 1);
    ++m_nDataRows;
    return 1;
}

void COstrinView::OnEditCopy() {
    m_Grid.OnEditCopy();
}

// The grid changes its cells first; StoreSelection then carries the change into the records.
void COstrinView::OnEditCut() {
    m_Grid.OnEditCut();
    StoreSelection();
}

void COstrinView::OnEditPaste() {
    m_Grid.OnEditPaste();
    // The pasted cells go into their records, and the rows show them formatted.
    StoreSelection();
}

// Reacts to cells that the grid has already emptied. A selection 13 columns wide, such as columns
// 1 to 13, counts as whole lines and leads to the delete question; a narrower one is just stored
// as emptied cells.
void COstrinView::OnCellsCleared() {
    const grid::CCellRange sel = m_Grid.GetSelectedCellRange();
    if (sel.IsValid() && sel.maxCol - sel.minCol == 12) {
        if (!OnDeleteLines()) {
            // Answered No: the cleared cells show their records again and nothing is lost.
            const std::vector<grid::CCellID> cleared = m_Grid.GetModifiedCells();
            // The list of cells is fetched before the modified state is reset. FillRow then writes
            // the rows from their records, which still hold the old values because StoreSelection
            // has not run.
            m_Grid.SetModified(false);
            for (const grid::CCellID& cell : cleared) FillRow(cell.row);
        }
        return;
    }
    {
        const grid::NoRedraw no_redraw(m_Grid);
        StoreSelection();
    }
    m_Grid.viewport()->update();
    SetModified();
}

// Sorts the records by one column and turns the direction round on each call. A stored 0 or 2
// becomes 1 and a 1 becomes 2, so SortRows gets true on the first call for a column and false on
// the second. Each of the 14 columns keeps its own direction.
void COstrinView::SortByColumn(int col) {
    ostrin::CDataManager* dm = DataManager();
    if (!dm || col < 0 || col >= 14) return;
    const platform::ui::WaitCursor wait;
    SetModified();
    m_nSortDirection[size_t(col)] = m_nSortDirection[size_t(col)] == 1 ? 2 : 1;
    // Edits not yet stored go first: the sort moves records, not grid texts.
    StoreSelection();
    ostrin::SortRows(dm->rows, col, m_nSortDirection[size_t(col)] == 1);
    // The grid still shows the old order until it is refilled from the sorted records.
    RefillGrid();
}

// Fills the list with the numbers of the bad lines and returns true when there are none. Without
// data it returns false with an empty list, so an empty list alone does not mean success.
bool COstrinView::CheckData(std::vector<int>& bad) {
    bad.clear();
    ostrin::CDataManager* dm = DataManager();
    if (!dm) return false;
    const platform::ui::WaitCursor wait;
    // The coordinates come from the grid texts in columns 2 to 4 and not from the records, so the
    // result depends on what the grid shows at this moment.
    bad = ostrin::CheckData(dm->rows, [this](int line) {
        return ostrin::LineCoordinates{platform::ui::ToBytes(m_Grid.GetItemText(line, 2)),
                                       platform::ui::ToBytes(m_Grid.GetItemText(line, 3)),
                                       platform::ui::ToBytes(m_Grid.GetItemText(line, 4))};
    });
    return bad.empty();
}

// The wait cursor belongs to CheckData and is gone again before the message box opens.
void COstrinView::OnDataCheck() {
    std::vector<int> bad;
    const bool good = CheckData(bad);
    if (!GetDocument()) return;
    const NestedActiveBracket active;
    platform::MessageBoxRequest request;
    request.type = platform::MB_OK | platform::MB_ICONINFORMATION;
    if (good) {
        request.text = std::string(ostrin::Text(ostrin::IDS_DATA_AVAILABLE));
        request.string_id = ostrin::IDS_DATA_AVAILABLE;
    } else {
        request.text = ostrin::DataInvalidMessage(bad);
        request.string_id = ostrin::IDS_DATA_INVALID;
    }
    platform::MessageBox(request);
}

void COstrinView::OnSettings() {
    COstrinDoc* doc = GetDocument();
    if (!doc) return;
    const ostrin::DisplaySettings before = doc->Display();
    // The dialog works on this copy through its pointer, so leaving it without OK does not touch
    // the document.
    ostrin::DisplaySettings pair = before;
    CDlgSettings dialog(&pair, this);
    if (dialog.DoModal() != platform::IDOK) return;
    doc->SetDisplay(pair);
    ApplyDisplaySettings();
    // The cell texts are written anew just when the values really differ.
    if (!(pair == before)) RefillGrid();
}

// Translates between the 11 states of the dialog and the 13 column flags. State 0 drives flags 1
// and 2 together, state 1 drives flag 3, and from there state i drives flag i + 2, so state 10
// ends at flag 12. Flag 0 is set to 1 on OK whatever the dialog holds.
void COstrinView::OnColumns() {
    CDlgColumns dialog;
    dialog.m_nState[0] = m_columns.used[1];
    dialog.m_nState[1] = m_columns.used[3];
    for (int i = 2; i < 11; ++i) dialog.m_nState[i] = m_columns.used[size_t(i + 2)];
    if (dialog.DoModal() != platform::IDOK) return;
    m_columns.used[0] = 1;
    m_columns.used[1] = m_columns.used[2] = dialog.m_nState[0];
    m_columns.used[3] = dialog.m_nState[1];
    for (int i = 2; i < 11; ++i) m_columns.used[size_t(i + 2)] = dialog.m_nState[i];
    SaveColumnSettings();
    ApplyColumnVisibility();
}

// Returns true only after a successful write. The order matters: edits are stored, the grid is
// refilled from the records, and then CheckData reads the grid texts. With bad lines the user
// decides, and an answer other than Yes ends the save before the file is touched.
bool COstrinView::SaveDocument(bool ask_for_name) {
    COstrinDoc* doc = GetDocument();
    if (!doc) return false;
    const platform::ui::WaitCursor wait;
    // An edit not yet stored counts; then every row shows its record.
    StoreSelection();
    RefillGrid();
    std::vector<int> bad;
    if (!CheckData(bad)) {
        const NestedActiveBracket active;
        platform::MessageBoxRequest request;
        request.text = ostrin::SaveInvalidQuestion(bad);
        request.type = platform::MB_YESNO | platform::MB_ICONQUESTION;
        request.string_id = ostrin::IDS_INVALID_NOT_SAVED;
        if (platform::MessageBox(request) != platform::IDYES) return false;
    }
    RefillGrid();
    if (!doc->WriteFile(ask_for_name, bad)) return false;
    // Reached after a successful write only, so a save that fails or is refused leaves the grid
    // marked as modified.
    m_Grid.SetModified(false);
    return true;
}

void COstrinView::OnFileSave() {
    SaveDocument(false);
}

// The flag takes the result of the save: set after a successful write, cleared when Save As ends
// without one. OnUpdateCmdUI reads it for the enabling rules.
void COstrinView::OnFileSaveAs() {
    if (COstrinDoc* doc = GetDocument()) doc->SetSavedUnderChosenName(SaveDocument(true));
}
