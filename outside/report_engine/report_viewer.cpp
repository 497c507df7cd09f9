/*
 * Shows a report's pages in a Qt print preview and prints or exports them on the user's command.
 * ViewReport reads the rows and then makes the preview repaint; the slot on paintRequested draws
 * the report and leaves a page count or an error text in the viewer, which ViewReport looks at
 * straight afterwards. Printing uses a printer of its own and the PDF comes from the report
 * itself, so neither needs the preview to have been laid out.
 */
#include "outside/report_engine/report_viewer.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "hosting/active_bracket.h"
#include "outside/report_engine/report.h"
#include "platform/message_box.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/print_dialog.h"

namespace report_engine {

// The widgets have the viewer as their parent, so Qt deletes them; only the printer and the
// failure text belong to this object.
class CReportViewer::Impl {
public:
    explicit Impl(CReportViewer* owner)
        : printer(QPrinter::ScreenResolution),
          toolbar(new QToolBar(owner)),
          zoom(new QToolBar(owner)),
          preview(new QPrintPreviewWidget(&printer, owner)),
          status(new QLabel(owner)) {}

    // Has to stay declared before `preview`: members are initialised in this order, and the
    // preview is handed the printer's address.
    QPrinter printer;
    QToolBar* toolbar;
    QToolBar* zoom;                 // inside `toolbar`, what 251 switches
    QAction* zoom_place = nullptr;  // its place in `toolbar`, which shows or hides it
    QPrintPreviewWidget* preview;
    QLabel* status;
    // The failure of the last drawing of the pages; Qt's signal carries no error, so the slot
    // keeps it for ViewReport to raise.
    std::optional<std::string> failure;
};

CReportViewer::CReportViewer(QWidget* parent) : QWidget(parent), impl_(new Impl(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(impl_->toolbar);
    layout->addWidget(impl_->preview, 1);
    layout->addWidget(impl_->status);
    impl_->preview->setObjectName(QStringLiteral("preview"));
    impl_->status->setObjectName(QStringLiteral("status"));

    impl_->toolbar->setObjectName(QStringLiteral("toolbar"));
    impl_->toolbar->addAction(tr("Print..."), this, [this] { PrintReport(); })
        ->setObjectName(QStringLiteral("print"));
    impl_->toolbar->addAction(tr("Save as PDF..."), this, [this] { SaveReportAsPdf(); })
        ->setObjectName(QStringLiteral("save_pdf"));
    impl_->toolbar->addSeparator();
    QPrintPreviewWidget* preview = impl_->preview;
    QToolBar* zoom = impl_->zoom;
    zoom->setObjectName(QStringLiteral("zoom"));
    zoom->addAction(tr("Fit width"), preview, &QPrintPreviewWidget::fitToWidth);
    zoom->addAction(tr("Whole page"), preview, &QPrintPreviewWidget::fitInView);
    zoom->addAction(tr("Zoom in"), preview, [preview] { preview->zoomIn(); });
    zoom->addAction(tr("Zoom out"), preview, [preview] { preview->zoomOut(); });
    impl_->zoom_place = impl_->toolbar->addWidget(zoom);

    // Runs inside updatePreview, and also when Qt first shows a preview not yet generated.
    // Exceptions must not travel through Qt's signal code, so they end here as text. After a
    // failure pages_ keeps its former value until ViewReport clears it.
    connect(preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (!report_) return;
        try {
            pages_ = report_->Print(*printer);
            impl_->failure.reset();
        } catch (const ReportError& e) {
            impl_->failure = e.what();
        } catch (const std::exception& e) {
            impl_->failure = e.what();
        }
    });
    connect(preview, &QPrintPreviewWidget::previewChanged, this, [this] {
        impl_->status->setText(tr("Page %1 of %2")
                                   .arg(impl_->preview->currentPage())
                                   .arg(impl_->preview->pageCount()));
    });
}

CReportViewer::~CReportViewer() {
    delete impl_;
}

void CReportViewer::SetReportSource(Report* report) {
    // Only the pointer is kept, and the slot and both commands use it later, so the report must
    // outlive its time here. Pages already drawn stay until the next repaint.
    report_ = report;
    pages_ = 0;
}

void CReportViewer::SetDisplayToolbar(bool on) {
    // A widget placed in a QToolBar is hidden through its action; hiding the widget itself does
    // not work.
    impl_->zoom_place->setVisible(on);
}

namespace {

void ShowFailure(const std::exception& e) {
    platform::MessageBox(e.what(), {}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The report's title as a file name: a "/" would name a folder for the save dialog.
std::string DocumentName(const Report& report) {
    // A title "A/B" becomes "A_B", and a report without a title is called "report".
    std::string name = report.Template().title.empty() ? "report" : report.Template().title;
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

}  // namespace

void CReportViewer::PrintReport() {
    if (!report_) return;
    // The preview's printer works at screen resolution, too coarse for paper.
    QPrinter printer(QPrinter::HighResolution);
    platform::ui::StartFromSetup(printer, DocumentName(*report_));
    // Lives until the function returns, so it spans the printing and a failure box as well as the
    // dialog.
    const ActiveBracket active;
    if (!platform::ui::ShowPrintDialog(this, printer)) return;
    try {
        report_->Print(printer);
    } catch (const ReportError& e) {
        ShowFailure(e);
    }
}

void CReportViewer::SaveReportAsPdf() {
    if (!report_) return;
    const ActiveBracket active;
    const auto path = platform::ui::ShowFileDialog(
        this, {false, "pdf", DocumentName(*report_) + ".pdf", "PDF file (*.pdf)|*.pdf||"});
    if (!path) return;
    try {
        report_->ExportPdf(*path);
    } catch (const ReportError& e) {
        ShowFailure(e);
    }
}

void CReportViewer::SetDisplayStatusBar(bool on) {
    impl_->status->setVisible(on);
}

void CReportViewer::ViewReport() {
    if (!report_) throw ReportError("the viewer has no report to show");
    // A failure leaves the viewer empty rather than showing pages of an older state.
    const auto clear = [this] {
        // Must be null before the repaint below: the slot then returns at once and nothing is
        // drawn. The caller has to set a source again before the next ViewReport.
        report_ = nullptr;
        pages_ = 0;
        impl_->failure.reset();
        impl_->preview->updatePreview();
    };
    try {
        // Reading the rows first makes a data source failure an error of this call.
        report_->ReadRows();
    } catch (...) {
        clear();
        throw;
    }
    impl_->failure.reset();
    // The slot has run by the time this returns, so its outcome can be checked on the next line.
    impl_->preview->updatePreview();
    if (impl_->failure) {
        // Copied because clear() empties the optional that holds the text.
        const std::string failure = *impl_->failure;
        clear();
        throw ReportError(failure);
    }
    impl_->preview->fitToWidth();
}

}  // namespace report_engine
