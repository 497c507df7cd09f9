// Step 3: the meaning of each column, chosen from the header menu, and the unit.
#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/wizard/user_ascii_wizard.h"

using platform::ui::PropertySheet;
using platform::ui::WithId;

namespace {

// The menu command that assigns a column type, 0 for none.
int CommandOfType(int type) {
    switch (type) {
        // The one table that pairs types with commands; TypeOfCommand searches it backwards, so a
        // new type needs a case here and an entry in that list.
        case ostrin::kColPointId:
            return CListWizardMenu::ID_POINT_ID;
        // X stands for north and Y for east, the same order as in the export.
        case ostrin::kColNorth:
            return CListWizardMenu::ID_X;
        case ostrin::kColEast:
            return CListWizardMenu::ID_Y;
        case ostrin::kColHeight:
            return CListWizardMenu::ID_H;
        case ostrin::kColCode:
            return CListWizardMenu::ID_CODE;
        default:
            return 0;
    }
}

// Tries each assignable type until CommandOfType gives back the command. A command that assigns
// nothing ends as kColUnassigned, and OnCommand then ignores it.
int TypeOfCommand(int command) {
    for (int type : {ostrin::kColPointId, ostrin::kColNorth, ostrin::kColEast, ostrin::kColHeight,
                     ostrin::kColCode})
        if (CommandOfType(type) == command) return type;
    return ostrin::kColUnassigned;
}

}  // namespace

CUserAsciiWizardPage3::CUserAsciiWizardPage3(CUserAsciiWizardSheet& sheet)
    : PropertyPage(QStringLiteral("User-defined ASCII file import wizard - step 3")),
      m_sheet(sheet) {
    setObjectName(platform::ui::ControlName(IDD));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral(
        "Assigning the header to the selected field. Select the field, right click it, choose "
        "the header you want from the pop-up list box."));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* units = new QFormLayout;
    m_unit = WithId(new QComboBox(this), IDC_UNIT);
    units->addRow(QStringLiteral("Units"), m_unit);
    layout->addLayout(units);
    // The preview lies in an area of its own, so that it can go to step 4 and come back.
    m_previewArea = new QWidget(this);
    auto* area = new QVBoxLayout(m_previewArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(WithId(new QWidget(m_previewArea), CListWizardView::IDC_PREVIEW));
    layout->addWidget(m_previewArea, 1);
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this](int i) { OnUnitChanged(i); });
}

bool CUserAsciiWizardPage3::OnInitDialog() {
    ostrin::UserAsciiFile& d = m_sheet.Descriptor();
    {
        // Adding the first item to an empty combo box makes it current and emits
        // currentIndexChanged; unblocked, OnUnitChanged would overwrite the template's unit with 1
        // before it is read below.
        const QSignalBlocker quiet(m_unit);
        m_unit->addItem(platform::ui::FromUtf8(ostrin::Text(ostrin::IDS_METERS)));
        m_unit->addItem(platform::ui::FromUtf8(ostrin::Text(ostrin::IDS_FEET_US)));
        // Anything outside 1 to 3 becomes 1, the first entry.
        if (d.unit < 1 || d.unit > 3) d.unit = 1;
        // Unit 1 selects entry 0 and unit 2 entry 1. Unit 3 has no entry, so the box shows nothing
        // and the descriptor keeps 3 until the user picks a unit.
        m_unit->setCurrentIndex(d.unit == 3 ? -1 : d.unit - 1);
    }
    m_pPreview = CListWizardView::CreateInPlace(m_previewArea);
    m_menu.Load(this, [this](int command) { OnCommand(command); });
    m_menu.UseRestricted(ostrin::NeedsRestrictedMenu(d.columns));
    // A descriptor that already has column types makes them known to the menu here, with no
    // previous label to release; OnSetActive later asks the menu for the label of each type.
    for (const auto& c : d.columns)
        if (const int command = CommandOfType(c.type)) m_menu.AssignName({}, c.type, command);
    if (m_pPreview) m_pPreview->CreateHeaderTip();
    return true;
}

// Step 4 puts the same preview widget into its own layout, which changes its parent. Adding it to
// this page's layout moves it back; when it is already here nothing happens.
void CUserAsciiWizardPage3::TakeBackPreview() {
    if (m_pPreview && m_pPreview->parentWidget() != m_previewArea)
        m_previewArea->layout()->addWidget(m_pPreview);
}

