#pragma once
// The ten pages of the install wizard (CInstWizardPropertySheet). Every page shows the wizard
// picture down its left side; the folder pages share CInstWizardFolderPage: a folder box with
// its "..." button (the folder chooser), the list of the components the sheet's scan found
// there, and the page's remembered folder per instrument in "ULMAR.INI". Every Next and Back
// shows its target page itself and refuses the sheet's own step. Controls carry their ids.
#include <QString>
#include <string>
#include <vector>

#include "platform/ui/property_sheet.h"
#include "upload/app/core/component_scan.h"
#include "upload/app/core/wizard_lines.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QVBoxLayout;
class CInstWizardPropertySheet;

// The look every page shares, and its way to the sheet.
class CInstWizardPage : public platform::ui::PropertyPage {
public:
    CInstWizardPage(int template_id, const QString& caption, bool fixed_lines = true);

    CInstWizardPropertySheet* Wizard() const;
    void SetWizardButtons(unsigned flags) const;
    // Makes `page` the one shown and has the sheet repainted.
    void ShowPage(platform::ui::PropertyPage* page) const;
    // The route's page at `index`, which becomes the sheet's route index.
    void ShowRoutePage(int index) const;

protected:
    QVBoxLayout* Body() const { return body_; }
    void AddText(const QString& text);

private:
    QVBoxLayout* body_ = nullptr;
};

// The start page (183): system firmware or other software.
class CInstWizardPageMain : public CInstWizardPage {
public:
    enum ControlId { IDC_SYSTEM_FIRMWARE = 1178, IDC_OTHER_SOFTWARE = 1179 };
    CInstWizardPageMain();
    bool OnSetActive() override;
    bool OnWizardNext() override;
    void OnSystemFirmware() { m_bSystemFirmware = 1; }
    void OnOtherSoftware() { m_bSystemFirmware = 0; }

    int m_bSystemFirmware = 1;

private:
    QRadioButton* system_firmware_ = nullptr;
    QRadioButton* other_software_ = nullptr;
};

// What differs between the folder pages.
struct FolderPageSpec {
    int template_id;
    QString caption;
    int folder_box, list_box;
    QString folder_label, list_label;
    const char* section_prefix;  // of the remembered folder, the instrument name follows
    short scan_type;
    bool application_set;
    int install_group;
    bool sorted = true;
    bool multiple = false;
    QString language_label;  // a language box 1197 above the list when not empty
};

class CInstWizardFolderPage : public CInstWizardPage {
public:
    enum ControlId { IDC_BROWSE = 1181, IDC_LANGUAGE = 1197 };
    explicit CInstWizardFolderPage(FolderPageSpec spec);
    ~CInstWizardFolderPage() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnWizardBack() override;

    void OnFolderChange();
    void OnBrowse();
    virtual void OnSelChange();
    void OnLanguageChange();
    void SaveLastDirectory() const;
    virtual void FillList() = 0;
    virtual void FillLanguages() {}

    std::string m_strFolder;  // the folder box, by data exchange
    std::string m_strLanguage;
    std::string m_strScannedFolder;
    ulmar::ComponentList m_listComponents;
    QLineEdit* m_editFolder = nullptr;
    QListWidget* m_listFiles = nullptr;
    QComboBox* m_comboLanguage = nullptr;

protected:
    // Folder, language (and the chosen line) from the controls.
    void UpdateData();
    // Scans `m_strFolder` when it is a folder (then refills), else empties the list box; true
    // when it scanned.
    bool ScanShownFolder();
    // Clears and fills the list box with `lines` of the components (null: not listed).
    void SetLines(const std::vector<std::pair<std::string, CTheoComponent*>>& lines);
    // The line bytes of `row`.
    std::string LineAt(int row) const;
    bool HasCurrentLine() const;
    // The lines chosen, top to bottom.
    std::vector<std::string> ChosenLines() const;
    // What Next takes: the lines chosen, with the controls read into the members; none chosen,
    // the buttons become `buttons_without` (0: left as they are) and Next stays.
    std::vector<std::string> TakeChoice(unsigned buttons_without);
    // Fills the language box with the entries of the components of `types`; selects the entry
    // `m_strLanguage` names by `match`, else the first; none: disabled and "none".
    void SetLanguages(const std::vector<int>& types, ulmar::LanguageMatch match);
    void WriteGroup(const std::string& files, const std::string& text) const;
    std::string Section() const;

