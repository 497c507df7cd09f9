#pragma once
// Dialog 130 "generate report": opens the report template of the survey order, logs its table
// on to the data source "LVQ", fills the named fields from the header and result tables, and
// shows the report maximised in the engine's viewer with an "Exit" button. Every failure on the
// way ends in one "report not generated" box; no error leaves the dialog.
#include <QDialog>
#include <memory>
#include <string>

namespace report_engine {
class CReportViewer;
class Report;
}  // namespace report_engine
class QPushButton;

namespace lunmark {

inline constexpr int kSelectorSecondOrder = 0;  // "Second.rpt"
inline constexpr int kSelectorThirdFourth = 1;  // "ThirdandFour.rpt"

// The template of a selector in the program's folder; "" for any other selector.
std::string ReportTemplatePath(const std::string& program_folder, int selector);

// Opens the template, logs table 1 on to "LVQ" and sets the fields of the selector from the
// first records of Info_tbl and Result_tbl. nullptr when anything failed; a database failure
// has then shown its driver text (between "Active" 0 and 1), an engine failure nothing yet.
// `connect` reaches the tables (the data source "LVQ" unless a caller names another).
std::unique_ptr<report_engine::Report> BuildReport(const std::string& template_path, int selector,
                                                   const std::string& connect = "DSN=LVQ");

}  // namespace lunmark

class CReportExportDlg : public QDialog {
public:
    enum { IDD = 130 };

    // `selector` as ReportTemplatePath takes it; the templates lie in `program_folder` (by
    // default the running program's folder).
    explicit CReportExportDlg(int selector, QWidget* parent = nullptr,
                              std::string program_folder = {});
    ~CReportExportDlg() override;

    // Runs the dialog: initialisation (the report, or "report not generated"), then the modal
    // loop until "Exit". Returns IDOK.
    int DoModal();

    // Initialisation alone, for a caller that shows the dialog itself. False when no report
    // came (the box has been shown).
    bool OnInitDialog();

    report_engine::Report* report() const { return report_.get(); }
    report_engine::CReportViewer* viewer() const { return viewer_; }
    const std::string& TemplatePath() const { return template_path_; }

private:
    void OnOK();
    void resizeEvent(QResizeEvent* event) override;
    void PlaceControls();

    int selector_;
    std::string program_folder_;
    std::string template_path_;
    std::unique_ptr<report_engine::Report> report_;
    report_engine::CReportViewer* viewer_;
    QPushButton* exit_;
    bool initialised_ = false;
};
