#pragma once
// The drivers of the remote-call instruments with a memory card: CKRV1000 (the KRV1000 class),
// CKRV1000E (KRV1100, with the internal memory "C:\CODE") and CWMC1100 (the remote-control
// unit). They show the instrument's file system below the port item, "Memory card" for "A:"
// and "Internal Memory" for "C:", and move files and folder trees between it and the PC.
//
// No connection stays open while a driver is idle: an operation connects, works and
// disconnects, or hands the connection to its worker, whose end closes it. The drivers of all
// ports take turns at the one library (remote_turn.h).
//
// Files: krv1000.cpp (library, connection, tree), krv1000_transfers.cpp (the transfers'
// preparation on the user-interface thread and their end), card_workers.cpp (the workers'
// walks), krv1000_files.cpp (delete, new folder, rename, file information), krv1000e.cpp
// (the KRV1100 and WMC1100 differences).
#include <atomic>
#include <memory>
#include <string>

#include "data_exchange/drivers/krv.h"
#include "instrument_rpc/garvik107.h"

namespace travan {

class CKRV1000;

// What a card worker does, and so the message its end posts to the main frame.
enum class CardWork { Upload, Download, Delete };

// The block a card worker gets; the worker updates the labels as it walks.
struct CARD_WORKER_PARAMS : WorkerParams {
    CardWork work = CardWork::Upload;
    TransferWindowLink* dialog = nullptr;  // the progress or delete window; null: none
    TRANSFER_EVENTS* events = nullptr;
    CKRV1000* driver = nullptr;
    // Upload: the PC file or folder to read, or the temporary file a conversion made;
    // download and delete: the tree path of the card item.
    std::string sourcePath;
    // Upload: the name the file gets on the card (empty for a folder); download: a complete PC
    // file name when the caller gave one, else empty.
    std::string destinationName;
    std::string sourceLabel;    // the current file's path inside a walk
    std::string targetLabel;    // the destination folder: a tree path (upload), a PC folder
    unsigned kindText = 0;      // string id of the file's kind for the progress window
    int move = 0;               // 1 moves, 2 copies, 0 otherwise
    bool contentsOnly = false;  // upload: a PC drive's root, whose contents go, not itself
    bool temporary = false;     // upload: sourcePath is a conversion's file, removed at the end
};

// How a worker's walk ended: every file arrived, or some were skipped or failed, or the user
// stopped it. The worker's result (OnTransferFinished).
enum CardWalkResult : int { kCardDone = 0, kCardCancelled = 1, kCardIncomplete = 2 };

class CKRV1000 : public CKRV {
public:
    // Item data of the items the family inserts.
    static constexpr uint32_t kCardRootData = 0x46B;
    static constexpr uint32_t kInternalMemoryData = 0x60A;
    static constexpr uint32_t kCodeFolderData = 0x64A;
    static constexpr uint32_t kEmptyData = 0x400;
    static constexpr uint32_t kInternalMemoryBit = 0x200;

    CKRV1000();
    ~CKRV1000() override;

    // --- base slots ---
    bool SetPortNumber(int port) override;
    bool OpenPort(const std::string& port_name, const SETTINGS& settings) override;
    void ClosePort() override;
    // Inserts the memories' items below the port item, lists them, names the port item and
    // turns the error display on where the instrument kind has it.
    bool FillTree(DriverTree* view, TreeItem port_item) override;
    // `partial` 0: a full refresh that connects and disconnects itself; otherwise the
    // folders of the latest operation, over the connection the caller holds.
    bool RefreshTree(int partial, int recursive) override;
    bool Transfer(std::string source, unsigned source_flags, std::string target,
                  unsigned target_flags, intptr_t item, int move) override;
    bool Rename(std::string old_path, std::string new_path, TreeItem item) override;
    bool CreateFolder(std::string path, TreeItem item) override;
    bool Delete(std::string path, TreeItem item) override;
    void ShowFileInfo(std::string path) override;
    // On the worker's thread, after done: ends the windows, removes a conversion's temporary
    // file, refreshes the folders that changed, closes the connection and posts the end.
    int OnTransferFinished(WorkerParams* params, int result) override;
    // The idle pass: a refresh the worker's end could not do (the user-interface thread was
    // waiting for it) is done now, then the queued jobs.
    bool RunQueuedJob() override;

