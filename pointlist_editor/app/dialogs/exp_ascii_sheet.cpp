/*
 * Collects the options for an ASCII export on two pages that share one settings file. Each page
 * reads its values when constructed, copies them into its controls in OnInitDialog, and in OnApply
 * takes them back and writes them to the file. The sheet owns both pages and merges their values
 * in Settings. While it runs it also holds the launcher's active flag at 0 and restores it
 * afterwards if it was set.
 */
#include "pointlist_editor/app/dialogs/exp_ascii_sheet.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "hosting/active_flags.h"
#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "pointlist_editor/app/dialogs/dlg_settings.h"

using platform::ui::FromBytes;
using platform::ui::ToBytes;

CExportASCIIGenPropPage::CExportASCIIGenPropPage(const std::string& ini)
    : PropertyPage(QStringLiteral("Overall")),
      m_values(ostrin::ReadExportGeneral(ini)),
      m_ini(ini) {
    setObjectName(platform::ui::ControlName(IDD));
    auto* layout = new QFormLayout(this);
    m_heading =
        platform::ui::WithId(new QCheckBox(QStringLiteral("Column header"), this), IDC_HEADING);
    m_header = platform::ui::WithId(new QLineEdit(this), IDC_HEADER);
    m_footer = platform::ui::WithId(new QLineEdit(this), IDC_FOOTER);
    layout->addRow(m_heading);
    layout->addRow(QStringLiteral("Header"), m_header);
    layout->addRow(QStringLiteral("Footer"), m_footer);
}

bool CExportASCIIGenPropPage::OnInitDialog() {
    m_heading->setChecked(m_values.heading);
    m_header->setText(FromBytes(m_values.header));
    m_footer->setText(FromBytes(m_values.footer));
    return true;
}

bool CExportASCIIGenPropPage::OnApply() {
    const std::string header = ToBytes(m_header->text());
    const std::string footer = ToBytes(m_footer->text());
    // Both texts are tested before any value changes, so a refusal leaves m_values and the
    // settings file untouched. The limit applies to the converted bytes. If both are too long, the
    // header gets the focus.
    if (header.size() > ostrin::kExportTextMax || footer.size() > ostrin::kExportTextMax) {
        platform::MessageBox("Enter no more than 80 characters.", {},
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        (header.size() > ostrin::kExportTextMax ? m_header : m_footer)->setFocus();
        return false;
    }
    m_values.heading = m_heading->isChecked();
    m_values.header = header;
    m_values.footer = footer;
    ostrin::WriteExportGeneral(m_ini, m_values);
    return true;
}

CExportASCIIPointsPropPage::CExportASCIIPointsPropPage(const std::string& ini)
    : PropertyPage(QStringLiteral("Point")), m_values(ostrin::ReadExportPoints(ini)), m_ini(ini) {
    setObjectName(platform::ui::ControlName(IDD));
    auto* layout = new QVBoxLayout(this);
    const auto boxes = AddColumnChoices(this, layout, IDC_FIRST,
                                        {"Export coordinates", "Output code", "Export properties"});
    std::copy(boxes.begin(), boxes.end(), m_boxes);
}

bool CExportASCIIPointsPropPage::OnInitDialog() {
    m_boxes[0]->setChecked(m_values.coordinates);
    m_boxes[1]->setChecked(m_values.height);
    m_boxes[2]->setChecked(m_values.code);
    // Boxes 0 to 2 are coordinates, height and code, so property i sits at box 3 + i: the last
    // one, i = 7, is box 10. OnApply uses the same mapping.
    for (int i = 0; i < 8; ++i) m_boxes[3 + i]->setChecked(m_values.properties[i]);
    return true;
}

bool CExportASCIIPointsPropPage::OnApply() {
    m_values.coordinates = m_boxes[0]->isChecked();
    m_values.height = m_boxes[1]->isChecked();
    m_values.code = m_boxes[2]->isChecked();
    for (int i = 0; i < 8; ++i) m_values.properties[i] = m_boxes[3 + i]->isChecked();
    ostrin::WriteExportPoints(m_ini, m_values);
    return true;
}

// The pages are members, so their values can still be read through Settings after the sheet has
// closed.
CExpASCIIPropSheet::CExpASCIIPropSheet(const QString& title, const std::string& ini)
    : PropertySheet(title, nullptr), m_pageGeneral(ini), m_pagePoints(ini) {
    AddPage(&m_pageGeneral);
    AddPage(&m_pagePoints);
}

CExpASCIIPropSheet::~CExpASCIIPropSheet() = default;

int CExpASCIIPropSheet::DoModal() {
    // The flag must be read before it is cleared. If it was set, m_bOuterActive is false and
    // OnDestroy sets it again; if an outer step had already cleared it, it stays 0 until that step
    // ends.
    m_bOuterActive = !IsActiveFlagSet();
    SetLauncherActiveFlag(0);
    return PropertySheet::DoModal();
}

bool CExpASCIIPropSheet::OnInitDialog() {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ShowHelpButton(false);
    return PropertySheet::OnInitDialog();
}

void CExpASCIIPropSheet::OnDestroy() {
    if (!m_bOuterActive) SetLauncherActiveFlag(1);
}

// Reads the pages' stored values, not their controls, so edits count once OnApply has accepted
// them. A page that was not applied contributes what it read from the file.
ostrin::ExportSettings CExpASCIIPropSheet::Settings() const {
    return ostrin::ToExportSettings(m_pageGeneral.m_values, m_pagePoints.m_values);
}
