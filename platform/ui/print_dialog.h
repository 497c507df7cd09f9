#pragma once
// The printing of every program (CPrintDialog, the print preview, Print Setup): one set-up
// printer per program that every job starts from, the print dialog, answered in tests by
// ScriptedPrintDialogs so that no test blocks on it (a test prints into a PDF file), and the
// print preview. The launcher's "Active" bracket stays with the caller, as for file dialogs.
//
//     QPrinter printer(QPrinter::HighResolution);
//     platform::ui::StartFromSetup(printer, "Noname1");
//     {
//         const ActiveBracket active;
//         if (!platform::ui::ShowPrintDialog(this, printer, page_count)) return;
//     }
//     Print(printer);
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/export.h"

class QPrinter;
class QWidget;

namespace platform::ui {

// What Print Setup chose (printer, paper, orientation, an output file): the program's one.
PLATFORM_UI_API QPrinter& PrinterSetup();
// Print Setup: the page set-up dialog over PrinterSetup(); false when it was cancelled.
PLATFORM_UI_API bool ShowPrintSetupDialog(QWidget* parent);
// A new job's printer as the set-up leaves it, named `document` (the file a printout to PDF
// proposes).
PLATFORM_UI_API void StartFromSetup(QPrinter& printer, const std::string& document);

class PLATFORM_UI_API PrintDialogBackend {
public:
    virtual ~PrintDialogBackend() = default;
    // The user's choice on `printer`; false when the job is cancelled.
    virtual bool Show(QWidget* parent, QPrinter& printer, int max_page) = 0;
};

// Installs the backend in force (nullptr: the Qt dialog). Returns the previous one.
PLATFORM_UI_API PrintDialogBackend* SetPrintDialogBackend(PrintDialogBackend* backend);
// The print dialog over `printer`, offering pages 1 to `max_page` (0: no page range).
PLATFORM_UI_API bool ShowPrintDialog(QWidget* parent, QPrinter& printer, int max_page = 0);

// The print preview of the job `paint` draws on the printer it is given; returns when the user
// closes it (printing from it goes the same way).
PLATFORM_UI_API void ShowPrintPreview(QWidget* parent, QPrinter& printer,
                                      const std::function<void(QPrinter&)>& paint);

// For tests: records every print dialog and answers from a queue: a PDF file (with a page
// range when `from` is above 0), or a cancel; cancel when the queue is empty.
class PLATFORM_UI_API ScriptedPrintDialogs : public PrintDialogBackend {
public:
    ScriptedPrintDialogs() : previous_(SetPrintDialogBackend(this)) {}
    ~ScriptedPrintDialogs() override { SetPrintDialogBackend(previous_); }
    ScriptedPrintDialogs(const ScriptedPrintDialogs&) = delete;
    ScriptedPrintDialogs& operator=(const ScriptedPrintDialogs&) = delete;

    void AnswerPdf(std::string path, int from = 0, int to = 0) {
        answers_.push_back({std::move(path), from, to});
    }
    void AnswerCancel() { answers_.push_back({}); }
    // Runs while each dialog is "up" (to see what the program holds meanwhile).
    void WhileShown(std::function<void()> probe) { probe_ = std::move(probe); }
    // The page count each dialog offered, in order.
    const std::vector<int>& Shown() const { return shown_; }
    // The document name of the last job asked for.
    const std::string& LastDocument() const { return last_document_; }

    bool Show(QWidget* parent, QPrinter& printer, int max_page) override;

private:
    struct Answer {
        std::string pdf;  // empty: cancel
        int from = 0, to = 0;
    };
    PrintDialogBackend* previous_;
    std::deque<Answer> answers_;
    std::vector<int> shown_;
    std::string last_document_;
    std::function<void()> probe_;
};

}  // namespace platform::ui
