// The card drivers' file operations: delete (on a worker), new folder, rename and the file
// information, each with its own connection.
#include <cctype>
#include <cstring>

#include "data_exchange/app/core/confirm_delete.h"
#include "data_exchange/app/travan_strings.h"
#include "data_exchange/drivers/card/card_listing.h"
#include "data_exchange/drivers/card/card_names.h"
#include "data_exchange/drivers/card/krv1000.h"
#include "data_exchange/drivers/card/remote_turn.h"
#include "hosting/active_bracket.h"
#include "platform/c_locale.h"
#include "platform/message_box.h"

namespace travan {
namespace {

constexpr uint32_t kFolderBit = 0x08;
constexpr uint8_t kFolderAttribute = 0x10;
// The driver's own mark for a name that is taken (no code of the library).
constexpr short kNameTaken = 4010;

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "A:\JOBS\X" is in "A:\JOBS"; "A:\X" in "A:\".
std::string CardFolderOf(const std::string& card_path) {
    const size_t cut = card_path.rfind('\\');
    if (cut == std::string::npos) return {};
    return cut <= 2 ? card_path.substr(0, 3) : card_path.substr(0, cut);
}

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
    if (!CardPathOf(old_path, old_card) || !CardPathOf(new_path, new_card) ||
        CardFolderOf(old_card) != CardFolderOf(new_card)) {
        Disconnect();
        return false;
    }
    const std::string folder = CardFolderOf(new_card);
    if (FIL_SetCurrDir(folder.c_str()) != 0) {
        Disconnect();
        return false;
    }
    const std::string new_name = new_card.substr(new_card.rfind('\\') + 1);
    FIL_DSTAT entry{};
    short code = FIL_StartList("*.*", &entry);
    if (code != 0 && code != kCardNoMatch) {
        Disconnect();
        return false;
    }
    for (; code == 0; entry = FIL_DSTAT{}, code = FIL_NextList(&entry))
        if (SameNoCase(CardEntryName(entry), new_name)) break;
    const bool taken = code == 0;
    FIL_EndList();
    if (taken) {
        code = kNameTaken;
    } else {
        const bool is_folder = m_pView && item && (m_pView->ItemData(item) & kFolderBit);
        code = is_folder ? FIL_RenDir(old_card.c_str(), new_card.c_str())
                         : FIL_Rename(old_card.c_str(), new_card.c_str());
    }
    bool result = false;
    if (code == 0) {
        m_hItem = item;
        m_nMove = 0;
        RefreshTree(1, 0);
        result = true;
    } else if (code == kNameTaken) {
        const ActiveBracket active;
        platform::MessageBox(platform::MessageBoxRequest{Strings().Load(IDS_RENAME_CLASH), "",
                                                         platform::MB_OK | platform::MB_ICONWARNING,
                                                         IDS_RENAME_CLASH});
    } else {
        ShowRemoteError(IDS_ERROR, code);
    }
    Disconnect();
    return result;
}

void CKRV1000::ShowFileInfo(std::string path) {
    std::string card_path;
    if (!CardPathOf(path, card_path) || !Connect()) return;
    FIL_DSTAT entry{};
    if (const short code = FIL_StartList(card_path.c_str(), &entry)) {
        Disconnect();
        ShowRemoteError(IDS_ERROR, code);
        return;
    }
    FIL_EndList();
    Disconnect();
    const platform::StringTable& texts = Strings();
    FileInfoTexts info;
    info.created = CardCreatedTime(entry.date, entry.time);
    if (entry.attrib & kFolderAttribute) {
        info.location = card_path;
        info.type = texts.Load(IDS_KIND_DIRECTORY);
    } else {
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
