// The card transfers on the user-interface thread: the drop's dispatch, the preparation of an
// upload or download, the worker's start, and the worker's end.
#include <functional>

#include "data_exchange/drivers/card/card_names.h"
#include "data_exchange/drivers/card/card_workers.h"
#include "data_exchange/drivers/card/krv1000.h"
#include "data_exchange/drivers/card/remote_turn.h"
#include "data_exchange/drivers/classify/classify_transfer.h"
#include "data_exchange/drivers/classify/transfer_questions.h"
#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/files/pc_drives.h"

namespace travan {
namespace {

constexpr unsigned kInstrumentFlag = 0x400;
constexpr unsigned kFolderFlags = 0x08 | 0x10;
constexpr unsigned kMediumFlag = 0x10;
constexpr unsigned kFileNameFlag = 0x800;

}  // namespace

bool CKRV1000::Transfer(std::string source, unsigned source_flags, std::string target,
                        unsigned target_flags, intptr_t item, int move) {
    m_hItem = reinterpret_cast<TreeItem>(item);
    m_nMove = move;
    bool started = false;
    if (source_flags & kInstrumentFlag) {
        HoldDrive(PcDriveIndexOf(target));
        started = DownloadFromCard(source, source_flags, target, target_flags);
    } else if (target_flags & kInstrumentFlag) {
        HoldDrive(PcDriveIndexOf(source));
        started = UploadToCard(source, source_flags, target, target_flags);
    } else {
        return false;
    }
    if (!started) ReleaseDrive();
    return started;
}

bool CKRV1000::UploadToCard(std::string source, unsigned source_flags, std::string target,
                            unsigned target_flags) {
    if (!CheckConnection(target)) return false;
    m_strSourceLabel = source;
    if (!(target_flags & kFolderFlags)) {  // dropped onto a file: its folder
        target = target.substr(0, target.rfind('\\'));
        if (m_pView) m_hItem = m_pView->Parent(m_hItem);
    }
    m_strTargetLabel = target;
    std::string source_path = source, destination;
    const bool file_source = !(source_flags & kFolderFlags);
    // A file whose kind the classification leaves open keeps the kind shown before.
    unsigned kind = !file_source       ? IDS_KIND_DIRECTORY
                    : m_nProgressTitle ? m_nProgressTitle
                                       : IDS_KIND_UNKNOWN;
    bool temporary = false;
    if (file_source &&
        !PrepareUploadFile(source, target, source_path, destination, kind, temporary)) {
        Disconnect();
        return false;
    }
    return StartCardWorker(CardWork::Upload, IDS_UPLOADING, source_path, destination, kind,
                           (source_flags & kMediumFlag) != 0, temporary);
}

bool CKRV1000::PrepareUploadFile(const std::string& source, const std::string& target,
                                 std::string& source_path, std::string& destination, unsigned& kind,
                                 bool& temporary) {
    ClassifiedFile file;
    DriverTransferQuestions questions;
    if (!ClassifyTransferFile(file, source, target, questions)) return false;
    source_path = file.source_path;
    destination = file.destination_name;
    if (file.kind_id) kind = file.kind_id;
    temporary = file.converted;
    return true;
}

bool CKRV1000::DownloadFromCard(std::string source, unsigned source_flags, std::string target,
                                unsigned target_flags) {
    if (!CheckConnection(source)) return false;
    std::string destination;
    if (!(target_flags & kFolderFlags) || (target_flags & kFileNameFlag)) {
        // A complete PC file name, or a drop onto a PC file: its folder receives. The tree
        // item stays the card item, whose folder the end lists again.
        if (target_flags & kFileNameFlag) destination = target;
        const size_t slash = target.rfind('/');
        target = slash == 0 ? "/" : target.substr(0, slash);
    }
    m_strTargetLabel = target;
    m_strSourceLabel = source;
    return StartCardWorker(CardWork::Download, IDS_DOWNLOADING, source, destination,
                           CardDownloadKind(source, source_flags & 0x08), false, false);
}

bool CKRV1000::StartCardWorker(CardWork work, unsigned title_id, std::string source_path,
                               std::string destination_name, unsigned kind, bool contents_only,
                               bool temporary) {
    m_nProgressTitle = kind;
    const bool started = m_walks.Start(
        CardWalkStart{work, title_id, std::move(source_path), std::move(destination_name),
                      m_strSourceLabel, m_strTargetLabel, kind, m_nMove, contents_only, temporary},
        *this,
        [this](std::unique_ptr<WorkerParams> params, std::function<int(WorkerParams&)> body) {
            return StartWorker(std::move(params), std::move(body));
        });
    if (!started) Disconnect();
    return started;
}

int CKRV1000::OnTransferFinished(WorkerParams* params, int result) {
    auto* block = dynamic_cast<CARD_WORKER_PARAMS*>(params);
    // A move changed the folders below; a deletion that stopped halfway left a folder whose
    // remaining entries are listed again too. The idle pass refreshes what the user-interface
    // thread could not.
    const bool recursive = m_nMove != 0 || (block && block->work == CardWork::Delete);
    m_walks.Finish(block, recursive, [this](bool deep) { RefreshTree(1, deep); });
    if (const short code = remote::CloseConnection()) ReportConnectionError(code);
    CKRV::OnTransferFinished(params, result);
    if (DriverHost* host = CurrentDriverHost())
        host->PostToMainFrame(CardEndMessage(block ? block->work : CardWork::Upload), 0);
    return 1;
}

bool CKRV1000::RunQueuedJob() {
    bool ran = false;
    bool recursive = false;
    // Another driver's connection is left alone: the refresh waits for its turn.
    if (!IsWorkerRunning() && !remote::ConnectionOpen() && m_walks.TakePending(recursive)) {
        if (Connect()) {
            RefreshTree(1, recursive);
            Disconnect();
        }
        ran = true;
    }
    return CKRV::RunQueuedJob() || ran;
}

}  // namespace travan
