/*
 * Shows lines that belong to an owner elsewhere as a sortable table, with cell editing, context
 * menus, a property pane and export to a text file. Three numberings meet here: items_ holds the
 * lines by item index, order_ maps a screen line to an item index, and inserted_ maps a header
 * section to a column. ReportModel reads all three through the view, so they are changed inside
 * its Reset or RemoveRow. ColumnLabels comes before OnInitialUpdate, which picks the columns to
 * insert.
 */
#include "outside/class_extensions/report_view.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

#include "hosting/active_bracket.h"
#include "outside/class_extensions/extension_strings.h"
#include "outside/class_extensions/line_guard.h"
#include "outside/class_extensions/tree_view_ex.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"

SUITE_DEFINE_RUNTIME_CLASS(CReportView, nullptr);

using class_extensions_detail::Guarded;
using platform::ui::FromBytes;
using platform::ui::FromUtf8;
using platform::ui::ToBytes;

namespace class_extensions_detail {

// The lines of a report view as a table: row = screen line, column = inserted column.
class ReportModel : public QAbstractTableModel {
public:
    explicit ReportModel(CReportView* view) : QAbstractTableModel(view), view_(view) {}

    int rowCount(const QModelIndex& parent) const override {
        // A table has no children: without the 0 for a valid parent, the tree view would find
        // lines below each line.
        return parent.isValid() ? 0 : int(view_->order_.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(view_->inserted_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const int column = view_->inserted_[size_t(index.column())];
        if (role == Qt::TextAlignmentRole)
            return AlignmentOf(view_->columns_[size_t(column)].align);
        if (role != Qt::DisplayRole) return {};
        CReportViewItem* item = view_->ItemAtLine(index.row());
        QString text;
        // When GetText throws, text is still empty and the cell stays blank.
        if (item) Guarded([&] { text = FromBytes(item->GetText(column)); });
        return text;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount({})) return {};
        const auto& c = view_->columns_[size_t(view_->inserted_[size_t(section)])];
        if (role == Qt::DisplayRole) return FromUtf8(c.title);
        if (role == Qt::TextAlignmentRole) return AlignmentOf(c.align);
        return {};
    }
    // The change runs between the begin and end signals, so the list never reads half-changed
    // lines. A reset also clears the list's selection, which SortList has to restore.
    void Reset(const std::function<void()>& change) {
        beginResetModel();
        change();
        endResetModel();
    }
    // Unlike a reset, this keeps the selection of the other lines. The change has to take exactly
    // this one row out of order_.
    void RemoveRow(int row, const std::function<void()>& change) {
        beginRemoveRows({}, row, row);
        change();
        endRemoveRows();
    }
    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount({}) - 1)); }
    void AllChanged() {
        if (rowCount({}) > 0)
            emit dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
    }

private:
    static QVariant AlignmentOf(int align) {
        const Qt::Alignment h = align == CReportView::kRight    ? Qt::AlignRight
                                : align == CReportView::kCenter ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
        return QVariant::fromValue(int(h | Qt::AlignVCenter));
    }
    CReportView* view_;
};

