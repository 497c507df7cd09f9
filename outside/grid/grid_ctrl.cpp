/*
 * Implements a spreadsheet-like grid on top of Qt's QTableView, where callers address cells by
 * grid row and column and the heading row and column count as row 0 and column 0. The model holds
 * the cells, or lays written texts and states over a source that supplies the rest, and subtracts
 * the fixed counts to get the view's own indexes. An edit starts in EditCell, passes through the
 * delegate, which builds the typed editor, and comes back through OnEditEnd, which notifies,
 * stores the text and notifies again. The open editor is the state most methods share: calls that
 * move, drop or read cells end it first, so its text lands in the cell it was typed for.
 */
#include "outside/grid/grid_ctrl.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <map>

#include "outside/grid/in_place_edit.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"

namespace grid {

// The cells, fixed ones included; the view shows the non-fixed ones and the first fixed row
// and column as its headers. Over a source only row 0 is stored; later rows keep, sparsely,
// the cells written since their row was reverted.
class GridModel : public QAbstractTableModel {
public:
    // What has been written over one source cell. has_text tells a cell written as empty, which
    // must show empty, from one that has a state but still shows the source's text.
    struct Sparse {
        QString text;
        bool has_text = false;
        unsigned state = 0;
    };

    // Owned by the grid, which deletes it with itself.
    explicit GridModel(CGridCtrl* grid) : QAbstractTableModel(grid), grid_(grid) {}

