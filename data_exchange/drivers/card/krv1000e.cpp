// What the KRV1100 and the WMC1100 do otherwise: the internal memory with its code lists, and
// the remote-control unit without a card.
#include "data_exchange/drivers/card/card_names.h"
#include "data_exchange/drivers/card/krv1000.h"
#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "data_exchange/formats/codelist/codelist_ovix.h"
#include "data_exchange/formats/codelist/codelist_qxf.h"
#include "data_exchange/formats/detection/detect_file_kind.h"

namespace travan {

// ---- CKRV1000E ---------------------------------------------------------------------------

void CKRV1000E::InsertMemoryItems(TreeItem port_item) {
    // The base class adds its items first, so the memory card stands above the internal memory
    // below the port. Both handles kept here have to exist before RefreshMemories, which fills
    // m_hCode.
    CKRV1000::InsertMemoryItems(port_item);
    m_hInternalMemory = m_pView->InsertItem(port_item, DriverStrings().Load(IDS_INTERNAL_MEMORY),
                                            kTreeImageFolders, kInternalMemoryData);
    m_hCode = m_pView->InsertItem(m_hInternalMemory, "CODE", kTreeImageFolders, kCodeFolderData);
}

bool CKRV1000E::RefreshMemories() {
    // The card's result is held until the end, so the code lists are read whatever the card gave.
    const bool card = CKRV1000::RefreshMemories();
    if (m_pInitComDlg) m_pInitComDlg->SetStatus(DriverStrings().Load(IDS_READ_MEMORY));
    if (!ListCardFolder("C:\\CODE", m_hCode, true)) {
        // A listing that failed may leave old or partial entries, so the folder is emptied rather
        // than shown with them.
        DeleteChildItems(m_hCode);
        return false;
    }
    return card;
}

// On true, source_path is the file to send, destination its name on the instrument, and temporary
// says that source_path is a conversion to be removed afterwards. A code-list database goes as it
// is and leaves temporary untouched, so the caller has to pass it in as false.
bool CKRV1000E::PrepareUploadFile(const std::string& source, const std::string& target,
                                  std::string& source_path, std::string& destination,
                                  unsigned& kind, bool& temporary) {
    std::string card_target;
    // Everything below "Internal Memory" is the internal memory, its sub-folders too.
    if (!CardPathOf(target, card_target) || card_target[0] != 'C')
        return CKRV1000::PrepareUploadFile(source, target, source_path, destination, kind,
                                           temporary);
    int file_kind = 0, content = 0;
    if (DetectFileKind(source.c_str(), &file_kind, &content) != 0) {
        ShowError(0, IDS_ERROR, IDS_CANNOT_OPEN_FILE);
        return false;
    }
    if (content != file_kind::kContentCodelist ||
        (file_kind != file_kind::kCodelistDb && file_kind != file_kind::kOvix &&
         file_kind != file_kind::kCodelistText)) {
        ShowError(0, IDS_SOURCE_FILE_ERROR, IDS_ONLY_CODELISTS);
        return false;
    }
    source_path = source;
    int result = 0;
    if (file_kind == file_kind::kCodelistText) {
        std::string qxf, database;
        if (!MakeTempFileName(source, IDS_EXT_TMP, qxf)) return false;
        // Text reaches the database format in two steps, by way of an intermediate QXF file that
        // is removed whether or not the second step worked.
        result = CodelistFileToQXF(source.c_str(), qxf.c_str(), nullptr, 2);
        if (result == 0) {
            if (MakeTempFileName(source, IDS_EXT_CRF, database)) {
                result = QXFToCodelistDb(qxf.c_str(), database.c_str(), nullptr, 2);
                // Set even when the conversion failed, so that the clean-up below finds the
                // half-made database.
                source_path = database;
                temporary = true;
            } else {
                result = 1;
            }
        }
        RemoveTempFile(qxf);
    } else if (file_kind == file_kind::kOvix) {
        std::string database;
        if (!MakeTempFileName(source, IDS_EXT_CRF, database)) return false;
        result = OVIXToCodelistDb(source.c_str(), database.c_str(), nullptr, 2);
        source_path = database;
        temporary = true;
    }
    if (result != 0) {
        // Without temporary, source_path may still be the user's own file, as after a failed first
        // step, and must not be deleted.
        if (temporary) RemoveTempFile(source_path);
        temporary = false;
        ShowConversionError(result);
        return false;
    }
    // The name comes from the file really sent: Walls.cde arrives as Walls.crf.
    destination = FileNameOf(source_path);
    kind = IDS_CODE;
    return true;
}

// ---- CWMC1100 ----------------------------------------------------------------------------

void CWMC1100::InsertMemoryItems(TreeItem port_item) {
    m_pView->InsertItem(port_item, DriverStrings().Load(IDS_EMPTY_PORT), kTreeImageNoCard,
                        kEmptyData);
}

bool CWMC1100::RefreshTree(int, int) {
    HideConnectWindow();
    return true;
}

}  // namespace travan
