// CKRVDownload itself and the queries and commands the program's views and dialogs run on a
// connected instrument.
#include "upload/engine/krv_download.h"
#include "upload/engine/krv_codes.h"

#include <cstring>

#include "instrument_rpc/garvik107.h"
#include "platform/c_locale.h"
#include "platform/clock.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/vocabulary.h"

using namespace ulmar;

namespace {

// The long calls (deletion, re-initialising, reorganising) may take minutes; an instrument that
// falls silent during one still ends the wait, after ten minutes rather than never.
constexpr short kLongCallTimeOutS = 600;
constexpr int kClassicSlots = 16;
constexpr int k1100Slots = 51;

// The name of a 20-character field, which the instrument need not terminate.
std::string FieldText(const char (&field)[20]) {
    return std::string(field, strnlen(field, sizeof field));
}

// The version of a listed program: "%u.%u" above 9, else the version after ".0".
std::string ListedVersion(short release, short version) {
    const unsigned r = uint16_t(release), v = uint16_t(version);
    if (v > 9) return platform::CFormat("%u.%u", r, v);
    return std::to_string(r) + ".0" + std::to_string(v);
}

}  // namespace

CKRVDownload::CKRVDownload() : m_pHeader(std::make_unique<CGenBetaHeader>()) {
    m_nInstrumentKind = CurrentEngineHost()->ActiveDocument().instrument_kind;
    m_bRecoveryMode = CurrentEngineHost()->RecoveryMode() ? 1 : 0;
}

CKRVDownload::~CKRVDownload() {
    m_pHeader.reset();
}

int CKRVDownload::Disconnect() {
    COM_CloseConnection();
    COM_End();
    return kClosedOnRequest;
}

void CKRVDownload::LiftTimeOut() {
    short seconds = 0;
    COM_GetTimeOut(seconds);
    m_nSavedTimeOut = seconds;
    COM_SetTimeOut(kLongCallTimeOutS);
}

void CKRVDownload::RestoreTimeOut() {
    COM_SetTimeOut(short(m_nSavedTimeOut));
}

bool CKRVDownload::LineLost(short code) {
    switch (code) {
        case 3076:  // the far end hung up
        case 3077:  // no reply in time
        case 3103:
        case 3104:
        case 3105:
        case 3107:
        case 3108:
        case 3109:
            return true;
        default:
            return false;
    }
}

short CKRVDownload::GetProgramHandle(const std::string& name) {
    short handle = -1;
    const short code = LDR_GetApplHandle(handle, name.c_str());
    if (code == 0) return handle;
    if (code == kNotLoaded) return -1;
    // Only "not found" means not loaded: a time-out or a lost line must not pass for it.
    m_nReturnCode = code;
    return -2;
}

int CKRVDownload::DeleteProgram(const std::string& name, int connect) {
    if (connect)
        if (const int r = Connect()) return r;
    int result = kDone;
    const short handle = GetProgramHandle(name);
    if (handle == -2) {
        CheckReturnCode("LDR_GetApplHandle");
        result = kFailed;
    } else if (handle != -1) {
        LiftTimeOut();
        StartPhase(2, EngineTableBytes(IDS_DELETE) + name, 1);
        m_nReturnCode = LDR_DelPrgm(handle);
        RestoreTimeOut();
        if (CheckReturnCode("LDR_DelPrgm")) result = kFailed;
    }
    if (connect) Disconnect();
    return result;
}

int CKRVDownload::ListLoadedPrograms(std::vector<Program>& out) {
    const bool series_1100 = m_nInstrumentKind == kKindKRV1100 || m_nInstrumentKind == kKindWMC1100;
    const int slots = series_1100                         ? k1100Slots
                      : m_nInstrumentKind == kKindKRV1000 ? kClassicSlots
                                                          : 0;
    for (int slot = 0; slot < slots; ++slot) {
        short code = 0;
        std::string name;
        short release = 0, version = 0;
        if (series_1100) {
            LDR_OBJ_GEN_1100_TYPE header{};
            code = LDR_GetPrgmInfo_1100(short(slot), header);
            name = FieldText(header.name);
            release = header.a;
            version = header.b;
        } else {
            LDR_GEN_OBJ_TY header{};
            code = LDR_GetPrgmInfo(short(slot), header);
            name = FieldText(header.name);
            release = header.a;
            version = header.b;
        }
        if (LineLost(code)) {
            // Every further slot would wait as long again: the listing ends here, reported.
            m_nReturnCode = code;
            ReportError(series_1100 ? "LDR_GetPrgmInfo_1100" : "LDR_GetPrgmInfo");
            return kFailed;
        }
        if (code != 0 || name.empty()) continue;
        out.push_back({name, name + " V " + ListedVersion(release, version)});
    }
    return kDone;
}

