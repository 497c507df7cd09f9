// The point grid printed as a text listing: the layout of print_layout.h drawn on the printer
// (or the preview) with its metrics.
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <ctime>

#include "platform/ui/fixed_font.h"
#include "platform/ui/qt_text.h"
#include "pointlist_editor/app/ostrin_app.h"
#include "pointlist_editor/app/ostrin_doc.h"
#include "pointlist_editor/app/view/ostrin_view.h"

namespace {

// One chooser for all views, created on first use. It is empty until SetPrinterChooser fills it,
// and OnFilePrint tests for that.
COstrinView::PrinterChooser& Chooser() {
    static COstrinView::PrinterChooser chooser;
    return chooser;
}

// "%B,%d,%Y" of today, or "" when it cannot be formatted.
std::string PrintDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return {};
    char buf[128];
    // strftime returns 0 when the text does not fit the buffer, which yields the empty string.
    const size_t n = std::strftime(buf, sizeof buf, "%B,%d,%Y", &local);
    return std::string(buf, n);
}

}  // namespace

// Holds the printer name and page layout from which new jobs start. The jobs print on a QPrinter
// of their own, so a choice made in the print dialog does not come back here.
QPrinter& COstrinView::PrinterSetup() {
    // Never destroyed: a static printer would go after the application it needs.
    static QPrinter* const setup = new QPrinter(QPrinter::HighResolution);
    return *setup;
}

void COstrinView::SetPrinterChooser(PrinterChooser chooser) {
    Chooser() = std::move(chooser);
}

QFont COstrinView::PrintFont() {
    // The device's plain font: a fixed pitch, so the 16-character fields stand in columns.
    QFont font = platform::ui::FixedPitchFont();
    font.setPointSize(10);
    return font;
}

// Measures the font on the given printer, so the line height is in that device's units. The result
// holds for this printer and its present layout only and must be computed again after either
// changes.
ostrin::PrintMetrics COstrinView::BeginPrinting(QPrinter& printer) {
    const QFontMetrics fm(PrintFont(), &printer);
    const ostrin::CDataManager* dm = DataManager();
    m_print = ostrin::ComputePrintMetrics(fm.height() + fm.leading(), printer.height(),
                                          printer.width(), dm ? int(dm->rows.size()) : 0);
    return m_print;
}

// Returns the number of pages drawn; 0 means no data, an empty page range or a printer on which
// painting could not begin.
int COstrinView::Print(QPrinter& printer) {
    const ostrin::CDataManager* dm = DataManager();
    if (!dm) return 0;
    const ostrin::PrintMetrics m = BeginPrinting(printer);
    int first = 1, last = m.page_count;
    // Pages count from 1, and 0 stands for a limit that is not set. With 5 pages, a range of 2 to
    // 9 prints 2 to 5, while a range starting at 7 prints nothing.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = std::min(m.page_count, printer.toPage() > 0 ? printer.toPage() : m.page_count);
    }
    if (first > last) return 0;
    // The source points at the live records, so they must not change before the loop ends. The
    // date is taken once and is the same on all pages of the job.
    ostrin::PrintSource source{&dm->rows,         dm->decimals, dm->data_unit,
                               dm->document_unit, dm->path,     PrintDate()};
    QPainter p;
    if (!p.begin(&printer)) return 0;
    p.setFont(PrintFont());
    int printed = 0;
    for (int page = first; page <= last; ++page) {
        // A page break goes before each page except the first; one after each page would leave a
        // blank sheet at the end.
        if (page != first) printer.newPage();
        for (const ostrin::PrintedText& t : ostrin::LayoutPage(m, source, page))
            p.drawText(QRect(t.x, t.y, std::max(1, m.page_width * 4), m.line_height),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                       platform::ui::FromBytes(t.text));
        ++printed;
    }
    p.end();
    return printed;
}

// An installed chooser replaces the dialog and is asked even for direct printing. Refusing there
// or in the dialog ends the job.
void COstrinView::OnFilePrint(bool with_dialog) {
    QPrinter printer(QPrinter::HighResolution);
    const QPrinter& setup = PrinterSetup();
    if (!setup.printerName().isEmpty()) printer.setPrinterName(setup.printerName());
    printer.setPageLayout(setup.pageLayout());
    if (COstrinDoc* doc = GetDocument())
        printer.setDocName(QString::fromStdString(doc->GetTitle()));
    {
        const NestedActiveBracket active;
        if (Chooser()) {
            if (!Chooser()(printer)) return;
        } else if (with_dialog) {
            QPrintDialog dialog(&printer, this);
            // This page count serves the dialog's limits only. The user may still pick another
            // printer or layout, so Print computes the metrics again.
            dialog.setMinMax(1, BeginPrinting(printer).page_count);
            if (dialog.exec() != QDialog::Accepted) return;
        }
    }
    Print(printer);
}

void COstrinView::OnFilePrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(PrinterSetup().pageLayout());
    const NestedActiveBracket active;
    QPrintPreviewDialog dialog(&printer, this);
    // The preview asks for painting again when its layout changes, so Print may run several times
    // on the printer it passes in.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* p) { Print(*p); });
    dialog.exec();
}