    // The view's row count leaves out the fixed rows: 10 rows with 1 fixed give 9. The clamp
    // matters when the fixed count is set before there are rows, where 0 - 1 would give -1.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : std::max(0, Rows() - grid_->GetFixedRowCount());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : std::max(0, cols_ - grid_->GetFixedColumnCount());
    }
    // The view's index is moved by the fixed counts first: with one fixed row and one fixed
    // column, view cell (0, 0) is grid cell (1, 1).
    QVariant data(const QModelIndex& index, int role) const override {
        const int row = index.row() + grid_->GetFixedRowCount();
        const int col = index.column() + grid_->GetFixedColumnCount();
        if (role == Qt::DisplayRole || role == Qt::EditRole) return Text(row, col);
        if (role == Qt::TextAlignmentRole) return int(Alignment(Format(row, col)));
        return {};
    }
    // A horizontal section reads its text from grid row 0 and a vertical one from grid column 0,
    // since the coordinate not set below stays 0. Without a fixed row or column that heading has
    // no cells and gets nothing.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        int row = 0, col = 0;
        if (orientation == Qt::Horizontal) {
            if (grid_->GetFixedRowCount() == 0) return {};
            col = section + grid_->GetFixedColumnCount();
        } else {
            if (grid_->GetFixedColumnCount() == 0) return {};
            row = section + grid_->GetFixedRowCount();
        }
        if (row >= Rows() || col >= cols_) return {};
        if (role == Qt::DisplayRole) return Text(row, col);
        if (role == Qt::TextAlignmentRole) return int(Alignment(Format(row, col)));
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (grid_->IsItemEditable(index.row() + grid_->GetFixedRowCount(),
                                  index.column() + grid_->GetFixedColumnCount()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Right is tested before centre, so a format with both bits (0x3) is right aligned, and one
    // with neither is left aligned. Vertical centring is applied whatever the format says.
    static Qt::Alignment Alignment(unsigned format) {
        Qt::Alignment a = (format & DT_RIGHT)    ? Qt::AlignRight
                          : (format & DT_CENTER) ? Qt::AlignHCenter
                                                 : Qt::AlignLeft;
        return a | Qt::AlignVCenter;
    }

    bool Virtual() const { return source_ != nullptr; }
    // The source is kept as a plain pointer and must outlive its use here. Setting one drops the
    // stored rows after row 0 and sets the rest to none, so a grid of 5 rows has 1 afterwards and
    // the row count must be set again.
    void SetSource(CellSource* source) {
        beginResetModel();
        source_ = source;
        sparse_.clear();
        if (source_) {
            if (cells_.size() > 1) cells_.resize(1);
            virtual_rows_ = 0;
        }
        endResetModel();
    }
    // Row 0 is stored in the grid even over a source, whether or not it is a fixed row.
    bool InSource(int row) const { return Virtual() && row >= 1; }

    // The stored cell (row 0 over a source), else null.
    CGridCellBase* Cell(int row, int col) const {
        if (row < 0 || col < 0 || row >= int(cells_.size()) || col >= cols_) return nullptr;
        return cells_[size_t(row)][size_t(col)].get();
    }
    // The cell whose class and typed-entry properties apply to (row, col).
    CGridCellBase* RulesCell(int row, int col) const {
        // Over a source one cell per column answers for the rows from 1 on, so what is set through
        // it holds for the whole column.
        if (!InSource(row)) return Cell(row, col);
        if (row >= Rows() || col < 0 || col >= cols_) return nullptr;
        return column_types_[size_t(col)].get();
    }
    bool Exists(int row, int col) const {
        return row >= 0 && col >= 0 && row < Rows() && col < cols_;
    }

    QString Text(int row, int col) const {
        if (!InSource(row)) {
            const CGridCellBase* cell = Cell(row, col);
            return cell ? cell->m_strText : QString();
        }
        // The source is not asked about a cell outside the grid.
        if (!Exists(row, col)) return {};
        const auto it = sparse_.find(Key(row, col));
        if (it != sparse_.end() && it->second.has_text) return it->second.text;
        return source_->CellText(row, col);
    }
    // Over a source the text goes to the sparse map and the source is not told. That path checks
    // no bounds, so a caller tests Exists first, as SetItemText does.
    void SetText(int row, int col, const QString& text) {
        if (!InSource(row)) {
            if (CGridCellBase* cell = Cell(row, col)) cell->m_strText = text;
            return;
        }
        Sparse& s = sparse_[Key(row, col)];
        s.text = text;
        s.has_text = true;
    }
    unsigned State(int row, int col) const {
        if (!InSource(row)) {
            const CGridCellBase* cell = Cell(row, col);
            return cell ? cell->m_nState : 0;
        }
        const auto it = sparse_.find(Key(row, col));
        return it == sparse_.end() ? 0 : it->second.state;
    }
    // Keeps the sparse map free of entries that say nothing: a state of 0 creates no entry, and it
    // removes one that has no text of its own.
    void SetState(int row, int col, unsigned state) {
        if (!InSource(row)) {
            if (CGridCellBase* cell = Cell(row, col)) cell->m_nState = state;
            return;
        }
        const uint64_t key = Key(row, col);
        auto it = sparse_.find(key);
        if (it == sparse_.end()) {
            if (state) sparse_[key].state = state;
            return;
        }
        it->second.state = state;
        if (!state && !it->second.has_text) sparse_.erase(it);
    }
    unsigned Format(int row, int col) const {
        if (!InSource(row)) {
            const CGridCellBase* cell = Cell(row, col);
            return cell ? cell->m_nFormat : 0;
        }
        return col >= 0 && col < cols_ ? column_types_[size_t(col)]->m_nFormat : 0;
    }

    // Indexes are not checked here; SetCellType has already found a rules cell at this position.
    void Replace(int row, int col, std::unique_ptr<CGridCellBase> cell) {
        if (InSource(row)) {
            column_types_[size_t(col)] = std::move(cell);
            return;
        }
        cells_[size_t(row)][size_t(col)] = std::move(cell);
    }
    // Over a source cells_ holds at most row 0 and virtual_rows_ counts the others: 1 + 99 makes
    // 100 rows. Without one the stored rows are the count.
    int Rows() const { return int(cells_.size()) + virtual_rows_; }
    int Cols() const { return cols_; }

    // Qt must be told which view rows come or go before the count changes, and changes that touch
    // fixed rows alone are not reported. With 1 fixed row, growing from 3 to 6 rows inserts view
    // rows 2 to 4, and shrinking from 5 to 2 removes view rows 1 to 3.
    void SetRows(int rows) {
        const int now = Rows();
        const int fixed = grid_->GetFixedRowCount();
        if (rows > now) {
            const bool shown = rows > fixed;
            if (shown) beginInsertRows({}, std::max(0, now - fixed), rows - fixed - 1);
            if (Virtual()) {
                // Row 0 has to be stored before the others are counted, or Rows() would come out
                // one short.
                if (cells_.empty()) cells_.push_back(NewRow());
                virtual_rows_ = rows - 1;
            } else {
                for (int r = now; r < rows; ++r) cells_.push_back(NewRow());
            }
            if (shown) endInsertRows();
        } else if (rows < now) {
            const bool shown = now > fixed;
            if (shown) beginRemoveRows({}, std::max(0, rows - fixed), now - fixed - 1);
            if (Virtual()) {
                virtual_rows_ = std::max(0, rows - 1);
                if (rows == 0) cells_.clear();
                // Keys sort by row, so all rows from the new count on are one stretch at the end
                // of the map. Source rows start at 1, hence the lower limit when the count drops
                // to 0.
                sparse_.erase(sparse_.lower_bound(Key(std::max(rows, 1), 0)), sparse_.end());
            } else {
                cells_.resize(size_t(rows));
            }
            if (shown) endRemoveRows();
        }
    }
    // Brings the stored rows, the column cells and the sparse map to the same width in one model
    // reset. New columns start as plain text cells with the defaults.
    void SetCols(int cols) {
        beginResetModel();
        cols_ = cols;
        for (auto& row : cells_) {
            while (int(row.size()) < cols) row.push_back(std::make_unique<CGridCell>());
            row.resize(size_t(cols));
        }
        // The column cells are kept at full width even without a source, so one set later finds a
        // rules cell for each column.
        while (int(column_types_.size()) < cols)
            column_types_.push_back(std::make_unique<CGridCell>());
        column_types_.resize(size_t(cols));
        // The low 32 bits of a key are the column. Dropped columns are scattered over all rows, so
        // the whole map is walked.
        for (auto it = sparse_.begin(); it != sparse_.end();)
            it = int(it->first & 0xFFFFFFFF) >= cols ? sparse_.erase(it) : std::next(it);
        endResetModel();
    }
    // Used when a fixed count changes: the model's own data is the same, but each view index then
    // means another grid cell.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    // The row must exist; DeleteRow checks it. For a source row the written cells of that row go
    // and later ones move up: removing row 5 turns what was written in row 6 into row 5.
    void RemoveRow(int row) {
        const int fixed = grid_->GetFixedRowCount();
        if (row >= fixed) beginRemoveRows({}, row - fixed, row - fixed);
        if (InSource(row)) {
            --virtual_rows_;
            sparse_.erase(sparse_.lower_bound(Key(row, 0)), sparse_.lower_bound(Key(row + 1, 0)));
            Shift(row + 1, -1);
        } else {
            cells_.erase(cells_.begin() + row);
        }
        if (row >= fixed) endRemoveRows();
    }
    // Over a source with a stored row only the count grows and the written cells move down, so an
    // insert at 5 makes written row 5 into row 6. The source answers for the new row by its
    // number.
    void InsertRowAt(int row) {
        const int fixed = grid_->GetFixedRowCount();
        if (row >= fixed) beginInsertRows({}, row - fixed, row - fixed);
        if (Virtual() && (row >= 1 || !cells_.empty())) {
            if (cells_.empty()) cells_.push_back(NewRow());
            ++virtual_rows_;
            Shift(std::max(row, 1), +1);
        } else {
            cells_.insert(cells_.begin() + row, NewRow());
        }
        if (row >= fixed) endInsertRows();
    }
    // Stored rows in order: the grid's own sort.
    std::vector<std::vector<std::unique_ptr<CGridCellBase>>>& StoredRows() { return cells_; }
    // Turns grid coordinates into view ones: with one fixed row and column, cell (0, 3) is
    // horizontal section 2 and cell (4, 0) is vertical section 3.
    void Changed(int row, int col) {
        const int r = row - grid_->GetFixedRowCount();
        const int c = col - grid_->GetFixedColumnCount();
        // A heading cell repaints its own section; the corner belongs to no section.
        if (r < 0 && c >= 0) {
            emit headerDataChanged(Qt::Horizontal, c, c);
            return;
        }
        if (r >= 0 && c < 0) {
            emit headerDataChanged(Qt::Vertical, r, r);
            return;
        }
        if (r < 0) return;
        emit dataChanged(index(r, c), index(r, c));
    }
    void ChangedAll() {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
        // The row headings: one section's signal makes the header measure itself again, and
        // a repaint shows the rest; a signal over every row would walk all the sections, a
        // cost that grows with the rows and not with what is shown.
        if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, 0);
        if (grid_->verticalHeader()) grid_->verticalHeader()->viewport()->update();
    }

    // Every cell marked modified, by row then column.
    std::vector<CCellID> Modified() const {
        // Stored rows come first and the map is sorted by row, then column. Over a source only row
        // 0 is stored, so the joined list stays in order.
        std::vector<CCellID> out;
        for (size_t r = 0; r < cells_.size(); ++r)
            for (size_t c = 0; c < cells_[r].size(); ++c)
                if (cells_[r][c]->m_nState & kStateModified) out.push_back({int(r), int(c)});
        for (const auto& [key, s] : sparse_)
            if (s.state & kStateModified) out.push_back({int(key >> 32), int(key & 0xFFFFFFFF)});
        return out;
    }
    // Takes away the marks but keeps the texts. Over a source a written text therefore still hides
    // the source's, and only entries left with neither text nor state are dropped.
    void ClearMarks() {
        for (auto& row : cells_)
            for (auto& cell : row) cell->m_nState &= ~kStateModified;
        for (auto it = sparse_.begin(); it != sparse_.end();) {
            it->second.state &= ~kStateModified;
            it = (!it->second.state && !it->second.has_text) ? sparse_.erase(it) : std::next(it);
        }
    }
    // Undoes more over a source than in a stored row. A stored row has no earlier text to return
    // to and just loses its marks, while a source row loses its written texts and all its state
    // bits, read-only included, and shows the source again.
    void Revert(int row) {
        if (!InSource(row)) {
            if (row >= 0 && row < int(cells_.size()))
                for (auto& cell : cells_[size_t(row)]) cell->m_nState &= ~kStateModified;
            return;
        }
        sparse_.erase(sparse_.lower_bound(Key(row, 0)), sparse_.lower_bound(Key(row + 1, 0)));
    }
    // Clearing the map covers the source rows, so the loop has only the stored ones left to do.
    void RevertAll() {
        sparse_.clear();
        for (size_t r = 0; r < cells_.size(); ++r) Revert(int(r));
    }

private:
    // The row fills the high 32 bits and the column the low ones, so row 2, column 3 is
    // 0x0000000200000003. The map is thereby ordered by row, then column, and one row is the range
    // from Key(row, 0) up to Key(row + 1, 0), which the erases here depend on.
    static uint64_t Key(int row, int col) {
        return (uint64_t(uint32_t(row)) << 32) | uint32_t(col);
    }
    // Moves the sparse cells of rows >= `from` by `by` rows.
    void Shift(int from, int by) {
        // The entries are all taken out before any goes back. Moved one at a time by +1, row 5
        // would land on a row 6 still in place, and emplace leaves an existing key as it is, so
        // the moved cell would be lost.
        std::vector<std::pair<uint64_t, Sparse>> moved;
        for (auto it = sparse_.lower_bound(Key(from, 0)); it != sparse_.end();) {
            moved.emplace_back(it->first, std::move(it->second));
            it = sparse_.erase(it);
        }
        for (auto& [key, s] : moved) {
            const int row = int(key >> 32) + by;
            sparse_.emplace(Key(row, int(key & 0xFFFFFFFF)), std::move(s));
        }
    }
    // New rows hold plain text cells and take no type or format from their neighbours.
    std::vector<std::unique_ptr<CGridCellBase>> NewRow() const {
        std::vector<std::unique_ptr<CGridCellBase>> row;
        for (int c = 0; c < cols_; ++c) row.push_back(std::make_unique<CGridCell>());
        return row;
    }

    CGridCtrl* grid_;
    // Stored rows, each cols_ cells wide; over a source just row 0.
    std::vector<std::vector<std::unique_ptr<CGridCellBase>>> cells_;
    int cols_ = 0;
    CellSource* source_ = nullptr;
    int virtual_rows_ = 0;
    // One cell per column, holding type, format and typed-entry properties for source rows. Its
    // own text and state are not what the grid shows.
    std::vector<std::unique_ptr<CGridCellBase>> column_types_;
    std::map<uint64_t, Sparse> sparse_;
};

// Opens the typed editor over a cell and writes its text back when the edit ends; the keys
// belong to the editor.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(CGridCtrl* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // Runs inside the edit() call of EditCell, which has left the first key in pending_start_ and
    // pending_typed_. Setting editor_ is how EditCell learns that an editor was opened.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const int row = index.row() + grid_->GetFixedRowCount();
        const int col = index.column() + grid_->GetFixedColumnCount();
        const CGridCellBase* cell = grid_->RulesOf(row, col);
        if (!cell) return nullptr;
        InPlaceRules rules;
        rules.numeric = cell->IsNumeric();
        rules.valueType = cell->m_nValueType;
        rules.extendedChars = cell->m_bExtendedChars;
        rules.maxLength = cell->m_nMaxLength;
        rules.decimals = grid_->m_nDecimals;
        rules.allowSign = cell->m_bSigned;
        // The grid's edit precision applies to numeric cells; others get -1.
        rules.precision = cell->IsNumeric() ? grid_->m_nEditPrecision : -1;
        auto* editor = new CInPlaceEdit(grid_, parent, option.rect, row, col,
                                        grid_->GetItemText(row, col), grid_->pending_start_, rules,
                                        GridModel::Alignment(grid_->GetItemFormat(row, col)),
                                        grid_->pending_typed_);
        grid_->editor_ = editor;
        return editor;
    }
    // The editor received its text and first key when it was built. The base version would put the
    // model's text over them.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    // The text is compared before it is stored, so an edit that ends with the same text does not
    // mark the cell modified. A cell that no longer exists gets nothing.
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        auto* e = static_cast<CInPlaceEdit*>(editor);
        const int row = index.row() + grid_->GetFixedRowCount();
        const int col = index.column() + grid_->GetFixedColumnCount();
        if (grid_->RulesOf(row, col)) {
            if (grid_->GetItemText(row, col) != e->text())
                grid_->SetItemState(row, col, grid_->GetItemState(row, col) | kStateModified);
            grid_->SetItemText(row, col, e->text());
        }
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        // A size the editor has already given itself is kept; the cell's rectangle is used only
        // when it has none.
        if (editor->geometry().isEmpty()) editor->setGeometry(option.rect);
    }
    // The base filter would commit or close the editor on Tab, Enter, Escape and loss of focus.
    // Returning false leaves those events alone, so the edit ends through Finish.
    bool eventFilter(QObject*, QEvent*) override { return false; }

    // The order matters: commitData makes the view call setModelData while it still knows the
    // editor, and closeEditor then makes it give the editor up.
    void Finish(CInPlaceEdit* editor) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

