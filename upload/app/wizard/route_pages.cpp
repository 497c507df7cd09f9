// The pages that frame the route: the start page (183), the other-software choice (185) and
// the selection summary (191).
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "upload/app/core/wizard_lines.h"
#include "upload/app/wizard/inst_wizard_sheet.h"
#include "upload/app/wizard/wizard_pages.h"
#include "upload/engine/vocabulary.h"

using platform::ui::PropertySheet;
using platform::ui::WithId;

// --- start ---------------------------------------------------------------------------------

CInstWizardPageMain::CInstWizardPageMain()
    : CInstWizardPage(183, QStringLiteral("Software Installation Wizard")) {
    AddText(
        QStringLiteral("welcome to the software installation wizard, the installation "
                       "wizard will guide you through the software installation. "));
    AddText(QStringLiteral("choose the software you want to install."));
    system_firmware_ =
        WithId(new QRadioButton(QStringLiteral("System Firmware"), this), IDC_SYSTEM_FIRMWARE);
    other_software_ =
        WithId(new QRadioButton(QStringLiteral("other software"), this), IDC_OTHER_SOFTWARE);
    Body()->addWidget(system_firmware_);
    Body()->addWidget(other_software_);
    // A click and a double click choose alike.
    connect(system_firmware_, &QRadioButton::clicked, this, [this] { OnSystemFirmware(); });
    connect(other_software_, &QRadioButton::clicked, this, [this] { OnOtherSoftware(); });
}

// Runs each time the page comes up, so a return by Back starts again from system firmware,
// whatever was chosen before. setChecked does not emit clicked, so the handlers connected in the
// constructor stay silent and the flag has to be set by hand to match the button.
bool CInstWizardPageMain::OnSetActive() {
    SetWizardButtons(PropertySheet::kWizNext);
    system_firmware_->setChecked(true);
    m_bSystemFirmware = 1;
    return true;
}

// Shows the next page itself and returns false, so the sheet takes no step of its own. Without a
// sheet the wizard stays where it is.
bool CInstWizardPageMain::OnWizardNext() {
    if (CInstWizardPropertySheet* sheet = Wizard())
        ShowPage(m_bSystemFirmware ? static_cast<PropertyPage*>(&sheet->m_pageSysFirmware)
                                   : &sheet->m_pageOtherSoftware);
    return false;
}

// --- other software ------------------------------------------------------------------------

namespace {

// Ties a check box to its label and to the index of its group in the sheet's m_bGroupSelected. The
// constructor and the handlers of this page loop over the table, so the boxes and the group flags
// cannot drift apart.
struct Choice {
    int box;
    const char* text;
    int group;
};
// Top to bottom; the route takes the pages in the order of `kRouteOrder`.
constexpr Choice kChoices[] = {
    {CInstWizardPageOtherSensorSoftware::IDC_SYSTEM_LANGUAGE, "System Language",
     ulmar::IG_SYSTEM_LANGUAGE},
    {CInstWizardPageOtherSensorSoftware::IDC_EDM, "EDM Firmware", ulmar::IG_EDM_FIRMWARE},
    {CInstWizardPageOtherSensorSoftware::IDC_QLK, "QLK Firmware", ulmar::IG_QLK_FIRMWARE},
    {CInstWizardPageOtherSensorSoftware::IDC_WIDESWEEP,
     "search firmware:", ulmar::IG_WIDESWEEP_FIRMWARE},
    {CInstWizardPageOtherSensorSoftware::IDC_SOFTWARE, "Software", ulmar::IG_APPLICATIONS},
    {CInstWizardPageOtherSensorSoftware::IDC_CONFIG, "Config", ulmar::IG_CONFIGURATION},
};

}  // namespace

CInstWizardPageOtherSensorSoftware::CInstWizardPageOtherSensorSoftware()
    : CInstWizardPage(185, QString()) {
    AddText(
        QStringLiteral("the installation wizard will guide you through the software "
                       "installation. "));
    AddText(QStringLiteral("choose the software you want to install."));
    for (const Choice& choice : kChoices) {
        auto* box = WithId(new QCheckBox(QString::fromUtf8(choice.text), this), choice.box);
        Body()->addWidget(box);
        // The id is captured by value and tells OnClickChoice which row was clicked. The clicked
        // signal comes from the user's clicks and not from setChecked, so filling the boxes in
        // OnSetActive does not write back to the sheet.
        connect(box, &QCheckBox::clicked, this, [this, id = choice.box] { OnClickChoice(id); });
    }
}

QCheckBox* CInstWizardPageOtherSensorSoftware::Box(int id) const {
    return platform::ui::Control<QCheckBox>(this, id);
}

// Gives a reference, so the callers both read and write the flag through it. An id without a case
// of its own ends at m_bConfig: a new row in kChoices needs a case here, or it would share the
// flag of Config.
bool& CInstWizardPageOtherSensorSoftware::Member(int id) {
    switch (id) {
        case IDC_SYSTEM_LANGUAGE:
            return m_bSystemLanguage;
        case IDC_EDM:
            return m_bEDM;
        case IDC_QLK:
            return m_bQLK;
        case IDC_WIDESWEEP:
            return m_bWideSweep;
        case IDC_SOFTWARE:
            return m_bSoftware;
        default:
            return m_bConfig;
    }
}

