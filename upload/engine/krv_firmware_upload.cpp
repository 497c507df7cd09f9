// Firmware as S-record lines, one remote call a line, through a loader of its own: the system
// loader for system software (then the instrument restarts and the engine reconnects), and the
// loaders of the distance meter, the QLK sensor and the WideSweep search for their firmware.
#include <cstring>

#include "instrument_rpc/garvik107.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "upload/engine/engine_box.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/krv_codes.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/vocabulary.h"

using namespace ulmar;

namespace {

// The line buffer of the line loops: a line holds at most 455 characters.
constexpr size_t kLineBuffer = 456;
// Stays on the gauge while UploadSystemFirmware reconnects to the restarted instrument.
constexpr char kReinitializing[] = "System will be reinitialized, please wait.";

// On these two kinds the sensor upload forgives more: the result of the EDM open and of both
// erases is set to 0, and kUnknownProcedure counts as success for an EDM line and for the EDM
// close.
bool IsSerialKind(int kind) {
    return kind == kKindVKS600 || kind == kKindLVQ;
}

// Either number selects the EDM_SLDR calls. 0 is what UploadSensorFirmware puts in place of a
// classic type 4 whose object name is not g_strFirmwareATA; 105 is used as it stands.
bool IsEdm(int type) {
    return type == 0 || type == 105;
}
// 1 is the other outcome of that rewriting, for a name equal to g_strFirmwareATA, and 106 is used
// as it stands. Type 111 belongs to neither test and has its own branches.
bool IsQlk(int type) {
    return type == 1 || type == 106;
}

// Where the lines of a sensor firmware file begin and from where Cancel is offered, as its
// object record gives them for the instrument's family.
struct SensorStart {
    // Stays false when the header holds no matching record, so that the caller can tell this from
    // a real start of 0 and refuse the file.
    bool known = false;
    // A position from the beginning of the file, handed to Seek as it is.
    uint32_t start = 0;
    // Compared with the progress count, which begins at start except where the type 111 lines give
    // their own beginning.
    uint32_t cancel_threshold = 0;
};

// The instrument's kind decides which record is asked for: a KRV1000 needs the classic
// LdrObjType4, any other kind the 1100 record. A file of the wrong family therefore comes back
// with known still false.
SensorStart SensorStartOf(const CGenBetaHeader& header, int kind) {
    SensorStart out;
    if (kind == kKindKRV1000) {
        if (const auto* r = std::get_if<LdrObjType4>(&header.GetObjRecord())) {
            out = {true, r->longs[1], r->longs[3]};
        }
    } else if (const ObjRecord1100* record = header.GetObjRecord1100()) {
        if (const auto* r = std::get_if<LdrObjSmall1100>(record))
            out = {true, r->longs[0], r->longs[2]};
    }
    return out;
}

}  // namespace

// The loop condition of both firmware state machines. A state only sets next_state_; here it
// becomes current_state_. On -1 the gauge is closed and m_nReturnCode becomes kFailed, so a loader
// code stored by the failing state must have been reported before this point.
bool CKRVDownload::FirmwareTurn() {
    PumpMessage();
    // Tested after the messages are pumped, so a Cancel handled in them stops the upload before
    // the next state begins.
    if (!m_bContinue) next_state_ = -1;
    if (next_state_ == -1) {
        m_nReturnCode = kFailed;
        CloseGauge();
        return false;
    }
    current_state_ = next_state_;
    return true;
}

