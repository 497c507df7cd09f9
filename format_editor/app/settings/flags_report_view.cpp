/*
 * Shows named on/off values as a list of check boxes and takes the user's clicks back into the
 * values. AddItem gathers the items, and the initial update then builds one row per item, each row
 * storing its item's index. From there a click travels through itemChanged to the item with that
 * index. The path runs one way: a value set by code after the rows are built does not move the
 * check box.
 */
#include "format_editor/app/settings/flags_report_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <stdexcept>

#include "format_editor/app/dialogs/dialog_text.h"
#include "platform/ui/control_id.h"

namespace {

// The text of the first item of menu 209, the flags list's column header.
constexpr const char* kFlagsHeader = "Flags";

}  // namespace

CReportView::CReportView(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

CRosmetFlagsReportView::CRosmetFlagsReportView(QWidget* parent) : CReportView(parent) {
    setObjectName(QStringLiteral("CRosmetFlagsReportView"));
    connect(this, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* row, int) { OnItemChanged(row); });
}

CRosmetFlagsReportView::~CRosmetFlagsReportView() {
    // The pointers go before the items they point into.
    m_pointers.clear();
    m_items.clear();
}

void CRosmetFlagsReportView::AddItem(const char16_t* name, int value) {
    if (!name) return;
    for (Item& item : m_items)
        if (item.Name() == name) {
            item.SetValue(value);
            return;
        }
    m_items.emplace_back(name, value);
}

void CRosmetFlagsReportView::AttachToPage(QWidget* page, int placeholder_id, bool initial_update) {
    if (QWidget* placeholder = platform::ui::Control(page, placeholder_id)) placeholder->hide();
    show();  // in the placeholder's stead, on a page that may already be showing
    if (initial_update) OnInitialUpdate();
}

void CRosmetFlagsReportView::OnInitialUpdate() {
    setColumnCount(1);
    setHeaderLabels({QString::fromLatin1(kFlagsHeader)});
    header()->setStretchLastSection(true);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (m_bShown) return;
    m_pointers.clear();
    for (Item& item : m_items) m_pointers.push_back(&item);
    // Filling a row that is already in the tree emits itemChanged, and until its UserRole is set
    // the row reads as index 0. Without the blocker the handler would write the state of
    // half-built rows into item 0.
    const QSignalBlocker block(this);
    for (size_t i = 0; i < m_pointers.size(); ++i) {
        auto* row = new QTreeWidgetItem(this);
        row->setText(0, rosmet_dialogs::Q(m_pointers[i]->Name()));
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(0, m_pointers[i]->Value() ? Qt::Checked : Qt::Unchecked);
        row->setData(0, Qt::UserRole, static_cast<int>(i));
    }
    // Once rows exist, a further update stops early instead of adding them twice. An update on an
    // empty list leaves this false, so a later one can still build the rows.
    m_bShown = !m_pointers.empty();
}

CRosmetFlagsReportView::Item& CRosmetFlagsReportView::GetItem(int index) const {
    if (index < 0 || index >= GetItemCount()) throw std::out_of_range("flag item index");
    return *m_pointers[static_cast<size_t>(index)];
}

// The bounds come from m_items, not from m_pointers as in GetItem, so values can be read before
// the rows are built.
int CRosmetFlagsReportView::GetItemValue(int index) const {
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        throw std::out_of_range("flag item index");
    return m_items[static_cast<size_t>(index)].Value();
}

void CRosmetFlagsReportView::SetItemValue(int index, int value) {
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        throw std::out_of_range("flag item index");
    m_items[static_cast<size_t>(index)].SetValue(value);
}

void CRosmetFlagsReportView::OnItemChanged(QTreeWidgetItem* row) {
    const int index = row->data(0, Qt::UserRole).toInt();
    if (index < 0 || index >= GetItemCount()) return;
    // Any nonzero value shows as checked, but clicks store only 0 or 1: an item added with 5
    // becomes 0 when cleared and 1 when checked again.
    const int value = row->checkState(0) == Qt::Checked ? 1 : 0;
    if (m_pointers[static_cast<size_t>(index)]->Value() != value)
        m_pointers[static_cast<size_t>(index)]->SetValue(value);
}

void CRosmetFlagsReportView::mousePressEvent(QMouseEvent* e) {
    // The right button does nothing in this list.
    if (e->button() == Qt::RightButton) {
        // Accepting keeps the press from going on to the parent widget; skipping the base class
        // leaves the selection as it was.
        e->accept();
        return;
    }
    CReportView::mousePressEvent(e);
}
