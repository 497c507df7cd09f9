// The list pages of the other software: EDM, QLK and WideSweep firmware (187, 188, 192), the
// configuration page (190) and the applications page (189).
#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/control_id.h"
#include "upload/app/core/wizard_lines.h"
#include "upload/app/wizard/inst_wizard_sheet.h"
#include "upload/app/wizard/wizard_pages.h"

using platform::ui::PropertySheet;
using platform::ui::WithId;
using Lines = std::vector<std::pair<std::string, CTheoComponent*>>;

// --- the firmware pages --------------------------------------------------------------------

void CInstWizardFirmwarePage::FillList() {
    Lines lines;
    // No filter by type: each component the scan left in m_listComponents gets a line.
    for (const auto& c : m_listComponents) lines.emplace_back(ulmar::FirmwareLine(*c), c.get());
    SetLines(lines);
}

// Stores the group and moves on only when a line is chosen and its component is found; otherwise
// the page stays and the group keeps its earlier values. It returns false even on success, because
// ShowRoutePage has already changed the page.
bool CInstWizardFirmwarePage::OnWizardNext() {
    CInstWizardPropertySheet* sheet = Wizard();
    if (!sheet) return false;
    const std::vector<std::string> chosen = TakeChoice(PropertySheet::kWizBack);
    if (chosen.empty()) return false;
    const CTheoComponent* c = sheet->FindComponentByText(chosen.front(), &m_listComponents, "");
    if (!c) return false;
    WriteGroup(c->m_strFiles, chosen.front());
    sheet->ShowRoutePage(sheet->m_nRouteIndex + 1);
    return false;
}

// The spec's values are positional, so a new field in FolderPageSpec must be matched in each of
// these lists. The empty last string is the language label, which leaves the page without a
// language box.
CInstWizardPageEDMFirmware::CInstWizardPageEDMFirmware()
    : CInstWizardFirmwarePage({187, QStringLiteral("ulmar －EDM firmware"), 1191, 1194,
                               QStringLiteral("select directery of EDM firmware."),
                               QStringLiteral("select EDM firmware"), "LAST_DIRECTORY_EDM_FIRMWARE",
                               CT_EDM_FIRMWARE, false, ulmar::IG_EDM_FIRMWARE, true, false,
                               QString()}) {}

CInstWizardPageQLKFirmware::CInstWizardPageQLKFirmware()
    : CInstWizardFirmwarePage({188, QStringLiteral("ulmar－ QLK firmware"), 1192, 1193,
                               QStringLiteral("select directery of QLK firmware."),
                               QStringLiteral("select QLK firmware"), "LAST_DIRECTORY_QLK_FIRMWARE",
                               CT_QLK_FIRMWARE, false, ulmar::IG_QLK_FIRMWARE, true, false,
                               QString()}) {}

CInstWizardPagePWSFirmware::CInstWizardPagePWSFirmware()
    : CInstWizardFirmwarePage({192, QStringLiteral("ulmar － search firmware"), 1209, 1210,
                               QStringLiteral("please select the directory of firmware "),
                               QStringLiteral("please select firmware you want to install."),
                               "LAST_DIRECTORY_PWS_FIRMWARE", CT_WIDESWEEP_FIRMWARE, false,
                               ulmar::IG_WIDESWEEP_FIRMWARE, true, false, QString()}) {}

// --- several lines in a language -----------------------------------------------------------

bool CInstWizardMultiplePage::OnWizardNext() {
    CInstWizardPropertySheet* sheet = Wizard();
    if (!sheet) return false;
    const std::vector<std::string> chosen = TakeChoice(PropertySheet::kWizBack);
    if (chosen.empty()) return false;
    std::string summary, files;
    // chosen is in the order of the rows, so both the summary and the files follow the list as
    // displayed.
    for (size_t i = 0; i < chosen.size(); ++i) {
        summary += chosen[i];
        // Lines are separated by "\r\n"; the last one gets it only if the page asks for it. Two
        // lines "A" and "B" give "A\r\nB", or "A\r\nB\r\n" when SummaryEndsWithLineEnd is true.
        if (SummaryEndsWithLineEnd() || i + 1 < chosen.size()) summary += "\r\n";
        const CTheoComponent* c = sheet->FindComponentByText(chosen[i], &m_listComponents, "");
        // A fresh vector for each line; one kept across the loop could add the names of earlier
        // lines to files again.
        std::vector<std::string> names;
        sheet->AddUploadFiles(c, m_strLanguage, &m_listComponents, m_strFolder, &names);
        // The separator goes before each name but the very first. If line one yields a1 and a2 and
        // line two yields b1, files becomes "a1>a2>b1". Names are not compared, so one that two
        // lines share is written twice.
        for (const std::string& name : names) files += (files.empty() ? "" : ">") + name;
    }
    WriteGroup(files, summary);
    sheet->ShowRoutePage(sheet->m_nRouteIndex + 1);
    return false;
}

CInstWizardPageConfiguration::CInstWizardPageConfiguration()
    : CInstWizardMultiplePage({190, QStringLiteral("ulmar － Configuration"), 1200, 1201,
                               QStringLiteral("select the configuration directory "),
                               QStringLiteral("select a configuration file"),
                               "LAST_DIRECTORY_CONFIGURATION", CT_CONFIGURATION, false,
                               ulmar::IG_CONFIGURATION, true, true,
                               QStringLiteral("select language ")}) {}

