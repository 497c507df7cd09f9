#pragma once
// The viewer of the report engine: a print preview of a report's pages inside a window. Its
// operations carry the dispatch numbers by which a caller knows them.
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
    // 251 and 262: the tool bar (zoom, page, print) and the status line with the page count.
    void SetDisplayToolbar(bool on);
    void SetDisplayStatusBar(bool on);
    // 265: lays the report out and shows its pages. Throws ReportError (nothing shown then).
    void ViewReport();

    int PageCount() const { return pages_; }
    Report* ReportSource() const { return report_; }

private:
    class Impl;
    Impl* impl_;
    Report* report_ = nullptr;
    int pages_ = 0;
};

}  // namespace report_engine
