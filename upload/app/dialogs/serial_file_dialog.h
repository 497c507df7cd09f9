#pragma once
// CFDlgKrv100, dialog 181 "upload files": what to load into a VKS600 or an LVQ. It checks the
// serial instrument first (no instrument: the dialog ends with Cancel before it shows), opens and
// closes one remote-call connection, then offers every version-record file of the current folder
// that fits the instrument as a component. The chosen components' files make the result text,
// folder>file>file; after Transfer the dialog posts WM_START_TRANSFER to the main view as its
// window goes. The folder list and the "disk" list move the folder, and each move scans again.
#include <memory>
#include <string>
#include <vector>

#include "upload/app/core/theo_component.h"
#include "upload/app/dialogs/instrument_dialog.h"

class QComboBox;
class QLabel;
class QListWidget;

class CFDlgKrv100 : public ulmar::ui::InstrumentDialog {
public:
    // The old file dialog's controls keep their ids; the others are the template's own.
    enum ControlId {
        IDC_FOLDER_TEXT = 1088,
        IDC_FILES = 1120,
        IDC_FOLDERS = 1121,
        IDC_DRIVES = 1137,
        IDC_COMPONENTS = 1001,
        IDC_UPLOAD_FILES = 1002,
        IDC_UPLOAD_FILES_LABEL = 1003,
    };
    static constexpr int kTemplateId = 181;
    static constexpr int kHelpTopic = 0x200B5;

    explicit CFDlgKrv100(QWidget* parent = nullptr);
    ~CFDlgKrv100() override;

    bool OnInitDialog() override;
    // Transfer, also a double click on a component.
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    virtual std::string GetResult() const { return m_strResult; }

    void ScanFolder();
    void FillComponentList();
    void OnSelchangeComponents();
    // The folder list or the "disk" list moved the folder to `folder`.
    void OnFolderChanged(const std::string& folder);

    // The component list's line: description, " Version ", major, ".", minor in two digits, ".",
    // and the build as its two characters ("0" for a build of 0).
    static std::string ComponentLine(const CTheoComponent& component);
    static int CountTokens(const std::string& text);
    static std::string PopToken(std::string& text);

    // The folder being shown, absolute, without a trailing "/" (except the root itself).
    const std::string& Folder() const { return m_strFolder; }

    int m_bAccepted = 0;
    std::vector<std::unique_ptr<CTheoComponent>> m_pComponents;
    std::string m_strFolder;
    std::string m_strResult;
    int m_bInitialising = 1;
    int m_bHelpMode = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnDestroy();
    void SaveLastDirectory();
    void SetFolder(const std::string& folder);
    void FillFolderLists();
    const CTheoComponent* FindComponent(const std::string& line) const;
    void AddComponentFiles(const CTheoComponent& component);
    bool DriveListHasFocus() const;

    // The widest the folder text is shown, in pixels.
    static constexpr int kFolderTextWidth = 280;
    QLabel* folder_text_ = nullptr;
    QListWidget* folders_ = nullptr;
    QComboBox* drives_ = nullptr;
    QListWidget* files_ = nullptr;
    QListWidget* components_ = nullptr;
    QListWidget* upload_files_ = nullptr;
    QLabel* upload_files_label_ = nullptr;
};
