// Plain files into the instrument's file system (configuration files, their language texts,
// parameter files, application descriptions) and the names of a configuration set's texts.
#include <cstring>

#include "instrument_rpc/garvik107.h"
#include "platform/paths.h"
#include "upload/engine/engine_box.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/krv_codes.h"
#include "upload/engine/krv_download.h"

using namespace ulmar;

// Returns 1 for success and 0 for failure. On failure file_call_ holds the instrument call and
// m_nReturnCode its code, which ReportCopyFailure turns into a message. An empty call with code 0
// means the fault lies with the PC file.
int CKRVDownload::WriteInstrumentFile(std::string pc_path, std::string instrument_path) {
    file_call_.clear();
    auto fail = [this](const char* call, short code) {
        file_call_ = call;
        m_nReturnCode = code;
        return 0;
    };
    InputFile pc;
    if (!pc.Open(pc_path)) return fail("", 0);
    const int64_t size = pc.Length();
    // An empty file counts as success, but nothing is written and m_nFilesSent stays as it is.
    if (size <= 0) return 1;
    OpenGauge();
    StartPhase(3, pc_path, unsigned(size));

    // Only a path that begins with A: selects that device; every other path is checked against the
    // space on C:.
    const std::string device = instrument_path.rfind("A:", 0) == 0 ? "A:" : "C:";
    FIL_DEVINFO info{};
    if (const short code = FIL_InquireDevice(device.c_str(), info))
        return fail("FIL_InquireDevice", code);
    // The old file is still in place at this point, so the new one must fit beside it, though it
    // is deleted before the writing starts.
    if (info.b < uint64_t(size)) return fail("FIL_InquireDevice", kMemoryError);

    std::string target, folder;
    // A dot after the first character marks a full file path. "C:\\CONF" has none, so it is a
    // folder and "a.cfg" goes to "C:\\CONF\\a.cfg".
    if (instrument_path.find('.', 1) != std::string::npos) {
        target = instrument_path;
        const size_t slash = instrument_path.rfind('\\');
        folder = slash == std::string::npos ? std::string() : instrument_path.substr(0, slash);
    } else {
        folder = instrument_path;
        target = folder + "\\" + platform::BaseName(pc_path);
    }

    // A failing delete may only mean that there was no old file, so the attempt to open it
    // decides.
    const short deleted = FIL_Delete(target.c_str());
    unsigned long handle = 0;
    if (FIL_Open(target.c_str(), 0, 0, handle) == 0) {
        // The old file is still there.
        FIL_Close(handle);
        return fail("FIL_Delete", deleted != 0 ? deleted : short(1));
    }
    // The result is ignored because the folder may already exist; if it is really missing, the
    // open below fails.
    FIL_MkDir(folder.c_str());
    if (const short code = FIL_Open(target.c_str(), 0x0301, 0, handle))
        return fail("FIL_Open", code);

    // A copy that stops halfway leaves no part of the file on the instrument.
    auto abandon = [&](const char* call, short code) {
        FIL_Close(handle);
        FIL_Delete(target.c_str());
        return fail(call, code);
    };
    int64_t written = 0;
    SetProgress(0);
    while (written < size) {
        FIL_BUFFER buffer{};
        const size_t n = pc.Read(buffer.data, kBlockCapacity);
        if (n == 0) return abandon("", 0);  // the PC file ended early or could not be read
        buffer.count = uint16_t(n);
        if (const short code = FIL_Write(handle, buffer, -1)) return abandon("FIL_Write", code);
        written += int64_t(n);
        SetProgress(unsigned(written));
    }
    pc.Close();
    // A failed close is treated like a failed write: the file is removed and not counted.
    if (const short code = FIL_Close(handle)) {
        FIL_Delete(target.c_str());
        return fail("FIL_Close", code);
    }
    ++m_nFilesSent;
    return 1;
}

// Must follow the failed WriteInstrumentFile directly, as it reads the call and code left there.
void CKRVDownload::ReportCopyFailure(const std::string& pc_path) {
    if (!file_call_.empty() && m_nReturnCode != 0) {
        CheckReturnCode(file_call_.c_str());
        return;
    }
    CloseGauge();
    EngineBox(EngineStrings().Load(IDS_THE_FILE) + pc_path +
                  EngineStrings().Load(IDS_IS_NOT_VALID_UPLOAD_FILE),
              IDS_IS_NOT_VALID_UPLOAD_FILE);
}

void CKRVDownload::ReportReadError() {
    CloseGauge();
    EngineBox("A file read error occurred during the transfer.", 0);
}

// With slot 1 and first_set nonzero the name is "C:\\CONF\\CONFIG0._2". An empty result means
// there is no text to write; slot alone does not show this, since 0 is also a valid slot.
std::string CKRVDownload::PrepareConfigurationFiles(const CDlInfoObject* text, int first_set,
                                                    int* slot) {
    if (slot) *slot = 0;
    if (!text || text->GetDescription().empty()) return {};
    const std::string& language = text->GetDescription();
    if (const int n = LanguageSlot(language, true); n >= 0) {
        if (slot) *slot = n;
        return std::string(first_set ? "C:\\CONF\\CONFIG0._" : "C:\\CONF\\CONFIG1._") +
               std::to_string(n + 1);
    }
    EngineBox(FormatString(IDS_LANGUAGE_MISSING, BoxText(language)), IDS_LANGUAGE_MISSING);
    return {};
}
