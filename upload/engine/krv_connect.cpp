// CKRVDownload's link to the instrument: connecting, the error box, the serial instrument
// check, the wait for a restart and the first two steps of an object upload.
#include <cstring>
#include <optional>

#include "hosting/active_bracket.h"
#include "instrument_rpc/garvik107.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "settings/af_ini.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/models/krv_models.h"
#include "upload/engine/vocabulary.h"

using namespace ulmar;

namespace {

constexpr short kConnectTimeOutS = 15;

COM_BAUD_RATE WantedBaudCode(int baud_rate) {
    switch (baud_rate) {
        case 38400:
            return COM_BAUD_38400;
        case 19200:
            return COM_BAUD_19200;
        case 4800:
            return COM_BAUD_4800;
        default:  // 9600, and every rate the table does not name (2400 too)
            return COM_BAUD_9600;
    }
}

// These kinds stay at the rate they were opened with in Connect, and PrepareLoader has to start
// the loader for them.
bool IsSerialKind(int kind) {
    return kind == kKindVKS600 || kind == kKindLVQ;
}

// A box of the engine: over the main window, bracketed by "Active".
void ShowEngineBox(unsigned id) {
    const ActiveBracket active;
    platform::MessageBox(EngineStrings(), id, EngineStrings().Load(IDS_APP_TITLE), platform::MB_OK);
}

// String ids for one return code; a name of 0 means that no code name is shown.
struct ErrorTexts {
    unsigned name;
    unsigned description;
};

// Codes without a row of their own share the unhandled texts, and ReportError then adds the
// number.
ErrorTexts TextsFor(int code) {
    switch (code) {
        case 16:
            return {IDS_NAME_LOW_POWER, IDS_TEXT_LOW_POWER};
        case 2048:
        case 2568:
            return {IDS_NAME_LDR_PENDING, IDS_TEXT_LDR_PENDING};
        case 2049:
            return {IDS_NAME_LDR_PRGM_OCC, IDS_TEXT_LDR_PRGM_OCC};
        case 2052:
            return {IDS_NAME_LDR_ALREADY_EXIST, IDS_TEXT_LDR_ALREADY_EXIST};
        case 2054:
            return {IDS_NAME_LDR_SIZE_ERROR, IDS_TEXT_LDR_SIZE_ERROR};
        case 2055:
            return {IDS_NAME_LDR_MEM_ERROR, IDS_TEXT_LDR_MEM_ERROR};
        case 2056:
            return {IDS_NAME_LDR_PRGM_NOT_EXIST, IDS_TEXT_LDR_PRGM_NOT_EXIST};
        case 2060:
            return {IDS_NAME_LDR_FUNC_OCC, IDS_TEXT_LDR_FUNC_OCC};
        case 2061:
            return {IDS_NAME_LDR_RUN_ERROR, IDS_TEXT_LDR_RUN_ERROR};
        case 2063:
            return {IDS_NAME_LDR_OBJ_TYPE_ERROR, IDS_TEXT_LDR_OBJ_TYPE_ERROR};
        case 2067:
            return {0, IDS_TEXT_BAD_VERSION};  // no code name
        case 3081:
            return {IDS_NAME_UNKNOWN_RPC, IDS_TEXT_UNKNOWN_RPC};
        case 3103:
            return {IDS_NAME_PORT_NOT_AVAILABLE, IDS_TEXT_PORT_NOT_AVAILABLE};
        case 3104:
        case 3109:
            return {IDS_NAME_PORT_NOT_OPEN, IDS_TEXT_PORT_NOT_OPEN};
        case 3105:
            return {IDS_NAME_CANNOT_FIND_KRV, IDS_TEXT_CANNOT_FIND_KRV};
        default:
            return {IDS_NAME_UNHANDLED, IDS_TEXT_UNHANDLED};
    }
}

}  // namespace

