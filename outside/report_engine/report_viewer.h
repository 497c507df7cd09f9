#pragma once
// The viewer of the report engine: a print preview of a report's pages inside a window, with
// what a report viewer offers its user whatever the caller switches off: "Print..." through
// the print dialog and "Save as PDF..." through the save dialog ("Active" 0 while either is
// up). Its operations carry the dispatch numbers by which a caller knows them.
#include <QWidget>

namespace report_engine {

class Report;

class CReportViewer : public QWidget {
    Q_OBJECT
public:
    enum Dispatch : int {
        kReportSource = 250,
        kDisplayToolbar = 251,
        kDisplayStatusBar = 262,
        kViewReport = 265,
    };

    explicit CReportViewer(QWidget* parent = nullptr);
    ~CReportViewer() override;

    // 250: the report shown; the viewer does not own it.
    void SetReportSource(Report* report);
    // 251 and 262: the tool bar's zoom buttons and the status line with the page count.
    void SetDisplayToolbar(bool on);
    void SetDisplayStatusBar(bool on);
    // 265: lays the report out and shows its pages. Throws ReportError (nothing shown then).
    void ViewReport();

    // The two commands of the tool bar that always stay; nothing happens without a report.
    // A failure shows its text in a box.
    void PrintReport();
    void SaveReportAsPdf();

    int PageCount() const { return pages_; }
    Report* ReportSource() const { return report_; }

private:
    class Impl;
    Impl* impl_;
    Report* report_ = nullptr;
    int pages_ = 0;
};

}  // namespace report_engine
