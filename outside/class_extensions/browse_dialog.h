#pragma once
// The folder and name chooser: a tree of the folders, the chosen folder as text and a name.
// A derived dialog decides which folders and names it accepts; OK is enabled only while both
// are accepted.
#include <QDialog>
#include <string>

#include "outside/class_extensions/export.h"

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

class CLASS_EXTENSIONS_API CBrowseDialog : public QDialog {
public:
    // Parts of the dialog, combined in the style value.
    enum Style : unsigned {
        kFolderTree = 0x01,  // the tree of folders
        kFolderEdit = 0x02,  // the folder as an edit field
        kNameField = 0x04,   // the name edit with its label
        kNewFolders = 0x10,  // a typed folder need not exist yet
    };
    // Control ids (object names).
    enum : int { kTreeId = 1000, kFolderId = 1001, kNameLabelId = 1002, kNameId = 1003 };

    CBrowseDialog(const std::string& folder, const std::string& name, unsigned style,
                  const QString& title, QWidget* parent = nullptr);
    ~CBrowseDialog() override;

    void SetNameLength(int length);
    void SetNameLabel(const QString& label);
    // The chosen folder and name (bytes, as typed or picked).
    std::string GetPath() const;
    std::string GetName() const;

    // IDOK or IDCANCEL; the launcher's "Active" is 0 while the dialog is up.
    int DoModal();

protected:
    // Whether the folder is acceptable. The base: an absolute folder without control
    // characters, which exists unless the style lets new folders be named.
    virtual bool OnDirectoryChanged(const std::string& folder);
    // Whether the name is acceptable. The base: not empty, within the length, usable as a
    // file name (no "/", no control characters, not "." or "..").
    virtual bool OnNameChanged(const std::string& name);
    // A last say on OK; the base agrees.
    virtual bool OnEnableOk() { return true; }

    // Evaluates OK again (after a change the derived dialog sees elsewhere).
    void UpdateOk();

private:
    void showEvent(QShowEvent* event) override;
    void OnFolderPicked();

    unsigned style_;
    int name_length_ = 255;
    QFileSystemModel* model_ = nullptr;
    QTreeView* tree_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QLabel* name_label_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* ok_ = nullptr;
};
