#include "data_exchange/app/windows/viewer.h"

#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "data_exchange/app/travan_strings.h"
#include "hosting/active_bracket.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/control_id.h"
#include "platform/ui/fixed_font.h"
#include "platform/ui/qt_text.h"

using platform::ui::FromBytes;
using platform::ui::FromUtf8;
using platform::ui::WithId;

namespace {

// The bytes of a regular file; a fifo or device (in "/dev" of the PC pane, say) would block the
// window or never end, and counts as a file that cannot be opened.
std::optional<std::string> ReadTextFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return platform::ReadFile(path);
}

// The file as a text-mode read gives it: CR LF ends a line as LF does.
std::string TextModeContents(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) out += bytes[i];
    return out;
}

// The viewer's commands and its menu (resource 181).
constexpr platform::ui::CommandDef kCommands[] = {
    {CViewer::ID_FILE_PRINT, "&Print(P)"},
    {CViewer::ID_APP_EXIT, "&Exit(X)"},
};

const std::vector<platform::ui::MenuDef>& Menus() {
    static const std::vector<platform::ui::MenuDef> menus{
        {"&File(F)", {{CViewer::ID_FILE_PRINT}, {CViewer::ID_APP_EXIT}}},
    };
    return menus;
}

}  // namespace

CViewer::CViewer() {
    setAttribute(Qt::WA_DeleteOnClose);
}

CViewer::~CViewer() = default;

bool CViewer::Open(const std::string& path) {
    path_ = path;
    const auto bytes = ReadTextFile(path);
    if (!bytes) return false;
    setWindowTitle(FromBytes(path));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 3 / 4);
    OnCreateClient();
    view_->setPlainText(FromBytes(TextModeContents(*bytes)));
    show();
    return true;
}

bool CViewer::OnCreateClient() {
    view_ = new QPlainTextEdit(this);
    view_->setFont(platform::ui::FixedPitchFont());
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    setCentralWidget(view_);

    AddCommands(kCommands, travan::Strings());
    SetMenuBar(Menus());
    menuBar()->setObjectName(platform::ui::ControlName(kMenuId));
    UpdateCommandUI();
    return true;
}

bool CViewer::OnFrameCmdMsg(int id) {
    switch (id) {
        case ID_FILE_PRINT:
            OnPrint();
            return true;
        case ID_APP_EXIT:
            OnExit();
            return true;
        default:
            return CommandFrame::OnFrameCmdMsg(id);
    }
}

bool CViewer::OnFrameUpdateCmdUI(platform::ui::CmdUI& ui) {
    if (ui.id != ID_FILE_PRINT && ui.id != ID_APP_EXIT) return CommandFrame::OnFrameUpdateCmdUI(ui);
    ui.Enable();
    return true;
}

bool CViewer::ShowPrintDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    // Printing to a PDF file stays offered: it is all a machine without printers can do.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    const ActiveBracket active;  // the launcher leaves the tool alone under the dialog
    return dialog.exec() == QDialog::Accepted;
}

void CViewer::OnPrint() {
    QPrinter printer(QPrinter::HighResolution);
    // Named before the dialog, which proposes a file of that name for a printout to PDF.
    printer.setDocName(FromUtf8(travan::Strings().Text(travan::IDS_APP_TITLE)));
    if (choose_printer_(printer)) PrintFile(printer);
    activateWindow();
    if (view_) view_->setFocus();
}

int CViewer::LinesPerPage(int printable_height, int line_height) {
    if (line_height <= 0) return 1;
    // A page too short for the reserve still takes one line.
    return std::max(1, (printable_height - kPrintReserve) / line_height);
}

void CViewer::PrintFile(QPrinter& printer) const {
    const std::string bytes = ReadTextFile(path_).value_or(std::string());
    const auto lines = platform::SplitLines(bytes, platform::LineEnds::CrLf);
    if (lines.empty()) return;

    const QFont font = platform::ui::FixedPitchFont();
    const QFontMetrics metrics(font, &printer);
    const int line_height = metrics.height() + metrics.leading();
    const int per_page = LinesPerPage(printer.height(), line_height);

    QPainter painter;
    int on_page = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (on_page == 0) {
            if (i == 0) {
                if (!painter.begin(&printer)) return;  // the printer refused the document
                painter.setFont(font);
                painter.setBackgroundMode(Qt::OpaqueMode);
                painter.setBackground(Qt::white);
            } else {
                printer.newPage();
            }
        }
        const std::string_view line = lines[i].substr(0, kPrintColumns);
        const int top = kPrintTop + on_page * line_height;
        painter.drawText(kPrintLeft, top + metrics.ascent(), FromBytes(line));
        if (++on_page == per_page) on_page = 0;
    }
    painter.end();
}

void CViewer::OnExit() {
    close();
}
