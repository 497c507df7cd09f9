#pragma once
// The bodies of the card workers: the upload, download and delete walks over the connection
// that the worker holds. Every path is absolute: the PC side never has a current folder, and
// each card path is built from the walk ("A:\JOBS\SUB\X.QXF"), so no step depends on where an
// earlier one left the instrument.
//
// Each file ends as done, skipped, failed or cancelled. A cancel stops the whole walk at once;
// a failure or a skip lets it go on, but keeps a move from removing its source: a PC source
// goes only when every file and folder arrived, a card folder only when every entry in it did.
// Shared by the remote-call card drivers and the level's card.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data_exchange/drivers/driver_host.h"
#include "data_exchange/drivers/krv.h"
#include "data_exchange/drivers/transfer_windows.h"

namespace travan {

// What a card worker does, and so the message its end posts to the main frame.
enum class CardWork { Upload, Download, Delete };

// A card file an upload opened and could not close and delete again.
struct CardLeftover {
    unsigned long handle = 0;
    std::string path;
    bool open = true;  // the instrument may still hold it open (else only its delete is owed)
};

// The block a card worker gets; the worker updates the labels as it walks.
struct CARD_WORKER_PARAMS : WorkerParams {
    CardWork work = CardWork::Upload;
    TransferWindowLink* dialog = nullptr;  // the progress or delete window; null: none
    TRANSFER_EVENTS* events = nullptr;
    CKRV* driver = nullptr;  // the driver that started it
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
    // Partly written card files a walk before could not close and delete (the line was gone):
    // this walk does so first. Those it cannot either go into `leftovers`, with its own.
    std::vector<CardLeftover> dropFirst;
    std::vector<CardLeftover> leftovers;
};

// How a worker's walk ended: every file arrived, or some were skipped or failed, or the user
// stopped it. The worker's result (OnTransferFinished).
enum CardWalkResult : int { kCardDone = 0, kCardCancelled = 1, kCardIncomplete = 2 };

// The message a worker's end posts to the main frame: WM_USER+5 after an upload, WM_USER+2
// after a download, WM_USER+10 after a delete.
inline unsigned CardEndMessage(CardWork work) {
    switch (work) {
        case CardWork::Upload:
            return WM_SEND_ENDED;
        case CardWork::Download:
            return WM_RECEIVE_ENDED;
        case CardWork::Delete:
            return WM_CARD_DELETE_ENDED;
    }
    return WM_SEND_ENDED;
}

// The walk of the block's work; its CardWalkResult.
int RunCardWorker(CARD_WORKER_PARAMS& block);

// What a card worker is started with: the work, the progress window's title, and what the
// block carries (CARD_WORKER_PARAMS).
struct CardWalkStart {
    CardWork work = CardWork::Upload;
    unsigned title_id = 0;
    std::string source_path;
    std::string destination_name;
    std::string source_label;
    std::string target_label;
    unsigned kind = 0;
    int move = 0;
    bool contents_only = false;
    bool temporary = false;
};

// What a card driver keeps for its workers, and their start and end: the progress and the
// delete window (made through the host by the first transfer or delete, then kept), and the
// listing a worker's end had to leave to the idle pass.
class CardWalks {
public:
    // The driver's StartWorker.
    using StartWorkerFn =
        std::function<bool(std::unique_ptr<WorkerParams>, std::function<int(WorkerParams&)>)>;

    CardWalks(int progress_template, int delete_template);
    ~CardWalks();

    // Shows the window of the work (the progress window titled `title_id`, or the delete
    // window), fills the block for `driver` and starts its walk through `start_worker`. When
    // it does not start, the window goes again and a conversion's temporary file is removed.
    bool Start(CardWalkStart start, CKRV& driver, const StartWorkerFn& start_worker);
    // At a worker's end, on its thread: the windows are hidden, a conversion's temporary file
    // is removed, and `list` runs on the user-interface thread with `recursive`. When it
    // cannot run there now (that thread waits for the worker), it is left for TakePending.
    // The card files the walk could not delete go to the next walk.
    void Finish(const CARD_WORKER_PARAMS* block, bool recursive,
                const std::function<void(bool)>& list);
    // A listing left over: true once, with its recursion flag.
    bool TakePending(bool& recursive);
    bool Pending() const { return pending_; }
    void ClearPending() { pending_ = false; }
    // Destroys the windows (no worker may run).
    void Close();

private:
    int progress_template_;
    int delete_template_;
    std::unique_ptr<CardProgressWindow> progress_;
    std::unique_ptr<DeleteWindow> delete_;
    std::atomic<bool> pending_{false};
    std::atomic<bool> pending_recursive_{false};
    std::mutex leftovers_mutex_;
    std::vector<CardLeftover> leftovers_;  // handed from a walk's end to the next walk
};

}  // namespace travan
