#pragma once
// CKRV, the abstract instrument driver of the data exchange program. The browser view makes one
// per instrument port and drives it only through the virtual operations below, always on the
// user-interface thread. A driver runs at most one worker thread; the worker and the
// user-interface thread meet through the three transfer events. The worker is a std::thread that
// is always joined before the driver goes: its "done" comes before its last steps.
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data_exchange/drivers/driver_host.h"
#include "data_exchange/drivers/queued_job_runner.h"
#include "data_exchange/drivers/transfer_windows.h"
#include "platform/event.h"
#include "platform/unique_fd.h"
#include "settings/settings_record.h"

struct FIL_DSTAT;

namespace travan {

// The events through which the user-interface thread and a worker meet.
struct TRANSFER_EVENTS {
    platform::Event start{platform::Event::Reset::Auto};
    platform::Event cancel{platform::Event::Reset::Auto};
    platform::Event done{platform::Event::Reset::Manual};
};

// A deferred job, run by the idle pass once no worker runs.
struct QUEUED_JOB {
    enum Kind : int {
        kTransfer = 0,
        kTransfer1 = 1,
        kDeleteRemote = 2,
        kTransfer3 = 3,
        kDeleteLocal = 4
    };
    int kind = 0;
    std::string source;  // source path; the path to delete (kinds 2 and 4)
    std::string target;
    unsigned source_flags = 0;
    unsigned target_flags = 0;
    intptr_t argument5 = 0;  // Transfer's fifth argument; Delete's item (kind 2)
    int argument6 = 0;
};

// The parameter block a worker gets; each driver family derives its own.
struct WorkerParams {
    virtual ~WorkerParams() = default;
};

// The idle pass asks the drivers of the instrument pane through QueuedJobRunner.
class CKRV : public QueuedJobRunner {
public:
    CKRV();
    // Destroys the owned windows first (their Cancel may still use the queue and events), then
    // cancels and joins a running worker. A driver whose worker uses members of its own class
    // calls ClosePort in its own destructor, before those members go.
    virtual ~CKRV();
    CKRV(const CKRV&) = delete;
    CKRV& operator=(const CKRV&) = delete;

    // Virtual operations, in the order of the family.
    virtual bool SetPortNumber(int port);
    virtual bool OpenPort(const std::string& port_name, const SETTINGS& settings);
    virtual void ClosePort();
    virtual bool FillTree(DriverTree* view, TreeItem port_item);
    virtual bool RefreshTree(int mode, int flag) = 0;
    virtual bool TransferHook(std::string first, std::string second);
    virtual bool Transfer(std::string source, unsigned source_flags, std::string target,
                          unsigned target_flags, intptr_t argument5, int argument6);
    virtual bool Rename(std::string path, std::string new_name, TreeItem item);
    virtual bool CreateFolder(std::string path, TreeItem item);
    virtual bool Delete(std::string path, TreeItem item);
    virtual void ShowFileInfo(std::string path);
    // The worker's last act but one, on its own thread, just after it has signalled done.
    virtual int OnTransferFinished(WorkerParams* params, int result);
    virtual bool IsBusy() const;
    virtual void SetBusy(bool busy);
    // The idle pass: runs the next queued job. False only when the queue is empty.
    bool RunQueuedJob() override;

    bool QueueJob(int kind, std::string source, std::string target, unsigned source_flags,
                  unsigned target_flags, intptr_t argument5, int argument6);
    bool ClearJobQueue();
    size_t QueuedJobCount() const { return m_jobQueue.size(); }

    // True while a worker runs (the Part's non-null worker pointer).
    bool IsWorkerRunning() const { return m_workerRunning.load(); }
    // True while a worker runs and has not yet signalled done: its OnTransferFinished, which
    // clears the busy flag, is still to come.
    bool IsTransferRunning() const;
    // Starts the transfer's worker: resets done, runs `body` on a new thread and releases it
    // with the start event. `body` returns the transfer's result; after it the worker posts
    // WM_USER+12 for a held drive, signals done, calls OnTransferFinished and ends. False (and
    // nothing started) while a worker runs.
    bool StartWorker(std::unique_ptr<WorkerParams> params, std::function<int(WorkerParams&)> body);
    // Signals cancel and waits for done; the worker is joined before it returns. The GUI
    // thread meanwhile answers a worker's question with its declined answer.
    void CancelWorkerAndWait();
    // Puts the PC drive on hold (WM_USER+11) for the coming write; the matching WM_USER+12 is
    // posted when the worker ends, when the bracket ends without a worker, or when the port
    // closes, so every hold is released exactly once.
    void HoldDrive(int drive_index);
    void ReleaseDrive();

    // What a progress or delete window's Cancel uses of this driver.
    WorkerControl& Control() { return m_control; }