private:
    CGridCtrl* grid_;
};

// A header whose thickness is fixed (the width of the row headings, the height of the heading
// row) takes that thickness as its size hint, so a layout (one after each row a paste adds)
// measures none of its texts.
class FixedHeader : public QHeaderView {
public:
    // A header made by hand starts without clicks and highlighting, unlike the pair QTableView
    // makes for itself. The grid's constructor then switches off what it does not want.
    explicit FixedHeader(Qt::Orientation orientation, QWidget* parent)
        : QHeaderView(orientation, parent) {
        setSectionsClickable(true);
        setHighlightSections(true);
    }
    // setFixedWidth and setFixedHeight make the minimum equal the maximum, which is the test here.
    // After SetColumnWidth(0, 60) the row headings report 60 wide; until a size is fixed the base
    // class measures.
    QSize sizeHint() const override {
        if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
            return {maximumWidth(), defaultSectionSize()};
        if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight())
            return {defaultSectionSize(), maximumHeight()};
        return QHeaderView::sizeHint();
    }
};

CGridCtrl::CGridCtrl(QWidget* parent) : QTableView(parent) {
    setHorizontalHeader(new FixedHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedHeader(Qt::Vertical, this));
    model_ = new GridModel(this);
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    // The view opens no editor by itself. EditCell is the way in, and it passes AllEditTriggers,
    // which Qt takes as an order to edit whatever the triggers set here.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(20);
    // The user cannot drag row heights, but resizeSection in SetRowHeight still changes them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
    // The header row is the grid's row 0: its right clicks go the same way.
    horizontalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionsClickable(false);
    setCornerButtonEnabled(false);
    // Connected from the start but silent until SetFixedRowSelection makes the sections clickable.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { OnHeadingClicked(section); });
    SyncHeaders();
}

