#pragma once
// The Qt side of what drivers know of the program's windows: the browser view's tree, the main
// frame as their mailbox, their questions and the initiate-communication window.
#include <QPointer>
#include <QTreeWidget>

#include "data_exchange/drivers/driver_host.h"

class CDriveViewEx;

namespace travan::ui {

// A drive view's tree as a driver fills it.
class QtDriverTree : public DriverTree {
public:
    explicit QtDriverTree(CDriveViewEx* view) : view_(view) {}

    static TreeItem Handle(QTreeWidgetItem* item) { return reinterpret_cast<TreeItem>(item); }
    static QTreeWidgetItem* Item(TreeItem item) { return reinterpret_cast<QTreeWidgetItem*>(item); }

    TreeItem InsertItem(TreeItem parent, const std::string& text, int image,
                        uint32_t data) override;
    void DeleteItem(TreeItem item) override;
    TreeItem FirstChild(TreeItem item) const override;
    TreeItem NextSibling(TreeItem item) const override;
    TreeItem Parent(TreeItem item) const override;
    std::string ItemText(TreeItem item) const override;
    void SetItemText(TreeItem item, const std::string& text) override;
    uint32_t ItemData(TreeItem item) const override;
    void SetItemData(TreeItem item, uint32_t data) override;
    void Expand(TreeItem item, bool expand) override;
    void Select(TreeItem item) override;
    std::string ItemPath(TreeItem item) const override;
    TreeItem InsertItemAfter(TreeItem parent, TreeItem after, const std::string& text, int image,
                             uint32_t data) override;
    int FileImage(const std::string& name) const override;

private:
    CDriveViewEx* view_;
};

// The program's host: posts to the main frame, questions on the GUI thread. Installs itself as
// the host in force while it lives; made on the GUI thread.
class QtDriverHost : public DriverHost {
public:
    explicit QtDriverHost(QObject* main_frame, QWidget* dialog_parent = nullptr);
    ~QtDriverHost() override;
    QtDriverHost(const QtDriverHost&) = delete;
    QtDriverHost& operator=(const QtDriverHost&) = delete;

    void PostToMainFrame(unsigned message, uintptr_t wparam) override;
    int AskOverwriteAppend(const std::string& path) override;
    bool AskNewName(std::string& name, unsigned prompt_id,
                    const std::vector<std::string>& in_use) override;
    bool AskLocationWarning(const std::string& source, const std::string& destination,
                            unsigned first_id, unsigned second_id) override;
    std::unique_ptr<InitComWindow> MakeInitComWindow() override;
    // CProgressKRV100 (qt_serial_progress.cpp).
    std::unique_ptr<SerialProgressWindow> MakeSerialProgressWindow(WorkerControl& control) override;
    // The transfer dialogs (qt_transfer_dialogs.cpp).
    bool AskDownload(DownloadDialogRequest& request) override;
    bool AskUpload(UploadDialogRequest& request) override;
    bool AskJobUpload(JobUploadDialogRequest& request) override;
    // The card drivers' windows (qt_card_windows.cpp).
    std::unique_ptr<CardProgressWindow> MakeCardProgressWindow(WorkerControl& control,
                                                               int template_id) override;
    std::unique_ptr<DeleteWindow> MakeDeleteWindow(WorkerControl& control,
                                                   int template_id) override;
    void ShowFileInfo(const FileInfoTexts& texts) override;
    // Runs the events that came meanwhile with the main frame's input held back; true once an
    // initiate-communication window's Cancel was pressed in the wait.
    bool KeepAnswering() override;

private:
    QPointer<QObject> main_frame_;
    QPointer<QWidget> dialog_parent_;
    DriverHost* previous_;
};

}  // namespace travan::ui
