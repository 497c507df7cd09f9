/*
 * Carries a print job from the shared set-up printer to a configured job printer. Print Setup
 * edits one process-wide printer, StartFromSetup copies its choices to a job's printer, and the
 * print dialog then changes only that job. An installed backend replaces the Qt print dialog; the
 * set-up dialog and the preview use Qt directly.
 */
#include "platform/ui/print_dialog.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "platform/ui/qt_text.h"

namespace platform::ui {
namespace {

// Borrowed, not owned: a backend must be uninstalled before it is destroyed.
PrintDialogBackend* g_backend = nullptr;

bool ShowQtDialog(QWidget* parent, QPrinter& printer, int max_page) {
    QPrintDialog dialog(&printer, parent);
    // Printing into a PDF file stays offered: it is all a machine without printers can do.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // With max_page 12 the user may enter pages 1 to 12; with 0 the range choice is off.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, max_page > 0);
    if (max_page > 0) dialog.setMinMax(1, max_page);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

QPrinter& PrinterSetup() {
    // Never destroyed: a static printer would go after the application object it needs.
    static QPrinter* const setup = new QPrinter(QPrinter::HighResolution);
    return *setup;
}

bool ShowPrintSetupDialog(QWidget* parent) {
    QPageSetupDialog dialog(&PrinterSetup(), parent);
    return dialog.exec() == QDialog::Accepted;
}

void StartFromSetup(QPrinter& printer, const std::string& document) {
    const QPrinter& setup = PrinterSetup();
    if (!setup.printerName().isEmpty()) printer.setPrinterName(setup.printerName());
    if (setup.outputFormat() == QPrinter::PdfFormat && !setup.outputFileName().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(setup.outputFileName());
    }
    // Follows the printer and format choice, since the layout is applied to the print engine then
    // in force.
    printer.setPageLayout(setup.pageLayout());
    printer.setDocName(FromUtf8(document));
}

PrintDialogBackend* SetPrintDialogBackend(PrintDialogBackend* backend) {
    PrintDialogBackend* previous = g_backend;
    g_backend = backend;
    return previous;
}

bool ShowPrintDialog(QWidget* parent, QPrinter& printer, int max_page) {
    return g_backend ? g_backend->Show(parent, printer, max_page)
                     : ShowQtDialog(parent, printer, max_page);
}

void ShowPrintPreview(QWidget* parent, QPrinter& printer,
                      const std::function<void(QPrinter&)>& paint) {
    QPrintPreviewDialog dialog(&printer, parent);
    // Capturing by reference holds because exec() blocks until the preview closes; paint can run
    // again whenever the preview is redrawn.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* p) { paint(*p); });
    dialog.exec();
}

bool ScriptedPrintDialogs::Show(QWidget*, QPrinter& printer, int max_page) {
    // Recorded before the answer is looked up, so cancelled dialogs count too.
    shown_.push_back(max_page);
    last_document_ = ToUtf8(printer.docName());
    if (probe_) probe_();
    if (answers_.empty()) return false;
    const Answer answer = answers_.front();
    answers_.pop_front();
    if (answer.pdf.empty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FromPath(answer.pdf));
    // From 2 to 5 selects that page range; from 0 selects all pages, replacing an earlier range.
    if (answer.from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(answer.from, answer.to);
    } else {
        printer.setPrintRange(QPrinter::AllPages);
    }
    return true;
}

}  // namespace platform::ui