// The edit ends before the switch, because the rows its text belongs to may be dropped by it.
void CGridCtrl::SetCellSource(CellSource* source) {
    if (editor_) editor_->EndEdit();
    model_->SetSource(source);
}

bool CGridCtrl::HasCellSource() const {
    return model_->Virtual();
}

const CGridCellBase* CGridCtrl::RulesOf(int row, int col) const {
    return model_->RulesCell(row, col);
}

void CGridCtrl::EnableSelection(bool b) {
    selectable_ = b;
    setSelectionMode(b ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// Sorting by heading needs the clicks too, so they stay on for it even when b is false.
void CGridCtrl::SetFixedRowSelection(bool b) {
    horizontalHeader()->setSectionsClickable(b || header_sort_);
}

void CGridCtrl::SetFixedColumnSelection(bool b) {
    verticalHeader()->setSectionsClickable(b);
}

// Without an owner set, the parent widget gets the message; with neither, nothing is sent.
void CGridCtrl::SendToOwner(unsigned message, uintptr_t wparam) {
    QWidget* owner = owner_ ? owner_.data() : parentWidget();
    if (owner) platform::ui::SendMessage(owner, message, wparam, 0);
}

// Repeated clicks on one column alternate: ascending, descending, ascending; a click on another
// column starts ascending again. Column 0 does not sort. The message goes out after the sort, so
// the owner sees the grid's new order, or over a source can now put its own rows in order.
void CGridCtrl::OnHeadingClicked(int section) {
    const int col = section + fixed_cols_;
    if (!header_sort_ || col == 0 || fixed_rows_ == 0) return;
    {
        const platform::ui::WaitCursor wait;
        const bool ascending = !(sorted_column_ == col && sorted_ascending_);
        sorted_column_ = col;
        sorted_ascending_ = ascending;
        SortOwnRows(col, ascending);
    }
    SendToOwner(kMsgHeadingClicked, uintptr_t(col));
    viewport()->update();
}

// Sorts the rows below the fixed one by text, ignoring case, so "10" comes before "9". Whole rows
// move with their states and types, while row heights and the selection stay at their positions.
// The stable sort keeps equal rows in their former order, so sorting by one column and then
// another leaves the first as the order within ties.
void CGridCtrl::SortOwnRows(int col, bool ascending) {
    // Over a source the grid holds no rows of its own: the owner's order is the grid's.
    if (model_->Virtual()) return;
    auto& rows = model_->StoredRows();
    if (int(rows.size()) <= fixed_rows_) return;
    // The editor knows its cell by number; left open, its text would go to whichever row is sorted
    // there.
    if (editor_) editor_->EndEdit();
    std::stable_sort(rows.begin() + fixed_rows_, rows.end(), [&](const auto& a, const auto& b) {
        const int c = QString::compare(a[size_t(col)]->m_strText, b[size_t(col)]->m_strText,
                                       Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
    model_->ChangedAll();
}

// Gives the smallest rectangle around all selected blocks, in grid coordinates. Blocks (2, 1) to
// (3, 1) and (6, 4) alone give (2, 1) to (6, 4), so the range can hold cells that are not
// selected. With no selection the range is not valid.
CCellRange CGridCtrl::GetSelectedCellRange() const {
    CCellRange range;
    if (!selectionModel()) return range;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& r : selection) {
        if (!r.isValid()) continue;
        const int top = r.top() + fixed_rows_, bottom = r.bottom() + fixed_rows_;
        const int left = r.left() + fixed_cols_, right = r.right() + fixed_cols_;
        if (!range.IsValid()) {
            range = {top, left, bottom, right};
            continue;
        }
        range.minRow = std::min(range.minRow, top);
        range.minCol = std::min(range.minCol, left);
        range.maxRow = std::max(range.maxRow, bottom);
        range.maxCol = std::max(range.maxCol, right);
    }
    return range;
}

// Takes grid coordinates and trims them to the cells the view has: with 10 rows, 1 of them fixed,
// rows 0 to 99 become view rows 0 to 8. If nothing remains, the selection is cleared.
void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol) {
    if (!selectionModel()) return;
    const int top = std::max(minRow, fixed_rows_) - fixed_rows_;
    const int left = std::max(minCol, fixed_cols_) - fixed_cols_;
    const int bottom = std::min(maxRow, GetRowCount() - 1) - fixed_rows_;
    const int right = std::min(maxCol, GetColumnCount() - 1) - fixed_cols_;
    if (top > bottom || left > right || bottom < 0 || right < 0) {
        selectionModel()->clearSelection();
        return;
    }
    const QItemSelection block(model_->index(top, left), model_->index(bottom, right));
    selectionModel()->select(block, QItemSelectionModel::ClearAndSelect);
}

bool CGridCtrl::GetModified() const {
    return !model_->Modified().empty();
}

// True does nothing: marks belong to single cells, and this call names none.
void CGridCtrl::SetModified(bool modified) {
    if (!modified) model_->ClearMarks();
}

std::vector<CCellID> CGridCtrl::GetModifiedCells() const {
    return model_->Modified();
}

// The model's Revert sends no signal, so the row and its heading are repainted from here. A fixed
// row is no view row and is left out.
void CGridCtrl::RevertRow(int row) {
    model_->Revert(row);
    if (row >= fixed_rows_ && row < GetRowCount()) {
        const int r = row - fixed_rows_;
        if (model_->columnCount() > 0)
            emit model_->dataChanged(model_->index(r, 0),
                                     model_->index(r, model_->columnCount() - 1));
        emit model_->headerDataChanged(Qt::Vertical, r, r);
    }
}

void CGridCtrl::RevertAll() {
    model_->RevertAll();
    model_->ChangedAll();
}

// A negative position, or one past the end, appends: with 5 rows, -1 gives row 5. The return value
// is the row actually used. An open edit ends first because the rows after the insert change their
// numbers.
int CGridCtrl::InsertRow(const QString& heading, int before) {
    const int rows = GetRowCount();
    const int at = (before < 0 || before > rows) ? rows : before;
    if (editor_) editor_->EndEdit();
    model_->InsertRowAt(at);
    SetItemText(at, 0, heading);
    return at;
}

// Copies the whole surrounding rectangle, unselected cells in it included, so the block keeps its
// shape. With no selection the clipboard is left as it was.
void CGridCtrl::OnEditCopy() {
    if (editor_) editor_->EndEdit();  // what is being typed is the cell's text
    const CCellRange range = GetSelectedCellRange();
    if (!range.IsValid()) return;
    std::vector<std::vector<std::string>> rows;
    for (int r = range.minRow; r <= range.maxRow; ++r) {
        std::vector<std::string> cells;
        for (int c = range.minCol; c <= range.maxCol; ++c)
            cells.push_back(platform::ui::ToBytes(GetItemText(r, c)));
        rows.push_back(std::move(cells));
    }
    QApplication::clipboard()->setText(platform::ui::FromBytes(FormatClipboardBlock(rows)));
}

// Read-only cells are copied like the others but keep their text.
void CGridCtrl::OnEditCut() {
    OnEditCopy();
    ClearSelectedCells();
}

void CGridCtrl::ClearSelectedCells() {
    const CCellRange range = GetSelectedCellRange();
    if (!range.IsValid()) return;
    if (editor_) editor_->EndEdit();
    for (int r = range.minRow; r <= range.maxRow; ++r)
        for (int c = range.minCol; c <= range.maxCol; ++c) {
            // The range is only the surrounding rectangle, so each cell is checked for being
            // selected itself. Cells that are already empty are not marked modified.
            if (!IsItemEditable(r, c) || !selectionModel()->isSelected(IndexOf(r, c))) continue;
            if (!GetItemText(r, c).isEmpty()) {
                SetItemText(r, c, QString());
                SetItemState(r, c, GetItemState(r, c) | kStateModified);
            }
        }
    viewport()->update();
}

void CGridCtrl::OnEditPaste() {
    PasteText(QApplication::clipboard()->text());
}

// Writes the block from the focus cell to the right and down. The focus is read before the edit
// ends, since an open editor's cell counts as the focus.
void CGridCtrl::PasteText(const QString& text) {
    const CCellID focus = GetFocusCell();
    if (!focus.IsValid() || focus.row < fixed_rows_ || focus.col < fixed_cols_) return;
    if (editor_) editor_->EndEdit();
    const auto block = ParseClipboardBlock(platform::ui::ToBytes(text));
    if (block.empty()) return;
    int row = focus.row;
    int last_row = -1;
    int last_col = focus.col;
    for (size_t line = 0; line < block.size(); ++line) {
        // Rows of height 0 take no line: with the focus in row 3 and row 4 at height 0, the first
        // line goes to row 3 and the second to row 5.
        if (line > 0) ++row;
        while (row < GetRowCount() && GetRowHeight(row) == 0) ++row;
        if (row >= GetRowCount()) {
            const int before = GetRowCount();
            // Past the last row the owner is asked for another one, which is expected at the old
            // count.
            if (m_pfnRowNeeded) m_pfnRowNeeded(m_pHookContext);
            if (GetRowCount() <= before) break;  // the owner gave no row: the paste ends here
            row = before;
        }
        const auto& cells = block[line];
        for (size_t i = 0; i < cells.size(); ++i) {
            const int col = focus.col + int(i);
            if (col >= GetColumnCount()) break;
            last_col = std::max(last_col, col);
            // A read-only cell keeps its text but still uses up its value, so the values after it
            // stay in their columns.
            if (!IsItemEditable(row, col)) continue;
            const QString value = platform::ui::FromBytes(cells[i]);
            // Unlike a typed edit, a paste marks the cell modified even if the text is the same.
            if (GetItemText(row, col) != value) SetItemText(row, col, value);
            SetItemState(row, col, GetItemState(row, col) | kStateModified);
        }
        last_row = row;
    }
    if (last_row >= 0) SetSelectedRange(focus.row, focus.col, last_row, last_col);
    viewport()->update();
}

// The click is mapped to the grid's viewport, as in mousePressEvent, so one receiver serves both.
// The header lies above the viewport, so a click 5 pixels above its top edge arrives with y = -5.
bool CGridCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && right_button_) {
            right_button_(viewport()->mapFromGlobal(mouse->globalPosition().toPoint()));
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

// The editor is a child widget and is destroyed by the base classes, after this class's members
// are gone, so it is told here while the grid is still whole.
CGridCtrl::~CGridCtrl() {
    if (editor_) editor_->Abandon();
}

// setParent hides a widget, so show() has to come after it. The id survives as the object name.
bool CGridCtrl::Create(const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    show();
    return true;
}

// A heading column set to width 0 stays hidden when the fixed counts change.
void CGridCtrl::SyncHeaders() {
    horizontalHeader()->setVisible(fixed_rows_ > 0);
    verticalHeader()->setVisible(fixed_cols_ > 0 && verticalHeader()->width() > 0);
}

bool CGridCtrl::SetRowCount(int rows) {
    if (rows < 0) return false;
    // Only an edit in a row about to go is ended, and it ends while that row still exists.
    if (editor_ && editor_->Row() >= rows) editor_->EndEdit();
    model_->SetRows(rows);
    return true;
}

bool CGridCtrl::SetColumnCount(int cols) {
    if (cols < 0) return false;
    // Any edit ends here, whatever its column: the model reset that follows makes the view drop
    // open editors without storing them.
    if (editor_) editor_->EndEdit();
    model_->SetCols(cols);
    return true;
}

// The total row count stays the same; row 0 just moves between the view and the header.
bool CGridCtrl::SetFixedRowCount(int rows) {
    if (rows < 0 || rows > 1) return false;  // one header row at most
    fixed_rows_ = rows;
    model_->Reset();
    SyncHeaders();
    return true;
}

bool CGridCtrl::SetFixedColumnCount(int cols) {
    if (cols < 0 || cols > 1) return false;  // one header column at most
    fixed_cols_ = cols;
    model_->Reset();
    SyncHeaders();
    return true;
}

int CGridCtrl::GetRowCount() const {
    return model_->Rows();
}

int CGridCtrl::GetColumnCount() const {
    return model_->Cols();
}

// The width of a fixed column is that of the vertical header, and 0 hides it.
bool CGridCtrl::SetColumnWidth(int col, int width) {
    if (col < 0 || col >= GetColumnCount() || width < 0) return false;
    if (col < fixed_cols_) {
        verticalHeader()->setFixedWidth(width);
        verticalHeader()->setVisible(width > 0);
        return true;
    }
    setColumnWidth(col - fixed_cols_, width);
    return true;
}

// A heading column counts as 0 wide while its header is not visible, although the widget keeps its
// last width.
int CGridCtrl::GetColumnWidth(int col) const {
    if (col < 0 || col >= GetColumnCount()) return 0;
    if (col < fixed_cols_) return verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    return columnWidth(col - fixed_cols_);
}

// Height 0 is allowed, and PasteText passes over such rows.
bool CGridCtrl::SetRowHeight(int row, int height) {
    if (row < 0 || row >= GetRowCount() || height < 0) return false;
    if (row < fixed_rows_) {
        horizontalHeader()->setFixedHeight(height);
        return true;
    }
    verticalHeader()->resizeSection(row - fixed_rows_, height);
    return true;
}

int CGridCtrl::GetRowHeight(int row) const {
    if (row < 0 || row >= GetRowCount()) return 0;
    if (row < fixed_rows_) return horizontalHeader()->height();
    return verticalHeader()->sectionSize(row - fixed_rows_);
}

// Over a source this is the column's shared cell for rows from 1 on: a change to it reaches all of
// them, and its text and state are not the cell's own. Those come from GetItemText and
// GetItemState.
CGridCellBase* CGridCtrl::GetCell(int row, int col) const {
    return model_->RulesCell(row, col);
}

// Stores and repaints but does not mark the cell modified; editing, clearing and pasting set that
// bit themselves.
bool CGridCtrl::SetItemText(int row, int col, const QString& text) {
    if (!model_->Exists(row, col)) return false;
    model_->SetText(row, col, text);
    model_->Changed(row, col);
    return true;
}

QString CGridCtrl::GetItemText(int row, int col) const {
    return model_->Text(row, col);
}

bool CGridCtrl::SetItemFormat(int row, int col, unsigned format) {
    CGridCellBase* cell = model_->RulesCell(row, col);
    if (!cell) return false;
    // Leaving early matters over a source, where a changed format repaints the whole grid: setting
    // the same format row by row costs one repaint, not one per row.
    if (cell->m_nFormat == format) return true;
    cell->m_nFormat = format;
    if (model_->InSource(row))
        model_->ChangedAll();
    else
        model_->Changed(row, col);
    return true;
}

unsigned CGridCtrl::GetItemFormat(int row, int col) const {
    return model_->Format(row, col);
}

// Replaces all the bits, so a caller that wants to add one reads the state first. No repaint
// follows, as the model's drawing data does not depend on the state.
bool CGridCtrl::SetItemState(int row, int col, unsigned state) {
    if (!model_->Exists(row, col)) return false;
    model_->SetState(row, col, state);
    return true;
}

unsigned CGridCtrl::GetItemState(int row, int col) const {
    return model_->State(row, col);
}

bool CGridCtrl::SetCellType(int row, int col, const CGridCellBase& kind) {
    const CGridCellBase* old = model_->RulesCell(row, col);
    if (!old) return false;
    // Over a source the type is the column's: set once, not again for every row.
    if (model_->InSource(row) && typeid(*old) == typeid(kind)) return true;
    // The new cell takes over text, format and state, but its typed-entry properties start at the
    // defaults, not at those of the old cell or of kind. Maximum length, value type and the like
    // must therefore be set after the type.
    std::unique_ptr<CGridCellBase> cell = kind.Create();
    cell->CopyFrom(*old);
    model_->Replace(row, col, std::move(cell));
    model_->Changed(row, col);
    return true;
}

bool CGridCtrl::DeleteRow(int row) {
    if (row < 0 || row >= GetRowCount()) return false;
    if (editor_ && editor_->Row() == row) editor_->EndEdit();
    model_->RemoveRow(row);
    return true;
}

// Changes the rules cell, so over a source the limit holds for the whole column, as with the
// setters that follow. The delegate reads these properties when an editor opens.
bool CGridCtrl::SetItemMaxLength(int row, int col, int n) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->SetMaxLength(n);
    return true;
}

bool CGridCtrl::SetItemExtendedChars(int row, int col, bool b) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->SetExtendedChars(b);
    return true;
}

bool CGridCtrl::SetItemValueType(int row, int col, int t) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->SetValueType(t);
    return true;
}