// The states run 0, 2, 4, 9, 5, 6, 8: gauge, file checks, open, erase, lines, close, end. Nothing
// is sent to the loader before state 4, so a file refused in state 2 leaves the sensor's firmware
// untouched.
int CKRVDownload::UploadSensorFirmware(const std::string& path) {
    next_state_ = 0;
    current_state_ = -1;
    CSRecord lines;
    long total = 0;
    int type = -1;
    const bool serial = IsSerialKind(m_nInstrumentKind);
    const char* open_call = "";
    while (FirmwareTurn()) {
        if (current_state_ == 0) {
            OpenGauge();
            StartPhase(2, EngineTableBytes(IDS_FIRMWARE_DELETING), 1);
            next_state_ = 2;
        } else if (current_state_ == 2) {
            // Set first, so that each continue below ends the upload on the next turn; only a file
            // that passes all the checks reaches state 4.
            next_state_ = -1;
            if (!m_file.Open(path)) continue;
            m_file.Seek(0);
            const bool read = m_pHeader->Read(m_file) == CGenBetaHeader::kRead;
            m_file.Close();
            if (!read || !lines.Open(path)) continue;
            total = lines.GetFileLength();
            if (total <= 0) continue;
            LDR_GEN_OBJ_TY& gen = m_pHeader->GenHeader();
            // A classic sensor firmware file says by its name which sensor it is for.
            if (gen.object_type == 4) gen.object_type = ObjectName() == g_strFirmwareATA ? 1 : 0;
            type = gen.object_type;
            const SensorStart start = SensorStartOf(*m_pHeader, m_nInstrumentKind);
            // A start equal to the file's length still passes: with 5000 bytes, 5000 is accepted
            // and 5001 refused. The cast is sound because total is above 0 here.
            if (!start.known || start.start > uint64_t(total)) {
                EngineBox(IDS_NOT_VALID_UPLOAD_FILE);
                continue;
            }
            next_state_ = 4;
        } else if (current_state_ == 4) {
            StartPhase(1, EngineTableBytes(IDS_INITIALIZE_COMMUNICATIONS), 1);
            // The 1 remains for a type that none of the branches handles. open_call is then still
            // empty, so no call is blamed in a report and the upload simply ends.
            short rc = 1;
            if (IsEdm(type)) {
                open_call = "EDM_SLDR_OpenTransfer";
                rc = EDM_SLDR_OpenTransfer(EDM_LOAD_FW_KIND(0));
                // The call is still made on the serial kinds, but its answer does not decide
                // anything, not even low power.
                if (serial) rc = 0;
            } else if (IsQlk(type)) {
                open_call = "ATA_SLDR_OpenTransfer";
                rc = ATA_SLDR_OpenTransfer(ATA_LOAD_FW_KIND(0));
            } else if (type == 111) {
                open_call = "ATA_QY_SLDR_OpenTransfer";
                COM_SetComFormat(COM_ASCII);
                rc = ATA_QY_SLDR_OpenTransfer();
            }
            // Low power has a message of its own; the other codes go to the general report with
            // the name of the call. Both close the gauge before the box appears.
            if (*open_call && rc == kLowPower) {
                CloseGauge();
                EngineBox(IDS_TEXT_LOW_POWER);
            } else if (*open_call && rc != 0) {
                m_nReturnCode = rc;
                CloseGauge();
                ReportError(open_call);
            }
            m_nReturnCode = rc;
            next_state_ = rc == 0 ? 9 : -1;
        } else if (current_state_ == 9) {
            // The time-out stays lifted for the erase alone. A new exit from this state has to
            // restore it first.
            LiftTimeOut();
            short rc = 1;
            if (IsEdm(type)) {
                rc = EDM_SLDR_Erase();
                if (rc != 0 && !serial) {
                    // Every exit gives the time-out back and closes the gauge.
                    RestoreTimeOut();
                    CloseGauge();
                    EngineBox(IDS_CANNOT_DELETE_FIRMWARE);
                    m_nReturnCode = rc;
                    // This return does not pass through FirmwareTurn, so the caller gets kFailed
                    // while m_nReturnCode keeps the loader's own code.
                    return kFailed;
                }
                if (serial) rc = 0;
            } else if (IsQlk(type)) {
                rc = ATA_SLDR_Erase();
                if (serial) rc = 0;
                if (rc != 0) {
                    m_nReturnCode = rc;
                    CloseGauge();
                    ReportError("ATA_SLDR_Erase");
                }
            } else if (type == 111) {
                rc = 0;  // the WideSweep loader erases nothing
            }
            m_nReturnCode = rc;
            RestoreTimeOut();
            next_state_ = rc == 0 ? 5 : -1;
        } else if (current_state_ == 5) {
            // The answer is the next state: 6 to close the transfer, -1 to end the upload.
            next_state_ = SendSensorFirmwareLines(path, lines, total);
        } else if (current_state_ == 6) {
            short rc = 1;
            const char* call = "";
            if (IsEdm(type)) {
                call = "EDM_SLDR_CloseTransfer";
                rc = EDM_SLDR_CloseTransfer();
                // Only the unknown procedure is forgiven here; another failing code still ends the
                // upload, on the serial kinds too.
                if (serial && rc == kUnknownProcedure) rc = 0;
            } else if (IsQlk(type)) {
                call = "ATA_SLDR_CloseTransfer";
                rc = ATA_SLDR_CloseTransfer();
            } else if (type == 111) {
                call = "ATA_QY_SLDR_CloseTransfer";
                rc = ATA_QY_SLDR_CloseTransfer();
            }
            m_nReturnCode = rc;
            if (*call && rc != 0) {
                CloseGauge();
                ReportError(call);
            }
            // Counted after the close has succeeded, so a file whose lines all went but whose
            // close was refused does not count as sent.
            if (rc == 0) ++m_nFilesSent;
            next_state_ = rc == 0 ? 8 : -1;
        } else {
            // State 8 has no branch of its own and ends here, past FirmwareTurn's failure path,
            // with m_nReturnCode still 0 from the close.
            CloseGauge();
            break;
        }
    }
    return m_nReturnCode;
}

