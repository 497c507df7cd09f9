#pragma once
// What the transfer windows (progress, delete and transfer dialogs) and the instrument drivers
// know of each other, without Qt: the lists a driver offers in its dialogs, the control of its
// worker that a window's Cancel uses, and the reports a worker posts to its window.
#include <cstdint>
#include <string>
#include <vector>

namespace travan {

// One output format of an instrument. Download offers every enabled format but group 2,
// upload groups 2 and 3; "OVIX" is never offered.
struct FormatRecord {
    std::string name;  // bytes
    int number = 0;
    int enabled = 0;
    int group = 0;
};

// A job or a code list on an instrument.
struct NamedRecord {
    std::string name;  // bytes
    int number = 0;
};

using FormatList = std::vector<FormatRecord>;
using NamedList = std::vector<NamedRecord>;

// The driver side of a progress or delete window's Cancel (also run when the window goes: a
// driver deletes its windows while its queue and events still exist).
class WorkerControl {
public:
    virtual ~WorkerControl() = default;
    virtual void ClearJobQueue() = 0;
    virtual bool IsWorkerRunning() const = 0;
    // Signals the worker's cancel event and waits for its done event, without a time-out.
    virtual void CancelWorkerAndWait() = 0;
};

// A file a card transfer starts: the string id of its kind and the two display texts.
struct ProgressFile {
    unsigned kind_id = 0;
    std::string source_label;  // bytes
    std::string target_label;
};

// What a worker posts to its window (never waiting for it). The window's adaptor posts Qt
// events, each carrying its data by value, so a report outlives the worker that made it.
class TransferWindowLink {
public:
    virtual ~TransferWindowLink() = default;
    // WM_USER+1 (download) and WM_USER+4 (upload): bytes done and file size, or a line counter.
    virtual void PostCounter(unsigned message, uint64_t done, uint64_t size) = 0;
    // WM_USER+8: a file starts.
    virtual void PostFileStart(uint64_t size, const ProgressFile& file) = 0;
    // WM_USER+9: the item being deleted.
    virtual void PostDeleted(const std::string& name) = 0;
};

// The progress window of a serial transfer (CProgressKRV100, dialog 105: a line counter) as the
// driver sees it. Made once through the host, kept hidden between transfers, destroyed with the
// driver; its Cancel stops the driver's worker.
class SerialProgressWindow {
public:
    virtual ~SerialProgressWindow() = default;
    struct Setup {
        unsigned title_id = 0;      // the caption
        unsigned button_id = 0;     // text of button 1001: "Receive" or "Send"
        unsigned file_type_id = 0;  // the file-type line: the data kind or the status text
        std::string source_label;
        std::string target_label;
        unsigned start_count = 0;  // the counter shown first
    };
    // Sets the texts and shows the window for a transfer that starts; from any thread.
    virtual void Begin(const Setup& setup) = 0;
    // Hides it and ends the transfer's "Active" 0; from any thread, without waiting.
    virtual void Hide() = 0;
    // Where the worker posts WM_USER+1 and WM_USER+4 with the counter.
    virtual TransferWindowLink& Link() = 0;
};

// The progress window of a card transfer (CProgressKRV1000, dialog 104; CProgressQVL, 182, for
// the level's card): the file's kind, its two paths and its bytes. Made once through the host,
// kept hidden between transfers, destroyed with the driver; its Cancel stops the worker.
class CardProgressWindow {
public:
    virtual ~CardProgressWindow() = default;
    // Titles the window with string `title_id`, centres and shows it with the bar at 0 and
    // the byte counter empty, and begins the transfer ("Active" 0). User-interface thread.
    virtual void Begin(unsigned title_id) = 0;
    // Ends the transfer ("Active" 1) and hides the window; from any thread, without waiting.
    virtual void End() = 0;
    // Where the worker posts WM_USER+8 and the byte counts of WM_USER+1 and WM_USER+4.
    virtual TransferWindowLink& Link() = 0;
};

// The "Delete" window of a deletion on the instrument's card (CDelete, dialog 114; CDeleteQvl,
// 183, for the level's card): the item being deleted, and Cancel.
class DeleteWindow {
public:
    virtual ~DeleteWindow() = default;
    // Empties the name, titles the window "Delete...", centres and shows it. User-interface
    // thread.
    virtual void Begin() = 0;
    // Hides it; from any thread, without waiting.
    virtual void Hide() = 0;
    // Where the worker posts WM_USER+9.
    virtual TransferWindowLink& Link() = 0;
};

// What the file information dialog (CFileInfoDlg, dialog 111) shows of an instrument's file.
struct FileInfoTexts {
    std::string caption;  // the title when not empty
    std::string name;
    std::string location;
    std::string size;
    std::string type;
    std::string format;
    std::string created;
};

}  // namespace travan
