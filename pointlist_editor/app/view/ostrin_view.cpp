/*
 * Shows one document's records in a grid and writes the user's edits back to them. The grid pulls
 * its text through CellText, so a change to a record appears once the row is reverted or
 * repainted. Edits travel the other way: a hook calls StoreSelection, which passes the changed
 * cells to StoreCells and then StoreCell, and the touched rows are reverted to show what was
 * stored. OnInitialUpdate has to build the grid before OnUpdate can size it, and m_bGridCreated
 * guards that order. Both directions scale coordinates by m_dFactor, which ApplyDisplaySettings
 * refreshes from the document.
 */
#include "pointlist_editor/app/view/ostrin_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>

#include "platform/ui/control_id.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"
#include "pointlist_editor/app/frame/main_frame.h"
#include "pointlist_editor/app/logic/command_ids.h"
#include "pointlist_editor/app/logic/display_settings.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/logic/point_cells.h"
#include "pointlist_editor/app/ostrin_app.h"
#include "pointlist_editor/app/ostrin_doc.h"

using platform::ui::FromBytes;
using platform::ui::ToBytes;

namespace {

constexpr unsigned kCentred =
    grid::DT_CENTER | grid::DT_VCENTER | grid::DT_SINGLELINE | grid::DT_END_ELLIPSIS;

// Columns from 6 up share one heading text and get a number counted from 1: column 6 ends in 1 and
// column 13, the last of the 14, ends in 8.
QString Heading(int col) {
    switch (col) {
        case 0:
            return {};
        case 1:
            return FromBytes(ostrin::Text(ostrin::IDS_POINT_ID_HEADING));
        case 2:
            return FromBytes(ostrin::Text(ostrin::IDS_N));
        case 3:
            return FromBytes(ostrin::Text(ostrin::IDS_E));
        case 4:
            return FromBytes(ostrin::Text(ostrin::IDS_H));
        case 5:
            return FromBytes(ostrin::Text(ostrin::IDS_CODE_HEADING));
        default:
            return FromBytes(ostrin::Text(ostrin::IDS_ATTRIBUTE_HEADING)) +
                   QString::number(col - 5);
    }
}

}  // namespace

COstrinView::COstrinView(COstrinDoc* document, QWidget* parent) : QWidget(parent) {
    m_nSortDirection.fill(2);
    setObjectName(QStringLiteral("COstrinView"));
    AttachDocument(document);
    // The column flags are read before the grid exists because OnInitialUpdate applies them to the
    // column widths.
    LoadColumnSettings();
    setFocusPolicy(Qt::StrongFocus);
}

// m_Grid is a member and outlives this body, while members declared after it are destroyed first.
// Detaching the source keeps the grid from calling CellText on a half-destroyed view.
COstrinView::~COstrinView() {
    m_Grid.SetCellSource(nullptr);
}

COstrinDoc* COstrinView::GetDocument() const {
    // The cast is unchecked and relies on the constructor having attached a COstrinDoc.
    return static_cast<COstrinDoc*>(View::GetDocument());
}

ostrin::CDataManager* COstrinView::DataManager() const {
    COstrinDoc* doc = GetDocument();
    return doc ? &doc->DataManager() : nullptr;
}

// Gives null when the document, its template or a main frame of this type is absent, so callers
// test the result.
CMainFrame* COstrinView::MainFrame() const {
    const COstrinDoc* doc = GetDocument();
    const platform::ui::DocTemplate* t = doc ? doc->GetDocTemplate() : nullptr;
    return t ? dynamic_cast<CMainFrame*>(t->GetMainFrame()) : nullptr;
}

bool COstrinView::IsModified() const {
    const COstrinDoc* doc = GetDocument();
    return doc && doc->IsModified();
}

bool COstrinView::SavedUnderChosenName() const {
    const COstrinDoc* doc = GetDocument();
    return doc && doc->SavedUnderChosenName();
}

uint8_t COstrinView::DisplayPrecision() const {
    const ostrin::CDataManager* dm = DataManager();
    // Without a document the view falls back to 3 decimals here and to unit 1, metres, in
    // DisplayUnit.
    return dm ? dm->decimals : 3;
}