// The editor over one cell: an edit field or a drop-down list. Return and leaving the field
// store the text, Escape drops it; it ends once.
class InPlaceEditor : public QWidget {
public:
    InPlaceEditor(CReportView* view, QWidget* parent, QWidget* field)
        : QWidget(parent), view_(view), field_(field) {
        // As a child the field is deleted with this widget; the filter shows this widget the
        // field's keys and focus changes first.
        field->setParent(this);
        field->installEventFilter(this);
    }
    void Place(const QRect& rect) {
        setGeometry(rect);
        field_->setGeometry(0, 0, rect.width(), rect.height());
        show();
        field_->setFocus();
    }
    QString Text() const {
        if (auto* combo = qobject_cast<QComboBox*>(field_)) return combo->currentText();
        // Modify makes either a combo box or a line edit, which is what the static cast relies on.
        return static_cast<QLineEdit*>(field_)->text();
    }
    void Finish(bool accept) {
        // Hiding the editor can take the focus from the field and so call Finish again. The first
        // call wins, so Escape isn't followed by a store.
        if (done_) return;
        done_ = true;
        const QString text = Text();
        // What the delayed call needs is copied out, since this editor may be deleted before it
        // runs. With the view as its context, the timer is dropped if the view goes first.
        CReportView* view = view_;
        hide();
        deleteLater();
        // Storing may report through a box; that runs outside the editor's own events.
        QTimer::singleShot(0, view, [view, accept, text] { view->EndModify(accept, text); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == field_) {
            if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    Finish(true);
                    // The key ends here; passed on, Return could press the default button of a
                    // dialog around the view.
                    return true;
                }
                if (key == Qt::Key_Escape) {
                    Finish(false);
                    return true;
                }
            } else if (event->type() == QEvent::FocusOut) {
                // A drop-down list takes the focus while it is open.
                auto* combo = qobject_cast<QComboBox*>(field_);
                if (!combo || !combo->view()->isVisible()) Finish(true);
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    CReportView* view_;
    QWidget* field_;
    bool done_ = false;
};

}  // namespace class_extensions_detail

using class_extensions_detail::InPlaceEditor;
using class_extensions_detail::ReportModel;

namespace {

// The living report views: the constructor enters each and the destructor takes it out, so the
// UpdateAllItems functions can walk the list without meeting a deleted view.
std::vector<CReportView*>& AllReportViews() {
    static std::vector<CReportView*> views;
    return views;
}

// A text's tabs and line ends become blanks, so each line stays one line of the file.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

// Fills a menu from a template: state tells whether an entry is enabled, greyed or left out, and
// special, when given, takes the entries with a "%" in their text. A separator is held back until
// another entry follows, so separator, A, separator, separator, B becomes A, separator, B.
void AddMenuEntries(QMenu* menu, const std::vector<MenuTableItem>& entries,
                    const std::function<int(const MenuTableItem&)>& state,
                    const std::function<void(QMenu*, const MenuTableItem&)>& special) {
    bool pending_separator = false;
    for (const MenuTableItem& e : entries) {
        if (e.IsSeparator()) {
            pending_separator = !menu->isEmpty();
            continue;
        }
        if (e.popup) continue;
        if (special && e.text.find('%') != std::string::npos) {
            if (pending_separator) menu->addSeparator();
            pending_separator = false;
            special(menu, e);
            continue;
        }
        const int s = state(e);
        if (s == CReportView::kLeftOut) continue;
        if (pending_separator) menu->addSeparator();
        pending_separator = false;
        QAction* action = menu->addAction(FromUtf8(e.text));
        // The command number travels as the action's object name; ActivateContextMenu reads it
        // back from there.
        action->setObjectName(QString::number(e.id));
        action->setEnabled(s == CReportView::kEnabled);
    }
}

}  // namespace

CReportView::CReportView() {
    AllReportViews().push_back(this);
    model_ = new ReportModel(this);
    QTreeView* list = ListCtrl();
    // setModel gives the list a new selection model, so it has to come before the selectionChanged
    // connection below, which would otherwise stay with the old one.
    list->setModel(model_);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(-1, Qt::AscendingOrder);  // none until a sort
    list->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        const int column = inserted_[size_t(section)];
        // A click on the column sorted last turns the direction; another column starts ascending.
        SortList(column, column == sort_column_ ? !sort_ascending_ : true);
    });
    connect(list->header(), &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { ShowHeaderMenu(pos); });
    connect(list, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { ShowLineMenu(pos); });
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SelectionChanged(); });
    property_ = new QTreeWidget(Splitter());
    property_->setColumnCount(2);
    property_->setHeaderHidden(true);
    property_->setRootIsDecorated(false);
    property_->setObjectName("PropertyView");
    property_->hide();
    Splitter()->addWidget(property_);
    Splitter()->setStretchFactor(0, 3);
    Splitter()->setStretchFactor(1, 2);
}

