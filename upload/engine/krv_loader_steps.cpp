// Steps of the object upload around the transfer itself: the text module of a text object
// (language slot and application handle in its record, the old module removed), the old
// program of the same name found and deleted, the transfer closed, and an open transfer
// cancelled.
#include <utility>

#include "instrument_rpc/garvik107.h"
#include "platform/text.h"
#include "upload/engine/engine_box.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/krv_codes.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/vocabulary.h"

using namespace ulmar;

// Returns the first of slots 0 to 2 whose name matches, or -1. A slot whose name cannot be read is
// passed over, so a gap does not hide a language behind it.
int CKRVDownload::LanguageSlot(const std::string& language, bool ignore_case) {
    for (unsigned char slot = 0; slot < 3; ++slot) {
        char name[kRpcTextSize] = {};
        if (TXT_GetLangName(slot, name, sizeof name) != 0) continue;
        if (ignore_case ? platform::EqualsNoCase(name, language) : language == name) return slot;
    }
    return -1;
}

// State 2 of UploadObject, run for every object and not just for texts: it reads the header and
// cuts the data into blocks. Types other than 0 and 100 then go straight on to state 3.
int CKRVDownload::PrepareTextModule() {
    // The blocks are cut before anything is deleted, so a malformed file is refused while the old
    // text module is still on the instrument.
    if (m_pHeader->Read(m_file) != CGenBetaHeader::kRead || !PrepareBlocks()) {
        EngineBox(IDS_NOT_VALID_UPLOAD_FILE);
        return -1;
    }
    const int type = m_pHeader->GetGenHeader().object_type;
    // The application's handle, or -1 when it is not loaded; false after a reported failure.
    auto handle_of = [this](const std::string& application, int16_t& field, short& handle) {
        handle = GetProgramHandle(application);
        if (handle == -2) {
            CheckReturnCode("LDR_GetApplHandle");
            return false;
        }
        if (handle != -1) field = handle;
        return true;
    };
    auto delete_module = [this](int slot, short module) {
        const short code = TXT_DeleteTextModul(uint8_t(slot), module, FALSE);
        // A module that is already gone is as good as deleted.
        if (code == 0 || code == kTextModuleGone) return true;
        m_nReturnCode = code;
        CheckReturnCode("TXT_DeleteTextModul");
        return false;
    };

    if (type == 0) {
        auto* text = std::get_if<LDR_OBJ_TEXT_TY>(&m_pHeader->ObjRecordToSend());
        if (!text) return 3;
        const std::string language = FieldText(m_pHeader->GetGenHeader().name);
        // A nonzero e supplies the handle itself: the instrument is not asked for the application
        // and no old module is removed.
        if (text->e != 0) {
            text->a = int16_t(text->e);
            const int slot = LanguageSlot(language);
            if (slot >= 0) text->c = uint8_t(slot);
            return 3;
        }
        short handle = -1;
        if (!handle_of(FieldText(text->name), text->a, handle)) return -1;
        if (language.empty()) return 3;
        const int slot = LanguageSlot(language);
        if (slot < 0) return 3;  // the language is not defined: the record's slot stays
        // Without the application there is no old module to remove.
        if (handle != -1 && !delete_module(slot, short(handle + 11))) return -1;
        text->c = uint8_t(slot);
        return 3;
    }

    if (type == 100) {
        ObjRecord1100* record = m_pHeader->ObjRecord1100ToSend();
        auto* text = record ? std::get_if<LDR_OBJ_TEXT_1100_TYPE>(record) : nullptr;
        const LDR_OBJ_GEN_1100_TYPE* gen = m_pHeader->GetGenHeader1100();
        if (!text || !gen) return 3;
        const std::string language = FieldText(gen->name);
        // Has the instrument set up the language and puts the slot it answers with into the
        // record. Full language slots get a box of their own, and both failures end the upload.
        auto define = [&]() {
            unsigned char slot = 0;
            const short code = TXT_DefineLang(language.c_str(), 0, slot);
            if (code == 0) {
                text->c = slot;
                return true;
            }
            if (code == kLanguagesFull) {
                EngineBox(IDS_LANGUAGES_FULL, platform::MB_OK | platform::MB_ICONHAND);
            } else {
                m_nReturnCode = code;
                CheckReturnCode("TXT_DefineLang");
            }
            return false;
        };
        // As in the classic branch e stands in for the handle, but here a language the instrument
        // lacks is defined instead of being left to the record.
        if (text->e != 0) {
            text->a = int16_t(text->e);
            const int slot = LanguageSlot(language);
            if (slot >= 0) {
                text->c = uint8_t(slot);
                return 3;
            }
            return define() ? 3 : -1;
        }
        short handle = -1;
        if (!handle_of(FieldText(text->name), text->a, handle)) return -1;
        if (language.empty()) return 3;
        const int slot = LanguageSlot(language);
        if (slot >= 0) {
            if (handle != -1 && !delete_module(slot, short(handle + 5))) return -1;
            text->c = uint8_t(slot);
            return 3;
        }
        // A newly defined language has no old module, so nothing is deleted on this way.
        return define() ? 3 : -1;
    }
    return 3;
}