    // --- the family's own slots ---
    // Connects for an operation on `tree_path` (checking the card for a path on it); true
    // with the connection open.
    virtual bool CheckConnection(const std::string& tree_path);
    virtual bool UploadToCard(std::string source, unsigned source_flags, std::string target,
                              unsigned target_flags);
    virtual bool DownloadFromCard(std::string source, unsigned source_flags, std::string target,
                                  unsigned target_flags);

    // --- library and connection ---
    bool ReleaseLibrary();
    bool Connect();
    bool Disconnect();
    // FIL_Medium ("A:"): whether the card is in (CardPresent); false when the check failed.
    bool CheckMedium();
    bool ListCardFolder(const std::string& folder, TreeItem parent, bool recursive);
    bool ConfirmDelete(const std::string& path, uint32_t item_data, bool tree_path);

    // --- for the workers and the tests ---
    bool ErrorDisplay() const { return m_bErrorDisplay; }
    bool CardPresent() const { return m_bCardPresent; }
    int PortIndex() const { return m_nPortIndex; }
    COM_BAUD_RATE BaudCode() const { return m_nBaudCode; }
    TreeItem CardRootItem() const { return m_hCardRoot; }
    // The error display's report of a remote-call code ("Communication error").
    void ReportConnectionError(short code) const;

protected:
    // Fills the block and starts the worker; the window is the progress window (transfers)
    // or the delete window.
    bool StartCardWorker(CardWork work, unsigned title_id, std::string source_path,
                         std::string destination_name, unsigned kind, bool contents_only,
                         bool temporary);
    // The items of the instrument's memories below the port item (the view is set).
    virtual void InsertMemoryItems(TreeItem port_item);
    // Whether failed remote calls are shown once the tree is filled.
    virtual bool ReportsRemoteErrors() const { return true; }
    void ShowConnectWindow(unsigned first_id, unsigned second_id);
    void HideConnectWindow();
    // The full refresh's listing over the open connection: the card below "Memory card".
    virtual bool RefreshMemories();
    // The file an upload sends and its name and kind: the PC file as its kind and the target
    // folder's name allow, possibly converted into a temporary file. False: refused (the
    // connection is then closed by the caller).
    virtual bool PrepareUploadFile(const std::string& source, const std::string& target,
                                   std::string& source_path, std::string& destination,
                                   unsigned& kind, bool& temporary);

    int m_nPortIndex = 0;
    COM_BAUD_RATE m_nBaudCode = COM_BAUD_9600;
    bool m_bErrorDisplay = false;
    std::atomic<bool> m_bCardPresent{true};
    std::unique_ptr<CardProgressWindow> m_pProgress;  // made by the first transfer, kept
    std::unique_ptr<DeleteWindow> m_pDeleteWindow;    // made by the first deletion, kept
    TreeItem m_hCardRoot = nullptr;
    // A partial refresh the worker's end left to the idle pass.
    std::atomic<bool> m_bRefreshPending{false};
    bool m_bPendingRecursive = false;
};

// KRV1100: the card and the internal memory with its "CODE" folder, which takes code lists
// only. Its failed remote calls are not shown (the operations still fail).
class CKRV1000E : public CKRV1000 {
public:
    TreeItem InternalMemoryItem() const { return m_hInternalMemory; }
    TreeItem CodeItem() const { return m_hCode; }

protected:
    void InsertMemoryItems(TreeItem port_item) override;
    bool ReportsRemoteErrors() const override { return false; }
    // The card, then "C:\CODE" (listed also without a card).
    bool RefreshMemories() override;
    // A file for the internal memory ("C:") must be a code list; a code-list text file or an
    // exchange file goes as a code-list database.
    bool PrepareUploadFile(const std::string& source, const std::string& target,
                           std::string& source_path, std::string& destination, unsigned& kind,
                           bool& temporary) override;

private:
    TreeItem m_hInternalMemory = nullptr;
    TreeItem m_hCode = nullptr;
};

// WMC1100: the remote-control unit shows "<empty>" below its port; no card is listed.
class CWMC1100 : public CKRV1000 {
public:
    bool RefreshTree(int partial, int recursive) override;

protected:
    void InsertMemoryItems(TreeItem port_item) override;
    bool ReportsRemoteErrors() const override { return false; }
};

}  // namespace travan