bool CUserAsciiWizardPage3::OnSetActive() {
    m_sheet.SetWizardButtons(PropertySheet::kWizBack | PropertySheet::kWizNext);
    if (!m_pPreview) return true;
    // Has to come before the preview is filled and shown, since after a visit to step 4 it still
    // sits on that page.
    TakeBackPreview();
    m_pPreview->show();
    m_pPreview->SetBoundaryEditing(false);
    m_pPreview->SetAssignmentMode(true);

    ostrin::UserAsciiFile& d = m_sheet.Descriptor();
    // Layout 0 cuts at fixed positions, any other value at separators. The flag is true for layout
    // 2 only; layout 1 is the one for which step 4 may keep empty fields.
    if (d.layout == 0)
        m_sheet.FillFixedWidth(*m_pPreview);
    else
        m_sheet.FillDelimited(*m_pPreview, d.layout == 2);
    // The descriptor and the filled preview can differ in their number of columns, so the loop
    // stops at the shorter of the two.
    for (size_t i = 0; i < d.columns.size() && int(i) < m_pPreview->Columns().Count(); ++i) {
        auto& c = d.columns[i];
        QString label = c.type == ostrin::kColUnassigned ? QString() : m_menu.LabelOfType(c.type);
        // A type for which the menu has no label is reset to unassigned, and the column shows its
        // number title instead.
        if (label.isEmpty()) c.type = ostrin::kColUnassigned;
        m_pPreview->SetColumnTitle(int(i), label.isEmpty() ? NumberTitle(int(i)) : label);
    }
    // The entries follow the columns as they are now: step 2 may have removed an assigned
    // column, whose meaning is free again (with none assigned, every entry is).
    CListWizardMenu::EnableAll(m_menu.Current());
    // Greys out the entry of each type in use, so that two columns cannot be given the same
    // meaning from the menu.
    for (size_t i = 0; i < d.columns.size() && int(i) < m_pPreview->Columns().Count(); ++i)
        if (const int command = CommandOfType(d.columns[i].type)) m_menu.SetEnabled(command, false);
    // A template that lacks a coordinate cannot go on, however the step was reached.
    CheckAssignment();
    return true;
}

void CUserAsciiWizardPage3::OnPreviewRightClick(const QPoint& pos, const QPoint& global) {
    if (!m_pPreview) return;
    const int column = m_pPreview->ColumnFromPoint(pos.x());
    const auto& columns = m_sheet.Descriptor().columns;
    // A click beside the columns, or on a preview column the descriptor lacks, opens no menu and
    // leaves the earlier selection as it was.
    if (column < 0 || size_t(column) >= columns.size()) return;
    // Must be set before the menu opens: the chosen command arrives in OnCommand, which carries no
    // column and reads this member.
    m_nSelected = column;
    m_menu.SetEnabled(CListWizardMenu::ID_DELETE,
                      columns[size_t(column)].type != ostrin::kColUnassigned);
    m_menu.SetEnabled(CListWizardMenu::ID_DELETE_ALL, ostrin::AnyAssigned(columns));
    m_menu.Current()->Track(global.x(), global.y());
}

// A shortcut for the menu's delete command: clears the column under the pointer without asking.
void CUserAsciiWizardPage3::OnPreviewDoubleClick(const QPoint& pos) {
    if (!m_pPreview) return;
    const int column = m_pPreview->ColumnFromPoint(pos.x());
    if (column < 0 || size_t(column) >= m_sheet.Descriptor().columns.size()) return;
    m_nSelected = column;
    Delete(column);
    CheckAssignment();
}

void CUserAsciiWizardPage3::OnCommand(int command) {
    auto& columns = m_sheet.Descriptor().columns;
    // Handled before the selection is checked, because it concerns all columns and needs none
    // selected.
    if (command == CListWizardMenu::ID_DELETE_ALL) {
        for (size_t i = 0; i < columns.size(); ++i) Delete(int(i));
        CheckAssignment();
        return;
    }
    // The selection may be unset or older than the present columns; Assign and Delete index the
    // vector without a check and rely on this one.
    if (m_nSelected < 0 || size_t(m_nSelected) >= columns.size()) return;
    if (command == CListWizardMenu::ID_DELETE) {
        Delete(m_nSelected);
        CheckAssignment();
    } else if (const int type = TypeOfCommand(command)) {
        Assign(type, command);
    }
}

void CUserAsciiWizardPage3::Assign(int type, int command) {
    auto& column = m_sheet.Descriptor().columns[size_t(m_nSelected)];
    // Read before the title is replaced below: the menu gets the old label along with the new
    // type.
    const QString previous = m_pPreview ? m_pPreview->GetColumnTitle(m_nSelected) : QString();
    column.type = type;
    const QString label = m_menu.AssignName(previous, type, command);
    if (m_pPreview) m_pPreview->SetColumnTitle(m_nSelected, label);
    CheckAssignment();
}

void CUserAsciiWizardPage3::Delete(int column) {
    auto& c = m_sheet.Descriptor().columns[size_t(column)];
    // The entry to release is found by the column's current title, so this must run before
    // SetColumnTitle puts the number there.
    if (m_pPreview) m_menu.SetEnabledByLabel(m_pPreview->GetColumnTitle(column), true);
    c.type = ostrin::kColUnassigned;
    if (m_pPreview) m_pPreview->SetColumnTitle(column, NumberTitle(column));
}

// Called after each change of the columns, so that Next is offered only while AssignmentComplete
// accepts them; Back stays available either way.
void CUserAsciiWizardPage3::CheckAssignment() {
    const bool complete = ostrin::AssignmentComplete(m_sheet.Descriptor().columns);
    m_sheet.SetWizardButtons(PropertySheet::kWizBack |
                             (complete ? unsigned(PropertySheet::kWizNext) : 0u));
}

void CUserAsciiWizardPage3::OnUnitChanged(int index) {
    // The reverse of the selection in OnInitDialog: entry 0 gives unit 1, entry 1 gives unit 2,
    // and no selection gives 0.
    m_sheet.Descriptor().unit = index < 0 ? 0 : index + 1;
}
