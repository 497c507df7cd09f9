// The point grid's commands: lines inserted, appended and deleted, Enter, the clipboard and
// Delete, the heading sort, the data check, the two settings dialogs and the save.
#include <QApplication>
#include <algorithm>
#include <cstring>

#include "platform/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"
#include "pointlist_editor/app/dialogs/dlg_settings.h"
#include "pointlist_editor/app/frame/main_frame.h"
#include "pointlist_editor/app/logic/data_check.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/logic/row_sort.h"
#include "pointlist_editor/app/ostrin_app.h"
#include "pointlist_editor/app/ostrin_doc.h"
#include "pointlist_editor/app/view/ostrin_view.h"

namespace {

int AskYesNo(unsigned id) {
    const NestedActiveBracket active;
    return platform::MessageBox(ostrin::Strings(), id, {},
                                platform::MB_YESNO | platform::MB_ICONQUESTION);
}

ostrin::SpreadColumns ZeroRecord() {
    ostrin::SpreadColumns r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    return r;
}

}  // namespace

void COstrinView::OnInsertLine() {
    ostrin::CDataManager* dm = DataManager();
    const grid::CCellID focus = m_Grid.GetFocusCell();
    if (!dm || focus.row < 1) return;
    const int r = focus.row;
    m_Grid.InsertRow(QString::number(r), r);
    ++m_nDataRows;
    PrepareRow(r);
    dm->rows.insert(dm->rows.begin() + (r - 1), ZeroRecord());
    if (m_nDataRows == 1000) m_Grid.SetColumnWidth(0, 30);
}

bool COstrinView::OnDeleteLines() {
    ostrin::CDataManager* dm = DataManager();
    const grid::CCellRange sel = m_Grid.GetSelectedCellRange();
    if (!dm || !sel.IsValid()) return false;
    if (AskYesNo(ostrin::IDS_DELETE_LINES) != platform::IDYES) return false;
    const int before = m_nDataRows;
    {
        const grid::NoRedraw no_redraw(m_Grid);
        const int first = std::max(sel.minRow, 1);
        const int last = std::min(sel.maxRow, m_nDataRows);
        if (first <= last) {
            // One block out of the row table and the grid, the rows below moving up.
            dm->rows.erase(dm->rows.begin() + (first - 1), dm->rows.begin() + last);
            m_nDataRows -= last - first + 1;
        }
        if (m_nDataRows == 0) {
            dm->rows.insert(dm->rows.begin(), ZeroRecord());
            m_nDataRows = 1;
        }
        m_Grid.SetRowCount(m_nDataRows + 1);
        m_Grid.RevertAll();
        PrepareRow(1);
    }
    m_Grid.viewport()->update();
    m_bModified = 1;
    if (before >= 1000 && m_nDataRows < 1000) m_Grid.SetColumnWidth(0, 20);
    return true;
}

