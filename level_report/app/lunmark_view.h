#pragma once
// CLunmarkView, the level tool's one form (template 101): the level lines of the document's
// level file, the data lines of the selected line, the survey order, the report header, and
// the commands that open a file, delete data lines and generate the report.
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/document.h"

class CLunmarkDoc;
class QButtonGroup;
class QLineEdit;
class QTreeWidget;

class CLunmarkView : public QWidget, public platform::ui::View {
public:
    enum : int {
        IDD = 101,
        IDC_DATA_LIST = 1000,
        IDC_FILE_PATH = 1001,
        IDC_OPEN_DATA = 1002,
        IDC_GENERATE = 1003,
        IDC_SECOND_ORDER = 1005,
        IDC_THIRD_ORDER = 1006,
        IDC_FOURTH_ORDER = 1016,
        IDC_DELETE_LINES = 1007,
        IDC_LINE_LIST = 1028,
    };
    // The 18 header fields, in the order of the header record.
    enum HeaderField : int {
        kRunOutFrom,
        kRunOutTo,
        kRunBackFrom,
        kRunBackTo,
        kStartHour,
        kStartMinute,
        kEndHour,
        kEndMinute,
        kYear,
        kMonth,
        kDay,
        kWeather,
        kImage,
        kTemperature,
        kCloud,
        kWind,
        kRoad,
        kSun,
        kHeaderFieldCount
    };
    static int FieldControl(HeaderField field);

    // Opens the report of a template selector (0 second order, 1 third and fourth); the
    // application gives the report dialog, tests their own.
    using ReportOpener = std::function<void(QWidget* parent, int selector)>;
    // The level file the user picks ("" when none); the default runs the open dialog.
    using FileChooser = std::function<std::string(QWidget* parent)>;

    // The form over `document`, which outlives it.
    explicit CLunmarkView(CLunmarkDoc& document, QWidget* parent = nullptr);
    ~CLunmarkView() override;

    void SetReportOpener(ReportOpener open) { open_report_ = std::move(open); }
    void SetFileChooser(FileChooser choose) { choose_file_ = std::move(choose); }
    // The ODBC connection of the tables ("DSN=LVQ").
    void SetConnect(std::string connect) { connect_ = std::move(connect); }

    void OnInitialUpdate() override;

    // The commands and notifications of the form.
    void ReadLevelFile();
    void LoadLevelFile(const std::string& path);
    void DetectSurveyOrder();
    void GenerateReport();
    void DeleteDataLines();
    void SelectSecondOrder();
    void SelectThirdOrder();
    void SelectFourthOrder();
    void CheckHourField(int id);
    void CheckMinuteField(int id);

    int Order() const { return order_; }
    const std::string& Field(HeaderField field) const { return header_[field]; }
    QTreeWidget* LineList() const { return line_list_; }
    QTreeWidget* DataList() const { return data_list_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildForm();
    // DoDataExchange: true stores the controls into the fields, false loads the controls.
    void UpdateData(bool save);
    void ShowMessage(const std::string& text);
    void EnableWeatherFields(bool enable);
    std::vector<std::string> DataRows() const;

    CLunmarkDoc& document_;
    QTreeWidget* line_list_ = nullptr;
    QTreeWidget* data_list_ = nullptr;
    QLineEdit* file_path_ = nullptr;
    QButtonGroup* orders_ = nullptr;
    std::array<QLineEdit*, kHeaderFieldCount> header_edits_{};
    int order_ = -1;
    std::array<std::string, kHeaderFieldCount> header_;
    bool writing_ = false;  // UpdateData(false) is filling the controls

    ReportOpener open_report_;
    FileChooser choose_file_;
    std::string connect_;
};
