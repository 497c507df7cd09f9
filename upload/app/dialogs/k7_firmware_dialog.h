#pragma once
// CFDialogK7, dialog 193: which of the eight K7 firmware parts to load into the VK70, and its
// file. Start stays disabled until "..." has put a path into the box. A Start first has a
// temporary engine connect, wake the instrument and disconnect (CK7Download::
// CheckBeforeTransfer): when it does not answer, the engine's box says so and the dialog ends
// as a Cancel. Otherwise it stores the kind code in the document and posts WM_START_TRANSFER to
// the main view, which has copied the path into the document by the time it handles the
// message. The dialog shows no box of its own and leaves the launcher's "Active" value alone.
#include <string>

#include "upload/app/dialogs/instrument_dialog.h"

class QButtonGroup;
class QLineEdit;

class CFDialogK7 : public ulmar::ui::InstrumentDialog {
public:
    enum ControlId {
        IDC_FIRST_KIND = 1225,
        IDC_LAST_KIND = 1232,
        IDC_PATH = 1213,
        IDC_BROWSE = 1215
    };
    static constexpr int kTemplateId = 193;

    explicit CFDialogK7(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnBrowse();
    // Start.
    void OnOK() override;
    // Cancel, Esc and the close box.
    void OnCancel() override;
    // The hand-off after a Start: the kind code to the document, WM_START_TRANSFER posted.
    void PostNcDestroy() override;

    std::string GetFilePath() const { return m_strFilePath; }
    // The control id of the kind button selected now.
    int SelectedKindButton() const;

    std::string m_strFilePath;
    int m_bStartPressed = 0;
    int m_nKindButtonId = 0;

private:
    void DoDataExchange(bool save);
    void SaveLastDirectory();

    // "LAST_DIRECTORY" as initialisation read it: where the file dialog starts.
    std::string m_strLastDirectory;
    QButtonGroup* kinds_ = nullptr;
    QLineEdit* path_ = nullptr;
};
