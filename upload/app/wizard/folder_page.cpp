// What the wizard's folder pages share: the folder box and its chooser, the scan of the folder
// shown, the list of its components, the language box, and the remembered folder.
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cstdlib>

#include "platform/message_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "upload/app/core/wizard_lines.h"
#include "upload/app/wizard/choose_dir_dlg.h"
#include "upload/app/wizard/inst_wizard_sheet.h"
#include "upload/app/wizard/wizard_pages.h"

using platform::ui::FromBytes;
using platform::ui::PropertySheet;
using platform::ui::WithId;

namespace {

// Keeps a line's own bytes beside the text shown, so LineAt returns exactly what SetLines was
// given, without a round trip through QString.
constexpr int kLineRole = Qt::UserRole;

// What "can be made the current directory" means without ever changing it: an absolute path
// of a folder the user may enter.
bool IsFolder(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a folder passes. X_OK on a folder is the right to enter it,
    // not to list it, so a folder that passes may still be unreadable.
    return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && IsFolder(home) ? std::string(home) : std::string("/");
}

}  // namespace

// The base is initialised before spec is moved into spec_; after that the body must read spec_
// only.
CInstWizardFolderPage::CInstWizardFolderPage(FolderPageSpec spec)
    : CInstWizardPage(spec.template_id, spec.caption), spec_(std::move(spec)) {
    AddText(spec_.folder_label);
    auto* row = new QHBoxLayout;
    m_editFolder = WithId(new QLineEdit(this), spec_.folder_box);
    auto* browse = WithId(new QPushButton(QStringLiteral("..."), this), IDC_BROWSE);
    browse->setAutoDefault(false);
    browse->setFixedWidth(32);
    row->addWidget(m_editFolder, 1);
    row->addWidget(browse);
    Body()->addLayout(row);
    if (!spec_.language_label.isEmpty()) {
        AddText(spec_.language_label);
        m_comboLanguage = WithId(new QComboBox(this), IDC_LANGUAGE);
        Body()->addWidget(m_comboLanguage);
        // activated comes only from the user's choice, so SetLanguages can refill the box and set
        // its index without running OnLanguageChange again.
        connect(m_comboLanguage, &QComboBox::activated, this, [this](int) { OnLanguageChange(); });
    }
    AddText(spec_.list_label);
    m_listFiles = WithId(new QListWidget(this), spec_.list_box);
    m_listFiles->setSelectionMode(spec_.multiple ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::SingleSelection);
    m_listFiles->setMinimumSize(360, 150);
    Body()->addWidget(m_listFiles, 1);
    connect(m_editFolder, &QLineEdit::textChanged, this, [this] { OnFolderChange(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_listFiles, &QListWidget::itemSelectionChanged, this, [this] { OnSelChange(); });
}

CInstWizardFolderPage::~CInstWizardFolderPage() = default;

std::string CInstWizardFolderPage::Section() const {
    return ulmar::LastFolderSection(spec_.section_prefix,
                                    Wizard() ? Wizard()->m_strInstrument : std::string());
}

// An empty language box has index -1 and leaves m_strLanguage as it is, so the "none" set by
// SetLanguages survives.
void CInstWizardFolderPage::UpdateData() {
    m_strFolder = platform::ui::ToPath(m_editFolder->text());
    if (m_comboLanguage && m_comboLanguage->currentIndex() >= 0)
        m_strLanguage = m_comboLanguage->currentData().toByteArray().toStdString();
}

bool CInstWizardFolderPage::ScanShownFolder() {
    if (!IsFolder(m_strFolder)) {
        m_listFiles->clear();  // the components stay as they were
        return false;
    }
    if (Wizard())
        Wizard()->ScanFolder(spec_.scan_type, m_strFolder, &m_listComponents, "",
                             spec_.application_set);
    // The languages come first: SetLanguages may replace m_strLanguage, and a page's FillList may
    // filter its lines by it.
    FillLanguages();
    FillList();
    return true;
}

bool CInstWizardFolderPage::OnInitDialog() {
    m_strFolder = ulmar::ReadLastFolder(CInstWizardPropertySheet::SettingsFile(), Section());
    // With "None" the box, the list and m_strScannedFolder stay untouched, so the first folder
    // entered counts as a change.
    if (m_strFolder == "None") return true;
    if (IsFolder(m_strFolder))
        m_editFolder->setText(platform::ui::FromPath(m_strFolder));  // scans through the box
    else
        m_listFiles->clear();
    m_strScannedFolder = m_strFolder;
    return true;
}

bool CInstWizardFolderPage::OnSetActive() {
    SetWizardButtons(PropertySheet::kWizBack);
    if (HasCurrentLine()) SetWizardButtons(PropertySheet::kWizBack | PropertySheet::kWizNext);
    return true;
}

bool CInstWizardFolderPage::OnWizardBack() {
    // On the route's first page this asks for index -1, which ShowRoutePage ignores, so the page
    // stays.
    if (Wizard()) ShowRoutePage(Wizard()->m_nRouteIndex - 1);
    return false;
}

void CInstWizardFolderPage::OnSelChange() {
    SetWizardButtons(PropertySheet::kWizBack | PropertySheet::kWizNext);
}

void CInstWizardFolderPage::OnFolderChange() {
    UpdateData();
    // Runs on each edit of the box. The folder is noted as scanned even when it fails: after
    // "/data", typing "/data/f" (no such folder) empties the list and is noted, so going back to
    // "/data" differs again and refills the list. Were only successes noted, "/data" would look
    // unchanged and the list would stay empty.
    if (m_strFolder != m_strScannedFolder && ScanShownFolder()) SaveLastDirectory();
    m_strScannedFolder = m_strFolder;
}

void CInstWizardFolderPage::OnBrowse() {
    // The chooser opens in the remembered folder; without one, in the folder shown or at home.
    std::string start = ulmar::ReadLastFolder(CInstWizardPropertySheet::SettingsFile(), Section());
    if (!IsFolder(start)) start = IsFolder(m_strFolder) ? m_strFolder : HomeFolder();
    CChooseDirDlgCG chooser(start);
    if (chooser.DoModal() != platform::IDOK) return;
    m_strFolder = chooser.GetPath();
    {
        // Without the blocker, setText would run OnFolderChange and scan the folder a first time.
        // As that handler is skipped, m_strScannedFolder has to be set here too.
        const QSignalBlocker quiet(m_editFolder);  // scanned once, below
        m_editFolder->setText(platform::ui::FromPath(m_strFolder));
    }
    // There is no comparison with m_strScannedFolder, so choosing the folder already shown scans
    // it afresh.
    if (ScanShownFolder()) {
        SaveLastDirectory();
        m_strScannedFolder = m_strFolder;
    }
}

void CInstWizardFolderPage::OnLanguageChange() {
    // The components do not depend on the language chosen, so no scan is needed. The new language
    // must be read before FillLanguages rebuilds the box, or the old one would be selected again.
    UpdateData();
    FillLanguages();
    FillList();
}

void CInstWizardFolderPage::SaveLastDirectory() const {
    ulmar::SaveLastFolder(CInstWizardPropertySheet::SettingsFile(), Section(), m_strFolder);
}

void CInstWizardFolderPage::SetLines(
    const std::vector<std::pair<std::string, CTheoComponent*>>& lines) {
    m_listFiles->clear();
    std::vector<std::string> shown;
    for (const auto& [line, component] : lines) {
        if (component) component->m_strListText = line;
        // shown mirrors the rows of the list widget, so a position found in it is also the row to
        // insert at. An unsorted page gets shown.size(), which appends and keeps the order of
        // lines.
        const size_t at = spec_.sorted ? ulmar::SortedPosition(shown, line) : shown.size();
        shown.insert(shown.begin() + long(at), line);
        auto* item = new QListWidgetItem(FromBytes(line));
        item->setData(kLineRole, QByteArray::fromStdString(line));
        m_listFiles->insertItem(int(at), item);
    }
}

std::string CInstWizardFolderPage::LineAt(int row) const {
    const QListWidgetItem* item = m_listFiles->item(row);
    return item ? item->data(kLineRole).toByteArray().toStdString() : std::string();
}

bool CInstWizardFolderPage::HasCurrentLine() const {
    // In a multiple list the current item counts even when it is not selected; a single list needs
    // a real selection.
    return spec_.multiple ? m_listFiles->currentItem() != nullptr
                          : !m_listFiles->selectedItems().isEmpty();
}

// Walks the rows from the top instead of using selectedItems, so the lines come in the order
// displayed, including one the user arranged with OnDeltaposOrder.
std::vector<std::string> CInstWizardFolderPage::ChosenLines() const {
    std::vector<std::string> lines;
    for (int row = 0; row < m_listFiles->count(); ++row)
        if (m_listFiles->item(row)->isSelected()) lines.push_back(LineAt(row));
    return lines;
}

// Folder and language are read from the boxes only when something is chosen. With nothing chosen
// the result is empty and the buttons become buttons_without; 0 leaves them alone.
std::vector<std::string> CInstWizardFolderPage::TakeChoice(unsigned buttons_without) {
    std::vector<std::string> chosen = ChosenLines();
    if (chosen.empty()) {
        if (buttons_without) SetWizardButtons(buttons_without);
    } else {
        UpdateData();
    }
    return chosen;
}

// Needs the language box, so it is only for pages whose spec has a language label. The current
// language is kept when an entry matches it; otherwise the first entry replaces it.
void CInstWizardFolderPage::SetLanguages(const std::vector<int>& types,
                                         ulmar::LanguageMatch match) {
    const std::vector<std::string> entries = ulmar::LanguageEntries(m_listComponents, types, match);
    m_comboLanguage->clear();
    m_comboLanguage->setEnabled(true);
    for (const std::string& entry : entries)
        m_comboLanguage->addItem(FromBytes(entry), QByteArray::fromStdString(entry));
    if (entries.empty()) {
        m_comboLanguage->setEnabled(false);
        m_strLanguage = "none";
        return;
    }
    // An empty language names no entry, so the first is chosen and taken.
    int chosen = -1;
    for (size_t i = 0; i < entries.size() && chosen < 0 && !m_strLanguage.empty(); ++i)
        if (ulmar::LanguageMatches(entries[i], m_strLanguage, match)) chosen = int(i);
    if (chosen < 0) {
        chosen = 0;
        m_strLanguage = entries.front();
    }
    m_comboLanguage->setCurrentIndex(chosen);
}

// Replaces what an earlier pass through the page stored for the group. m_bGroupSelected is not
// touched, and install_group must be a valid index below IG_COUNT.
void CInstWizardFolderPage::WriteGroup(const std::string& files, const std::string& text) const {
    CInstWizardPropertySheet* sheet = Wizard();
    if (!sheet) return;
    const auto group = size_t(spec_.install_group);
    sheet->m_strGroupFolder[group] = m_strFolder;
    sheet->m_strGroupFiles[group] = files;
    sheet->m_strGroupText[group] = text;
}