// Relies on the caller having read the header and checked the start against total. It returns 6
// when the file is through without a refused line, and -1 after a read error, a cancel or a
// refusal.
int CKRVDownload::SendSensorFirmwareLines(const std::string& path, CSRecord& lines, long total) {
    OpenGauge();
    StartPhase(3, LoadingText(path), unsigned(total));
    EnableCancel(false);
    lines.Rewind();
    const int kind = m_nInstrumentKind;
    const bool serial = IsSerialKind(kind);
    const SensorStart start = SensorStartOf(*m_pHeader, kind);
    const LDR_OBJ_GEN_1100_TYPE* gen1100 = m_pHeader->GetGenHeader1100();
    // A KRV1000, or a file without an 1100 header, uses the classic type that the caller may have
    // rewritten to 0 or 1; the rest take theirs from flags.
    const int type = kind == kKindKRV1000 || !gen1100 ? m_pHeader->GetGenHeader().object_type
                                                      : int(gen1100->flags);
    if (kind != kKindKRV1000 && kind != kKindKRV1100 && kind != kKindVKS600 &&
        kind != kKindWMC1100 && kind != kKindLVQ)
        return 6;  // nothing goes

    char line[kLineBuffer];
    unsigned long counter = 0;
    long first = long(start.start);
    if (kind != kKindKRV1000 && kind != kKindLVQ && type == 111) {
        // The WideSweep file says in its first character where its lines begin.
        if (lines.ReadToken(line, sizeof line)) first = static_cast<unsigned char>(line[0]);
    } else {
        // The skipped beginning counts as done: with a start of 200, a first line of 44 characters
        // moves the gauge to 244.
        counter = start.start;
    }
    lines.Seek(first);

    bool cancelled = false;
    short first_failure = 0;
    // A KRV1000 gives up at the first refused line, while the other kinds are sent the rest of the
    // file first.
    bool stop_at_failure = kind == kKindKRV1000;
    while (lines.ReadToken(line, sizeof line)) {
        PumpMessage();
        if (!m_bContinue) {
            cancelled = true;
            break;
        }
        // Counted before the test for 'F', so lines that are not sent still move the gauge.
        counter += std::strlen(line);
        SetProgress(unsigned(counter));
        // The count has to pass the threshold: at 1000 of 1000 Cancel stays off, at 1001 it is
        // offered. It is not withdrawn again in this loop.
        if (counter > start.cancel_threshold) EnableCancel(true);
        if (line[0] == 'F') continue;
        // A type without a branch leaves the 1, which is handled like a refusal by the loader.
        short rc = 1;
        if (IsEdm(type)) {
            rc = EDM_SLDR_Transfer(line);
            if (serial && rc == kUnknownProcedure) rc = 0;
        } else if (IsQlk(type)) {
            rc = ATA_SLDR_Transfer(line);
        } else if (type == 111 && kind != kKindKRV1000 && kind != kKindLVQ) {
            rc = ATA_QY_SLDR_Transfer(line);
        }
        if (rc == 0) continue;
        if (stop_at_failure) {
            m_nReturnCode = rc;
            CheckReturnCode("SLDR_Transfer");
            return -1;
        }
        // Every line goes, but a refused one fails the upload once the file is through.
        if (first_failure == 0) first_failure = rc;
    }
    // ReadToken ends the loop both at the end of the file and on an error, so the error has to be
    // asked for before the file counts as complete.
    if (lines.GetError()) {
        ReportReadError();
        return -1;
    }
    // A cancel brings no message; FirmwareTurn turns the -1 into kFailed.
    if (cancelled) return -1;
    if (first_failure != 0) {
        m_nReturnCode = first_failure;
        CheckReturnCode("SLDR_Transfer");
        return -1;
    }
    return 6;
}

