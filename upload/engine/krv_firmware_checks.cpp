// Whether a firmware file fits the connected instrument before it goes: sensor firmware
// (distance meter, target sensor) and system software.
#include "instrument_rpc/garvik107.h"
#include "platform/c_locale.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "upload/engine/engine_box.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/krv_codes.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/vocabulary.h"

using namespace ulmar;

namespace {

// The file's name with its extension, without folders, in lower case.
std::string FileName(const std::string& path) {
    return platform::ToLowerAscii(platform::BaseName(path));
}

std::string Mismatch(std::string_view insert) {
    return FormatString(IDS_VERSION_MISMATCH, insert);
}

// "%s\n%s %s" of the mismatch text with `insert`, "Required version" and the requirement.
int RequiredBox(unsigned insert_id, const std::string& required) {
    const std::string text = Mismatch(EngineStrings().Text(insert_id)) + "\n" +
                             EngineStrings().Load(IDS_REQUIRED_VERSION) + " " + required;
    return EngineBox(text, IDS_VERSION_MISMATCH);
}

int MismatchBox(std::string_view insert) {
    return EngineBox(Mismatch(insert), IDS_VERSION_MISMATCH);
}

}  // namespace

// The return value decides the file's fate: 0 loads it, kSkip leaves only this file out, kFailed
// ends the upload. Type 105 is recognised by its type number, the other two kinds by the object
// name, and anything else falls through to the refusal at the end. Outside recovery mode the group
// must have a main file, as it is dereferenced without a test.
int CKRVDownload::CheckSensorFirmware(const CDlFileGroup& group) {
    // Recovery mode accepts the file before any call goes to the instrument, so none of the limits
    // below apply then.
    if (m_bRecoveryMode) return 0;
    const CDlInfoObject& file = *group.main;
    const int version = file.Version();
    // In hundredths, so 210 stands for 2.10. Connect must have read it already; the file's version
    // is compared on the same scale.
    const int system = m_nSystemVersion;
    // Used only in the texts of the boxes, never to decide which firmware the file holds.
    const std::string name = FileName(file.GetPath());

    if (file.GetType() == 105) {
        EDM_DEVICE_TYPE device{};
        if (EDM_GetDevice(device) != 0) {
            m_nReturnCode = 0;  // the file goes unchecked
            return 0;
        }
        if (device.kind[0] == 0) {  // no distance meter: the user is told why nothing goes
            EngineBox(IDS_NO_DISTANCE_METER);
            return kFailed;
        }
        short r = 0, v = 0, s = 0;
        // Only the success of this call matters: the three numbers are not compared. If the
        // version cannot be read, the file goes without the two limits below, which compare the
        // file with the system software.
        if (EDM_GetSWVersion(r, v, s) != 0) return 0;
        if (system >= 110 && version < 110) {
            EngineBox(IDS_EDM_TOO_OLD);
            return kFailed;
        }
        // For example, system 210 with file 120 is refused, while the same pair passes on a VKS600
        // or LVQ.
        if (system >= 129 && version < 129 && m_nInstrumentKind != kKindVKS600 &&
            m_nInstrumentKind != kKindLVQ) {
            RequiredBox(IDS_EDM_NAME, ">= 2.00");
            return kFailed;
        }
        return 0;
    }

    // Target-sensor firmware is known by its object name.
    if (file.GetName() == g_strFirmwareATA) {
        // Tested before the sensor is asked for anything: file 305 on system 229 is refused here.
        if (version >= 300 && system < 300) {
            MismatchBox(name);
            return kFailed;
        }
        short r = 0, v = 0, s = 0;
        // Every failure of this call is shown as a missing sensor; the code itself stays in
        // m_nReturnCode.
        if (const short code = ATA_GetSWVersion(r, v, s)) {
            m_nReturnCode = code;
            EngineBox(IDS_QLK_NOT_INSTALLED);
            return kFailed;
        }
        // Type 106 is judged by file and system versions alone. The other types go on to the
        // limits on the sensor's own version.
        if (file.GetType() == 106) {
            std::string required;
            // A later test overwrites an earlier one, so the box names the last requirement that
            // failed. File 115 on system 120 keeps ">= 1.20"; on system 210 it ends with ">=
            // 2.00".
            if (version < 120) required = ">= 1.20";
            if (system < 129 && version >= 129) required = "< 2.00";
            if (system >= 129 && version < 129) required = ">= 2.00";
            if (!required.empty()) {
                RequiredBox(IDS_QLK_VERSION, required);
                return kFailed;
            }
            return 0;
        }
        if (system < 219) {
            MismatchBox(EngineStrings().Text(IDS_QLK_VERSION));
            return kFailed;
        }
        if (const short code = ATA_GetSWVersion(r, v, s)) {
            m_nReturnCode = code;
            ReportError("ATA_GetSWVersion");
            return kFailed;
        }
        // Release and version are joined into hundredths: 1 and 8 give 108, which passes, while 1
        // and 7 give 107 and are refused.
        if (r * 100 + v < 108) {
            EngineBox(IDS_QLK_SENSOR_VERSION);
            return kFailed;
        }
        if (version >= 300 && system < 300) {
            std::string text = EngineStrings().Load(IDS_QLK_SENSOR_VERSION);
            const size_t at = text.find("2.20");
            if (at != std::string::npos) text.replace(at, 4, "3.00");
            EngineBox(text, IDS_QLK_SENSOR_VERSION);
            return kFailed;
        }
        // Systems from 219 to 228 take only files below 229: on system 220, file 225 passes and
        // file 230 is refused.
        if (version >= 229 && system < 229) {
            MismatchBox(EngineStrings().Text(IDS_QLK_VERSION));
            return kFailed;
        }
        return 0;
    }

    if (file.GetName() == g_strFirmwareEDM) {
        KRV_DEVICE device{};
        if (const short code = CSV_GetDeviceConfig(device)) {
            m_nReturnCode = code;
            ReportError("CSV_GetDeviceConfig");
            return kFailed;
        }
        // Here a new system refuses an old file: system 305 does not take file 229.
        if (system >= 300 && version < 300) {
            MismatchBox(name);
            return kFailed;
        }
        if (system < 219) {
            MismatchBox(EngineStrings().Text(IDS_EDM_NAME));
            return kFailed;
        }
        short r = 0, v = 0, s = 0;
        const short code = EDM_GetSWVersion(r, v, s);
        // Must come before the general error test, which would report the time-out and end the
        // upload. Yes loads the file without the remaining limits, No skips just this file, and
        // any other answer ends the upload.
        if (code == kTimedOut) {
            // An earlier upload was broken off: the user says whether this is the right file.
            switch (EngineBox(FormatString(IDS_EDM_ABORTED_UPLOAD, name), IDS_EDM_ABORTED_UPLOAD,
                              platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION)) {
                case platform::IDYES:
                    return 0;
                case platform::IDNO:
                    return kSkip;
                default:
                    return kFailed;
            }
        }
        if (code != 0) {
            m_nReturnCode = code;
            ReportError("EDM_GetSWVersion");
            return kFailed;
        }
        if (r * 100 + v < 140) {
            EngineBox(IDS_EDM_SENSOR_VERSION);
            return kFailed;
        }
        if (version >= 229 && system < 229) {
            MismatchBox(EngineStrings().Text(IDS_EDM_NAME));
            return kFailed;
        }
        // A notice only: the answer is ignored and the file is loaded.
        EngineBox(FormatString(IDS_EDM_FILE_NOTE, name), IDS_EDM_FILE_NOTE);
        return 0;
    }

    EngineBox(EngineStrings().Load(IDS_THE_FILE) + file.GetPath() +
                  EngineStrings().Load(IDS_IS_NOT_VALID_UPLOAD_FILE),
              IDS_IS_NOT_VALID_UPLOAD_FILE);
    return kFailed;
}