bool CInstWizardPageOtherSensorSoftware::OnSetActive() {
    CInstWizardPropertySheet* sheet = Wizard();
    if (!sheet) return true;
    for (const Choice& choice : kChoices) {
        // The sheet's flags are the lasting state: they are copied into the members and from there
        // into the boxes, so ticks made earlier show again when the user comes back to this page.
        Member(choice.box) = sheet->m_bGroupSelected[size_t(choice.group)];
        Box(choice.box)->setChecked(Member(choice.box));
    }
    // The system firmware page sets this flag as soon as it is shown. A user who looked at that
    // page, went back and came here instead would otherwise still have the firmware group selected
    // in the summary.
    sheet->m_bGroupSelected[ulmar::IG_SYSTEM_FIRMWARE] = false;  // never both
    // For another instrument the box stays visible but greyed, so a click cannot select its group.
    Box(IDC_WIDESWEEP)->setEnabled(sheet->m_strInstrument == ulmar::g_strKRV1100);
    SetWizardButtons(PropertySheet::kWizBack | PropertySheet::kWizNext);
    return true;
}

void CInstWizardPageOtherSensorSoftware::OnClickChoice(int box) {
    // All members are read afresh from the boxes, but just the group of the clicked box is written
    // to the sheet. With a click on IDC_EDM, for example, m_bEDM goes to IG_EDM_FIRMWARE and the
    // other groups keep their flags.
    for (const Choice& choice : kChoices) Member(choice.box) = Box(choice.box)->isChecked();
    for (const Choice& choice : kChoices)
        if (choice.box == box && Wizard())
            Wizard()->m_bGroupSelected[size_t(choice.group)] = Member(box);
}

bool CInstWizardPageOtherSensorSoftware::OnWizardNext() {
    CInstWizardPropertySheet* sheet = Wizard();
    if (!sheet) return false;
    bool any = false;
    for (const Choice& choice : kChoices)
        any = any || sheet->m_bGroupSelected[size_t(choice.group)];
    if (!any) return false;  // stays, without a message
    // The route is built anew on each Next, so a page unticked since the last time drops out. This
    // page takes index 0, which makes index 1 the first chosen page. With EDM and Config ticked
    // the route is this page, EDM, Config, summary, and the summary has index 3.
    sheet->m_arrRoute = {this};
    // The sequence of this list decides the order of the pages in the route. It agrees with the
    // top to bottom order of kChoices, but nothing ties the two together: a new choice has to be
    // entered in both.
    const std::pair<bool, PropertyPage*> order[] = {
        {m_bSystemLanguage, &sheet->m_pageSystemLanguage},
        {m_bEDM, &sheet->m_pageEDMFirmware},
        {m_bQLK, &sheet->m_pageQLKFirmware},
        {m_bWideSweep, &sheet->m_pagePWSFirmware},
        {m_bSoftware, &sheet->m_pageApplications},
        {m_bConfig, &sheet->m_pageConfiguration},
    };
    for (const auto& [ticked, page] : order)
        if (ticked) sheet->m_arrRoute.push_back(page);
    // The summary closes the route. As at least one group is selected at this point, a chosen page
    // comes before it.
    sheet->m_arrRoute.push_back(&sheet->m_pageSelection);
    sheet->ShowRoutePage(1);
    return false;
}

// Goes straight to the start page and not through the route, which is built in OnWizardNext and
// may not exist yet.
bool CInstWizardPageOtherSensorSoftware::OnWizardBack() {
    if (Wizard()) ShowPage(&Wizard()->m_pageMain);
    return false;
}

// --- selection summary ---------------------------------------------------------------------

CInstWizardPageSelection::CInstWizardPageSelection()
    : CInstWizardPage(191, QStringLiteral("ulmar － current selection "), false) {
    AddText(
        QStringLiteral("installation wizard has collected enough information to complete "
                       "the installation 。\n if you want to check or change your "
                       "selection, please click \"back\"."));
    AddText(
        QStringLiteral("if you confirm this option, please verify that the instrument has "
                       "sufficient power"));
    AddText(QStringLiteral("current selection"));
    m_editSummary = WithId(new QPlainTextEdit(this), IDC_SUMMARY);
    m_editSummary->setReadOnly(true);
    m_editSummary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, a long summary line stays on one row, so a row of the box is a line of the
    // summary.
    m_editSummary->setLineWrapMode(QPlainTextEdit::NoWrap);
    Body()->addWidget(m_editSummary, 1);
}

bool CInstWizardPageSelection::OnInitDialog() {
    BuildSummary();
    return true;
}

bool CInstWizardPageSelection::OnSetActive() {
    // The buttons come first and the summary second: BuildSummary takes Finish away again when no
    // group is selected, and the reverse order would bring it back.
    SetWizardButtons(PropertySheet::kWizBack | PropertySheet::kWizFinish);
    BuildSummary();
    return true;
}

void CInstWizardPageSelection::BuildSummary() {
    CInstWizardPropertySheet* sheet = Wizard();
    if (!sheet) return;
    // The qualified name reaches the free function; without it the member of the same name would
    // hide it. The text is made from the sheet's group flags and group texts, so a page has to
    // store its group before the summary is shown.
    const std::string summary = ulmar::BuildSummary(sheet->m_bGroupSelected, sheet->m_strGroupText);
    // The box shows line ends as lines.
    QString text = platform::ui::FromBytes(summary);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_editSummary->setPlainText(text);
    bool any = false;
    for (const bool selected : sheet->m_bGroupSelected) any = any || selected;
    if (!any) SetWizardButtons(PropertySheet::kWizBack);  // no Finish
}

bool CInstWizardPageSelection::OnWizardBack() {
    CInstWizardPropertySheet* sheet = Wizard();
    if (!sheet) return false;
    // One step back along the route. With this page at index 3 it shows index 2, the last page the
    // user chose; after the system firmware page the index goes from 1 to 0.
    sheet->ShowRoutePage(sheet->m_nRouteIndex - 1);
    // Set after the page is shown, so these buttons replace those set during that call, and Finish
    // gives way to Next.
    SetWizardButtons(PropertySheet::kWizBack | PropertySheet::kWizNext);
    return false;
}
