// The system firmware page (184) and the system language page (186).
#include <QComboBox>
#include <QListWidget>

#include "upload/app/core/wizard_lines.h"
#include "upload/app/wizard/inst_wizard_sheet.h"
#include "upload/app/wizard/wizard_pages.h"
#include "upload/engine/vocabulary.h"

using platform::ui::PropertySheet;

namespace {

// Joins file names with ">" and puts none before the first or after the last: sys1_a.bin and
// set4.bin become "sys1_a.bin>set4.bin". An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ">") + n;
    return out;
}

}  // namespace

// --- system firmware -----------------------------------------------------------------------

CInstWizardPageSysFirmware::CInstWizardPageSysFirmware()
    : CInstWizardFolderPage({184, QStringLiteral("software installaion － system firmware"), 1180,
                             1195, QStringLiteral("select the directory of system firmware"),
                             QStringLiteral("select the system firmware you want to install."),
                             "LAST_DIRECTORY_SYS_FIRMWARE", CT_SYSTEM_FIRMWARE, false,
                             ulmar::IG_SYSTEM_FIRMWARE, true, false, QString()}) {}

// The buttons once a line is chosen. Back belongs to the full wizard, where the start page comes
// before this one; the reduced wizard opens here and has nothing to go back to.
unsigned CInstWizardPageSysFirmware::ChosenButtons() const {
    const bool full = Wizard() && Wizard()->m_bFullWizard;
    return full ? PropertySheet::kWizBack | PropertySheet::kWizNext : PropertySheet::kWizNext;
}

bool CInstWizardPageSysFirmware::OnSetActive() {
    const bool full = Wizard() && Wizard()->m_bFullWizard;
    // The state without a chosen line: the full wizard offers Back alone, the reduced one Next,
    // which OnWizardNext then turns down while nothing is chosen. When a line is still current
    // from an earlier visit, the call below replaces this set with the one from ChosenButtons.
    SetWizardButtons(full ? PropertySheet::kWizBack : PropertySheet::kWizNext);
    // Showing the page is enough to select the group. The other-software page clears the flag
    // again when the user goes there instead.
    if (Wizard()) Wizard()->m_bGroupSelected[ulmar::IG_SYSTEM_FIRMWARE] = true;
    if (HasCurrentLine()) SetWizardButtons(ChosenButtons());
    return true;
}

void CInstWizardPageSysFirmware::OnSelChange() {
    SetWizardButtons(ChosenButtons());
}

bool CInstWizardPageSysFirmware::OnWizardBack() {
    if (Wizard()) ShowPage(&Wizard()->m_pageMain);
    return false;
}

void CInstWizardPageSysFirmware::FillList() {
    std::vector<std::pair<std::string, CTheoComponent*>> lines;
    // Each line carries a plain pointer to its component, while m_listComponents keeps the
    // ownership. The lines must not outlive the components in that list.
    for (const auto& c : m_listComponents)
        lines.emplace_back(ulmar::SystemFirmwareLine(*c), c.get());
    SetLines(lines);
}

bool CInstWizardPageSysFirmware::OnWizardNext() {
    CInstWizardPropertySheet* sheet = Wizard();
    if (!sheet) return false;
    const std::vector<std::string> chosen =
        TakeChoice(sheet->m_bFullWizard ? unsigned(PropertySheet::kWizBack) : 0u);
    if (chosen.empty()) return false;
    m_strSelectedText = chosen.front();
    // The chosen text is turned back into its component by a search among this page's own
    // components. When none matches, the page stays and nothing is written.
    const CTheoComponent* c = sheet->FindComponentByText(m_strSelectedText, &m_listComponents, "");
    if (!c) return false;
    // The group is stored before the route moves on, because the summary page builds its text from
    // the sheet when it is shown. The route has just two entries, so Back from the summary returns
    // to index 0, this page.
    WriteGroup(c->m_strFiles, m_strSelectedText);
    sheet->m_arrRoute = {this, &sheet->m_pageSelection};
    sheet->ShowRoutePage(1);
    return false;
}

// --- system language -----------------------------------------------------------------------

CInstWizardPageSystemLanguage::CInstWizardPageSystemLanguage()
    : CInstWizardFolderPage({186, QStringLiteral("System Language"), 1189, 1183,
                             QStringLiteral("select the directory of system language "),
                             QStringLiteral("select the language you want to install."),
                             "LAST_DIRECTORY_SYS_LANGUAGE", CT_SYSTEM_LANGUAGE, false,
                             ulmar::IG_SYSTEM_LANGUAGE, true, false,
                             QStringLiteral("select language ")}) {}

// Reduces the entry of the language box to the language name that the components carry in
// m_strDescription. Both "ARABIC (arabic numbers)" and "ARABIC (indian numbers)" thus lead to the
// components of ARABIC.
std::string CInstWizardPageSystemLanguage::LanguageKey() const {
    return ulmar::ContainingLanguage(m_strLanguage);
}

void CInstWizardPageSystemLanguage::FillLanguages() {
    SetLanguages({CT_SYSTEM_LANGUAGE}, ulmar::LanguageMatch::Whole);
}

void CInstWizardPageSystemLanguage::FillList() {
    const std::string key = LanguageKey();
    const bool series_1100 = CInstWizardPropertySheet::InstrumentKind() == ulmar::kKindKRV1100;
    // Tells whether the folder holds a real system language for the key. The loop below accepts a
    // component of another type with the same description, which is enough for most instruments;
    // on the 1100 series the line appears only if this test also succeeds.
    const auto has_language = [&] {
        for (const auto& b : m_listComponents)
            if (b->m_nType == CT_SYSTEM_LANGUAGE && b->m_strDescription == key) return true;
        return false;
    };
    std::vector<std::pair<std::string, CTheoComponent*>> lines;
    for (const auto& c : m_listComponents) {
        if (c->m_strDescription != key || (series_1100 && !has_language())) continue;
        lines.emplace_back(ulmar::SystemLanguageLine(*c), c.get());
        break;  // one line at most: the first component of the language
    }
    SetLines(lines);
}

bool CInstWizardPageSystemLanguage::OnWizardNext() {
    CInstWizardPropertySheet* sheet = Wizard();
    if (!sheet) return false;
    const std::vector<std::string> chosen = TakeChoice(PropertySheet::kWizBack);
    if (chosen.empty()) return false;
    m_strSelectedText = chosen.front();
    const std::string key = LanguageKey();
    std::vector<std::string> names;
    // The list shows one line for the language, but the upload takes all its system language
    // components. AddUploadFiles gets the whole component list and the folder as well and gathers
    // the file names in `names`, in the order in which they are to be joined.
    for (const auto& c : m_listComponents)
        if (c->m_nType == CT_SYSTEM_LANGUAGE && c->m_strDescription == key)
            sheet->AddUploadFiles(c.get(), m_strLanguage, &m_listComponents, m_strFolder, &names);
    if (names.empty()) return false;  // nothing to load: stay, without a message
    WriteGroup(Joined(names), m_strSelectedText);
    // The route was laid out by the other-software page, so this page just moves one step on and
    // does not need to know whether another choice or the summary follows.
    sheet->ShowRoutePage(sheet->m_nRouteIndex + 1);
    return false;
}
