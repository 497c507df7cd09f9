/*
 * Builds one report, shows it in a maximised window and lets go of it when the user leaves.
 * OnInitDialog does the building once and keeps the outcome in report_, while the viewer gets a
 * raw pointer to the same object. Because report_ is the owner, the viewer's source is cleared
 * before the report is dropped, on failure, on exit and in the destructor. DoModal runs that
 * initialisation and then the event loop.
 */
#include "level_report/report/report_export_dlg.h"

#include <QPushButton>
#include <QResizeEvent>
#include <cstdio>
#include <exception>

#include "hosting/active_bracket.h"
#include "level_report/app/lunmark_strings.h"
#include "outside/report_engine/report.h"
#include "outside/report_engine/report_viewer.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/modal_result.h"
#include "platform/ui/qt_text.h"

CReportExportDlg::CReportExportDlg(int selector, QWidget* parent, std::string program_folder)
    : QDialog(parent),
      selector_(selector),
      program_folder_(program_folder.empty() ? platform::ProgramDir() : std::move(program_folder)),
      viewer_(new report_engine::CReportViewer(this)),
      exit_(new QPushButton(QStringLiteral("Exit"), this)) {
    setObjectName(QString::number(IDD));
    setWindowTitle(platform::ui::FromUtf8(lunmark::Strings().Text(lunmark::IDD_REPORT_EXPORT)));
    viewer_->setObjectName(QStringLiteral("1030"));
    exit_->setObjectName(QStringLiteral("1"));
    exit_->setDefault(true);
    connect(exit_, &QPushButton::clicked, this, [this] { OnOK(); });
    resize(800, 600);
}

// report_ is a member and is destroyed before the QWidget base deletes its children, so without
// this call the viewer would for a moment outlive the report it points to.
CReportExportDlg::~CReportExportDlg() {
    // The viewer goes with the dialog; it must not keep the report it shows past it.
    viewer_->SetReportSource(nullptr);
}

bool CReportExportDlg::OnInitDialog() {
    // A second call neither builds again nor repeats the box; after OnOK has dropped the report it
    // answers false.
    if (initialised_) return report_ != nullptr;
    initialised_ = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    PlaceControls();
    update();

    template_path_ = lunmark::ReportTemplatePath(program_folder_, selector_);
    try {
        report_ = lunmark::BuildReport(template_path_, selector_);
        if (report_) {
            viewer_->SetReportSource(report_.get());
            viewer_->SetDisplayToolbar(false);
            viewer_->SetDisplayStatusBar(false);
            viewer_->ViewReport();
        }
    } catch (const std::exception& e) {
        // BuildReport turns its own exceptions into nullptr, but the viewer calls can throw with
        // the report already built. Dropping it here leads to the box below.
        std::fprintf(stderr, "Lunmark: report not generated: %s\n", e.what());
        viewer_->SetReportSource(nullptr);
        report_.reset();
    } catch (...) {
        viewer_->SetReportSource(nullptr);
        report_.reset();
    }
    if (report_) return true;
    const ActiveBracket active;
    platform::MessageBox(lunmark::Strings(), lunmark::IDS_REPORT_NOT_GENERATED, {},
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
}

// The result of OnInitDialog is not used: after a failure the window still opens, with no report
// in it.
int CReportExportDlg::DoModal() {
    OnInitDialog();
    return platform::ui::ToDialogResult(exec()) == platform::IDCANCEL ? platform::IDCANCEL
                                                                      : platform::IDOK;
}

void CReportExportDlg::OnOK() {
    viewer_->SetReportSource(nullptr);
    report_.reset();
    accept();
}

void CReportExportDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceControls();
}

// At 800 by 600 the viewer gets 700 by 500 at (0, 30) and the button sits at (710, 510). The clamp
// to 0 keeps the viewer's size from going negative in a window under 100 pixels.
void CReportExportDlg::PlaceControls() {
    const int w = width(), h = height();
    viewer_->setGeometry(0, 30, std::max(0, w - 100), std::max(0, h - 100));
    exit_->setGeometry(w - 90, h - 90, 70, 20);
}