bool CGridCtrl::SetItemSigned(int row, int col, bool b) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->m_bSigned = b;
    return true;
}

// Gives the text being typed, while GetItemText returns the stored one until the edit ends. Empty
// can mean either an empty editor or no editor on this cell.
QString CGridCtrl::GetItemEditText(int row, int col) const {
    if (editor_ && editor_->Row() == row && editor_->Column() == col) return editor_->text();
    return {};
}

// Looks at the cell alone. The grid-wide editable_ switch is checked in EditCell, so pasting and
// clearing do not depend on it.
bool CGridCtrl::IsItemEditable(int row, int col) const {
    return model_->RulesCell(row, col) && !(GetItemState(row, col) & kStateReadOnly);
}

bool CGridCtrl::SetItemEditable(int row, int col, bool b) {
    if (!model_->Exists(row, col)) return false;
    const unsigned state = GetItemState(row, col);
    SetItemState(row, col, b ? state & ~kStateReadOnly : state | kStateReadOnly);
    return true;
}

// A fixed cell comes out negative, for which Qt returns an invalid index; callers that may be
// given one test isValid.
QModelIndex CGridCtrl::IndexOf(int row, int col) const {
    return model_->index(row - fixed_rows_, col - fixed_cols_);
}

// Searches all levels below root, but root itself is not among its children.
void CGridCtrl::EndEditsIn(QWidget* root) {
    if (!root) return;
    for (CGridCtrl* grid : root->findChildren<CGridCtrl*>())
        if (grid->editor_) grid->editor_->EndEdit();
}