int CKRVDownload::ListPrograms(std::vector<Program>& out) {
    // A failed connection has been reported by Connect; an empty list would tell the caller
    // that nothing is loaded.
    const int connected = Connect();
    const int result = connected == 0 ? ListLoadedPrograms(out) : connected;
    Disconnect();
    return result;
}

int CKRVDownload::ListPrograms(std::string& out) {
    std::vector<Program> programs;
    const int result = ListPrograms(programs);
    for (const Program& program : programs) out += program.display + "|";
    return result;
}

short CKRVDownload::GetMemoryInfo(uint32_t& used, uint32_t& free_bytes, uint32_t& largest) {
    used = free_bytes = largest = 0;
    FLASHMEM flash{};
    RAMMEM ram{};
    short code = MEM_GetMemoryResources(flash, ram);
    if (code != 0) return code;
    if (flash == 1 && ram == 4) {
        MEM_INFO info{};
        code = MEM_GetMemInfo(info);
        if (code == 0) {
            used = info.d;
            free_bytes = info.a;
            largest = info.c;
        }
    } else {
        MEM_FLASH_STATUS_TY status{};
        code = MEM_FlashStatus(status);
        if (code == 0) {
            free_bytes = status.a;
            used = status.b;
            largest = status.c;
        }
    }
    return code;
}

short CKRVDownload::ReorganizeMemory(int reorganize) {
    platform::Sleep(500);
    if (Connect() != 0) return kNotConnected;
    if (!reorganize) {
        // Re-initialising deletes every application and restarts the instrument.
        CTL_ReInitSystem(INIT_MODE(1));
        Disconnect();
        WaitForRestart();
        return Connect() == 0 ? short(0) : kNotConnected;
    }
    return ReorganizeOnConnection();
}

short CKRVDownload::ReorganizeOnConnection() {
    LiftTimeOut();
    short code = 0;
    const bool series_1100 = m_nInstrumentKind == kKindKRV1100 || m_nInstrumentKind == kKindWMC1100;
    if (!series_1100 && m_nSystemVersion < 219) {
        // Firmware before 2.19 reorganises by re-initialising; it answers 7 when it has.
        code = CTL_ReInitSystem(INIT_MODE(3));
        if (code == 7) code = 0;
    } else {
        code = MEM_ReorganizeMemory();
        // The instrument's other answers count as done; a line that went did not reorganise.
        if (code != 16 && code != 1543 && !LineLost(code)) code = 0;
    }
    RestoreTimeOut();
    return code;
}

void CKRVDownload::SetLocalMode() {
    m_nReturnCode = COM_Local();
    if (m_nReturnCode != 0) ReportError("COM_Local");
}

int CKRVDownload::CheckReturnCode(const char* caption) {
    if (m_nReturnCode == 0) return 0;
    CloseGauge();
    ReportError(caption);
    return 1;
}

void CKRVDownload::ReportErrorCode(int code, CStringEx caption) {
    const int previous = m_nReturnCode;
    m_nReturnCode = code;
    ReportError(caption.c_str());
    m_nReturnCode = previous;
}

std::string CKRVDownload::FormatVersion(short release, short version) {
    return platform::CFormat("%d.%02d", int(release), int(version));
}

std::string CKRVDownload::FormatVersionLimits() const {
    const std::string& min_release = m_strMinRelease;
    const std::string& max_release = m_strMaxRelease;
    const std::string& min_version = m_strMinVersion;
    const std::string& max_version = m_strMaxVersion;
    return min_release + "." + min_version + " - " + max_release + "." + max_version;
}

std::string CKRVDownload::FormatSystemVersion() const {
    return platform::CFormat("%.2lf", m_nSystemVersion * 0.01);
}

int CKRVDownload::GetDeviceType(uint32_t* device_type) {
    KRV_DEVICE device{};
    const short code = CSV_GetDeviceConfig(device);
    if (device_type) *device_type = uint32_t(device.options);
    return code;
}

int CKRVDownload::GetWideSweepVersion() {
    short release = 0, version = 0, subversion = 0;
    return ATA_QY_GetVersionNumber(release, version, subversion);
}