// Opens the active document's port, asks the instrument's name as proof that one answers, and
// outside recovery mode stores the system version. After a failed open m_nReturnCode holds the
// link's code; after a failed name query it holds kFailed. The user has been told in both cases.
int CKRVDownload::Connect() {
    const WaitCursor wait;
    COM_Init();
    COM_ShowDialogs(FALSE);

    const DocumentFacts doc = CurrentEngineHost()->ActiveDocument();
    m_nPortIndex = 0;
    // The document counts ports from 1 and the link from 0, so port 3 becomes index 2.
    m_nPortIndex = int(doc.port) - 1;
    m_nBaudRate = doc.baud_rate;
    const int kind = doc.instrument_kind;

    const COM_BAUD_RATE wanted = WantedBaudCode(m_nBaudRate);
    // A copy, because the calls below take code by reference and may change it, while the wanted
    // rate is still needed afterwards.
    COM_BAUD_RATE code = wanted;
    short result = COM_OpenConnection(m_nPortIndex, code, 1);
    if (result == 0 && !IsSerialKind(kind)) {
        // Found at one rate, the link goes on at the wanted one; if the instrument cannot follow,
        // back to the rate it was found at.
        COM_GetBaudRate(code);
        if (COM_SetBaudRate(wanted) != 0) COM_SetBaudRate(code);
    }
    // Comes after the rate change, which must see the real result. In recovery mode a failed open
    // then counts as good and the steps below go on.
    IgnoreErrorInRecovery(result);
    if (result != 0) {
        m_nReturnCode = result;
        ReportError("COM_OpenConnection");
        return kFailed;
    }

    CurrentEngineHost()->SetDocumentTimeOut(kConnectTimeOutS);
    COM_SetTimeOut(kConnectTimeOutS);

    char name[kRpcTextSize] = {};
    short name_result = CSV_GetInstrumentName(name, sizeof name);
    IgnoreErrorInRecovery(name_result);
    if (name_result != 0) {
        ShowEngineBox(IDS_CANNOT_DETECT_INSTRUMENT);
        m_nReturnCode = kFailed;
        // Undoes the open and the COM_Init above, so the port is not held after the failure.
        COM_CloseConnection();
        COM_End();
        return kFailed;
    }

    // The names the settings library keeps and the names instruments report need not share a
    // form, so no relation between them refuses a connection.
    unsigned selected_port = 0;
    std::string selected_instrument;
    CAfIni::GetSelectedPortInstrument(selected_port, selected_instrument);

    if (!m_bRecoveryMode) {
        short release = 0, version = 0, subversion = 0;
        // Release 2 and version 10 are stored as 210, the form the version checks compare. If the
        // query fails, the earlier value stays.
        if (CSV_GetSWVersion(release, version, subversion) == 0)
            m_nSystemVersion = short(release * 100 + version);
    }
    return kDone;
}

// Shows m_nReturnCode as a box under the given caption, and nothing when it is 0. During a run a
// lost line is told only once, so the calls that fail after it for the same reason do not each
// raise a box.
void CKRVDownload::ReportError(const char* caption, bool bracket_active) {
    if (m_nReturnCode == 0) return;
    if (in_run_ && LineLost(m_nReturnCode)) {
        if (line_lost_told_) return;
        line_lost_told_ = true;
    }
    const ErrorTexts texts = TextsFor(m_nReturnCode);
    std::string name = texts.name ? EngineStrings().Load(texts.name) : std::string();
    // A code without a text of its own can still be identified: 2050 adds " - 2050" to the name.
    if (texts.name == IDS_NAME_UNHANDLED) name += " - " + std::to_string(m_nReturnCode);
    platform::MessageBoxRequest box;
    box.text = EngineStrings().Load(IDS_RETURN_CODE) + name + "\n" +
               EngineStrings().Load(texts.description);
    box.caption = caption ? caption : "";
    box.type = platform::MB_OK | platform::MB_ICONEXCLAMATION;
    box.string_id = texts.description;
    // Optional, so that the bracket can be left out and, when wanted, lasts until the box has
    // closed.
    std::optional<ActiveBracket> active;
    if (bracket_active) active.emplace();
    platform::MessageBox(box);
}

