/*
 * Shows the preview text in a read-only, fixed-pitch view and prints it in a page layout of its
 * own, measured in twips. A print command is packed into a job whose callbacks lead back to
 * PageCountFor and Print; both split the text with the same font metrics, so their page counts
 * agree on the same printer. The child frame creates the view and exchanges its own tool bar with
 * the main one as it is activated and deactivated.
 */
#include "format_editor/app/preview/format_preview.h"

#include <QAction>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QToolBar>
#include <cmath>
#include <ctime>

#include "format_editor/app/frame/main_commands.h"
#include "format_editor/app/frame/main_frame.h"
#include "format_editor/app/preview/preview_pages.h"
#include "format_editor/model/format_editor_strings.h"
#include "format_editor/views/print_commands.h"
#include "platform/ui/control_id.h"
#include "platform/ui/fixed_font.h"

namespace {

QString Text(unsigned id) {
    const std::string_view text = rosmet::Strings().Text(id);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The local date and time as the header shows it.
QString PrintedAt() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[128];
    // Day and month names follow the process locale, hence the local 8-bit conversion below. A
    // text that does not fit gives n = 0, so the buffer is not read.
    const size_t n = std::strftime(buffer, sizeof buffer, "%A, %B %d, %Y / %H:%M:%S", &local);
    return QString::fromLocal8Bit(buffer, static_cast<qsizetype>(n));
}

// Draws `text` with its top left corner at (x, y), in twips.
void TextAt(QPainter& p, double x, double y, const QString& text) {
    p.drawText(QRectF(x, y, 20000, 2000), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

struct PrintMetrics {
    double line_height = 0;  // twips
    double char_step = 0;    // twips
    size_t per_line = 1;     // characters of one printed line
};

PrintMetrics MetricsFor(const QFont& font, QPrinter& printer) {
    const QFontMetricsF fm(font, &printer);
    // A twip is 1/1440 inch: at 600 dpi one dot is 2.4 twips.
    const double to_twips = 1440.0 / printer.resolution();
    PrintMetrics m;
    m.line_height = (fm.height() + fm.leading()) * to_twips;
    // The lower bound of 1 keeps the division below from dividing by zero.
    m.char_step = std::max(1.0, fm.averageCharWidth() * to_twips);
    // Characters go while x is left of the page width plus the left margin.
    const double room = CROSMETViewFormatPreview::kPageWidth;
    // Rounded up because a character counts when it starts inside the room: a step of 125 gives
    // 92.16, so 93, and the 93rd starts at 92 * 125 = 11500, still below 11520.
    m.per_line = static_cast<size_t>(std::ceil(room / m.char_step));
    return m;
}

}  // namespace

CROSMETViewFormatPreview* CROSMETDocFormatPreview::GetPreviewView() const {
    return GetViews().empty() ? nullptr
                              : dynamic_cast<CROSMETViewFormatPreview*>(GetViews().front());
}

CROSMETViewFormatPreview::CROSMETViewFormatPreview(CROSMETDocFormatPreview* document,
                                                   QWidget* parent)
    : QTextEdit(parent) {
    setLineWrapMode(QTextEdit::NoWrap);
    setAcceptRichText(false);
    AttachDocument(document);
}

void CROSMETViewFormatPreview::OnInitialUpdate() {
    setReadOnly(true);
    QFont normal(QStringLiteral("Courier new"));
    normal.setStyleHint(QFont::TypeWriter);
    normal.setPointSize(10);  // 200 twips
    normal = platform::ui::FixedPitchFont(normal);
    setFont(normal);
    document()->setDefaultFont(normal);
    moveCursor(QTextCursor::Start);
    document()->clearUndoRedoStacks();
    document()->setModified(false);
}

// Kept apart from the screen font, so a change to the view's font does not move the page breaks.
QFont CROSMETViewFormatPreview::PrintFont() const {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(10);
    font.setWeight(QFont::Normal);
    return platform::ui::FixedPitchFont(font);
}

bool CROSMETViewFormatPreview::OnCmdMsg(int id) {
    rosmet_print::PrintJob job;
    job.title = GetDocument() ? GetDocument()->GetTitle() : "";
    // An empty text has 0 pages, but the job reports 1; Print still draws none.
    job.pages = [this](QPrinter& printer) { return std::max(1, PageCountFor(printer)); };
    job.print = [this](QPrinter& printer) { Print(printer); };
    return rosmet_print::RunPrintCommand(id, this, job);
}

bool CROSMETViewFormatPreview::OnUpdateCmdUI(platform::ui::CmdUI& ui) {
    if (!rosmet_print::IsPrintCommand(ui.id)) return false;
    ui.Enable();
    return true;
}

int CROSMETViewFormatPreview::PageCountFor(QPrinter& printer) {
    const PrintMetrics m = MetricsFor(PrintFont(), printer);
    // The font, metrics and splitting must stay the same as in Print, or the announced page count
    // no longer matches the printed pages.
    const auto lines = rosmet_preview::PrintedLines(toPlainText().toStdU16String(), m.per_line);
    return static_cast<int>(rosmet_preview::PageCount(lines.size(), kLinesPerPage));
}

int CROSMETViewFormatPreview::Print(QPrinter& printer) {
    const std::u16string text = toPlainText().toStdU16String();
    // An empty text gives no page at all, not even header and footer.
    if (text.empty()) return 0;
    const QFont font = PrintFont();
    const PrintMetrics m = MetricsFor(font, printer);
    const auto lines = rosmet_preview::PrintedLines(text, m.per_line);
    const int pages = static_cast<int>(rosmet_preview::PageCount(lines.size(), kLinesPerPage));
    int first = 1;
    int last = pages;
    // A range is cut to the text: of 5 pages, 4 to 9 prints 4 and 5, and 7 to 9 prints none. An
    // end page of 0 runs to the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = std::min(pages, printer.toPage() > 0 ? printer.toPage() : pages);
    }
    if (first > last) return 0;

    // The layout's twips count from the paper's corner, in the preview as on paper.
    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer)) return 0;
    // At 600 dpi the factor is about 0.4167, so a position of 1440 twips lands 600 dots, one inch,
    // from the corner.
    const double scale = printer.resolution() / 1440.0;
    p.scale(scale, scale);  // twips, y downwards
    QFont italic = font;
    italic.setItalic(true);
    const QString title =
        QString::fromStdString(GetDocument() ? GetDocument()->GetTitle() : std::string());
    QString header = Text(rosmet::IDS_PREVIEW_HEADER);
    if (header.isEmpty()) header = QStringLiteral("Preview");
    header += PrintedAt();

    int printed = 0;
    for (int page = first; page <= last; ++page) {
        if (page != first) printer.newPage();
        p.setFont(italic);
        TextAt(p, 10, 10, header);
        p.setFont(font);
        double y = kTop;
        // Page 3 takes the line indexes 100 to 149, or fewer when the text ends before that.
        const size_t from = static_cast<size_t>(page - 1) * kLinesPerPage;
        const size_t to = std::min(lines.size(), from + kLinesPerPage);
        for (size_t i = from; i < to; ++i) {
            y += m.line_height;
            double x = kLeft;
            for (char16_t c : lines[i]) {
                // Each character is placed by itself on the step that per_line was computed from,
                // so the columns do not depend on the font's own advances.
                TextAt(p, x, y, QString(QChar(c)));
                x += m.char_step;
            }
        }
        p.setFont(italic);
        TextAt(p, 0, kFooterY, Text(rosmet::IDS_PREVIEW_FOOTER) + title);
        const QString number = Text(rosmet::IDS_PREVIEW_PAGE) + QString::number(page);
        const double width = QFontMetricsF(italic, &printer).horizontalAdvance(number) / scale;
        TextAt(p, double(kPageNumberEnd) - width, kFooterY, number);
        ++printed;
    }
    p.end();
    return printed;
}

