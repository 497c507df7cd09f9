/*
 * Holds the wizard together: it registers the pages that suit the instrument, moves along the
 * route in m_arrRoute, and gathers the results the pages store per install group. Pages call back
 * into it to scan a folder, look up a component by its list text and show the next or previous
 * page. SetFullWizard and SetInstrumentName must come before AddWizardPages, which reads both, and
 * DoModal after it. The settings file and the instrument kind come from the active document, with
 * an empty string and kKindNone when there is no application or document.
 */
#include "upload/app/wizard/inst_wizard_sheet.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <memory>

#include "platform/message_box.h"
#include "platform/ui/qt_text.h"
#include "upload/app/swdl_app.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/windows/work_dlg.h"
#include "upload/engine/engine_host.h"
#include "upload/engine/vocabulary.h"

namespace {

// The working window follows the scan: the bar steps once per name; the window is repainted
// now and then, without handling any other event in the middle of the scan.
class WorkWindowProgress : public ulmar::ScanProgress {
public:
    explicit WorkWindowProgress(CDLGWork& window) : window_(window) { clock_.start(); }
    void Begin(int count) override {
        window_.m_Progress->setRange(0, count);
        window_.m_Progress->setValue(0);
        // repaint draws at once; update would wait for the event loop, which does not run during
        // the scan.
        window_.repaint();
    }
    void Step(const std::string& name) override {
        window_.m_Progress->setValue(window_.m_Progress->value() + 1);
        // The bar counts each name, but the text changes only when 50 ms have passed since the
        // last one shown. With a name every 10 ms, about one in five appears.
        if (clock_.elapsed() < 50) return;
        window_.SetText(platform::ui::FromPath(name));
        window_.repaint();
        clock_.restart();
    }

private:
    CDLGWork& window_;
    QElapsedTimer clock_;
};

}  // namespace

CInstWizardPropertySheet::CInstWizardPropertySheet(const QString& caption, QWidget* parent,
                                                   unsigned /*first_page*/)
    : PropertySheet(caption, parent, Style::Wizard) {
    setObjectName(QStringLiteral("CInstWizardPropertySheet"));
    ShowHelpButton(false);
}

CInstWizardPropertySheet::~CInstWizardPropertySheet() = default;

// The pages are members of the sheet, so AddPage gets pointers that live as long as it does. The
// order here is not the order walked: the list pages' Back and Next follow m_arrRoute.
void CInstWizardPropertySheet::AddWizardPages() {
    if (!m_bFullWizard) {
        AddPage(&m_pageSysFirmware);
        AddPage(&m_pageSelection);
        return;
    }
    AddPage(&m_pageMain);
    AddPage(&m_pageQLKFirmware);
    if (m_strInstrument == ulmar::g_strKRV1100) AddPage(&m_pagePWSFirmware);
    AddPage(&m_pageConfiguration);
    AddPage(&m_pageEDMFirmware);
    AddPage(&m_pageApplications);
    AddPage(&m_pageOtherSoftware);
    AddPage(&m_pageSysFirmware);
    AddPage(&m_pageSystemLanguage);
    AddPage(&m_pageSelection);
}

int CInstWizardPropertySheet::DoModal() {
    return PropertySheet::DoModal() == platform::IDOK ? ID_WIZFINISH : platform::IDCANCEL;
}

void CInstWizardPropertySheet::ShowRoutePage(int index) {
    // Pages ask for m_nRouteIndex plus or minus one without checking. On a route of three pages,
    // index 3 is refused and m_nRouteIndex stays 2.
    if (index < 0 || index >= int(m_arrRoute.size())) return;
    m_nRouteIndex = index;
    SetActivePage(m_arrRoute[size_t(index)]);
    update();
}

std::string CInstWizardPropertySheet::SettingsFile() {
    const CSwdlApp* app = AfxGetApp();
    return app && app->Document() ? app->Document()->m_strSettingsFile : std::string();
}

int CInstWizardPropertySheet::InstrumentKind() {
    const CSwdlApp* app = AfxGetApp();
    return app && app->Document() ? app->Document()->m_nInstrumentKind : ulmar::kKindNone;
}

void CInstWizardPropertySheet::ScanFolder(short wanted_type, const std::string& folder,
                                          ulmar::ComponentList* components,
                                          const std::string& language, bool application_set) {
    if (!components) return;
    const ulmar::WaitCursor waiting;
    // The window is declared before progress, which keeps a reference to it, so it is destroyed
    // after it. Both go when the scan returns.
    CDLGWork window;
    window.Create(nullptr);
    WorkWindowProgress progress(window);
    ulmar::ScanFolder(wanted_type, folder, *components, language, application_set, InstrumentKind(),
                      &progress);
}

CTheoComponent* CInstWizardPropertySheet::FindComponentByText(const std::string& text,
                                                              ulmar::ComponentList* components,
                                                              const std::string& language) {
    return components ? ulmar::FindComponentByText(text, *components, language) : nullptr;
}

void CInstWizardPropertySheet::AddUploadFiles(const CTheoComponent* component,
                                              const std::string& language,
                                              const ulmar::ComponentList* components,
                                              const std::string& folder,
                                              std::vector<std::string>* files) {
    if (components && files)
        ulmar::AddUploadFiles(component, language, *components, folder, *files);
}

// m_strGroupText is not handed over; the selection carries only flags, folders and files.
ulmar::InstallSelection CInstWizardPropertySheet::Selection() const {
    ulmar::InstallSelection selection;
    selection.m_bGroupSelected = m_bGroupSelected;
    selection.m_strGroupFolder = m_strGroupFolder;
    selection.m_strGroupFiles = m_strGroupFiles;
    return selection;
}
