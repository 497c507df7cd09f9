#include "format_editor/views/print_commands.h"

#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>
#include <memory>

#include "format_editor/model/command_states.h"
#include "hosting/active_bracket.h"
#include "platform/ui/print_dialog.h"

namespace rosmet_print {

bool IsPrintCommand(int id) {
    return id == rosmet::ID_FILE_PRINT || id == rosmet::ID_FILE_PRINT_DIRECT ||
           id == rosmet::ID_FILE_PRINT_PREVIEW;
}

bool RunPrintCommand(int id, QWidget* parent, const PrintJob& job) {
    if (!IsPrintCommand(id)) return false;
    QPrinter printer(QPrinter::HighResolution);
    platform::ui::StartFromSetup(printer, job.title);
    const ActiveBracket active;  // the launcher leaves the tool alone meanwhile
    if (id == rosmet::ID_FILE_PRINT_PREVIEW) {
        platform::ui::ShowPrintPreview(parent, printer, job.print);
        return true;
    }
    // Print Direct goes to the set-up printer; without a usable one the user chooses.
    if ((id == rosmet::ID_FILE_PRINT || !printer.isValid()) &&
        !platform::ui::ShowPrintDialog(parent, printer, job.pages ? job.pages(printer) : 0))
        return true;
    job.print(printer);
    return true;
}

PrintJob TextViewJob(const QTextEdit& view, std::string title) {
    PrintJob job;
    job.title = std::move(title);
    // Qt lays the copy out on the printer's pages, with their numbers; all pages print.
    job.print = [&view](QPrinter& printer) {
        const std::unique_ptr<QTextDocument> copy(view.document()->clone());
        copy->setDefaultFont(view.font());
        copy->print(&printer);
    };
    return job;
}

}  // namespace rosmet_print