int COstrinView::OnGridEnter() {
    ostrin::CDataManager* dm = DataManager();
    const grid::CCellID focus = m_Grid.GetFocusCell();
    const int r = focus.row, c = focus.col, v = m_nVisibleColumns;
    if (!dm || r < 1 || c < 1) return 0;
    if (r == m_Grid.GetRowCount() - 1 && c == v) {
        m_Grid.InsertRow(QString::number(r + 1), r + 1);
        PrepareRow(r + 1);
        dm->rows.insert(dm->rows.begin() + r, ZeroRecord());
        if (m_nDataRows + 1 == 1000) m_Grid.SetColumnWidth(0, 30);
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

int COstrinView::AppendRow() {
    ostrin::CDataManager* dm = DataManager();
    if (!dm) return 0;
    const int n = m_Grid.GetRowCount();
    m_Grid.InsertRow(QString::number(n), n);
    PrepareRow(n);
    dm->rows.insert(dm->rows.end(), ZeroRecord());
    if (m_nDataRows + 1 == 1000) m_Grid.SetColumnWidth(0, 30);
    m_Grid.SetFocusCell(n, 1);
    ++m_nDataRows;
    return 1;
}

void COstrinView::OnEditCopy() {
    m_Grid.OnEditCopy();
}

void COstrinView::OnEditCut() {
    m_Grid.OnEditCut();
    StoreSelection();
}

void COstrinView::OnEditPaste() {
    m_Grid.OnEditPaste();
    // The pasted cells go into their records, and the rows show them formatted.
    StoreSelection();
}

void COstrinView::OnCellsCleared() {
    const grid::CCellRange sel = m_Grid.GetSelectedCellRange();
    if (sel.IsValid() && sel.maxCol - sel.minCol == 12) {
        if (!OnDeleteLines()) {
            // Answered No: the cleared cells show their records again and nothing is lost.
            const std::vector<grid::CCellID> cleared = m_Grid.GetModifiedCells();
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
    m_bModified = 1;
}

void COstrinView::SortByColumn(int col) {
    ostrin::CDataManager* dm = DataManager();
    if (!dm || col < 0 || col >= 14) return;
    const platform::ui::WaitCursor wait;
    m_bModified = 1;
    m_nSortDirection[size_t(col)] = m_nSortDirection[size_t(col)] == 1 ? 2 : 1;
    // Edits not yet stored go first: the sort moves records, not grid texts.
    StoreSelection();
    ostrin::SortRows(dm->rows, col, m_nSortDirection[size_t(col)] == 1);
    RefillGrid();
}

bool COstrinView::CheckData(std::vector<int>& bad) {
    bad.clear();
    ostrin::CDataManager* dm = DataManager();
    if (!dm) return false;
    const platform::ui::WaitCursor wait;
    bad = ostrin::CheckData(dm->rows, [this](int line) {
        return ostrin::LineCoordinates{platform::ui::ToBytes(m_Grid.GetItemText(line, 2)),
                                       platform::ui::ToBytes(m_Grid.GetItemText(line, 3)),
                                       platform::ui::ToBytes(m_Grid.GetItemText(line, 4))};
    });
    return bad.empty();
}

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
    const uint8_t precision = m_nPrecision, unit = m_nUnit;
    ostrin::DisplaySettings pair{m_nPrecision, m_nUnit};
    CDlgSettings dialog(&pair, this);
    if (dialog.DoModal() != platform::IDOK) return;
    m_nPrecision = pair.precision;
    m_nUnit = pair.unit;
    ApplyDisplaySettings();
    if (unit != m_nUnit || precision != m_nPrecision) RefillGrid();
}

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

bool COstrinView::SaveDocument(bool ask_for_name) {
    COstrinDoc* doc = GetDocument();
    ostrin::CDataManager* dm = DataManager();
    if (!doc || !dm) return false;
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
    dm->decimals = m_nPrecision;
    dm->data_unit = m_nUnit;
    // The bad lines are left out of the file, as the question said; the document keeps them.
    ostrin::RowTable kept;
    if (!bad.empty()) {
        kept = ostrin::RowsWithout(dm->rows, bad);
        dm->rows.swap(kept);
    }
    bool saved = false;
    const bool in_place =
        !ask_for_name && !dm->path.empty() &&
        (dm->file_kind == ostrin::kKindQxf8 || dm->file_kind == ostrin::kKindQxf16);
    if (in_place) {
        saved = dm->Save();
    } else {
        saved = dm->SaveAs();
    }
    if (!bad.empty()) dm->rows.swap(kept);
    if (!saved) return false;
    if (!in_place) {
        doc->SetPathName(dm->path);
        doc->SetTitle(dm->path.substr(dm->path.rfind('/') + 1));
        if (platform::ui::DocTemplate* t = doc->GetDocTemplate())
            if (t->GetMainFrame()) t->GetMainFrame()->AddToRecentFileList(dm->path);
    }
    m_bModified = 0;
    m_Grid.SetModified(false);
    return true;
}
