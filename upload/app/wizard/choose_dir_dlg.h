#pragma once
// CChooseDirDlgCG, dialog 175 "Select Directory": the folder chooser of the install wizard's
// pages. The drive box (CDriveCombo) lists the PC's drives (platform/drives.h); the tree
// (CDirectoryTree) shows the chain of folders from the drive's root down to the current folder
// with that folder's sub-folders; the read-only path box shows the folder chosen. It opens in
// the folder its caller gives, never in the process's working folder, and changes none.
// Neither the dialog nor its boxes write the launcher's "Active" value.
#include <QComboBox>
#include <QDialog>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "platform/drives.h"

class QLineEdit;

// The drive box: each entry a drive's root (and label), sorted; the root in the entry's data.
class CDriveCombo : public QComboBox {
public:
    explicit CDriveCombo(QWidget* parent = nullptr);

    // Lists the drives and selects the one that holds `folder`; false when there are none.
    bool Fill(const std::vector<platform::Drive>& drives, const std::string& folder);
    // Whether the drive of entry `index` can be read; otherwise "Drive %s: is not ready.".
    bool IsDriveReady(int index) const;
    // Selects the entry of the drive whose root is `root`, if there is one.
    void SelectDrive(const std::string& root);
    std::string RootAt(int index) const;
};

class CDirectoryTree : public QTreeWidget {
public:
    // The images of an item: a listed sub-folder, a folder on the path; each plain and selected.
    enum Image { kSubfolder = 0, kSubfolderSelected = 1, kOnPath = 2, kOnPathSelected = 3 };

    explicit CDirectoryTree(QWidget* parent = nullptr);

    // Builds the chain down to the folder to show (the start folder until a drive is chosen,
    // then the drive's root) and lists its sub-folders; false after the error box when that
    // folder cannot be read.
    bool Fill();
    void AddSubfolders(const std::string& path, QTreeWidgetItem* item);
    // The path of `item` into m_strPath, and the dialog told (WM_USER + 10).
    void BuildPath(QTreeWidgetItem* item);
    void DeleteFirstChild(QTreeWidgetItem* item);
    void DeleteSiblings(QTreeWidgetItem* item);
    void OnDblClk(QTreeWidgetItem* item);

    const std::string& GetPath() const { return m_strPath; }
    // The root of the tree's drive; empty until the tree is filled.
    const std::string& GetDrive() const { return m_strDrive; }
    void SetDrive(const std::string& root) { m_strDrive = root; }
    void SetStartFolder(const std::string& folder) { start_folder_ = folder; }
    void SetDrives(std::vector<platform::Drive> drives) { drives_ = std::move(drives); }

    // The name an item stands for (its bytes), and its normal image.
    static std::string NameOf(const QTreeWidgetItem* item);
    static int ImageOf(const QTreeWidgetItem* item);

private:
    QTreeWidgetItem* NewItem(const std::string& name, Image image);
    void SetImage(QTreeWidgetItem* item, Image image);

    std::string m_strPath;
    std::string m_strDrive;  // empty: no drive chosen yet, the tree starts at the start folder
    std::string start_folder_;
    std::vector<platform::Drive> drives_;
};

class CChooseDirDlgCG : public QDialog {
public:
    enum ControlId { IDC_PATH = 1204, IDC_TREE = 1205, IDC_DRIVE = 1207 };
    static constexpr int kTemplateId = 175;
    static constexpr unsigned kPathChanged = 0x400 + 10;  // WM_USER + 10 from the tree

    // Opens in `start_folder` (absolute); `drives` as platform::ListDrives gives them.
    explicit CChooseDirDlgCG(const std::string& start_folder, QWidget* parent = nullptr,
                             std::vector<platform::Drive> drives = platform::ListDrives());
    ~CChooseDirDlgCG() override;

    // IDOK after Confirm, IDCANCEL otherwise.
    int DoModal();
    // The folder chosen, after Confirm.
    const std::string& GetPath() const { return m_strPath; }

    bool OnInitDialog();
    void UpdatePathBox();
    void OnSelchangeDrive();
    void OnConfirm() { OnOK(); }
    void OnOK();

    QLineEdit* m_editPath = nullptr;
    CDirectoryTree* m_tree = nullptr;
    CDriveCombo* m_comboDrive = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    std::string m_strPath;
    std::string start_folder_;
    std::string shown_path_;  // the bytes the path box shows
    std::vector<platform::Drive> drives_;
};
