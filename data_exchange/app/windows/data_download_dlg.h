#pragma once
// The download dialogs a driver opens before it receives a file: 116 without a format (a code
// list, named with ".crf") and 117 with the instrument's output formats, whose choice proposes
// the file's extension. The driver fills the public fields, runs DoModal and reads them back.
#include <QLineEdit>
#include <string>

#include "data_exchange/drivers/transfer_windows.h"
#include "hosting/ui/hooked_dialog.h"

class QComboBox;
class QLabel;
class QPushButton;

// The file-name edit of dialog 116: the Delete key cannot remove the extension's dot alone.
class CEditFilename : public QLineEdit {
public:
    explicit CEditFilename(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class CDataDnLoadDlg : public hosting::ui::HookedDialog {
public:
    enum ControlId { IDC_SOURCE = 1026, IDC_DESTINATION = 1028, IDC_FILE_NAME = 1030 };
    static constexpr int kTemplateId = 116;
    static constexpr int kMaxTitle = 8;  // characters of a name before its ".crf"

    explicit CDataDnLoadDlg(QWidget* parent = nullptr);
    ~CDataDnLoadDlg() override;

    std::string m_strFileName;     // in and out, bytes
    std::string m_strSource;       // in
    std::string m_strDestination;  // in
    CEditFilename* m_editFilename = nullptr;

    int DoModal() override;
    bool OnInitDialog();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void NormalizeName();
    void OnUpdateName();
    void SetButtons();

    QLabel* source_ = nullptr;
    QLabel* destination_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

class CDataFmtDnLoadDlg : public hosting::ui::HookedDialog {
public:
    enum ControlId {
        IDC_SOURCE = 1026,
        IDC_DESTINATION = 1028,
        IDC_FILE_NAME = 1030,
        IDC_FORMAT = 1032,
        IDC_FORMAT_LABEL = 1033,
    };
    static constexpr int kTemplateId = 117;
    static constexpr const char* kExtensionSection = "Format Extensions";

    explicit CDataFmtDnLoadDlg(QWidget* parent = nullptr);
    ~CDataFmtDnLoadDlg() override;

    const travan::FormatList* m_pFormats = nullptr;  // in
    int m_nFormat = 0;                               // in: preselected; out: chosen
    unsigned m_nDataKind = 0;      // in: 363 measurements, 368 fixed points, or another kind
    std::string m_strFileName;     // in and out, bytes
    std::string m_strSource;       // in
    std::string m_strDestination;  // in
    std::string m_strFormatLabel;  // in

    int DoModal() override;
    bool OnInitDialog();
    // The extension proposed for the format chosen now ("" when none).
    std::string ProposedExtension() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void NormalizeName();
    void OnNameEdited();
    void SetButtons();
    void OnOK();

    // The user writes an extension of their own (a dot typed in front of the proposed one);
    // the proposal comes back with a new format or no dot left.
    bool own_extension_ = false;
    QComboBox* format_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* destination_ = nullptr;
    QLabel* format_label_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