    const FolderPageSpec spec_;
};

// System firmware (184).
class CInstWizardPageSysFirmware : public CInstWizardFolderPage {
public:
    CInstWizardPageSysFirmware();
    bool OnSetActive() override;
    bool OnWizardBack() override;
    bool OnWizardNext() override;
    void OnSelChange() override;
    void FillList() override;
    std::string m_strSelectedText;

private:
    unsigned ChosenButtons() const;
};

// System language (186).
class CInstWizardPageSystemLanguage : public CInstWizardFolderPage {
public:
    CInstWizardPageSystemLanguage();
    bool OnWizardNext() override;
    void FillLanguages() override;
    void FillList() override;
    void DeleteComponents() { m_listComponents.clear(); }
    // "ARABIC" for a language that contains it.
    std::string LanguageKey() const;
    std::string m_strSelectedText;
};

// The three sensor-firmware pages: one line chosen.
class CInstWizardFirmwarePage : public CInstWizardFolderPage {
public:
    using CInstWizardFolderPage::CInstWizardFolderPage;
    bool OnWizardNext() override;
    void FillList() override;
};

class CInstWizardPageEDMFirmware : public CInstWizardFirmwarePage {
public:
    CInstWizardPageEDMFirmware();
};
class CInstWizardPageQLKFirmware : public CInstWizardFirmwarePage {
public:
    CInstWizardPageQLKFirmware();
};
class CInstWizardPagePWSFirmware : public CInstWizardFirmwarePage {
public:
    CInstWizardPagePWSFirmware();
};

// Configuration (190) and applications (189): several lines, in a language.
class CInstWizardMultiplePage : public CInstWizardFolderPage {
public:
    using CInstWizardFolderPage::CInstWizardFolderPage;
    bool OnWizardNext() override;

protected:
    // What separates the summary's lines and whether the last one ends with it.
    virtual bool SummaryEndsWithLineEnd() const = 0;
};

class CInstWizardPageConfiguration : public CInstWizardMultiplePage {
public:
    CInstWizardPageConfiguration();
    void FillLanguages() override;
    void FillList() override;
    std::string FindConfigurationTexts(const CTheoComponent& configuration) const;

protected:
    bool SummaryEndsWithLineEnd() const override { return true; }
};

class CInstWizardPageHalvoApplications : public CInstWizardMultiplePage {
public:
    enum ControlId { IDC_ORDER = 1176 };
    CInstWizardPageHalvoApplications();
    void FillLanguages() override;
    void FillList() override;
    const CTheoComponent* FindApplicationText(const CTheoComponent& application) const;
    // The up-down control: a negative step moves the one chosen entry up, a positive one down.
    void OnDeltaposOrder(int delta);

protected:
    bool SummaryEndsWithLineEnd() const override { return false; }
};

// Other software (185): which kinds to load; builds the route through the wizard.
class CInstWizardPageOtherSensorSoftware : public CInstWizardPage {
public:
    enum ControlId {
        IDC_SYSTEM_LANGUAGE = 1184,
        IDC_EDM = 1185,
        IDC_QLK = 1186,
        IDC_SOFTWARE = 1187,
        IDC_CONFIG = 1188,
        IDC_WIDESWEEP = 1189
    };
    CInstWizardPageOtherSensorSoftware();
    bool OnSetActive() override;
    bool OnWizardNext() override;
    bool OnWizardBack() override;
    void OnClickChoice(int box);

    bool m_bSystemLanguage = false, m_bEDM = false, m_bQLK = false, m_bWideSweep = false,
         m_bSoftware = false, m_bConfig = false;

private:
    QCheckBox* Box(int id) const;
    bool& Member(int id);
};

// The selection summary (191), the last page of every route: it offers Finish.
class CInstWizardPageSelection : public CInstWizardPage {
public:
    enum ControlId { IDC_SUMMARY = 1202 };
    CInstWizardPageSelection();
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnWizardBack() override;
    void BuildSummary();

    QPlainTextEdit* m_editSummary = nullptr;
};