// Returns 0 only when the settings select one of the two serial instruments and it does not
// answer. No selection, or another instrument, gives 1 without touching the port.
int CKRVDownload::CheckSerialInstrument() {
    unsigned port = 0;
    std::string instrument;
    if (!CAfIni::GetSelectedPortInstrument(port, instrument)) return 1;
    if (instrument != g_strVKS600 && instrument != g_strLVQ) return 1;

    CKRV100new model(CKRV::Owner::MainWindow);
    SETTINGS settings;
    CAfIni::GetSettings(instrument, settings);
    int result = 1;
    // Here 0 means failure, the reverse of the COM_ calls.
    if (model.Open(int(port) - 1, &settings) == 0) {
        ShowEngineBox(IDS_INSTRUMENT_NOT_FOUND);
        result = 0;
    } else {
        CStringEx name(model.m_strName), number(model.m_strNumber);
        CurrentEngineHost()->SetInstrumentIdentity(name.Trim(), number.Trim());
    }
    // Done on both paths, so that the port is free for the connection that follows.
    model.CloseComPort();
    return result;
}

// Gives the instrument 5 seconds and then tries the port once at 9600. If that fails it waits
// another 12 seconds without a second try and returns the failed code. The link is closed again in
// any case, so the caller has to connect anew.
short CKRVDownload::WaitForRestart() {
    COM_Init();
    COM_ShowDialogs(FALSE);
    platform::Sleep(5000);
    COM_BAUD_RATE code = COM_BAUD_9600;
    const short result =
        COM_OpenConnection(int(CurrentEngineHost()->ActiveDocument().port) - 1, code, 1);
    if (result != 0) platform::Sleep(12000);
    COM_CloseConnection();
    COM_End();
    return result;
}

// Returns 2 when the instrument is ready to take an object and -1 after an error that
// CheckReturnCode reported. Instruments that are not serial only have a pending transfer
// cancelled; the serial ones need their loader running first.
int CKRVDownload::PrepareLoader() {
    const int kind = CurrentEngineHost()->ActiveDocument().instrument_kind;
    if (!IsSerialKind(kind)) {
        m_nReturnCode = LDR_CancelTransfer();
    } else if (m_bSystemLoaderOpen) {
        // The loader was opened before, so the start sequence is not repeated.
        m_nReturnCode = 0;
    } else {
        // "Upload in progress ..." centred on line 24 of a display 144 pixels wide.
        static constexpr char kUploading[] = "Upload in progress ...";
        // 22 characters of 6 pixels take 132, which leaves (144 - 132) / 2 = 6 on the left. A text
        // longer than 24 characters would give a negative x, and 6 is used instead.
        int x = (144 - 6 * int(std::strlen(kUploading))) / 2;
        if (x < 0) x = 6;
        BMM_WriteText(0, 0, "", BMM_ATTR_TYPE{}, 0);
        BMM_WriteText(static_cast<unsigned short>(x), 24, kUploading, BMM_ATTR_TYPE{}, 0);
        COM_SetBaudRate(COM_BAUD_19200);
        platform::Sleep(500);
        // The start of the loader gets a longer time-out, which is cut to 5 once the link is open
        // again.
        COM_SetTimeOut(20);
        LDR_StartSLDR();
        COM_CloseConnection();
        COM_BAUD_RATE code = COM_BAUD_19200;
        short result = COM_OpenConnection(m_nPortIndex, code, 0);
        // 3081 is the code for an unknown remote call; the link is taken as open all the same,
        // since something answered.
        if (result == 3081) result = 0;
        COM_SetTimeOut(5);
        IgnoreErrorInRecovery(result);
        m_nReturnCode = result;
    }
    return CheckReturnCode("LDR_CancelTransfer") ? -1 : 2;
}

// Returns 1 with m_file left open at its start, or -1 if the file cannot be opened.
int CKRVDownload::OpenUploadFile(const std::string& path) {
    if (!m_file.Open(path)) return -1;
    m_file.Seek(0);
    return 1;
}

// Clears the code in the caller's own variable, so the tests after the call see success; outside
// recovery mode it is left alone.
void CKRVDownload::IgnoreErrorInRecovery(short& code) const {
    if (m_bRecoveryMode) code = 0;
}