void CInstWizardPageConfiguration::FillLanguages() {
    // Both text and system language components supply entries here, while the applications page
    // takes its languages from CT_TEXT alone.
    SetLanguages({CT_TEXT, CT_SYSTEM_LANGUAGE}, ulmar::LanguageMatch::Beginning);
}

std::string CInstWizardPageConfiguration::FindConfigurationTexts(
    const CTheoComponent& configuration) const {
    return ulmar::FindConfigurationTexts(configuration, m_strLanguage, m_listComponents);
}

void CInstWizardPageConfiguration::FillList() {
    Lines lines;
    for (const auto& c : m_listComponents) {
        // A configuration is listed only if it has texts in m_strLanguage, so a change of language
        // can add or drop lines. Parameter files are listed whatever the language. Other types get
        // no line but stay in m_listComponents, where the texts are looked up.
        if (c->m_nType == CT_CONFIGURATION && !FindConfigurationTexts(*c).empty())
            lines.emplace_back(ulmar::ConfigurationLine(*c), c.get());
        else if (c->m_nType == CT_PARAMETER_FILE)
            lines.emplace_back(ulmar::ParameterFileLine(*c), c.get());
    }
    SetLines(lines);
}

CInstWizardPageHalvoApplications::CInstWizardPageHalvoApplications()
    : CInstWizardMultiplePage(
          {189, QStringLiteral("ulmar － Tervik Application"), 1196, 1208,
           QStringLiteral("select Tervik application directory. "),
           QStringLiteral("select Tervik application and define the order of upload "),
           "LAST_DIRECTORY_HALVO_APP", CT_INTERPRETED_APPLICATION, true, ulmar::IG_APPLICATIONS,
           false, true, QStringLiteral("select language ")}) {
    // The up-down control beside the list: the up arrow moves the chosen entry towards the top.
    auto* order = WithId(new QWidget(this), IDC_ORDER);
    auto* arrows = new QVBoxLayout(order);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, -1}, {Qt::DownArrow, 1}}) {
        auto* button = new QToolButton(order);
        button->setArrowType(arrow);
        button->setObjectName(delta < 0 ? QStringLiteral("up") : QStringLiteral("down"));
        // The init-capture copies delta: C++17 does not let a lambda capture a structured binding
        // directly, and the loop's value is gone by the time of a click.
        connect(button, &QToolButton::clicked, this, [this, d = delta] { OnDeltaposOrder(d); });
        arrows->addWidget(button);
    }
    // The stretch takes the spare height, so the two arrows stay together at the top.
    arrows->addStretch();
    // The list and the control side by side.
    auto* row = new QHBoxLayout;
    // The base constructor has already put the list into the body's layout. It is taken out before
    // it joins the row, as a widget belongs in one layout only; removeWidget does not delete it or
    // change its parent.
    Body()->removeWidget(m_listFiles);
    row->addWidget(m_listFiles, 1);
    row->addWidget(order);
    Body()->addLayout(row, 1);
}

void CInstWizardPageHalvoApplications::FillLanguages() {
    SetLanguages({CT_TEXT}, ulmar::LanguageMatch::Beginning);
}

const CTheoComponent* CInstWizardPageHalvoApplications::FindApplicationText(
    const CTheoComponent& application) const {
    // The result depends on the current m_strLanguage, so a null here may become a text after the
    // language changes. FillList uses it only as a test.
    return ulmar::FindApplicationText(application, m_strLanguage, m_listComponents);
}

void CInstWizardPageHalvoApplications::FillList() {
    Lines lines;
    for (const auto& c : m_listComponents) {
        // Both kinds of application need a text in the chosen language; one without it matches
        // neither branch and is left out. An interpreter needs no text and is shown with a
        // firmware line.
        if ((c->m_nType == CT_INTERPRETED_APPLICATION || c->m_nType == CT_APPLICATION) &&
            FindApplicationText(*c))
            lines.emplace_back(ulmar::ApplicationLine(*c), c.get());
        else if (c->m_nType == CT_INTERPRETER)
            lines.emplace_back(ulmar::FirmwareLine(*c), c.get());
    }
    SetLines(lines);
}

// Changes only the order of the rows, not m_listComponents. ChosenLines reads the rows from the
// top, so this sets the order in which OnWizardNext writes the files. It lasts until the next
// FillList, since SetLines clears the list.
void CInstWizardPageHalvoApplications::OnDeltaposOrder(int delta) {
    const QList<QListWidgetItem*> chosen = m_listFiles->selectedItems();
    // With several lines selected there is no single row to move, so nothing happens.
    if (chosen.size() != 1 || delta == 0) return;
    const int from = m_listFiles->row(chosen.front());
    // One row per click, whatever the size of delta. At row 0, up gives -1, clamped to 0, which
    // equals from and ends the move.
    const int to = std::clamp(from + (delta < 0 ? -1 : 1), 0, m_listFiles->count() - 1);
    if (to == from) return;
    // takeItem hands the item to the caller and closes the gap; insertItem gives it back to the
    // list. Moving B down in A, B, C, D takes row 1, leaving A, C, D, and inserts at 2: A, C, B,
    // D. The item keeps its kLineRole bytes.
    QListWidgetItem* item = m_listFiles->takeItem(from);
    m_listFiles->insertItem(to, item);
    // Taking the item out drops its selection. Selecting it again lets the next click move the
    // same line on.
    m_listFiles->setCurrentItem(item);
    item->setSelected(true);
}