    TRANSFER_EVENTS* Events() const { return m_pEvents.get(); }
    int LastResult() const { return m_nLastResult.load(); }
    const std::string& Name() const { return m_strName; }

    // "COM%d", then ": " and the instrument name when there is one.
    std::string GetPortLabel() const;
    // Collapses the item in the driver's view and deletes all its children, first child first.
    int DeleteChildItems(TreeItem item);

    // Helpers every driver uses; the boxes take string-table ids.
    static void ShowError(unsigned caption_id, unsigned id1, unsigned id2);
    static void ShowErrorWithName(unsigned caption_id, unsigned id1, unsigned id2,
                                  const std::string& name);
    static bool AskYesNo(unsigned caption_id, unsigned line2_id, unsigned line1_id);
    static bool AskYesNoWithName(unsigned question_id, unsigned subject_id, const std::string& name,
                                 unsigned caption_id);
    static int AskOverwriteAppend(const std::string& path);
    // Before an upload replaces what an instrument item holds: `item` (its path), then "Data
    // will be overwritten, do you want to proceed？"; true for Yes.
    static bool AskReplaceData(const std::string& item);
    // `in_use`: the names the new one must not repeat.
    static bool AskNewName(std::string& name, unsigned prompt_id,
                           const std::vector<std::string>& in_use = {});
    static bool AskLocationWarning(const std::string& source, const std::string& destination,
                                   unsigned first_id, unsigned second_id);
    // The remote-call library's box for return code `code` (its text from the library's
    // table), captioned with the string `caption_id`.
    static void ShowRemoteError(unsigned caption_id, short code);
    // The box for a conversion result other than 0. Code 2 (nothing converted) is an error
    // and the program goes on; 6 is a warning that the conversion completed with changes.
    static void ShowConversionError(int code);
    static bool CheckSourceAndIdle(const std::string& source, const CKRV& driver);
    // A fresh private folder (mkdtemp) in the temporary folder, then the source's file name
    // without its extension, then the extension (text, or the text of a string id). The folder
    // goes with the file (RemoveTempFile).
    static bool MakeTempFileName(const std::string& source, const std::string& extension,
                                 std::string& out);
    static bool MakeTempFileName(const std::string& source, unsigned extension_id,
                                 std::string& out);
    // Removes a file made under MakeTempFileName and its private folder.
    static void RemoveTempFile(const std::string& path);
    static bool GetBaseName(const std::string& path, std::string& out);
    static std::string JoinPath(const std::string& folder, const std::string& name);
    // Card directory entries: the display name (the name and the extension with their trailing
    // blanks removed, joined by "."), and the sorted insertion into a listing (folders first,
    // names ascending byte-wise, an equal name after the one there; "." and ".." skipped).
    static std::string CardEntryName(const FIL_DSTAT& entry);
    static bool InsertSortedEntry(std::vector<FIL_DSTAT>& list, const FIL_DSTAT& entry);

protected:
    std::string m_strName;
    std::string m_strSerialNumber;
    DriverTree* m_pView = nullptr;
    TreeItem m_hItem = nullptr;  // the tree item of the current operation
    std::unique_ptr<DriverWindow> m_pWindow1;
    std::unique_ptr<DriverWindow> m_pWindow2;
    std::unique_ptr<InitComWindow> m_pInitComDlg;
    std::unique_ptr<TRANSFER_EVENTS> m_pEvents;
    int m_nPort = 0;
    std::string m_strPortName;
    unsigned m_nProgressTitle = 0;
    unsigned m_nDataKind = 0;  // string id of the data of the current transfer (338 "Code", ...)
    std::string m_strSourceLabel;
    std::string m_strTargetLabel;
    platform::UniqueFile
        m_file;  // the PC file of a serial transfer; the worker owns it while it runs
    std::atomic<int> m_nRefreshIndex{-1};  // the held PC drive, -1 for none
    int m_nMove = 0;                       // 1: the latest Transfer moves
    std::list<QUEUED_JOB> m_jobQueue;
    std::atomic<bool> m_bBusy{false};
    bool m_bEventsMade = false;
    std::atomic<int> m_nLastResult{0};
    bool m_bNoDialog = false;         // set while queued jobs run
    bool m_bOverwriteAlways = false;  // replace existing PC files without asking
    int m_nDialogMode = 0;            // 0 ask the user, 2 target format from the command line

private:
    class DriverControl : public WorkerControl {
    public:
        explicit DriverControl(CKRV& driver) : driver_(driver) {}
        void ClearJobQueue() override { driver_.ClearJobQueue(); }
        bool IsWorkerRunning() const override { return driver_.IsWorkerRunning(); }
        void CancelWorkerAndWait() override { driver_.CancelWorkerAndWait(); }

    private:
        CKRV& driver_;
    };

    void JoinWorker();
    DriverControl m_control{*this};
    std::thread m_worker;
    std::atomic<bool> m_workerRunning{false};
};

}  // namespace travan