// The states run 0, 10, 4, 9, 5, 6, 8: file check, start of the system loader and new connection,
// open, erase, lines, close, restart. The old system is erased in state 9, so the checks on the
// file have to stay before it.
int CKRVDownload::UploadSystemFirmware(const CDlInfoObject& object) {
    CSRecord lines;
    lines.Open(object.GetPath());
    long total = 0;
    next_state_ = 0;
    current_state_ = -1;
    while (FirmwareTurn()) {
        if (current_state_ == 0) {
            OpenGauge();
            StartPhase(2, EngineTableBytes(IDS_SYSTEM_DELETING), 1);
            total = lines.GetFileLength();
            next_state_ = total > 0 ? 10 : -1;
            // Only the low 16 bits of the header word are the position: 0x00010200 gives 512,
            // which must not lie beyond the end of the file.
            if (total > 0 && uint16_t(object.GetHeaderWord()) > total) {
                EngineBox(IDS_NOT_VALID_UPLOAD_FILE);
                next_state_ = -1;
            }
        } else if (current_state_ == 10) {
            COM_SetBaudRate(COM_BAUD_19200);
            platform::Sleep(500);
            // The longer time-out for a KRV1000 covers only the start of the loader and the
            // closing of the connection; after the reopening every kind has 5.
            COM_SetTimeOut(m_nInstrumentKind == kKindKRV1000 ? 20 : 5);
            LDR_StartSLDR();
            COM_CloseConnection();
            COM_BAUD_RATE baud = COM_BAUD_19200;
            // This result decides whether the loader is reached, not that of LDR_StartSLDR, which
            // is ignored.
            short rc = COM_OpenConnection(m_nPortIndex, baud, 0);
            COM_SetTimeOut(5);
            IgnoreErrorInRecovery(rc);
            m_nReturnCode = rc;
            // An answer of kUnknownProcedure still shows that something replied on the line, so it
            // counts as connected.
            if (rc == 0 || rc == kUnknownProcedure) {
                next_state_ = 4;
            } else if (rc == kLowPower) {
                CloseGauge();
                EngineBox(IDS_TEXT_LOW_POWER);
                next_state_ = -1;
            } else {
                CloseGauge();
                ReportError("COM_OpenConnection");
                next_state_ = -1;
            }
        } else if (current_state_ == 4) {
            COM_SetComFormat(COM_ASCII);
            COM_SetBaudRate(COM_BAUD_19200);
            short release = 0, version = 0, subversion = 0;
            // The call serves as a probe and the three numbers are not used: an answer of 0
            // switches to binary. A KRV1000 is switched whatever it answers, so the format must be
            // settled here, before the transfer is opened.
            if (SLDR_GetSWVersion(release, version, subversion) == 0 ||
                m_nInstrumentKind == kKindKRV1000)
                COM_SetComFormat(COM_BINARY);
            short saved = 0;
            COM_GetTimeOut(saved);
            m_nSavedTimeOut = saved;
            m_nReturnCode = SLDR_OpenTransfer();
            // CheckReturnCode is true for a failure, which is why -1 stands on its true side here
            // and in the states below.
            next_state_ = CheckReturnCode("SLDR_OpenTransfer") ? -1 : 9;
        } else if (current_state_ == 9) {
            LiftTimeOut();
            m_nReturnCode = SLDR_Erase();
            RestoreTimeOut();
            next_state_ = CheckReturnCode("SLDR_Erase") ? -1 : 5;
        } else if (current_state_ == 5) {
            short saved = 0;
            COM_GetTimeOut(saved);
            COM_SetTimeOut(20);
            next_state_ = SendSystemFirmwareLines(object, lines, total);
            // The time-out found before the lines is put back whether they all went or not, so the
            // close does not run with the 20.
            COM_SetTimeOut(saved);
        } else if (current_state_ == 6) {
            m_nReturnCode = SLDR_CloseTransfer();
            next_state_ = CheckReturnCode("SLDR_CloseTransfer") ? -1 : 8;
            // Counted before the restart; a failed reconnection does not take it back.
            if (next_state_ == 8) ++m_nFilesSent;
        } else if (current_state_ == 8) {
            // The instrument switches off, starts its new system and is connected again.
            VB_COM_STOP();
            platform::Sleep(1000);
            COM_NullProc();
            platform::Sleep(20000);
            COM_CloseConnection();
            COM_End();
            const int new_version = object.Version();
            // Shown only when the update crosses 200: from 190 to 210 it appears, from 190 to 199
            // or from 200 to 210 it does not. The test has to come before Connect, while
            // m_nSystemVersion still stands for the replaced system.
            if (object.GetKind() == CDlInfoObject::kSeries1100 && m_nSystemVersion < 200 &&
                new_version >= 200)
                EngineBox(IDS_CALIBRATION_NOTICE);
            WaitForRestart();
            StartPhase(1, kReinitializing, 1);
            // The new system is in: an instrument that does not answer after its restart has
            // been told by the connect box, and the upload is still told as done.
            if (Connect() != 0) m_nReturnCode = 0;
            CloseGauge();
            // Leaves the loop directly, so FirmwareTurn cannot replace the result with kFailed.
            break;
        } else {
            CloseGauge();
            break;
        }
    }
    return m_nReturnCode;
}