uint8_t COstrinView::DisplayUnit() const {
    const ostrin::CDataManager* dm = DataManager();
    return dm ? dm->data_unit : 1;
}

void COstrinView::SetModified() {
    if (COstrinDoc* doc = GetDocument()) doc->SetModifiedFlag();
}

// The line number is answered before the record lookup, so it shows even where no record exists.
// Other cells outside 1 to rows.size() come back empty instead of indexing past the table.
QString COstrinView::CellText(int row, int col) const {
    if (col == 0) return QString::number(row);
    const ostrin::CDataManager* dm = DataManager();
    if (!dm || row < 1 || size_t(row) > dm->rows.size()) return {};
    return FromBytes(ostrin::CellText(dm->rows[size_t(row - 1)], col, m_dFactor, dm->decimals));
}

void COstrinView::OnInitialUpdate() {
    // 1, 2. The grid fills the view; editing, heading sort, row and column selection.
    m_Grid.SetCellSource(this);
    m_Grid.Create(rect(), this, IDC_GRID);
    m_Grid.SetOwner(this);
    m_Grid.SetEditable(true);
    m_Grid.SetHeaderSort(true);
    m_Grid.SetFixedRowSelection(true);
    m_Grid.SetFixedColumnSelection(true);
    m_Grid.EnableSelection(true);
    setFocusProxy(&m_Grid);
    // 3, 4.
    m_Grid.SetRowCount(m_nDataRows + 1);
    m_Grid.SetColumnCount(m_nCols);
    m_Grid.SetFixedRowCount(m_nFixRows);
    m_Grid.SetFixedColumnCount(m_nFixCols);
    for (int c = 0; c < m_nCols; ++c) {
        m_Grid.SetItemText(0, c, Heading(c));
        m_Grid.SetItemFormat(0, c, kCentred);
        if (m_Grid.GetRowCount() > 1) m_Grid.SetItemFormat(1, c, kCentred);
        m_Grid.SetColumnWidth(c, c == 0 ? 40 : m_nColWidth);
    }
    m_Grid.SetRowHeight(0, 35);
    m_Grid.verticalHeader()->setDefaultSectionSize(m_nRowHeight);
    // 5.
    m_Grid.m_nEditPrecision = DisplayPrecision();
    m_Grid.SetFocusCell(1, 1);
    // This has to be set before the OnUpdate call below, which otherwise returns before it sizes
    // or fills the grid.
    m_bGridCreated = 1;
    // The hooks are plain function pointers, so the view travels along as an untyped context.
    m_Grid.m_pHookContext = this;
    m_Grid.m_pfnCellEdited = &COstrinView::HookCellEdited;
    m_Grid.m_pfnEnter = &COstrinView::HookEnter;
    m_Grid.m_pfnRowNeeded = &COstrinView::HookRowNeeded;
    ApplyColumnVisibility();
    OnUpdate(nullptr, 0);
    m_Grid.setFocus();
}

// Before the grid is created this only refreshes the display settings and the row count. The empty
// case leaves both the grid and the record table with one line, without marking the document
// modified.
void COstrinView::OnUpdate(platform::ui::View*, intptr_t) {
    ostrin::CDataManager* dm = DataManager();
    if (!dm) return;
    ApplyDisplaySettings();
    const platform::ui::WaitCursor wait;
    m_nDataRows = int(dm->rows.size());
    if (!m_bGridCreated) return;
    if (dm->rows.empty()) {
        // A new or empty list shows one empty line numbered 1 over one zero record.
        m_nDataRows = 1;
        m_Grid.SetRowCount(1);
        m_Grid.InsertRow(QStringLiteral("1"));
        PrepareRow(1);
        dm->rows.insert(dm->rows.begin(), ostrin::SpreadColumns{});
    } else {
        m_Grid.SetRowCount(m_nDataRows + 1);
    }
    RefillGrid();
    // Repeated because the selected range depends on m_nDataRows, which the first call still saw
    // with its previous value.
    ApplyDisplaySettings();
}

void COstrinView::ApplyDisplaySettings() {
    if (const ostrin::CDataManager* dm = DataManager()) {
        m_dFactor = ostrin::DisplayFactor(dm->document_unit, dm->data_unit);
        // For example, 3 decimals give "%.3f".
        m_strNumberFormat = "%." + std::to_string(int(dm->decimals)) + "f";
        m_Grid.m_nEditPrecision = dm->decimals;
    }
    m_Grid.SetSelectedRange(1, 2, m_nDataRows, 14);
    UpdateStatusPanes();
}