CReportView::~CReportView() {
    auto& all = AllReportViews();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // The lines may be gone already (they are the owner's); only the tree is told.
    if (tree_) tree_->ForgetItemsOf(this);
    // The list outlives this part of the view while the widget goes: it must not ask the
    // model for columns that are gone.
    editor_ = nullptr;
    ListCtrl()->setModel(nullptr);
}

// Each top-level entry gives one column. Its first pop-up becomes the header's menu and a later
// one the menu of the lines; of several later ones the last counts. widths and aligns may be
// shorter than the menu, and the columns past their end keep the defaults of Column.
void CReportView::ColumnLabels(const MenuTable& menu, const std::vector<int>& widths,
                               const std::vector<int>& aligns) {
    columns_.clear();
    for (size_t i = 0; i < menu.size(); ++i) {
        Column c;
        c.title = MenuText(menu[i].text);
        if (i < widths.size()) c.width = widths[i];
        if (i < aligns.size()) c.align = aligns[i];
        int sub = 0;
        for (const MenuTableItem& e : menu[i].items) {
            if (!e.popup) continue;
            (sub++ == 0 ? c.header_menu : c.line_menu) = e.items;
        }
        columns_.push_back(std::move(c));
    }
}

// Asks OnInsertColumn about each column and rebuilds inserted_ from the answers. When column 1 of
// four is refused, inserted_ is {0, 2, 3} and section 1 shows column 2.
void CReportView::OnInitialUpdate() {
    model_->Reset([this] {
        inserted_.clear();
        for (int c = 0; c < ColumnCount(); ++c) {
            columns_[size_t(c)].inserted = OnInsertColumn(c);
            if (columns_[size_t(c)].inserted) inserted_.push_back(c);
        }
    });
    // The widths wait until after the reset, because only then does the header have the new
    // sections.
    for (size_t k = 0; k < inserted_.size(); ++k)
        ListCtrl()->header()->resizeSection(int(k), columns_[size_t(inserted_[k])].width);
}

// The column stays visible, but Modify opens no editor in it.
void CReportView::Disable(int column) {
    if (column >= 0 && column < ColumnCount()) columns_[size_t(column)].state = kDisabled;
}

void CReportView::ShowColumn(int column, bool show) {
    const auto it = std::find(inserted_.begin(), inserted_.end(), column);
    if (it != inserted_.end())
        ListCtrl()->header()->setSectionHidden(int(it - inserted_.begin()), !show);
}

// Modify then offers the item's GetComboStrings instead of an edit field. A column has one state,
// so this call and Disable override each other.
void CReportView::EnableComboBox(int column) {
    if (column >= 0 && column < ColumnCount()) columns_[size_t(column)].state = kComboBox;
}

int CReportView::ColumnState(int column) const {
    return column >= 0 && column < ColumnCount() ? columns_[size_t(column)].state : kDisabled;
}

std::string CReportView::ColumnTitle(int column) const {
    return column >= 0 && column < ColumnCount() ? columns_[size_t(column)].title : std::string();
}

// A position is the place on the screen, which changes when sections are moved. The header turns
// it into a section and inserted_ turns that into a column; with {0, 2, 3} and nothing moved,
// position 1 is column 2.
int CReportView::ColumnAtPosition(int position) const {
    const int section = ListCtrl()->header()->logicalIndex(position);
    return section >= 0 && size_t(section) < inserted_.size() ? inserted_[size_t(section)] : -1;
}

int CReportView::PositionOfColumn(int column) const {
    const auto it = std::find(inserted_.begin(), inserted_.end(), column);
    if (it == inserted_.end()) return -1;
    return ListCtrl()->header()->visualIndex(int(it - inserted_.begin()));
}

