#include "outside/report_engine/report_viewer.h"

#include <QAction>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

#include "outside/report_engine/report.h"
#include "platform/message_box.h"

namespace report_engine {

class CReportViewer::Impl {
public:
    explicit Impl(CReportViewer* owner)
        : printer(QPrinter::ScreenResolution),
          toolbar(new QToolBar(owner)),
          preview(new QPrintPreviewWidget(&printer, owner)),
          status(new QLabel(owner)) {}

    QPrinter printer;
    QToolBar* toolbar;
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

    QPrintPreviewWidget* preview = impl_->preview;
    impl_->toolbar->addAction(tr("Fit width"), preview, &QPrintPreviewWidget::fitToWidth);
    impl_->toolbar->addAction(tr("Whole page"), preview, &QPrintPreviewWidget::fitInView);
    impl_->toolbar->addAction(tr("Zoom in"), preview, [preview] { preview->zoomIn(); });
    impl_->toolbar->addAction(tr("Zoom out"), preview, [preview] { preview->zoomOut(); });
    impl_->toolbar->addAction(tr("Print..."), this, [this] {
        if (!report_) return;
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted) return;
        try {
            report_->Print(printer);
        } catch (const ReportError& e) {
            platform::MessageBox(e.what(), {}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        }
    });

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
    report_ = report;
    pages_ = 0;
}

void CReportViewer::SetDisplayToolbar(bool on) {
    impl_->toolbar->setVisible(on);
}

void CReportViewer::SetDisplayStatusBar(bool on) {
    impl_->status->setVisible(on);
}

void CReportViewer::ViewReport() {
    if (!report_) throw ReportError("the viewer has no report to show");
    // A failure leaves the viewer empty rather than showing pages of an older state.
    const auto clear = [this] {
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
    impl_->preview->updatePreview();
    if (impl_->failure) {
        const std::string failure = *impl_->failure;
        clear();
        throw ReportError(failure);
    }
    impl_->preview->fitToWidth();
}

}  // namespace report_engine
