#pragma once
// CInstWizardPropertySheet, the software installation wizard: the shared property sheet in
// wizard mode with its ten pages, the route of pages the user walks, and the result the main
// view loads after Finish: for each install group whether it was chosen, its folder, its files
// and the line the user chose. It also offers its pages the component scan and lookups
// (upload/app/core/component_scan.h) with the working window "search file" and the wait
// cursor. The full wizard serves the KRV1000 and KRV1100 (the WideSweep page only the
// KRV1100); the reduced one (system firmware and the summary) the WMC1100.
//
//     CInstWizardPropertySheet sheet(QString(), nullptr, 0);
//     sheet.SetFullWizard(type == "WMC1100" ? 0 : 1);
//     sheet.SetInstrumentName(type);
//     sheet.AddWizardPages();
//     if (sheet.DoModal() == ID_WIZFINISH) Load(sheet.Selection());
//
// The pages' remembered folders are the only thing it writes.
#include <array>
#include <string>
#include <vector>

#include "platform/ui/property_sheet.h"
#include "upload/app/core/install_groups.h"
#include "upload/app/wizard/wizard_pages.h"

inline constexpr int ID_WIZFINISH = 12325;

class CInstWizardPropertySheet : public platform::ui::PropertySheet {
public:
    explicit CInstWizardPropertySheet(const QString& caption = QString(), QWidget* parent = nullptr,
                                      unsigned first_page = 0);
    ~CInstWizardPropertySheet() override;

    void SetFullWizard(int full) { m_bFullWizard = full; }
    void SetInstrumentName(const std::string& name) { m_strInstrument = name; }
    void AddWizardPages();
    // ID_WIZFINISH after Finish, IDCANCEL otherwise.
    int DoModal() override;

    // The scan of `folder` into `components` for the active document's instrument kind.
    void ScanFolder(short wanted_type, const std::string& folder, ulmar::ComponentList* components,
                    const std::string& language, bool application_set);
    CTheoComponent* FindComponentByText(const std::string& text, ulmar::ComponentList* components,
                                        const std::string& language);
    void AddUploadFiles(const CTheoComponent* component, const std::string& language,
                        const ulmar::ComponentList* components, const std::string& folder,
                        std::vector<std::string>* files);

    // "ULMAR.INI" of the active document, empty without one.
    static std::string SettingsFile();
    // The active document's instrument kind.
    static int InstrumentKind();
    // What the view loads: the flags, folders and files of the install groups.
    ulmar::InstallSelection Selection() const;
    // The route's page at `index` becomes the one shown.
    void ShowRoutePage(int index);

    CInstWizardPageMain m_pageMain;
    CInstWizardPageSysFirmware m_pageSysFirmware;
    CInstWizardPageOtherSensorSoftware m_pageOtherSoftware;
    CInstWizardPageSystemLanguage m_pageSystemLanguage;
    CInstWizardPageEDMFirmware m_pageEDMFirmware;
    CInstWizardPageQLKFirmware m_pageQLKFirmware;
    CInstWizardPageHalvoApplications m_pageApplications;
    CInstWizardPageConfiguration m_pageConfiguration;
    CInstWizardPageSelection m_pageSelection;
    CInstWizardPagePWSFirmware m_pagePWSFirmware;

    std::array<bool, ulmar::IG_COUNT> m_bGroupSelected{};
    std::vector<platform::ui::PropertyPage*> m_arrRoute;
    int m_nRouteIndex = 0;
    std::array<std::string, ulmar::IG_COUNT> m_strGroupFolder;
    std::array<std::string, ulmar::IG_COUNT> m_strGroupFiles;
    std::array<std::string, ulmar::IG_COUNT> m_strGroupText;
    std::string m_strInstrument;
    int m_bFullWizard = 1;
};