// Replaces all lines, after letting go of the editor, property pane and tree links of the old
// ones. Only the pointers are kept, so an item has to stay alive while it is on the screen, and
// none may be null.
void CReportView::InsertItems(const std::vector<CReportViewItem*>& items) {
    ReleaseContents();
    model_->Reset([&] {
        items_ = items;
        order_.clear();
        for (size_t i = 0; i < items_.size(); ++i) {
            items_[i]->view_ = this;
            order_.push_back(int(i));
        }
    });
}

void CReportView::ReleaseContents() {
    if (editor_) {
        editor_->deleteLater();
        editor_ = nullptr;
    }
    ReleasePropertyView();
    if (tree_) tree_->ForgetItemsOf(this);
    // The lines may be gone already; they are not touched.
    model_->Reset([this] {
        items_.clear();
        order_.clear();
    });
}

int CReportView::ReportViewItemIndex(int line) const {
    return line >= 0 && size_t(line) < order_.size() ? order_[size_t(line)] : -1;
}

int CReportView::LineOfItem(int index) const {
    const auto it = std::find(order_.begin(), order_.end(), index);
    return it == order_.end() ? -1 : int(it - order_.begin());
}

int CReportView::LineOfItem(const CReportViewItem* item) const {
    const int index = IndexOfItem(item);
    return index < 0 ? -1 : LineOfItem(index);
}