// Returns 0 or kFailed, never kSkip. Unlike the sensor check, it does not look at recovery mode.
int CKRVDownload::CheckSystemFirmware(const CDlInfoObject& object) {
    const int version = object.Version();
    const std::string name = FileName(object.GetPath());
    auto refuse = [&](unsigned id) {
        EngineBox(FormatString(id, name), id);
        return int(kFailed);
    };
    // Only Yes lets the file go; any other answer ends the upload.
    auto ask = [&](unsigned id) {
        return EngineBox(FormatString(id, name), id, platform::MB_YESNO) == platform::IDYES
                   ? 0
                   : int(kFailed);
    };
    switch (object.GetType()) {
        case 104: {
            MOT_GEAR gear{};
            // The gear value counts only when the call succeeded; after a failed read, the version
            // rule below still applies.
            const bool read = MOT_GetGearVersion(gear) == 0;
            if (read && gear == 1 && version <= 100) {
                MismatchBox("");
                return kFailed;
            }
            const bool gear_known = read && (gear == 0 || gear == 1);
            // File 121 is the one exception below 129, and needs a gear read as 0 or 1. On system
            // 210 it passes with gear 0, but is refused when the gear could not be read.
            if (m_nSystemVersion >= 129 && version < 129 && !(gear_known && version == 121)) {
                EngineBox(FormatString(IDS_REQUIRED_SYSTEM, ">= 2.00"), IDS_REQUIRED_SYSTEM);
                return kFailed;
            }
            return 0;
        }
        case 7:
        case 108:
            return 0;
        case 5:
        case 6: {
            const bool large = object.GetType() == 5;
            FLASHMEM flash{};
            RAMMEM ram{};
            const short memory = MEM_GetMemoryResources(flash, ram);
            // The memory cannot be read from this instrument, so the user's answer replaces all
            // the board tests below.
            if (memory == kUnknownProcedure)
                return ask(large ? IDS_ASK_LARGE_BOARDS : IDS_ASK_SMALL_BOARDS);
            if (memory != 0) {
                // CheckReturnCode works on m_nReturnCode, so the code has to be stored first.
                m_nReturnCode = memory;
                CheckReturnCode("MEM_GetMemoryResources");
                return kFailed;
            }
            if (large && flash == 1) return refuse(IDS_LARGE_BOARD_FILE);
            if (!large && flash > 1) return refuse(IDS_SMALL_BOARD_FILE);
            KRV_DEVICE device{};
            const short config = CSV_GetDeviceConfig(device);
            // Without a readable class, only a file with the board flag needs the user's word; one
            // without it is accepted.
            if (config == kUnknownProcedure)
                return object.GetBoardFlag() ? ask(IDS_ASK_CLASS_BOARDS) : 0;
            if (config == 1) {
                EngineBox(IDS_CANNOT_DETECT_INSTRUMENT);
            } else if (config != 0) {
                m_nReturnCode = config;
                CheckReturnCode("CSV_GetDeviceConfig");
                return kFailed;
            }
            const int cls = device.instrument_class;
            const bool class_board = cls == 6 || cls == 7 || cls == 8;
            // The flag and the class must agree both ways: classes 6, 7 and 8 take only flagged
            // files, other classes only unflagged ones.
            if (class_board && !object.GetBoardFlag()) return refuse(IDS_LARGE_FILE_FOR_CLASS);
            if (!class_board && object.GetBoardFlag()) return refuse(IDS_CLASS_FILE_FOR_LARGE);
            return 0;
        }
        default:
            EngineBox(IDS_WRONG_SYSTEM_FILE);
            return kFailed;
    }
}
