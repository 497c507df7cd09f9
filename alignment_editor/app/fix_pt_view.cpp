/*
 * Builds a form with two tables, one of intersection points and one of main points, and runs the
 * commands on them. The rows live in the document; the form keeps a text copy of its input
 * controls in m_fields. A command handler first calls StoreFields, then works on the fields and
 * the document, refills the table that changed and writes the fields back with LoadControls.
 * Because LoadControls overwrites the inputs of both halves, a handler that skipped StoreFields
 * would lose text typed since the last command. Clicks reach the Select methods through an event
 * filter on the list's viewport.
 */
#include "alignment_editor/app/fix_pt_view.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "alignment_editor/app/doble_edit.h"
#include "alignment_editor/app/dorvek_doc.h"
#include "alignment_editor/app/dorvek_strings.h"
#include "alignment_editor/app/ui_text.h"
#include "alignment_editor/core/alignment_files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/control_id.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"

using dorvek::UiText;
using platform::ui::FromBytes;
using platform::ui::ToBytes;
using platform::ui::WithId;

namespace {

std::string Caption() {
    return dorvek::Strings().Load(dorvek::IDS_INFORMATION);
}

// True for Yes alone; any other way of ending the box counts as No, so the callers change nothing
// without a clear answer.
bool AskYes(unsigned id) {
    return platform::MessageBox(dorvek::Strings(), id, Caption(),
                                platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

// A table in report mode: grid lines, full-row selection, centred columns.
QTreeWidget* NewList(int id, const std::vector<std::pair<unsigned, int>>& columns) {
    auto* list = WithId(new QTreeWidget, id);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // QTreeWidget draws no grid lines of its own, so the lines are made from the right and bottom
    // border of the items.
    list->setStyleSheet(QStringLiteral(
        "QTreeWidget::item { border-right: 1px solid palette(mid); border-bottom: 1px solid "
        "palette(mid); }"));
    // A column is a pair of string table id and width in pixels; its place in the vector is the
    // column number that SetRow later writes to.
    QStringList headers;
    for (const auto& [text, width] : columns) headers << UiText(text);
    list->setHeaderLabels(headers);
    for (int c = 0; c < int(columns.size()); ++c) {
        list->setColumnWidth(c, columns[c].second);
        list->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    }
    // Without this Qt would widen the last column to fill the view and its given width would not
    // hold.
    list->header()->setStretchLastSection(false);
    return list;
}

// The texts must come in the column order given to NewList, since they are placed by position
// alone. Alignment belongs to the item, so it is set again for each cell of a new row.
void SetRow(QTreeWidgetItem* item, const std::vector<std::string>& texts) {
    for (int c = 0; c < int(texts.size()); ++c) {
        item->setText(c, FromBytes(texts[c]));
        item->setTextAlignment(c, Qt::AlignCenter);
    }
}

// NM_CLICK: every click in the list, also one on empty space, which leaves no row selected.
class ClickFilter : public QObject {
public:
    // The list is the filter's QObject parent and deletes it, so list_ stays valid as long as the
    // filter lives and the caller need not keep a pointer.
    ClickFilter(QTreeWidget* list, std::function<void()> on_click)
        : QObject(list), list_(list), on_click_(std::move(on_click)) {}

protected:
    // Works in two steps. On the press, a point with no row under it clears the selection; a press
    // on a row is left to the list, which selects it. On the release the selection is therefore
    // settled, and on_click_ can read it through SelectedRow. The filter must sit on the viewport,
    // because indexAt expects viewport coordinates.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (!list_->indexAt(mouse->position().toPoint()).isValid()) list_->clearSelection();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            on_click_();
        }
        // False passes the event on; returning true would keep the list from selecting rows
        // itself.
        return false;
    }

private:
    QTreeWidget* list_;
    std::function<void()> on_click_;
};

// Gives the row number, which is also the index into the document's table because the Fill methods
// add rows in that order, or -1 with nothing selected. The lists are in single selection mode, so
// the first item is the whole selection.
int SelectedRow(const QTreeWidget* list) {
    const QList<QTreeWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->indexOfTopLevelItem(items.front());
}

// Zero passes: "0" is accepted and "-5" is not.
bool NotNegative(const std::string& text) {
    return dorvek::TextToNumber(text) >= 0;
}

}  // namespace

