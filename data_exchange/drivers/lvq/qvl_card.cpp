// The level's memory card, reached through remote calls over the level's own port, never at
// the same time as its serial commands: the connection, the card root and its listing, the
// card transfers, deletes, new folders and renames, and the end of a card worker. The walks
// of the workers and the listing merge are the card pieces the remote-call card drivers use.
#include <cctype>

#include "data_exchange/drivers/card/card_listing.h"
#include "data_exchange/drivers/card/card_names.h"
#include "data_exchange/drivers/card/remote_turn.h"
#include "data_exchange/drivers/classify/classify_transfer.h"
#include "data_exchange/drivers/classify/transfer_questions.h"
#include "data_exchange/drivers/files/confirm_delete.h"
#include "data_exchange/drivers/lvq/qvl_new.h"
#include "data_exchange/drivers/serial/serial_texts.h"
#include "platform/text.h"

namespace travan {
namespace {

constexpr uint32_t kCardRootData = 0x46B;
constexpr uint32_t kNoCardRootData = 0x400;
constexpr uint32_t kFolderBit = 0x08;
constexpr uint32_t kMediumFlag = 0x10;
constexpr uint32_t kFolderFlags = kFolderBit | kMediumFlag;
constexpr uint32_t kFileNameFlag = 0x800;

// A tree path of the level's port ("COM3\Memory card\...") rather than a PC path.
bool IsPortPath(const std::string& path) {
    if (path.size() < 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (platform::AsciiToUpper(path[i]) != "COM"[i]) return false;
    return true;
}

// The card path of a tree path; a path the card cannot take is refused with a box.
bool CardPath(const std::string& tree_path, std::string& card_path) {
    if (CardPathOf(tree_path, card_path)) return true;
    CKRV::ShowRemoteError(IDS_ERROR, kCardPathRefused);
    return false;
}

}  // namespace

// ---- connection

bool CQVLnew::OpenCardConnection(bool report) {
    // One protocol at a time: the serial side lets go of the port first.
    m_port.Close();
    m_bConnected = false;
    if (remote::ConnectionOpen()) {
        if (report) ShowError(0, IDS_COMM_ERROR, IDS_LIBRARY_IN_USE);
        return false;
    }
    COM_BAUD_RATE baud = COM_BAUD_RATE(BaudCode());
    if ((!remote::LibraryInitialised() && remote::InitLibrary() != 0) ||
        remote::OpenConnection(this, PortIndex(), baud, 1) != 0) {
        remote::EndLibrary();
        if (report) ShowError(0, IDS_COMM_ERROR, IDS_CONNECTION_FAILED);
        return false;
    }
    return true;
}

void CQVLnew::CloseCardConnection() {
    remote::CloseConnection();
    remote::EndLibrary();
}

bool CQVLnew::CheckCardMedium() {
    bool present = false;
    const short code = CheckCardSlot(present);
    m_bCardPresent = present;
    if (code == 0) return true;
    ShowRemoteError(IDS_COMM_ERROR, code);
    return false;
}

bool CQVLnew::BeginCardOperation(const std::string& path, unsigned empty_caption) {
    if (path.empty()) {
        ShowError(0, empty_caption, IDS_INVALID_SOURCE);
        return false;
    }
    if (IsWorkerRunning()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    return OpenCardConnection(true);
}

void CQVLnew::ClosePort() {
    CQVL::ClosePort();  // a worker ends first; its end closes its connection
    m_cardWalks.ClearPending();
    if (remote::ConnectionOwner() == this) CloseCardConnection();
}

// ---- the card root and its listing

void CQVLnew::BuildCardRoot() {
    if (!m_pView || !m_hPortItem) return;
    if (!m_hCardRoot)
        m_hCardRoot = m_pView->InsertItem(m_hPortItem, Text(IDS_MEMORY_CARD), kTreeImageFolders,
                                          kNoCardRootData);
    if (!m_bCardPresent) {
        DeleteChildItems(m_hCardRoot);
        m_pView->SetItemData(m_hCardRoot, kNoCardRootData);
        m_pView->InsertItem(m_hCardRoot, Text(IDS_NO_CARD_INSERTED), kTreeImageNoCard, 0);
        return;
    }
    if (m_pView->ItemData(m_hCardRoot) != kCardRootData) {
        DeleteChildItems(m_hCardRoot);  // "<no memory card inserted>"
        m_pView->SetItemData(m_hCardRoot, kCardRootData);
    }
    // The whole card: the tree shows what the user can drag off it.
    if (!ListCardFolder("A:\\", m_hCardRoot, true)) DeleteChildItems(m_hCardRoot);
}

bool CQVLnew::ListCardFolder(const std::string& card_folder, TreeItem parent, bool recursive) {
    if (!m_pView || !parent) return false;
    std::vector<std::string> refused;
    const bool listed = travan::ListCardFolder(*m_pView, parent, card_folder, recursive, &refused);
    ReportRefusedCardNames(refused);
    return listed;
}

bool CQVLnew::FillCardTree(int refresh, int recursive) {
    if (!m_pView) return false;
    if (refresh == 0) {
        BuildCardRoot();
        m_nMove = 0;
        return true;
    }
    std::string folder;
    TreeItem at = m_hCardTarget;
    if (IsPortPath(m_strCardSource)) {
        if (m_nMove == 2) {  // copied off the card: the card is as it was
            m_nMove = 0;
            return true;
        }
        // The folder that held the source; the card root is listed itself.
        const size_t cut = m_strCardSource.rfind('\\');
        const std::string above =
            cut == std::string::npos ? m_strCardSource : m_strCardSource.substr(0, cut);
        if (cut == std::string::npos || above == m_pView->ItemText(m_hPortItem)) {
            folder = m_strCardSource;
        } else {
            folder = above;
            at = at ? m_pView->Parent(at) : nullptr;
        }
    } else {
        folder = m_strCardTarget;
    }
    std::string card_folder;
    const bool listed =
        at && CardPathOf(folder, card_folder) && ListCardFolder(card_folder, at, recursive != 0);
    m_nMove = 0;
    return listed;
}

// ---- transfers

bool CQVLnew::UploadToCard(std::string source, unsigned source_flags, std::string target,
                           unsigned target_flags) {
    if (!BeginCardOperation(target, IDS_ERROR)) return false;
    m_strCardSource = source;
    if (!(target_flags & kFolderFlags)) {  // dropped onto a file: into its folder
        target = target.substr(0, target.rfind('\\'));
        if (m_hCardTarget) m_hCardTarget = m_pView->Parent(m_hCardTarget);
    }
    m_strCardTarget = target;
    std::string source_path = source, destination;
    unsigned kind = IDS_KIND_DIRECTORY;
    bool temporary = false;
    if (!(source_flags & kFolderFlags)) {
        // The file as its kind and the folder's name allow, converted into a temporary file
        // when the user wants it so.
        ClassifiedFile file;
        DriverTransferQuestions questions;
        if (!ClassifyTransferFile(file, source, target, questions, FolderRules::LevelCard)) {
            CloseCardConnection();
            return false;
        }
        source_path = file.source_path;
        destination = file.destination_name;
        kind = file.kind_id ? file.kind_id : IDS_KIND_UNKNOWN;
        temporary = file.converted;
    }
    return StartCardWorker(CardWork::Upload, IDS_UPLOADING, source_path, destination, kind,
                           (source_flags & kMediumFlag) != 0, temporary);
}

bool CQVLnew::DownloadFromCard(std::string source, unsigned source_flags, std::string target,
                               unsigned target_flags) {
    if (!BeginCardOperation(source, IDS_ERROR)) return false;
    std::string destination;
    if (!(target_flags & kFolderFlags) || (target_flags & kFileNameFlag)) {
        // A complete PC file name, or a drop onto a PC file: its folder receives.
        if (target_flags & kFileNameFlag) destination = target;
        const size_t slash = target.rfind('/');
        if (slash != std::string::npos) target = slash == 0 ? "/" : target.substr(0, slash);
    }
    m_strCardSource = source;
    m_strCardTarget = target;
    return StartCardWorker(CardWork::Download, IDS_DOWNLOADING, source, destination,
                           CardDownloadKind(source, source_flags & kFolderBit), false, false);
}

bool CQVLnew::DeleteOnCard(std::string path, TreeItem item) {
    if (!BeginCardOperation(path, IDS_ERROR)) return false;
    m_hCardTarget = item;
    m_strCardSource = path;
    m_strCardTarget.clear();
    m_nMove = 0;
    if (!ConfirmDelete(path, m_pView && item ? m_pView->ItemData(item) : 0, true)) {
        CloseCardConnection();
        return true;
    }
    return StartCardWorker(CardWork::Delete, 0, path, "", IDS_KIND_NONE, false, false);
}

bool CQVLnew::StartCardWorker(CardWork work, unsigned title_id, std::string source_path,
                              std::string destination_name, unsigned kind, bool contents_only,
                              bool temporary) {
    const bool started = m_cardWalks.Start(
        CardWalkStart{work, title_id, std::move(source_path), std::move(destination_name),
                      m_strCardSource, m_strCardTarget, kind, m_nMove, contents_only, temporary},
        *this,
        [this](std::unique_ptr<WorkerParams> params, std::function<int(WorkerParams&)> body) {
            return StartWorker(std::move(params), std::move(body));
        });
    if (!started) CloseCardConnection();
    return started;
}

int CQVLnew::FinishCardWork(CARD_WORKER_PARAMS& block, int result) {
    // The tree belongs to the user-interface thread; while it waits for this worker the idle
    // pass lists the folder later, on a connection of its own.
    // A move changed the folders below; a delete that stopped half-way left a folder whose
    // remaining entries are listed again too.
    m_cardWalks.Finish(&block, m_nMove != 0 || block.work == CardWork::Delete,
                       [this](bool recursive) { FillCardTree(1, recursive); });
    CloseCardConnection();
    CQVL::OnTransferFinished(&block, result);
    if (DriverHost* host = CurrentDriverHost())
        host->PostToMainFrame(CardEndMessage(block.work), 0);
    return 1;
}

bool CQVLnew::RunQueuedJob() {
    bool ran = false;
    bool recursive = false;
    // Another driver's connection is left alone: the listing waits for its turn.
    if (!IsWorkerRunning() && !remote::ConnectionOpen() && m_cardWalks.TakePending(recursive)) {
        if (OpenCardConnection(false)) {
            FillCardTree(1, recursive);
            CloseCardConnection();
        }
        ran = true;
    }
    return CQVL::RunQueuedJob() || ran;
}

// ---- new folder and rename

bool CQVLnew::CreateFolder(std::string path, TreeItem item) {
    if (PlaceOf(path, 0).kind != Place::Card) return false;
    std::string card_path;
    if (!CardPath(path, card_path) || !BeginCardOperation(path, IDS_ERROR)) return false;
    m_nMove = 0;
    bool result = false;
    if (const short code = FIL_MkDir(card_path.c_str()))
        ShowRemoteError(IDS_ERROR, code);
    else
        result = ListCardFolder(CardFolderOf(card_path), item, true);
    CloseCardConnection();
    return result;
}

bool CQVLnew::RenameOnCard(const std::string& path, const std::string& new_name, TreeItem item) {
    // A plain name stays in the item's folder.
    const std::string new_path = new_name.find('\\') == std::string::npos
                                     ? path.substr(0, path.rfind('\\') + 1) + new_name
                                     : new_name;
    std::string old_card, new_card;
    if (!CardPath(path, old_card) || !CardPath(new_path, new_card) ||
        !BeginCardOperation(path, IDS_ERROR))
        return false;
    const bool folder = m_pView && item && (m_pView->ItemData(item) & kFolderBit);
    const short code = RenameCardEntry(old_card, new_card, folder);
    bool result = false;
    if (code == 0) {
        m_hCardTarget = item;
        m_strCardSource = path;
        m_nMove = 0;
        result = FillCardTree(1, 0);
    } else if (code == kCardNameTaken) {
        ShowCardRenameClash();
    } else {
        ShowRemoteError(IDS_ERROR, code);
    }
    CloseCardConnection();
    return result;
}

}  // namespace travan
