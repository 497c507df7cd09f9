#pragma once
// Dialog 111 "Attribute": the properties of a PC file, filled by the caller. The location is
// shown in its display form, which the member keeps.
#include <string>

#include "hosting/ui/hooked_dialog.h"

class QLabel;

class CFileInfoDlg : public hosting::ui::HookedDialog {
public:
    enum ControlId {
        IDC_FILE_NAME = 1022,
        IDC_FILE_TYPE = 1024,
        IDC_SIZE = 1027,
        IDC_CREATED = 1029,
        IDC_LOCATION = 1031,
        IDC_FORMAT = 1032,
    };
    static constexpr int kTemplateId = 111;

    explicit CFileInfoDlg(QWidget* parent = nullptr);
    ~CFileInfoDlg() override;

    // Filled by the caller; PC names are the file system's bytes.
    std::string m_strCreated;
    std::string m_strFileName;
    std::string m_strSize;
    std::string m_strFormat;
    std::string m_strLocation;
    std::string m_strType;
    std::string m_strCaption;  // the title when not empty

    int DoModal() override;
    bool OnInitDialog();

private:
    void DoDataExchange();

    QLabel* values_[6] = {};
};
