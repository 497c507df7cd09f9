#pragma once
// The print commands of the program's text views, Print (57607, the print dialog first), Print
// Direct (57608, the set-up printer) and Print Preview (57609), over the suite's one print
// dialog and preview: the string editor and the pane print their text as they show it, the
// output preview its own pages. "Active" is 0 while a dialog or the preview is up.
#include <functional>
#include <string>

class QPrinter;
class QTextEdit;
class QWidget;

namespace rosmet_print {

struct PrintJob {
    std::string title;                     // the document's, which names the job
    std::function<int(QPrinter&)> pages;   // the pages it takes on a printer; none: no range
    std::function<void(QPrinter&)> print;  // draws the job (the printer's range, if any)
};

bool IsPrintCommand(int id);
// Runs print command `id` for `job`; false when `id` is none.
bool RunPrintCommand(int id, QWidget* parent, const PrintJob& job);
// The job of a text view, which must outlive it: its text as shown (fonts, colours, glyphs),
// laid out as a text document on the printer's pages.
PrintJob TextViewJob(const QTextEdit& view, std::string title);

}  // namespace rosmet_print