// Only looks up the old program and notes its handle in replaced_handle_; DeleteReplacedProgram
// removes it later. It must run after the header is read, because name and type come from there.
int CKRVDownload::RemoveExistingProgram() {
    replaced_handle_ = -1;
    // Objects of family 2 go through the system loader and replace no application.
    if (m_pHeader->GetKind() == 2) return 4;
    const std::string name = ObjectName();
    const int type = m_pHeader->GetGenHeader().object_type;
    // A classic application replaces its namesake; one of the 1100 series only once the user
    // said it may.
    const bool replaces = type == 2 || type == 3 ||
                          ((type == 102 || type == 103) && overwrite_confirmed_.count(name));
    if (!replaces) return 4;
    const short handle = GetProgramHandle(name);
    if (handle == -2) return CheckReturnCode("LDR_GetApplHandle") ? -1 : 4;
    // The old program stays until the instrument has taken the new one's open.
    replaced_handle_ = handle;
    return 4;
}

// Returns false only after a reported failure.
bool CKRVDownload::DeleteReplacedProgram() {
    if (replaced_handle_ == -1) return true;
    // The handle is cleared before the call, so the deletion is tried once. OpenObjectTransfer may
    // already have done it when state 5 calls again.
    const short handle = std::exchange(replaced_handle_, short(-1));
    LiftTimeOut();
    StartPhase(2, EngineTableBytes(IDS_DELETE) + ObjectName(), 1);
    {
        const WaitCursor wait;
        m_nReturnCode = LDR_DelPrgm(handle);
        RestoreTimeOut();
    }
    // A program that vanished in the meantime is the wanted result; the code is cleared because
    // TransferObject sends no block while m_nReturnCode is nonzero.
    if (m_nReturnCode == kNotLoaded) {
        m_nReturnCode = 0;
        return true;
    }
    return !CheckReturnCode("LDR_DelPrgm");
}

// State 6 of UploadObject, leading to 7, or to -1 after a reported failure. A VKS600 or LVQ gets
// no close call and counts as closed.
int CKRVDownload::CloseTransfer() {
    LiftTimeOut();
    StartPhase(1, EngineTableBytes(IDS_INITIALIZE_OBJECT) + " " + ObjectName(), 1);
    {
        const WaitCursor wait;
        const int kind = CurrentEngineHost()->ActiveDocument().instrument_kind;
        if (kind == kKindKRV1000 || kind == kKindKRV1100 || kind == kKindWMC1100)
            m_nReturnCode = LDR_CloseTransfer();
        else if (kind == kKindVKS600 || kind == kKindLVQ)
            m_nReturnCode = 0;
        RestoreTimeOut();
    }
    return CheckReturnCode("LDR_CloseTransfer") ? -1 : 7;
}

// Types 2 and 3 show the deleting phase and wait with the time-out lifted; other types cancel at
// once. The code is only returned, and UploadObject stores and reports it.
short CKRVDownload::CancelTransfer() {
    const int type = m_pHeader->GetGenHeader().object_type;
    if (type != 2 && type != 3) return LDR_CancelTransfer();
    LiftTimeOut();
    StartPhase(2, EngineTableBytes(IDS_DELETE) + ObjectName(), 1);
    const WaitCursor wait;
    const short code = LDR_CancelTransfer();
    RestoreTimeOut();
    return code;
}