// Returns 6 for the close or -1 for the end. Unlike the sensor loop it stops at the first refused
// line on every kind, and Cancel is never enabled while lines go.
int CKRVDownload::SendSystemFirmwareLines(const CDlInfoObject& object, CSRecord& lines,
                                          long total) {
    lines.Rewind();
    // For these types the lines begin at the position in the header word's low 16 bits; any other
    // type is sent from the first byte, where Rewind left it.
    switch (object.GetType()) {
        case 4:
        case 5:
        case 6:
        case 104:
        case 108:
            lines.Seek(uint16_t(object.GetHeaderWord()));
            break;
        default:
            break;
    }
    StartPhase(3, LoadingText(object.GetPath()), unsigned(total));
    EnableCancel(false);
    char line[kLineBuffer];
    unsigned long counter = 0;
    while (lines.ReadToken(line, sizeof line)) {
        PumpMessage();
        if (!m_bContinue) return -1;
        counter += std::strlen(line);
        SetProgress(unsigned(counter));
        // Such a line moves the gauge but is not sent to the loader.
        if (line[0] == 'F') continue;
        m_nReturnCode = SLDR_Transfer(line);
        if (CheckReturnCode("SLDR_Transfer")) return -1;
    }
    // Without this test a file that broke off halfway would look like one read to its end, and the
    // transfer would be closed as complete.
    if (lines.GetError()) {
        ReportReadError();
        return -1;
    }
    return 6;
}
