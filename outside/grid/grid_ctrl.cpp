#include "outside/grid/grid_ctrl.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "outside/grid/in_place_edit.h"
#include "platform/ui/qt_text.h"

namespace grid {

// The cells, fixed ones included; the view shows the non-fixed ones and the first fixed row
// and column as its headers.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(CGridCtrl* grid) : grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : std::max(0, int(cells_.size()) - grid_->GetFixedRowCount());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : std::max(0, cols_ - grid_->GetFixedColumnCount());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const CGridCellBase* cell = Cell(index.row() + grid_->GetFixedRowCount(),
                                         index.column() + grid_->GetFixedColumnCount());
        if (!cell) return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole) return cell->m_strText;
        if (role == Qt::TextAlignmentRole) return int(Alignment(cell->m_nFormat));
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const CGridCellBase* cell =
            orientation == Qt::Horizontal
                ? (grid_->GetFixedRowCount() > 0 ? Cell(0, section + grid_->GetFixedColumnCount())
                                                 : nullptr)
                : (grid_->GetFixedColumnCount() > 0 ? Cell(section + grid_->GetFixedRowCount(), 0)
                                                    : nullptr);
        if (!cell) return {};
        if (role == Qt::DisplayRole) return cell->m_strText;
        if (role == Qt::TextAlignmentRole) return int(Alignment(cell->m_nFormat));
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (grid_->IsItemEditable(index.row() + grid_->GetFixedRowCount(),
                                  index.column() + grid_->GetFixedColumnCount()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    static Qt::Alignment Alignment(unsigned format) {
        Qt::Alignment a = (format & DT_RIGHT)    ? Qt::AlignRight
                          : (format & DT_CENTER) ? Qt::AlignHCenter
                                                 : Qt::AlignLeft;
        return a | Qt::AlignVCenter;
    }

    CGridCellBase* Cell(int row, int col) const {
        if (row < 0 || col < 0 || row >= int(cells_.size()) || col >= cols_) return nullptr;
        return cells_[size_t(row)][size_t(col)].get();
    }
    void Replace(int row, int col, std::unique_ptr<CGridCellBase> cell) {
        cells_[size_t(row)][size_t(col)] = std::move(cell);
    }
    int Rows() const { return int(cells_.size()); }
    int Cols() const { return cols_; }

    void SetRows(int rows) {
        const int now = Rows();
        const int fixed = grid_->GetFixedRowCount();
        if (rows > now) {
            const bool shown = rows > fixed;
            if (shown) beginInsertRows({}, std::max(0, now - fixed), rows - fixed - 1);
            for (int r = now; r < rows; ++r) cells_.push_back(NewRow());
            if (shown) endInsertRows();
        } else if (rows < now) {
            const bool shown = now > fixed;
            if (shown) beginRemoveRows({}, std::max(0, rows - fixed), now - fixed - 1);
            cells_.resize(size_t(rows));
            if (shown) endRemoveRows();
        }
    }
    void SetCols(int cols) {
        beginResetModel();
        cols_ = cols;
        for (auto& row : cells_) {
            while (int(row.size()) < cols) row.push_back(std::make_unique<CGridCell>());
            row.resize(size_t(cols));
        }
        endResetModel();
    }
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    void RemoveRow(int row) {
        const int fixed = grid_->GetFixedRowCount();
        if (row >= fixed) beginRemoveRows({}, row - fixed, row - fixed);
        cells_.erase(cells_.begin() + row);
        if (row >= fixed) endRemoveRows();
    }
    void Changed(int row, int col) {
        const int r = row - grid_->GetFixedRowCount();
        const int c = col - grid_->GetFixedColumnCount();
        if (r < 0 || c < 0) {
            emit headerDataChanged(r < 0 ? Qt::Horizontal : Qt::Vertical, 0,
                                   std::max(0, r < 0 ? columnCount() - 1 : rowCount() - 1));
            return;
        }
        emit dataChanged(index(r, c), index(r, c));
    }

private:
    std::vector<std::unique_ptr<CGridCellBase>> NewRow() const {
        std::vector<std::unique_ptr<CGridCellBase>> row;
        for (int c = 0; c < cols_; ++c) row.push_back(std::make_unique<CGridCell>());
        return row;
    }

    CGridCtrl* grid_;
    std::vector<std::vector<std::unique_ptr<CGridCellBase>>> cells_;
    int cols_ = 0;
};

// Opens the typed editor over a cell and writes its text back when the edit ends; the keys
// belong to the editor.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(CGridCtrl* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const int row = index.row() + grid_->GetFixedRowCount();
        const int col = index.column() + grid_->GetFixedColumnCount();
        const CGridCellBase* cell = grid_->GetCell(row, col);
        if (!cell) return nullptr;
        InPlaceRules rules;
        rules.numeric = cell->IsNumeric();
        rules.valueType = cell->m_nValueType;
        rules.extendedChars = cell->m_bExtendedChars;
        rules.maxLength = cell->m_nMaxLength;
        rules.decimals = grid_->m_nDecimals;
        rules.allowSign = cell->m_bSigned;
        auto* editor = new CInPlaceEdit(
            grid_, parent, option.rect, row, col, cell->m_strText, grid_->pending_start_, rules,
            GridModel::Alignment(cell->m_nFormat), grid_->pending_typed_);
        grid_->editor_ = editor;
        return editor;
    }
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        auto* e = static_cast<CInPlaceEdit*>(editor);
        const int row = index.row() + grid_->GetFixedRowCount();
        const int col = index.column() + grid_->GetFixedColumnCount();
        if (CGridCellBase* cell = grid_->GetCell(row, col)) {
            if (cell->m_strText != e->text()) cell->m_nState |= kStateModified;
            grid_->SetItemText(row, col, e->text());
        }
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        if (editor->geometry().isEmpty()) editor->setGeometry(option.rect);
    }
    bool eventFilter(QObject*, QEvent*) override { return false; }

    void Finish(CInPlaceEdit* editor) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

