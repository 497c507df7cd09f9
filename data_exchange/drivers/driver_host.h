#pragma once
// What an instrument driver knows of the program's windows, without Qt: the tree its port item
// lives in, the main frame it posts to, the questions it puts to the user and the few windows it
// owns. The program installs Qt adaptors (data_exchange/app/driver_link/); tests install fakes,
// so drivers run headless. Message boxes need none of this: platform::MessageBox already runs
// on the GUI thread from any thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data_exchange/drivers/transfer_dialogs.h"
#include "data_exchange/drivers/transfer_windows.h"

namespace travan {

// A tree item of a browser view, opaque to the drivers (the Qt adaptor's QTreeWidgetItem).
struct TreeItemHandle;
using TreeItem = TreeItemHandle*;

// The browser view's tree as a driver fills it. User-interface thread only.
class DriverTree {
public:
    virtual ~DriverTree() = default;
    // A new last child of `parent` (a root item for null); `image` is the tree image index.
    virtual TreeItem InsertItem(TreeItem parent, const std::string& text, int image,
                                uint32_t data) = 0;
    virtual void DeleteItem(TreeItem item) = 0;
    virtual TreeItem FirstChild(TreeItem item) const = 0;
    virtual TreeItem NextSibling(TreeItem item) const = 0;
    virtual TreeItem Parent(TreeItem item) const = 0;
    virtual std::string ItemText(TreeItem item) const = 0;  // bytes
    virtual void SetItemText(TreeItem item, const std::string& text) = 0;
    virtual uint32_t ItemData(TreeItem item) const = 0;
    virtual void SetItemData(TreeItem item, uint32_t data) = 0;
    virtual void Expand(TreeItem item, bool expand) = 0;
    virtual void Select(TreeItem item) = 0;
    // The item's path as the view builds it: the port name, then the names below it.
    virtual std::string ItemPath(TreeItem item) const = 0;
    // A new child of `parent` right after `after`, or its first child for a null `after`.
    virtual TreeItem InsertItemAfter(TreeItem parent, TreeItem after, const std::string& text,
                                     int image, uint32_t data) = 0;
    // The image the PC tree shows for a file of this name (no new image is added for it).
    virtual int FileImage(const std::string& name) const;
};

// Images of the tree that drivers name: the view's own folder images, and the marked document.
inline constexpr int kTreeImageFolders = -1;
inline constexpr int kTreeImageDocument = 5;
inline constexpr int kTreeImageNoCard = 8;

// The "Initiate communication" window a serial driver shows while it wakes the instrument.
class InitComWindow {
public:
    virtual ~InitComWindow() = default;
    virtual void Show(unsigned first_id, unsigned second_id) = 0;  // "Active" 0 while shown
    virtual void Hide() = 0;                                       // "Active" back to 1
    // The status word of the second line ("Read data", ...), shown when the window is up.
    virtual void SetStatus(const std::string& text) = 0;
};

// A window a driver owns and destroys with itself (its progress or delete window).
class DriverWindow {
public:
    virtual ~DriverWindow() = default;
};

// The program as drivers see it. Every operation may be called from a worker thread unless it
// says otherwise: posts never wait, questions run on the GUI thread and hand their answer back.
class DriverHost {
public:
    virtual ~DriverHost() = default;
    // PostMessage to the main frame (WM_USER + n with a word parameter).
    virtual void PostToMainFrame(unsigned message, uintptr_t wparam) = 0;
    // COverwriteAppend with "File already exists, overwrite it?": 2 cancel, 32772 overwrite,
    // 32773 append.
    virtual int AskOverwriteAppend(const std::string& path) = 0;
    // CEnterName titled "Enter a new name" with the prompt `prompt_id` and `name` (already cut
    // to 16 characters) proposed; names in `in_use` are refused. True and the name on OK.
    virtual bool AskNewName(std::string& name, unsigned prompt_id,
                            const std::vector<std::string>& in_use) = 0;
    // CLocationWarning with the two paths and texts; true on Yes.
    virtual bool AskLocationWarning(const std::string& source, const std::string& destination,
                                    unsigned first_id, unsigned second_id) = 0;
    // The initiate-communication window of a driver (user-interface thread).
    virtual std::unique_ptr<InitComWindow> MakeInitComWindow() = 0;
    // The progress window of a serial driver whose Cancel works on `control` (user-interface
    // thread); none by default.
    virtual std::unique_ptr<SerialProgressWindow> MakeSerialProgressWindow(WorkerControl& control);
    // The download and upload dialogs (user-interface thread); true on OK with the request's
    // choices filled in. Without dialogs every one answers cancel.
    virtual bool AskDownload(DownloadDialogRequest& request);
    virtual bool AskUpload(UploadDialogRequest& request);
    virtual bool AskJobUpload(JobUploadDialogRequest& request);
    // The card drivers' windows (user-interface thread): the progress window of template 104
    // or 182 and the delete window of template 114 or 183, whose Cancel works on `control`;
    // none by default.
    virtual std::unique_ptr<CardProgressWindow> MakeCardProgressWindow(WorkerControl& control,
                                                                       int template_id);
    virtual std::unique_ptr<DeleteWindow> MakeDeleteWindow(WorkerControl& control, int template_id);
    // The file information dialog with these texts, modal (user-interface thread).
    virtual void ShowFileInfo(const FileInfoTexts& texts);
    // Called between the slices of a wait on an instrument that has no cancel event (the
    // user-interface thread's): lets the windows paint while the main frame takes no input,
    // and lets the initiate-communication window's Cancel through. True once that Cancel was
    // pressed: the wait ends as cancelled. False on any other thread, and by default.
    virtual bool KeepAnswering();
};

// The host in force; without one posts go nowhere, questions get their cancel answer and no
// window is made. Returns the previous host.
DriverHost* SetDriverHost(DriverHost* host);
DriverHost* CurrentDriverHost();

// Messages of the data exchange program (all posted).
inline constexpr unsigned WM_USER = 0x400;
inline constexpr unsigned WM_RECEIVE_ENDED = WM_USER + 2;
inline constexpr unsigned WM_INSTRUMENT_SILENT = WM_USER + 3;
inline constexpr unsigned WM_SEND_ENDED = WM_USER + 5;
inline constexpr unsigned WM_CARD_DELETE_ENDED = WM_USER + 10;
inline constexpr unsigned WM_DRIVE_HOLD = WM_USER + 11;
inline constexpr unsigned WM_DRIVE_RELEASE = WM_USER + 12;
inline constexpr unsigned WM_DRIVE_CONVERTED = WM_USER + 14;

}  // namespace travan