// Reverting drops edits that are still only in the grid, so anything worth keeping must go through
// StoreSelection first.
void COstrinView::RefillGrid() {
    if (!DataManager() || !m_bGridCreated) return;
    const platform::ui::WaitCursor wait;
    const grid::NoRedraw no_redraw(m_Grid);
    PrepareRow(1);
    // Every row shows its record again: no cell keeps a text or a mark of its own.
    m_Grid.RevertAll();
    m_Grid.viewport()->update();
}

// Row 0 and rows past the end are ignored, so the heading line keeps its own format and a call on
// a grid with headings alone does nothing.
void COstrinView::PrepareRow(int row) {
    if (row < 1 || row >= m_Grid.GetRowCount()) return;
    // Over the row table, formats and cell types are the columns': set once for all rows.
    for (int c = 0; c < m_nCols; ++c) m_Grid.SetItemFormat(row, c, kCentred);
    // Columns 2 to 4 are the N, E and H coordinates, hence the numeric cells.
    for (int c = 2; c <= 4; ++c) m_Grid.SetCellType(row, c, grid::CGridCellNumeric());
    m_Grid.RevertRow(row);
    if (m_Grid.GetRowHeight(row) != m_nRowHeight) m_Grid.SetRowHeight(row, m_nRowHeight);
    ApplyColumnVisibility();
}

void COstrinView::FillRow(int row) {
    m_Grid.RevertRow(row);
}

// Takes the column first, the reverse of CellText. The text is read from the grid in the display
// unit, so the cell must not be reverted before this runs. The three flags report whether the N, E
// and H cells of the row currently hold text.
void COstrinView::StoreCell(int col, int row) {
    ostrin::CDataManager* dm = DataManager();
    if (!dm || row < 1 || size_t(row) > dm->rows.size()) return;
    // The change is made on a copy and written back whole.
    ostrin::SpreadColumns record = dm->rows[size_t(row - 1)];
    const std::string text = ToBytes(m_Grid.GetItemText(row, col));
    ostrin::StoreCellText(record, col, text, m_dFactor, !m_Grid.GetItemText(row, 2).isEmpty(),
                          !m_Grid.GetItemText(row, 3).isEmpty(),
                          !m_Grid.GetItemText(row, 4).isEmpty());
    dm->rows[size_t(row - 1)] = record;
    SetModified();
}

// Works in two passes because reverting a row discards its other edited cells: with edits in (3,2)
// and (3,4), reverting row 3 after the first would lose the second. Only neighbouring repeats are
// dropped from the row list, so cells (3,2), (3,4), (5,2) give rows 3 and 5. Heading and line
// number cells are skipped.
void COstrinView::StoreCells(const std::vector<grid::CCellID>& cells) {
    std::vector<int> rows;
    for (const grid::CCellID& cell : cells) {
        if (cell.row < 1 || cell.col < 1) continue;
        StoreCell(cell.col, cell.row);
        if (rows.empty() || rows.back() != cell.row) rows.push_back(cell.row);
    }
    // The cells show what their records now hold (a text cut to its field, a number formatted).
    for (int row : rows) FillRow(row);
}

int COstrinView::StoreSelection() {
    // A cell still being edited ends first: its text counts before a sort moves the rows or a
    // close asks whether anything changed. Its end calls this again, through hook 1.
    if (grid::CInPlaceEdit* editor = m_Grid.Editor()) editor->EndEdit();
    if (m_Grid.GetModified()) {
        SetModified();
        // The list is taken before the modified state is cleared. Clearing it ahead of StoreCells
        // also means that a pass nested in EndEdit leaves nothing for the outer one to store
        // again.
        const std::vector<grid::CCellID> cells = m_Grid.GetModifiedCells();
        m_Grid.SetModified(false);
        // Only the cells the user changed are stored: a shown (rounded) coordinate never
        // replaces the stored one unless it was edited.
        StoreCells(cells);
    }
    // The answer is the document's flag, so it can be 1 even when this call stored nothing.
    return IsModified() ? 1 : 0;
}