// An edit on the same cell stays open. A fixed or absent cell moves nothing, though an edit
// elsewhere has ended by then.
void CGridCtrl::SetFocusCell(int row, int col) {
    // An edit elsewhere ends first, so its callback still sees the cell before it stores.
    if (editor_ && (editor_->Row() != row || editor_->Column() != col)) editor_->EndEdit();
    const QModelIndex index = IndexOf(row, col);
    if (index.isValid()) setCurrentIndex(index);
}

CCellID CGridCtrl::GetFocusCell() const {
    if (editor_) return {editor_->Row(), editor_->Column()};
    const QModelIndex index = currentIndex();
    if (!index.isValid()) return {};
    return {index.row() + fixed_rows_, index.column() + fixed_cols_};
}

void CGridCtrl::SetRedraw(bool redraw) {
    setUpdatesEnabled(redraw);
}

// True means an editor is open, not that the key was used: with an edit in another cell the key is
// dropped and that edit goes on.
bool CGridCtrl::EditCell(int row, int col, unsigned ch, bool typed) {
    if (editor_) {
        if (editor_->Row() == row && editor_->Column() == col) editor_->TypeChar(ch);
        return true;
    }
    if (!editable_ || row < fixed_rows_ || col < fixed_cols_ || !IsItemEditable(row, col))
        return false;
    const QModelIndex index = IndexOf(row, col);
    if (!index.isValid()) return false;
    setCurrentIndex(index);
    // Qt calls createEditor from within edit() and has no way to pass the key along, so it waits
    // in these two members and is cleared right after.
    pending_start_ = ch;
    pending_typed_ = typed;
    QTableView::edit(index, QAbstractItemView::AllEditTriggers, nullptr);
    pending_start_ = 0;
    pending_typed_ = false;
    if (!editor_) return false;
    editor_->Begin();
    return true;
}

