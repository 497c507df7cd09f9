#pragma once
// The upload dialogs a driver opens before it sends a file: 118 picks a code list or format
// slot of the instrument, 119 a job and the format to send it in. The driver fills the public
// fields, runs DoModal and reads the chosen numbers back.
#include <string>

#include "data_exchange/drivers/transfer_windows.h"
#include "hosting/ui/hooked_dialog.h"

class CHalvoComboBox;
class QComboBox;
class QLabel;
class QPushButton;

class CDataUploadDlg : public hosting::ui::HookedDialog {
public:
    enum ControlId { IDC_SOURCE = 1026, IDC_DESTINATION = 1028, IDC_LIST = 1032, IDC_LABEL = 1033 };
    static constexpr int kTemplateId = 118;

    explicit CDataUploadDlg(QWidget* parent = nullptr);
    ~CDataUploadDlg() override;

    const travan::FormatList* m_pFormats = nullptr;   // in: offers format slots when set
    const travan::NamedList* m_pCodeLists = nullptr;  // in: else code lists
    int m_nSelection = 0;          // in: the position to preselect; out: the chosen entry's number
    std::string m_strSource;       // in, bytes
    std::string m_strDestination;  // in
    std::string m_strTitle;        // in: the caption when not empty

    int DoModal() override;
    bool OnInitDialog();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetButtons();

    CHalvoComboBox* list_ = nullptr;
    QLabel* label_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* destination_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

class CDataFmtUploadDlg : public hosting::ui::HookedDialog {
public:
    enum ControlId {
        IDC_SOURCE = 1026,
        IDC_DESTINATION = 1028,
        IDC_FORMAT = 1032,
        IDC_FORMAT_LABEL = 1033,
        IDC_JOB_LABEL = 1034,
        IDC_JOB = 1035,
    };
    static constexpr int kTemplateId = 119;
    // Format numbers that stand for a format name: only that format is offered.
    static constexpr int kPresetQxf = 100;
    static constexpr int kPresetOvix = 101;

    explicit CDataFmtUploadDlg(QWidget* parent = nullptr);
    ~CDataFmtUploadDlg() override;

    const travan::NamedList* m_pJobs = nullptr;      // in
    const travan::FormatList* m_pFormats = nullptr;  // in
    int m_nJob = 0;                                  // in: preselected; out: chosen
    int m_nFormat = 0;                               // in: preselected or a preset; out: chosen
    std::string m_strSource;                         // in, bytes
    std::string m_strDestination;                    // in
    std::string m_strFormatLabel;                    // in: the label texts when not empty
    std::string m_strJobLabel;

    int DoModal() override;
    bool OnInitDialog();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetButtons();
    void OnOK();

    QComboBox* jobs_ = nullptr;
    QComboBox* formats_ = nullptr;
    QLabel* format_label_ = nullptr;
    QLabel* job_label_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* destination_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The job upload dialog of the card and serial drivers.
using CDataJobUploadDlg = CDataFmtUploadDlg;
