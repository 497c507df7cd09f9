// The card drivers' file operations: delete (on a worker), new folder, rename and the file
// information, each with its own connection.
#include "data_exchange/drivers/card/card_listing.h"
#include "data_exchange/drivers/card/card_names.h"
#include "data_exchange/drivers/card/krv1000.h"
#include "data_exchange/drivers/card/remote_turn.h"
#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/files/confirm_delete.h"
#include "platform/c_locale.h"

namespace travan {
namespace {

// Carries out delete, new folder, rename and file information for one card entry, turning its tree
// path into a card path. Delete, new folder and rename start with CheckConnection and record the
// labels and item that the partial refresh reads. Delete hands its open connection to a worker,
// whose end refreshes and closes; the others close it themselves. File information changes nothing
// and needs no refresh.
constexpr uint32_t kFolderBit = 0x08;
constexpr uint8_t kFolderAttribute = 0x10;

}  // namespace

bool CKRV1000::ConfirmDelete(const std::string& path, uint32_t item_data, bool tree_path) {
    return travan::ConfirmDelete(path, item_data, tree_path);
}

bool CKRV1000::Delete(std::string path, TreeItem item) {
    if (!CheckConnection(path)) return false;
    m_hItem = item;
    m_nMove = 0;
    m_strSourceLabel = path;
    m_strTargetLabel.clear();
    // Declining is not a failure, so the connection is closed and true returned. Without a view or
    // item the question gets item data 0.
    if (!ConfirmDelete(path, m_pView && item ? m_pView->ItemData(item) : 0, true)) {
        Disconnect();
        return true;
    }
    StartCardWorker(CardWork::Delete, 0, path, "", IDS_KIND_NONE, false, false);
    return true;
}

bool CKRV1000::CreateFolder(std::string path, TreeItem item) {
    if (!CheckConnection(path)) return false;
    m_nMove = 0;
    m_hItem = item;
    // The label is the folder that receives the new one, and RefreshTree goes up one more level
    // from it unless it is a memory item. For "COM1\Memory card\JOBS\NEW" it lists "Memory card",
    // so the refresh must be recursive to reach NEW.
    m_strSourceLabel = path.substr(0, path.rfind('\\'));
    std::string card_path;
    bool result = false;
    if (CardPathOf(path, card_path) && FIL_MkDir(card_path.c_str()) == 0)
        result = RefreshTree(1, 1);
    if (const short code = remote::CloseConnection()) ReportConnectionError(code);
    return result;
}

bool CKRV1000::Rename(std::string old_path, std::string new_path, TreeItem item) {
    if (!CheckConnection(old_path)) return false;
    m_strSourceLabel = old_path;
    std::string old_card, new_card;
    // Both paths on the card, and in one folder: a rename moves nothing.
    if (!CardPathOf(old_path, old_card) || !CardPathOf(new_path, new_card)) {
        Disconnect();
        return false;
    }
    const bool is_folder = m_pView && item && (m_pView->ItemData(item) & kFolderBit);
    const short code = RenameCardEntry(old_card, new_card, is_folder);
    bool result = false;
    if (code == 0) {
        m_hItem = item;
        m_nMove = 0;
        // One level is enough, as only a name in this folder changed. The rename counts as done
        // even if this listing fails.
        RefreshTree(1, 0);
        result = true;
    } else if (code == kCardNameTaken) {
        ShowCardRenameClash();
    } else if (code != kCardPathRefused) {
        ShowRemoteError(IDS_ERROR, code);
    }
    Disconnect();
    return result;
}

void CKRV1000::ShowFileInfo(std::string path) {
    std::string card_path;
    // The path is converted first, so one that is not on the card opens no connection.
    if (!CardPathOf(path, card_path) || !Connect()) return;
    FIL_DSTAT entry{};
    if (const short code = FIL_StartList(card_path.c_str(), &entry)) {
        // Disconnects before the message, so the connection is not held while the user reads it.
        Disconnect();
        ShowRemoteError(IDS_ERROR, code);
        return;
    }
    FIL_EndList();
    Disconnect();
    const platform::StringTable& texts = DriverStrings();
    FileInfoTexts info;
    info.created = CardCreatedTime(entry.date, entry.time);
    if (entry.attrib & kFolderAttribute) {
        info.location = card_path;
        info.type = texts.Load(IDS_KIND_DIRECTORY);
    } else {
        // "A:\JOBS\A.TXT" splits into the name "A.TXT" and the location "A:\JOBS"; a file in the
        // root gets the location "A:" without a backslash.
        const size_t cut = card_path.rfind('\\');
        info.name = card_path.substr(cut + 1);
        info.location = card_path.substr(0, cut);
        info.size =
            platform::CFormat("%ld %s", long(entry.size), texts.Load(IDS_BYTES_UNIT).c_str());
        CardFileTypeTexts(card_path, info.type, info.format);
    }
    if (DriverHost* host = CurrentDriverHost()) host->ShowFileInfo(info);
}

}  // namespace travan