// The order is the contract with the callbacks. end_label_edit_ runs before the store, so it gets
// the new text as an argument while GetItemText still gives the old one. editor_ is cleared before
// Finish, so code run by the store finds no edit to end again. m_pfnCellEdited and edit_stored_
// run last and see the stored text.
void CGridCtrl::OnEditEnd(CInPlaceEdit* editor) {
    if (m_pfnEndEdit) m_pfnEndEdit(parentWidget());
    // One end at a time for all editors: a notification that moves the focus ends no other.
    static bool ending = false;
    // The flag is shared by all grids. An edit that ends inside the callback skips this
    // notification but still stores its text below.
    if (!ending) {
        ending = true;
        if (end_label_edit_)
            end_label_edit_(editor->Row(), editor->Column(), editor->text(), editor->LastChar());
        ending = false;
    }
    editor_ = nullptr;
    // Read before Finish, after which the editor must not be relied on.
    const int row = editor->Row();
    const int col = editor->Column();
    // The cast depends on the delegate set in the constructor; another kind of delegate on this
    // grid would break it.
    static_cast<GridDelegate*>(itemDelegate())->Finish(editor);
    if (m_pfnCellEdited) m_pfnCellEdited(m_pHookContext);
    if (edit_stored_) edit_stored_(row, col);
}

void CGridCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && right_button_) {
        // A right click moves no focus cell: the owner decides what the row means.
        right_button_(event->position().toPoint());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

// Enter goes to its hook if there is one and otherwise starts an edit. Delete clears the
// selection, while Shift+Delete passes on to the table. Backspace and printable characters without
// Ctrl start an edit or go to the open one.
void CGridCtrl::keyPressEvent(QKeyEvent* event) {
    const CCellID focus = GetFocusCell();
    const QString text = event->text();
    unsigned ch = 0;
    bool typed = false;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_pfnEnter) {
        m_pfnEnter(m_pHookContext);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && !(event->modifiers() & Qt::ShiftModifier)) {
        ClearSelectedCells();
        // Sent even if no cell had anything to clear.
        SendToOwner(kMsgCellsCleared, 0);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        ch = VK_RETURN;
    else if (event->key() == Qt::Key_Backspace)
        ch = VK_BACK;
    else if (text.size() == 1 && text.at(0).isPrint() &&
             !(event->modifiers() & Qt::ControlModifier)) {
        const std::string bytes = platform::ui::ToBytes(text);
        // EditCell takes one byte, so a character that needs more leaves ch at 0 and goes to the
        // table. Without the cast to unsigned char, byte 0xE9 would be -23 where char is signed
        // and turn into 4294967273.
        if (bytes.size() == 1) ch = static_cast<unsigned char>(bytes[0]);
        typed = true;
    }
    if (ch) {
        // A key for the cell the user is in goes there or nowhere: passed on, the table's
        // keyboard search would move to another cell and the next key would edit that one.
        if (focus.IsValid()) EditCell(focus.row, focus.col, ch, typed);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// When no editor can be opened, for a read-only cell say, the table handles the double click
// itself.
void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() &&
        EditCell(index.row() + fixed_rows_, index.column() + fixed_cols_, VK_LBUTTON))
        return;
    QTableView::mouseDoubleClickEvent(event);
}

}  // namespace grid