// ---- the preview's child frame

CChildFrmFormatPreview::CChildFrmFormatPreview(CROSMETDocFormatPreview* document, CMainFrame* main)
    : MdiChildFrame(document), m_pMain(main), m_mainToolBar(main ? main->ToolBar() : nullptr) {
    OnCreateClient(document);
}

CChildFrmFormatPreview::~CChildFrmFormatPreview() {
    // The tool bar sits in the main frame, so closing this child frame would not remove it.
    delete m_wndToolBar;
}

void CChildFrmFormatPreview::OnCreateClient(CROSMETDocFormatPreview* document) {
    // The preview's tool bar sits in the main frame where the main tool bar sat.
    if (m_mainToolBar) m_mainToolBar->hide();
    if (m_pMain)
        m_wndToolBar = m_pMain->AddToolBar(rosmet_frames::PreviewToolBar(),
                                           platform::ui::kIdViewToolBar, QSize(18, 16));
    m_pView = new CROSMETViewFormatPreview(document, nullptr);
    setWidget(m_pView);
}

void CChildFrmFormatPreview::OnMDIActivate(bool activate, platform::ui::MdiChildFrame*,
                                           platform::ui::MdiChildFrame*) {
    // Either bar may be absent: a frame made without a main frame has neither, and the main bar's
    // pointer clears itself when that bar is deleted.
    if (!m_mainToolBar || !m_wndToolBar) return;
    m_mainToolBar->setVisible(!activate);
    m_wndToolBar->setVisible(activate);
}