// Only addresses are compared; the item itself isn't touched.
int CReportView::IndexOfItem(const CReportViewItem* item) const {
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

CReportViewItem* CReportView::ItemAtLine(int line) const {
    const int index = ReportViewItemIndex(line);
    return index < 0 ? nullptr : items_[size_t(index)];
}

void CReportView::SortList(int column, bool ascending) {
    if (column < 0 || column >= ColumnCount()) return;
    sort_column_ = column;
    sort_ascending_ = ascending;
    // The reset below clears the selection, so it is kept as item indexes, which sorting doesn't
    // change, and turned back into lines afterwards.
    std::vector<int> selected;
    for (int line : SelectedLines()) selected.push_back(ReportViewItemIndex(line));
    model_->Reset([&] {
        // Only order_ is sorted. Descending swaps the operands instead of negating the answer:
        // negated, two equal lines would each be less than the other, which std::stable_sort
        // doesn't allow. Equal lines thus keep their order both ways, and a Compare that throws
        // counts as not less.
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            CReportViewItem* first = items_[size_t(ascending ? a : b)];
            CReportViewItem* second = items_[size_t(ascending ? b : a)];
            int less = 0;
            Guarded([&] { less = first->Compare(*second, column); });
            return less != 0;
        });
    });
    const int section =
        int(std::find(inserted_.begin(), inserted_.end(), column) - inserted_.begin());
    // A column that isn't inserted can still be sorted by, but has no section to carry the arrow.
    if (size_t(section) < inserted_.size())
        ListCtrl()->header()->setSortIndicator(
            section, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    QItemSelectionModel* selection = ListCtrl()->selectionModel();
    for (int index : selected) {
        const int line = LineOfItem(index);
        if (line >= 0)
            selection->select(model_->index(line, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void CReportView::SelectLine(int line) {
    if (line < 0 || line >= GetItemCount()) return;
    const QModelIndex index = model_->index(line, 0);
    // The current index moves with the selection, so the arrow keys go on from this line.
    ListCtrl()->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListCtrl()->scrollTo(index);
}

std::vector<int> CReportView::SelectedLines() const {
    std::vector<int> lines;
    // selectedRows counts a row only when all its columns are selected, and it promises no order,
    // hence the sort.
    for (const QModelIndex& index : ListCtrl()->selectionModel()->selectedRows())
        lines.push_back(index.row());
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The handler gets item indexes, not screen lines, so they still hold after a sort.
void CReportView::SelectionChanged() {
    std::vector<int> indexes;
    for (int line : SelectedLines()) indexes.push_back(ReportViewItemIndex(line));
    OnLineSelectionChanged(indexes);
}

// Takes an item index, not a screen line. A deleted item has no line to redraw, and the property
// pane is refilled only when it shows this item.
void CReportView::UpdateItem(int index, int, int) {
    const int line = LineOfItem(index);
    if (line >= 0) model_->RowChanged(line);
    if (property_item_ && index >= 0 && size_t(index) < items_.size() &&
        items_[size_t(index)] == property_item_)
        FillPropertyView();
}

// Takes the line off the screen but neither frees the item nor removes it from items_, so the
// indexes of the other items stay valid. An editor or property pane of this line is let go first;
// the linked tree entry is deleted last.
void CReportView::DeleteLine(int line) {
    const int index = ReportViewItemIndex(line);
    if (index < 0) return;
    CReportViewItem* item = items_[size_t(index)];
    if (editor_ && edit_item_ == index) {
        editor_->deleteLater();
        editor_ = nullptr;
    }
    if (item == property_item_) ReleasePropertyView();
    model_->RemoveRow(line, [&] { order_.erase(order_.begin() + line); });
    if (CTreeViewEx* tree = item->GetTreeView()) tree->DeleteItem(item->GetTreeItem());
}

// Opens an editor over the cell at a screen line and a visual position. A missing line or column,
// a disabled column or an editor already open ends the call. EndModify finishes the work later
// from edit_item_ and edit_column_.
void CReportView::Modify(int line, int position) {
    const int column = ColumnAtPosition(position);
    CReportViewItem* item = ItemAtLine(line);
    if (!item || column < 0 || ColumnState(column) == kDisabled || editor_) return;
    const int section =
        int(std::find(inserted_.begin(), inserted_.end(), column) - inserted_.begin());
    const QModelIndex cell = model_->index(line, section);
    QTreeView* list = ListCtrl();
    // Scrolling comes first, since visualRect below tells where the cell stands at that moment.
    list->scrollTo(cell);
    QString current;
    Guarded([&] { current = FromBytes(item->GetText(column)); });
    QWidget* field = nullptr;
    if (ColumnState(column) == kComboBox) {
        std::vector<std::string> choices;
        Guarded([&] { item->GetComboStrings(column, choices); });
        auto* combo = new QComboBox;
        for (const std::string& c : choices) combo->addItem(FromBytes(c));
        // A text that isn't among the choices gives -1, and the list opens with nothing chosen.
        combo->setCurrentIndex(combo->findText(current));
        field = combo;
    } else {
        unsigned length = 0;
        double minimum = 0, maximum = 0;
        // An item that leaves these values alone gives a field without a length limit.
        Guarded([&] { item->GetEditLimits(0, column, length, minimum, maximum); });
        auto* edit = new QLineEdit(current);
        if (length > 0) edit->setMaxLength(int(length));
        edit->selectAll();
        field = edit;
    }
    field->setObjectName("InPlaceEdit");
    // The item index is kept rather than the line, as a sort may move the line while the editor is
    // open.
    edit_item_ = ReportViewItemIndex(line);
    edit_column_ = column;
    editor_ = new InPlaceEditor(this, list->viewport(), field);
    editor_->Place(list->visualRect(cell));
}

// Finish calls this from the event loop, after the editor has closed. The members are cleared
// before the item is called, so a new editor can be opened from there on.
void CReportView::EndModify(bool accept, const QString& text) {
    editor_ = nullptr;
    const int index = edit_item_;
    const int column = edit_column_;
    edit_item_ = edit_column_ = -1;
    // The lines may have been replaced or this one deleted in the meantime; the text is then
    // dropped.
    if (index < 0 || size_t(index) >= items_.size() || LineOfItem(index) < 0) return;
    CReportViewItem* item = items_[size_t(index)];
    if (accept) {
        const std::string bytes = ToBytes(text);
        unsigned length = 0;
        double minimum = 0, maximum = 0;
        Guarded([&] { item->GetEditLimits(0, column, length, minimum, maximum); });
        // The length is checked again, now in bytes: the edit field counted characters and a
        // drop-down list has no limit of its own.
        bool ok = length == 0 || bytes.size() <= length;
        // A range counts only when minimum is below maximum. With 1 and 10, "11" fails here and
        // the item isn't asked about it.
        if (ok && minimum < maximum) {
            const std::optional<double> value = platform::ParseDouble(bytes);
            ok = value && *value >= minimum && *value <= maximum;
        }
        bool valid = false;
        if (ok) Guarded([&] { valid = item->IsValidText(column, bytes.c_str()); });
        // valid is still false when a check failed or IsValidText threw, so SetText sees accepted
        // texts only.
        if (valid)
            Guarded([&] { item->SetText(column, bytes.c_str()); });
        else
            QApplication::beep();
    }
    // The line shows what it holds now, stored or refused.
    const int now = std::find(items_.begin(), items_.end(), item) - items_.begin();
    if (size_t(now) < items_.size()) UpdateItem(now, 0, 0);
    OnModifyTerminated();
}

void CReportView::DeleteSelectedLines() {
    const std::vector<int> lines = SelectedLines();
    if (lines.empty()) return;
    std::string question =
        lines.size() == 1
            ? std::string(class_extensions::Strings().Text(class_extensions::IDS_DELETE_LINE))
            : platform::CFormat(
                  class_extensions::Strings().Load(class_extensions::IDS_DELETE_LINES).c_str(),
                  int(lines.size()));
    int answer;
    {
        // The bracket covers the question only and ends before the lines are deleted.
        ActiveBracket active;
        answer = platform::MessageBox({question,
                                       {},
                                       platform::MB_YESNO | platform::MB_ICONQUESTION,
                                       lines.size() == 1
                                           ? unsigned(class_extensions::IDS_DELETE_LINE)
                                           : unsigned(class_extensions::IDS_DELETE_LINES)});
    }
    if (answer != platform::IDYES) return;
    std::vector<CReportViewItem*> doomed;
    for (int line : lines) doomed.push_back(ItemAtLine(line));
    // The two calls enclose the deletions: true before the first, false after the last, even when
    // a line's Delete throws a standard exception.
    OnDeleteItem(true);
    // One Delete may take other chosen lines with it, so each is looked up again before it is
    // called.
    for (CReportViewItem* item : doomed)
        if (LineOfItem(item) >= 0) Guarded([&] { item->Delete(0); });
    OnDeleteItem(false);
}

// Writes the lines in screen order and the visible columns as they stand in the header,
// tab-separated below a line of titles. mask picks columns by number: 0x5 keeps columns 0 and 2. A
// cancelled file dialog gives false without a message, a failed write after one.
bool CReportView::SaveAs(const char* file_name, uint32_t mask) {
    std::string path = file_name ? file_name : "";
    if (path.empty()) {
        const auto chosen = platform::ui::ShowFileDialog(
            this,
            {false, "txt", "",
             std::string(class_extensions::Strings().Text(class_extensions::IDS_TEXT_FILTER))});
        if (!chosen) return false;
        path = *chosen;
    }
    std::vector<int> columns;
    QHeaderView* header = ListCtrl()->header();
    for (int position = 0; position < header->count(); ++position) {
        const int section = header->logicalIndex(position);
        const int column = inserted_[size_t(section)];
        // A shift by 32 or more would be undefined, so columns from 32 on are left out whatever
        // the mask.
        if (!header->isSectionHidden(section) && column < 32 && (mask & (1u << column)))
            columns.push_back(column);
    }
    std::string text;
    // The titles are UTF-8 and the cell texts already bytes; converting the titles gives the file
    // one encoding.
    for (size_t i = 0; i < columns.size(); ++i)
        text += (i ? "\t" : "") + ToBytes(FromUtf8(columns_[size_t(columns[i])].title));
    text += "\r\n";
    for (int line = 0; line < GetItemCount(); ++line) {
        CReportViewItem* item = ItemAtLine(line);
        for (size_t i = 0; i < columns.size(); ++i) {
            std::string cell;
            Guarded([&] { cell = item->GetText(columns[i]); });
            text += (i ? "\t" : "") + OneLine(cell);
        }
        text += "\r\n";
    }
    if (platform::WriteFileAtomically(path, text)) return true;
    ActiveBracket active;
    platform::MessageBox(class_extensions::Strings(), class_extensions::IDS_NOT_WRITTEN, {},
                         platform::MB_OK | platform::MB_ICONSTOP);
    return false;
}

// An override can return kLeftOut to drop an entry from the menu; other answers than kEnabled show
// it greyed.
int CReportView::OnEnableMenuItem(int, int, unsigned, void*) {
    return kEnabled;
}

void CReportView::OnContextItem(int, int, unsigned, void*) {}

// Shows the column's line menu and hands the chosen command to OnContextItem. Below the last line,
// both handlers get line -1 and a null item, so an override has to expect them.
void CReportView::ActivateContextMenu(int column, int line, QPoint global_pos, int) {
    if (column < 0 || column >= ColumnCount()) return;
    CReportViewItem* item = ItemAtLine(line);
    const int shown_line = item ? line : -1;
    QMenu menu(this);
    AddMenuEntries(
        &menu, columns_[size_t(column)].line_menu,
        [&](const MenuTableItem& e) { return OnEnableMenuItem(column, shown_line, e.id, item); },
        {});
    if (menu.isEmpty()) return;
    QAction* chosen = menu.exec(global_pos);
    if (!chosen) return;
    const unsigned command = chosen->objectName().toUInt();
    OnContextItem(column, shown_line, command, item);
}

void CReportView::ShowLineMenu(QPoint pos) {
    QTreeView* list = ListCtrl();
    const QModelIndex at = list->indexAt(pos);
    int column = -1;
    const int section = list->header()->logicalIndexAt(pos.x());
    if (section >= 0 && size_t(section) < inserted_.size()) column = inserted_[size_t(section)];
    // To the right of the last column there is no section, and the first inserted column's menu
    // serves instead.
    if (column < 0 && !inserted_.empty()) column = inserted_.front();
    const int line = at.isValid() ? at.row() : -1;
    // A right click on an unselected line selects it alone; on a selected line the whole selection
    // stays for the command.
    if (line >= 0 && !list->selectionModel()->isRowSelected(line, {})) SelectLine(line);
    ActivateContextMenu(column, line, list->viewport()->mapToGlobal(pos), 0);
}

void CReportView::ShowHeaderMenu(QPoint pos) {
    QHeaderView* header = ListCtrl()->header();
    const int section = header->logicalIndexAt(pos.x());
    if (section < 0 || size_t(section) >= inserted_.size()) return;
    const int column = inserted_[size_t(section)];
    QMenu menu(this);
    // "%v": a sub-menu of the hidden columns; "%h": hides this column.
    AddMenuEntries(
        &menu, columns_[size_t(column)].header_menu, [](const MenuTableItem&) { return kEnabled; },
        [&](QMenu* into, const MenuTableItem& e) {
            const QString label = FromUtf8(e.text.substr(0, e.text.find('%')));
            if (e.text.find("%v") != std::string::npos) {
                QMenu* hidden = into->addMenu(label);
                // k is a header section, fit for the header's calls; the title needs the column
                // number from inserted_.
                for (size_t k = 0; k < inserted_.size(); ++k) {
                    if (!header->isSectionHidden(int(k))) continue;
                    QAction* a = hidden->addAction(FromUtf8(columns_[size_t(inserted_[k])].title));
                    connect(a, &QAction::triggered, this,
                            [header, k] { header->showSection(int(k)); });
                }
                hidden->setEnabled(!hidden->isEmpty());
            } else if (e.text.find("%h") != std::string::npos) {
                QAction* a =
                    into->addAction(label + " " + FromUtf8(columns_[size_t(column)].title));
                a->setObjectName(QString::number(e.id));
                // The last visible column can't be hidden, as this menu opens only over a visible
                // section.
                a->setEnabled(header->count() - header->hiddenSectionCount() > 1);
                connect(a, &QAction::triggered, this,
                        [header, section] { header->hideSection(section); });
            }
        });
    if (!menu.isEmpty()) menu.exec(header->mapToGlobal(pos));
}

// columns ends with a negative number: {0, 2, -1} shows columns 0 and 2. The numbers are copied,
// but the item is kept by pointer, so it has to leave through DeleteLine or ReleaseContents before
// it is freed.
void CReportView::CreatePropertyView(int line, const int* columns) {
    CReportViewItem* item = ItemAtLine(line);
    if (!item || columns == nullptr) return;
    property_item_ = item;
    property_columns_.clear();
    for (const int* c = columns; *c >= 0; ++c) property_columns_.push_back(*c);
    FillPropertyView();
    // The sizes are set only when the pane was hidden, so a split the user dragged stays. A height
    // of 500 is shared as 300 and 200.
    if (property_->isHidden()) {
        property_->show();
        // Shown again, the pane gets its share of the height back.
        const int height = std::max(Splitter()->height(), 100);
        Splitter()->setSizes({height * 3 / 5, height * 2 / 5});
    }
}

// Without an item the pane is just emptied, so UpdateAllItems can call this on views that show no
// properties.
void CReportView::FillPropertyView() {
    property_->clear();
    if (!property_item_) return;
    for (int column : property_columns_) {
        if (column >= ColumnCount()) continue;
        QString value;
        Guarded([&] { value = FromBytes(property_item_->GetText(column)); });
        auto* row =
            new QTreeWidgetItem(property_, {FromUtf8(columns_[size_t(column)].title), value});
        // The row keeps its column number, which its place in the pane doesn't tell.
        row->setData(0, Qt::UserRole, column);
    }
    property_->resizeColumnToContents(0);
}

// The pointer is cleared along with the pane, so a later refill can't call an item that is gone.
void CReportView::ReleasePropertyView() {
    property_item_ = nullptr;
    property_columns_.clear();
    property_->clear();
    property_->hide();
}

void CReportView::UpdatePropertyView() {
    FillPropertyView();
}

CTreeViewEx* CReportView::GetTreeView() const {
    return tree_;
}

void CReportView::SetTreeView(CTreeViewEx* tree) {
    tree_ = tree;
}

void CReportView::UpdateAllItems() {
    for (CReportView* view : AllReportViews()) {
        view->model_->AllChanged();
        view->FillPropertyView();
    }
}

// The index is looked up in each matching view's own items_, so it means the same line only where
// the views hold their items in the same order.
void CReportView::UpdateAllItems(int index, const CRuntimeClass* view_class, int, int) {
    if (view_class == nullptr) return;
    for (CReportView* view : AllReportViews())
        if (view->IsKindOf(view_class)) view->UpdateItem(index, 0, 0);
}

// The base line: empty texts, no order, nothing to store or edit.
int CReportViewItem::Compare(CReportViewItem&, int) {
    return 0;
}
void CReportViewItem::SetText(int, const char*) {}
const char* CReportViewItem::GetText(int) {
    return "";
}
bool CReportViewItem::Delete(int) {
    // The base only takes the line off its view; the object lives on. A second call does nothing,
    // as LineOfItem then gives -1 and DeleteLine returns.
    if (view_) view_->DeleteLine(view_->LineOfItem(this));
    return true;
}
void CReportViewItem::Refresh(int) {}
bool CReportViewItem::IsValidText(int, const char*) {
    return true;
}
void CReportViewItem::GetEditLimits(int, int, unsigned&, double&, double&) {}
void CReportViewItem::GetComboStrings(int, std::vector<std::string>&) {}