// Columns 0 and 1 are left alone. In the others, a width that differs from the one computed from
// the flags is overwritten, and since PrepareRow calls this too, that happens whenever a row is
// prepared.
void COstrinView::ApplyColumnVisibility() {
    m_nVisibleColumns = ostrin::VisibleColumnCount(m_columns);
    for (int c = 2; c <= 13; ++c) {
        const int width = ostrin::ColumnWidthFor(m_columns, c, m_nColWidth);
        if (m_Grid.GetColumnWidth(c) != width) m_Grid.SetColumnWidth(c, width);
    }
    if (m_bGridCreated && m_Grid.updatesEnabled()) m_Grid.viewport()->update();
}

void COstrinView::LoadColumnSettings() {
    const COstrinApp* app = COstrinApp::Get();
    // With no application object the file name falls back to a fixed one, which must match the one
    // in SaveColumnSettings for the settings to be found again.
    ostrin::LoadColumnSettings(app ? app->SettingsFile() : "Ostrin.INI", m_columns);
}

void COstrinView::SaveColumnSettings() {
    const COstrinApp* app = COstrinApp::Get();
    ostrin::SaveColumnSettings(app ? app->SettingsFile() : "Ostrin.INI", m_columns);
}

// A unit other than 1 or 2 leaves the unit pane blank with zero width. Pane widths are measured in
// this view's font.
void COstrinView::UpdateStatusPanes() {
    CMainFrame* frame = MainFrame();
    if (!frame) return;
    QString unit;
    if (DisplayUnit() == 1) unit = FromBytes(ostrin::Text(ostrin::IDS_METERS));
    if (DisplayUnit() == 2) unit = FromBytes(ostrin::Text(ostrin::IDS_FEET_US));
    const QString resolution = QString::fromStdString(ostrin::ResolutionText(DisplayPrecision()));
    frame->SetPaneText(ostrin::ID_INDICATOR_UNIT, unit, fontMetrics().horizontalAdvance(unit));
    frame->SetPaneText(ostrin::ID_INDICATOR_RESOLUTION, resolution,
                       fontMetrics().horizontalAdvance(resolution));
}

void COstrinView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Earlier sizes can be skipped because OnInitialUpdate creates the grid at the view's current
    // rectangle.
    if (m_bGridCreated) m_Grid.setGeometry(0, 0, event->size().width(), event->size().height());
}

void COstrinView::contextMenuEvent(QContextMenuEvent* event) {
    CMainFrame* frame = MainFrame();
    QMenu* menu = frame ? frame->PopupMenu() : nullptr;
    if (!menu) return;
    // Its entries go through the frame's route to the active point list: this one.
    if (auto* child = dynamic_cast<platform::ui::MdiChildFrame*>(parentWidget()))
        frame->MDIActivate(child);
    // The delete entry is set each time the menu opens, so it follows the grid's present state.
    if (QAction* del = platform::ui::Control<QAction>(menu, ostrin::ID_DELETE_LINES))
        del->setEnabled(m_Grid.IsSelectable());
    menu->exec(event->globalPos());
    event->accept();
}

// The wparam of a heading click carries the column. Everything else must reach QWidget::event,
// which dispatches to resizeEvent and contextMenuEvent.
bool COstrinView::event(QEvent* e) {
    if (e->type() == platform::ui::PostedMessage::TypeOf(grid::kMsgHeadingClicked)) {
        SortByColumn(int(static_cast<platform::ui::PostedMessage*>(e)->wparam()));
        return true;
    }
    if (e->type() == platform::ui::PostedMessage::TypeOf(grid::kMsgCellsCleared)) {
        OnCellsCleared();
        return true;
    }
    return QWidget::event(e);
}

// The context must be the exact COstrinView pointer set in OnInitialUpdate: with several base
// classes, a pointer to another base stored as void* could cast back to a wrong address.
int COstrinView::HookCellEdited(void* context) {
    return static_cast<COstrinView*>(context)->StoreSelection();
}

int COstrinView::HookEnter(void* context) {
    return static_cast<COstrinView*>(context)->OnGridEnter();
}

int COstrinView::HookRowNeeded(void* context) {
    return static_cast<COstrinView*>(context)->AppendRow();
}