// Only builds and connects the widgets; the tables, the combo box entries and the first field
// values come in OnInitialUpdate. The stretch factors 1 and 0 give spare width to the left half.
CFixPtView::CFixPtView(CDorvekDoc& document, QWidget* parent) : QWidget(parent), m_doc(document) {
    AttachDocument(&document);
    setObjectName(platform::ui::ControlName(IDD));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(BuildCrossHalf(), 1);
    auto* compute = WithId(new QPushButton(QStringLiteral(">>")), IDC_COMPUTE);
    compute->setFixedWidth(30);
    connect(compute, &QPushButton::clicked, this, [this] { OnComputeMainPoints(); });
    layout->addWidget(compute);
    layout->addWidget(BuildMainHalf(), 0);
}

CFixPtView::~CFixPtView() = default;

QWidget* CFixPtView::BuildCrossHalf() {
    auto* box = new QGroupBox(QStringLiteral("Cross Point Data"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(4, 4, 4, 4);
    auto* grid = new QGridLayout;
    // The order here fixes the meaning of m_edits[0] to m_edits[6]. StoreFields and LoadControls
    // list the fields in the same order, so a change here must be made in both of them too.
    const std::pair<int, unsigned> edits[] = {
        {IDC_CROSS_CHAINAGE, dorvek::IDS_COL_CHAINAGE},
        {IDC_CROSS_X, dorvek::IDS_COL_X},
        {IDC_CROSS_Y, dorvek::IDS_COL_Y},
        {IDC_CROSS_ANGLE, dorvek::IDS_COL_ANGLE},
        {IDC_CROSS_RADIUS, dorvek::IDS_COL_RADIUS},
        {IDC_CROSS_SPIRAL_IN, dorvek::IDS_COL_SPIRAL_IN},
        {IDC_CROSS_SPIRAL_OUT, dorvek::IDS_COL_SPIRAL_OUT},
    };
    // Two label and edit pairs share a grid row. Index 3, the angle, gives row 1 with its label in
    // column 2 and its edit in column 3; index 6 gives row 3, which leaves row 4 for the file
    // name.
    for (int i = 0; i < 7; ++i) {
        m_edits[i] = WithId(new CDobleEdit, edits[i].first);
        grid->addWidget(new QLabel(UiText(edits[i].second)), i / 2, (i % 2) * 2);
        grid->addWidget(m_edits[i], i / 2, (i % 2) * 2 + 1);
    }
    // Read-only: the name shown is set by the Open and Save commands, not typed.
    m_crossFile = WithId(new QLineEdit, IDC_CROSS_FILE);
    m_crossFile->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("File")), 4, 0);
    grid->addWidget(m_crossFile, 4, 1, 1, 3);
    v->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* open = WithId(new QPushButton(QStringLiteral("Open")), IDC_CROSS_OPEN);
    auto* add = WithId(new QPushButton(QStringLiteral("Add")), IDC_CROSS_ADD);
    m_crossDelete = WithId(new QPushButton(QStringLiteral("Delete")), IDC_CROSS_DELETE);
    auto* save = WithId(new QPushButton(QStringLiteral("Save")), IDC_CROSS_SAVE);
    for (QPushButton* b : {open, add, m_crossDelete, save}) buttons->addWidget(b);
    v->addLayout(buttons);
    connect(open, &QPushButton::clicked, this, [this] { OnOpenIntersectionPoints(); });
    connect(add, &QPushButton::clicked, this, [this] { AddIntersectionPoint(); });
    connect(m_crossDelete, &QPushButton::clicked, this, [this] { DeleteIntersectionPoint(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSaveIntersectionPoints(); });

    using namespace dorvek;
    m_crossList = NewList(IDC_CROSS_LIST, {{IDS_COL_INDEX, 40},
                                           {IDS_COL_CHAINAGE, 60},
                                           {IDS_COL_X, 70},
                                           {IDS_COL_Y, 70},
                                           {IDS_COL_ANGLE, 60},
                                           {IDS_COL_RADIUS, 60},
                                           {IDS_COL_SPIRAL_IN, 60},
                                           {IDS_COL_SPIRAL_OUT, 60}});
    // Mouse events of an item view arrive at its viewport, so a filter on the list itself would
    // not see these clicks.
    m_crossList->viewport()->installEventFilter(
        new ClickFilter(m_crossList, [this] { SelectIntersectionPoint(); }));
    v->addWidget(m_crossList, 1);
    return box;
}

QWidget* CFixPtView::BuildMainHalf() {
    auto* box = new QGroupBox(QStringLiteral("Main Point Data"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(4, 4, 4, 4);
    auto* grid = new QGridLayout;
    // Indexes 7 to 9 continue the numbering of the left half, so that one loop in StoreFields and
    // one in LoadControls cover all ten edits.
    m_edits[7] = WithId(new CDobleEdit, IDC_MAIN_CHAINAGE);
    m_edits[8] = WithId(new CDobleEdit, IDC_MAIN_X);
    m_edits[9] = WithId(new CDobleEdit, IDC_MAIN_Y);
    m_lineType = WithId(new QComboBox, IDC_MAIN_LINE_TYPE);
    m_radius = WithId(new QComboBox, IDC_MAIN_RADIUS);
    // Editable, so a radius other than the listed entries can be typed; NoInsert keeps typed
    // values from being added to the list.
    m_radius->setEditable(true);
    m_radius->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(new QLabel(UiText(dorvek::IDS_COL_CHAINAGE)), 0, 0);
    grid->addWidget(m_edits[7], 0, 1);
    grid->addWidget(new QLabel(UiText(dorvek::IDS_COL_LINE_TYPE)), 0, 2);
    grid->addWidget(m_lineType, 0, 3);
    grid->addWidget(new QLabel(UiText(dorvek::IDS_COL_X)), 1, 0);
    grid->addWidget(m_edits[8], 1, 1);
    grid->addWidget(new QLabel(UiText(dorvek::IDS_COL_RADIUS)), 1, 2);
    grid->addWidget(m_radius, 1, 3);
    grid->addWidget(new QLabel(UiText(dorvek::IDS_COL_Y)), 2, 0);
    grid->addWidget(m_edits[9], 2, 1);
    m_mainFile = WithId(new QLineEdit, IDC_MAIN_FILE);
    m_mainFile->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("File")), 4, 0);
    grid->addWidget(m_mainFile, 4, 1, 1, 3);
    v->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* open = WithId(new QPushButton(QStringLiteral("Open")), IDC_MAIN_OPEN);
    auto* add = WithId(new QPushButton(QStringLiteral("Add")), IDC_MAIN_ADD);
    m_mainDelete = WithId(new QPushButton(QStringLiteral("Delete")), IDC_MAIN_DELETE);
    auto* save = WithId(new QPushButton(QStringLiteral("Save")), IDC_MAIN_SAVE);
    for (QPushButton* b : {open, add, m_mainDelete, save}) buttons->addWidget(b);
    v->addLayout(buttons);
    connect(open, &QPushButton::clicked, this, [this] { OnOpenMainPoints(); });
    connect(add, &QPushButton::clicked, this, [this] { AddMainPoint(); });
    connect(m_mainDelete, &QPushButton::clicked, this, [this] { DeleteMainPoint(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSaveMainPoints(); });

    using namespace dorvek;
    // These widths add up to 360 (40 + 60 + 60 + 60 + 70 + 70), the figure used in the minimum
    // width below. A changed width or a new column has to be carried over there.
    m_mainList = NewList(IDC_MAIN_LIST, {{IDS_COL_INDEX, 40},
                                         {IDS_COL_CHAINAGE, 60},
                                         {IDS_COL_LINE_TYPE, 60},
                                         {IDS_COL_RADIUS, 60},
                                         {IDS_COL_X, 70},
                                         {IDS_COL_Y, 70}});
    // The main table shows all its columns; the wider intersection table scrolls in the rest.
    m_mainList->setMinimumWidth(360 + 2 * m_mainList->frameWidth() + 2);
    m_mainList->viewport()->installEventFilter(
        new ClickFilter(m_mainList, [this] { SelectMainPoint(); }));
    v->addWidget(m_mainList, 1);
    return box;
}

// Fills the tables from the document and the combo boxes with their fixed entries, then shows
// m_fields. On the first run that puts "0" into the two spiral edits, the default given in Fields.
void CFixPtView::OnInitialUpdate() {
    FillCrossList();
    FillMainList();
    m_lineType->clear();
    for (unsigned id :
         {dorvek::IDS_LINE, dorvek::IDS_CIRCLE, dorvek::IDS_SPIRAL, dorvek::IDS_END_POINT})
        m_lineType->addItem(UiText(id));
    m_lineType->setCurrentIndex(0);
    m_radius->clear();
    m_radius->addItems({QStringLiteral("-99999999.999"), QStringLiteral("99999999.999")});
    // Index -1 leaves neither entry chosen; the text shown then comes from the fields through
    // LoadControls.
    m_radius->setCurrentIndex(-1);
    m_crossDelete->setEnabled(false);
    m_mainDelete->setEnabled(false);
    // Takes over the first line type just selected. An older value left in the field would make
    // LoadControls switch the combo box back to it.
    m_fields.main_type = ToBytes(m_lineType->currentText());
    LoadControls();
}

// Copies the inputs of both halves, whichever half the command belongs to, because LoadControls
// later writes both back. The pointer array must follow the order of m_edits: index 7 is the first
// edit of the right half.
void CFixPtView::StoreFields() {
    std::string* texts[] = {
        &m_fields.chainage, &m_fields.x,         &m_fields.y,          &m_fields.angle,
        &m_fields.radius,   &m_fields.spiral_in, &m_fields.spiral_out, &m_fields.main_chainage,
        &m_fields.main_x,   &m_fields.main_y};
    for (int i = 0; i < 10; ++i) *texts[i] = ToBytes(m_edits[i]->text());
    m_fields.main_type = ToBytes(m_lineType->currentText());
    m_fields.main_radius = ToBytes(m_radius->currentText());
    m_fields.cross_file = ToBytes(m_crossFile->text());
    m_fields.main_file = ToBytes(m_mainFile->text());
}

void CFixPtView::LoadControls() {
    const std::string* texts[] = {
        &m_fields.chainage, &m_fields.x,         &m_fields.y,          &m_fields.angle,
        &m_fields.radius,   &m_fields.spiral_in, &m_fields.spiral_out, &m_fields.main_chainage,
        &m_fields.main_x,   &m_fields.main_y};
    for (int i = 0; i < 10; ++i) m_edits[i]->setText(FromBytes(*texts[i]));
    // A type that is not among the combo box entries leaves the current choice in place, and the
    // next StoreFields then puts that choice into main_type.
    const int type = m_lineType->findText(FromBytes(m_fields.main_type));
    if (type >= 0) m_lineType->setCurrentIndex(type);
    // Sets the text and not an index, so a radius from a table row shows even if it is not a list
    // entry.
    m_radius->setEditText(FromBytes(m_fields.main_radius));
    m_crossFile->setText(FromBytes(m_fields.cross_file));
    m_mainFile->setText(FromBytes(m_fields.main_file));
}

// The selected line stays selected, as in a list whose texts change in place.
void CFixPtView::FillCrossList() {
    // The selection is remembered by row number, not by point, and must be read before clear()
    // removes the items. Callers that delete a row or replace the table clear the selection first.
    const int selected = SelectedRow(m_crossList);
    m_crossList->clear();
    const auto& rows = m_doc.IntersectionPoints();
    for (const dorvek::IntersectionPoint& p : rows) {
        auto* item = new QTreeWidgetItem(m_crossList);
        SetRow(item, {p.index, p.chainage, p.x, p.y, p.angle, p.radius, p.spiral_in, p.spiral_out});
    }
    // If the table became shorter the old row may not exist: row 4 of a table that now has 4 rows
    // is left unselected. Selecting here is no mouse click, so the fields and the Delete button do
    // not change.
    if (selected >= 0 && selected < int(rows.size()))
        m_crossList->topLevelItem(selected)->setSelected(true);
}

// Works like FillCrossList; the texts follow the main table's column order, with type and radius
// before X and Y.
void CFixPtView::FillMainList() {
    const int selected = SelectedRow(m_mainList);
    m_mainList->clear();
    const auto& rows = m_doc.MainPoints();
    for (const dorvek::MainPoint& p : rows) {
        auto* item = new QTreeWidgetItem(m_mainList);
        SetRow(item, {p.index, p.chainage, p.type, p.radius, p.x, p.y});
    }
    if (selected >= 0 && selected < int(rows.size()))
        m_mainList->topLevelItem(selected)->setSelected(true);
}

void CFixPtView::ShowInformation(unsigned id) {
    platform::MessageBox(dorvek::Strings(), id, Caption(), platform::MB_OK);
}

// Shows one box per message, in order; an empty vector shows nothing.
void CFixPtView::ShowMessages(const std::vector<std::string>& messages) {
    for (const std::string& text : messages)
        platform::MessageBox(platform::MessageBoxRequest{text, Caption(), platform::MB_OK, 0});
}

// Checks the typed point, offers it to the document and refills the table. The fields are emptied
// only after the point was added, so a refused entry can be corrected without typing it again.
void CFixPtView::AddIntersectionPoint() {
    StoreFields();
    Fields& f = m_fields;
    // All seven fields must be filled. Chainage, angle and both spiral values must also not be
    // negative, while X, Y and radius may be: a radius of "-300" passes, an angle of "-10" does
    // not. The empty tests come first, so NotNegative never gets an empty text.
    const bool complete = !f.chainage.empty() && !f.x.empty() && !f.y.empty() && !f.angle.empty() &&
                          !f.radius.empty() && !f.spiral_in.empty() && !f.spiral_out.empty() &&
                          NotNegative(f.angle) && NotNegative(f.spiral_in) &&
                          NotNegative(f.spiral_out) && NotNegative(f.chainage);
    if (!complete) {
        ShowInformation(dorvek::IDS_INCOMPLETE);
        LoadControls();
        return;
    }
    // The index is passed empty, as the form has no field for it. The values are in the member
    // order of IntersectionPoint, which this initialisation depends on.
    const dorvek::IntersectionPoint row{"",      f.chainage, f.x,         f.y,
                                        f.angle, f.radius,   f.spiral_in, f.spiral_out};
    // The question is handed over as a callback, so the document decides whether it has to be
    // asked, and the result tells whether the point went in.
    const bool added =
        m_doc.AddIntersectionPoint(row, [] { return AskYes(dorvek::IDS_CHAINAGE_EXISTS); });
    FillCrossList();
    if (!added) {  // No: the fields keep what was typed
        LoadControls();
        return;
    }
    // The spiral fields become empty too, and an empty one is refused by the check above, so a
    // point without spirals needs "0" typed.
    f.chainage = f.x = f.y = f.angle = f.radius = f.spiral_in = f.spiral_out = "";
    LoadControls();
    // Back to the first edit, ready for the next point.
    m_edits[0]->setFocus();
}

void CFixPtView::AddMainPoint() {
    StoreFields();
    Fields& f = m_fields;
    // Here only empty fields are refused. The sign is not tested, which lets through a negative
    // radius such as the first entry of the radius list.
    if (f.main_y.empty() || f.main_x.empty() || f.main_type.empty() || f.main_radius.empty() ||
        f.main_chainage.empty()) {
        ShowInformation(dorvek::IDS_INCOMPLETE);
        LoadControls();
        return;
    }
    const dorvek::MainPoint row{"",       f.main_chainage, f.main_type, f.main_radius,
                                f.main_x, f.main_y};
    const bool added = m_doc.AddMainPoint(row, [] { return AskYes(dorvek::IDS_CHAINAGE_EXISTS); });
    FillMainList();
    if (!added) {  // No: the fields keep what was typed
        LoadControls();
        return;
    }
    // The line type is kept, so several points of one type can be entered in a row.
    f.main_chainage = f.main_radius = f.main_x = f.main_y = "";
    LoadControls();
    m_edits[7]->setFocus();
}

// Deletes the selected row after a question. The fields are not cleared, so the values of the
// deleted point stay in the edits and can be added again.
void CFixPtView::DeleteIntersectionPoint() {
    StoreFields();
    const int row = SelectedRow(m_crossList);
    // The range is tested before the question, so no box appears when there is no row to delete.
    if (row >= 0 && row < int(m_doc.IntersectionPoints().size()) &&
        AskYes(dorvek::IDS_CONFIRM_DELETE)) {
        m_doc.DeleteIntersectionPoint(size_t(row));
        // Needed before the refill. With row 2 of 5 deleted, the former row 3 moves up to 2, and
        // FillCrossList would select it as if the user had.
        m_crossList->clearSelection();
        FillCrossList();
    }
    // Also switched off after a No; the next click on a row switches it on again.
    m_crossDelete->setEnabled(false);
    LoadControls();
}

// The same steps as DeleteIntersectionPoint, on the main table: range before question, selection
// cleared before the refill, fields left as they are.
void CFixPtView::DeleteMainPoint() {
    StoreFields();
    const int row = SelectedRow(m_mainList);
    if (row >= 0 && row < int(m_doc.MainPoints().size()) && AskYes(dorvek::IDS_CONFIRM_DELETE)) {
        m_doc.DeleteMainPoint(size_t(row));
        m_mainList->clearSelection();
        FillMainList();
    }
    m_mainDelete->setEnabled(false);
    LoadControls();
}

// Runs when a mouse button is released over the table. A selected row is copied into the fields
// and may be deleted; with no selection the seven fields are emptied and Delete is switched off.
// StoreFields comes first to keep what was typed in the other half.
void CFixPtView::SelectIntersectionPoint() {
    StoreFields();
    const int row = SelectedRow(m_crossList);
    Fields& f = m_fields;
    if (row >= 0 && row < int(m_doc.IntersectionPoints().size())) {
        const dorvek::IntersectionPoint& p = m_doc.IntersectionPoints()[size_t(row)];
        f.chainage = p.chainage;
        f.x = p.x;
        f.y = p.y;
        f.angle = p.angle;
        f.radius = p.radius;
        f.spiral_in = p.spiral_in;
        f.spiral_out = p.spiral_out;
        m_crossDelete->setEnabled(true);
    } else {
        f.chainage = f.x = f.y = f.angle = f.radius = f.spiral_in = f.spiral_out = "";
        m_crossDelete->setEnabled(false);
    }
    LoadControls();
}

// The counterpart for the main table. With no row selected the line type keeps its value while the
// other four fields are emptied.
void CFixPtView::SelectMainPoint() {
    StoreFields();
    const int row = SelectedRow(m_mainList);
    Fields& f = m_fields;
    if (row >= 0 && row < int(m_doc.MainPoints().size())) {
        const dorvek::MainPoint& p = m_doc.MainPoints()[size_t(row)];
        f.main_chainage = p.chainage;
        f.main_type = p.type;
        f.main_radius = p.radius;
        f.main_x = p.x;
        f.main_y = p.y;
        m_mainDelete->setEnabled(true);
    } else {
        f.main_chainage = f.main_x = f.main_y = f.main_radius = "";
        m_mainDelete->setEnabled(false);
    }
    LoadControls();
}

// The readers build a new table; a file that cannot be opened leaves table and File field as
// they were.
void CFixPtView::OnOpenIntersectionPoints() {
    // Taken before the dialog, so the text typed so far survives the LoadControls at the end.
    StoreFields();
    const auto path = platform::ui::ShowFileDialog(
        this, {true, "ipt", "*.ipt", std::string(dorvek::text::kCrossPointFilter)});
    // After Cancel the controls have not been touched, so there is nothing to write back.
    if (!path) return;
    std::vector<std::string> messages;
    if (!m_doc.OpenIntersectionPoints(*path, &messages)) return;
    // The rows now belong to another table, so the old row number means nothing; without this
    // FillCrossList would carry it over.
    m_crossList->clearSelection();
    FillCrossList();
    m_crossDelete->setEnabled(false);
    m_fields.cross_file = platform::BaseName(*path);
    LoadControls();
    // Comes last, so the new table and file name are already in place while the messages are read.
    ShowMessages(messages);
}

// The same order as for the intersection points: the document reads the file, then selection,
// table, Delete button and file name follow, then the messages.
void CFixPtView::OnOpenMainPoints() {
    StoreFields();
    const auto path = platform::ui::ShowFileDialog(
        this, {true, "hln", "*.hln", std::string(dorvek::text::kMainPointFilter)});
    if (!path) return;
    std::vector<std::string> messages;
    if (!m_doc.OpenMainPoints(*path, &messages)) return;
    m_mainList->clearSelection();
    FillMainList();
    m_mainDelete->setEnabled(false);
    m_fields.main_file = platform::BaseName(*path);
    LoadControls();
    ShowMessages(messages);
}

// A write that fails leaves the file as it was and says so; the table stays either way, and
// the File field and the last path keep naming the file the table last went to or came from.
bool CFixPtView::OnSaveIntersectionPoints() {
    StoreFields();
    const auto path = platform::ui::ShowFileDialog(
        this, {false, "ipt", "*.ipt", std::string(dorvek::text::kCrossPointFilter)});
    if (!path) return false;
    // The result decides between the new file name and the failure message, and is returned so
    // that a caller can tell whether the table reached the file.
    const bool saved = m_doc.SaveIntersectionPoints(*path);
    if (saved) {
        m_fields.cross_file = platform::BaseName(*path);
    } else {
        ShowInformation(dorvek::IDS_WRITE_FAILED);
    }
    LoadControls();
    return saved;
}

// Mirrors OnSaveIntersectionPoints with the main table and its own file type; Cancel and a failed
// write both give false.
bool CFixPtView::OnSaveMainPoints() {
    StoreFields();
    const auto path = platform::ui::ShowFileDialog(
        this, {false, "hln", "*.hln", std::string(dorvek::text::kMainPointFilter)});
    if (!path) return false;
    const bool saved = m_doc.SaveMainPoints(*path);
    if (saved) {
        m_fields.main_file = platform::BaseName(*path);
    } else {
        ShowInformation(dorvek::IDS_WRITE_FAILED);
    }
    LoadControls();
    return saved;
}

// A curve that cannot be built is named in a message and the main table stays as it was.
void CFixPtView::OnComputeMainPoints() {
    StoreFields();
    // Two points are the least the computation is started with; with 0 or 1 the document is not
    // called and both tables stay.
    if (m_doc.IntersectionPoints().size() < 2) {
        ShowInformation(dorvek::IDS_NOT_ENOUGH_POINTS);
        LoadControls();
        return;
    }
    std::string error;
    const dorvek::ComputeStatus status = m_doc.ComputeMainPoints(&error);
    // Done before the status is looked at, so the table on the left follows the document's order
    // after a failure as well.
    FillCrossList();  // sorted by chainage
    if (status == dorvek::ComputeStatus::kOk) {
        // The main table now comes from a computation and no longer from the file named before, so
        // the name is removed.
        m_fields.main_file.clear();
        // The computed rows replace the old ones, so a former selection must not be carried over
        // to them by row number.
        m_mainList->clearSelection();
        FillMainList();
        m_mainDelete->setEnabled(false);
    } else {
        // The braces make a list of one message, so the text goes through the same boxes as those
        // of the file commands.
        ShowMessages({error});
    }
    LoadControls();
}