private:
    CGridCtrl* grid_;
};

CGridCtrl::CGridCtrl(QWidget* parent) : QTableView(parent) {
    model_ = new GridModel(this);
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
    // The header row is the grid's row 0: its right clicks go the same way.
    horizontalHeader()->viewport()->installEventFilter(this);
    SyncHeaders();
}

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

CGridCtrl::~CGridCtrl() {
    if (editor_) editor_->Abandon();
}

bool CGridCtrl::Create(const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    show();
    return true;
}

void CGridCtrl::SyncHeaders() {
    horizontalHeader()->setVisible(fixed_rows_ > 0);
    verticalHeader()->setVisible(fixed_cols_ > 0 && verticalHeader()->width() > 0);
}

bool CGridCtrl::SetRowCount(int rows) {
    if (rows < 0) return false;
    if (editor_ && editor_->Row() >= rows) editor_->EndEdit();
    model_->SetRows(rows);
    return true;
}

bool CGridCtrl::SetColumnCount(int cols) {
    if (cols < 0) return false;
    if (editor_) editor_->EndEdit();
    model_->SetCols(cols);
    return true;
}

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

int CGridCtrl::GetColumnWidth(int col) const {
    if (col < 0 || col >= GetColumnCount()) return 0;
    if (col < fixed_cols_) return verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    return columnWidth(col - fixed_cols_);
}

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

CGridCellBase* CGridCtrl::GetCell(int row, int col) const {
    return model_->Cell(row, col);
}

bool CGridCtrl::SetItemText(int row, int col, const QString& text) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->m_strText = text;
    model_->Changed(row, col);
    return true;
}

QString CGridCtrl::GetItemText(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->m_strText : QString();
}

bool CGridCtrl::SetItemFormat(int row, int col, unsigned format) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->m_nFormat = format;
    model_->Changed(row, col);
    return true;
}

unsigned CGridCtrl::GetItemFormat(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->m_nFormat : 0;
}

bool CGridCtrl::SetItemState(int row, int col, unsigned state) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->m_nState = state;
    return true;
}

unsigned CGridCtrl::GetItemState(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->m_nState : 0;
}

bool CGridCtrl::SetCellType(int row, int col, const CGridCellBase& kind) {
    const CGridCellBase* old = GetCell(row, col);
    if (!old) return false;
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

QString CGridCtrl::GetItemEditText(int row, int col) const {
    if (editor_ && editor_->Row() == row && editor_->Column() == col) return editor_->text();
    return {};
}

bool CGridCtrl::IsItemEditable(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell && !(cell->m_nState & kStateReadOnly);
}

bool CGridCtrl::SetItemEditable(int row, int col, bool b) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    if (b)
        cell->m_nState &= ~kStateReadOnly;
    else
        cell->m_nState |= kStateReadOnly;
    return true;
}

QModelIndex CGridCtrl::IndexOf(int row, int col) const {
    return model_->index(row - fixed_rows_, col - fixed_cols_);
}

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
    pending_start_ = ch;
    pending_typed_ = typed;
    QTableView::edit(index, QAbstractItemView::AllEditTriggers, nullptr);
    pending_start_ = 0;
    pending_typed_ = false;
    if (!editor_) return false;
    editor_->Begin();
    return true;
}

void CGridCtrl::OnEditEnd(CInPlaceEdit* editor) {
    if (m_pfnEndEdit) m_pfnEndEdit(parentWidget());
    // One end at a time for all editors: a notification that moves the focus ends no other.
    static bool ending = false;
    if (!ending) {
        ending = true;
        if (end_label_edit_)
            end_label_edit_(editor->Row(), editor->Column(), editor->text(), editor->LastChar());
        ending = false;
    }
    editor_ = nullptr;
    const int row = editor->Row();
    const int col = editor->Column();
    static_cast<GridDelegate*>(itemDelegate())->Finish(editor);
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

void CGridCtrl::keyPressEvent(QKeyEvent* event) {
    const CCellID focus = GetFocusCell();
    const QString text = event->text();
    unsigned ch = 0;
    bool typed = false;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        ch = VK_RETURN;
    else if (event->key() == Qt::Key_Backspace)
        ch = VK_BACK;
    else if (text.size() == 1 && text.at(0).isPrint() &&
             !(event->modifiers() & Qt::ControlModifier)) {
        const std::string bytes = platform::ui::ToBytes(text);
        if (bytes.size() == 1) ch = static_cast<unsigned char>(bytes[0]);
        typed = true;
    }
    if (ch && focus.IsValid() && EditCell(focus.row, focus.col, ch, typed)) return;
    QTableView::keyPressEvent(event);
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() &&
        EditCell(index.row() + fixed_rows_, index.column() + fixed_cols_, VK_LBUTTON))
        return;
    QTableView::mouseDoubleClickEvent(event);
}

}  // namespace grid
