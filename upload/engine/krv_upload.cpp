// The upload routine: the selection read into the upload list, system software on its own, or
// every other file group by group after the checks, the instrument re-initialised, the user
// told the outcome, and the connection and the system loader closed on every way out.
#include <stdlib.h>

#include <filesystem>
#include <system_error>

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

constexpr char kNoValidFiles[] =
    "Fatal error: The information list was not created because no valid files have been found! "
    "Please report this error to your local dealer.";

// A rate without a text of its own, 2400 or 115200 for example, gets the 9600 text, so the power
// notice always ends with a duration.
unsigned DurationText(int baud_rate) {
    switch (baud_rate) {
        case 4800:
            return IDS_DURATION_4800;
        case 19200:
            return IDS_DURATION_19200;
        case 38400:
            return IDS_DURATION_38400;
        default:
            return IDS_DURATION_9600;
    }
}

// A copy of a parameter file as "PARAM1.PAR" in a folder of this process's own, which nobody
// else can put a file or a link into; gone with the object.
class ParameterCopy {
public:
    explicit ParameterCopy(const std::string& source) {
        // mkdtemp writes the final name over the X's in place, so the pattern has to be a writable
        // string. On failure both members stay empty and the destructor has nothing to remove.
        std::string pattern = platform::JoinPath(platform::TempDir(), "ulmar-par-XXXXXX");
        if (!::mkdtemp(pattern.data())) return;
        folder_ = pattern;
        const std::string target = platform::JoinPath(folder_, "PARAM1.PAR");
        std::error_code error;
        // path_ is set only once the copy is complete. If copying fails, folder_ is still set, so
        // the destructor clears the folder while path() tells the caller to use the source
        // instead.
        if (std::filesystem::copy_file(source, target, error)) path_ = target;
    }
    ~ParameterCopy() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
    }
    // Two objects holding the same folder_ would let the first one destroyed delete the file under
    // the other.
    ParameterCopy(const ParameterCopy&) = delete;
    ParameterCopy& operator=(const ParameterCopy&) = delete;
    // The copy, empty when it could not be made.
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

// Looks through the whole path for two spellings, all upper or all lower case; "Config0.tlf"
// matches neither and is handled as set 1.
bool NamesSetZero(const std::string& path) {
    return path.find("CONFIG0") != std::string::npos || path.find("config0") != std::string::npos;
}

}  // namespace

// Runs in two passes over the same list. The first system software file found ends the run
// whatever its outcome, so the grouping below only sees selections without one. Returns 0 for
// success, otherwise the code of the step that stopped the run.
short CKRVDownload::Download(int report_success) {
    // The box of a line that went is shown once a run.
    struct RunScope {
        explicit RunScope(CKRVDownload& e) : engine(e) {
            engine.in_run_ = true;
            engine.line_lost_told_ = false;
        }
        // Runs on each return below, so in_run_ cannot stay set after an early exit.
        ~RunScope() { engine.in_run_ = false; }
        CKRVDownload& engine;
    } run(*this);
    for (int i = 0; i < 10; ++i) PumpMessage();
    OpenGauge();
    StartPhase(1, EngineTableBytes(IDS_INITIALIZE_TEKVOR), 1);
    // A failed connect hands its own code to the caller, and only the gauge needs closing at this
    // point. From here on each way out has to disconnect as well.
    if (const int r = Connect()) {
        CloseGauge();
        return short(r);
    }
    // Codes and confirmations left from an earlier run must not count in this one: RunGroups fails
    // on any pending_code_ other than 0.
    pending_code_ = 0;
    overwrite_confirmed_.clear();

    CDlInfoList files;
    if (files.AddFromList(m_strFileList) != 0) {
        CloseGauge();
        Disconnect();
        EngineBox(kNoValidFiles, 0);
        return kFailed;
    }

    // First pass: system software goes alone.
    for (size_t i = 0; i < files.size(); ++i) {
        const CDlInfoObject& system = files[i];
        if (!system.IsSystemSoftware()) continue;
        // The shared way out of the system software pass. It closes the gauge and the connection
        // itself because this pass never reaches ClosingSteps.
        auto leave = [this](int status) {
            CloseGauge();
            Disconnect();
            return short(status);
        };
        // In recovery mode the firmware check is skipped and the file goes straight to the
        // confirmation.
        if (!m_bRecoveryMode && CheckSystemFirmware(system) != 0) return leave(kFailed);
        // True for an instrument at 129 or above that is given a file of version 121; with 128 on
        // the instrument, or a file of version 122, the ordinary success text is shown.
        const bool qlk_hint = m_nSystemVersion >= 129 && system.Version() == 121;
        if (files.size() > 1) EngineBox(IDS_ONLY_SYSTEM_SOFTWARE);
        const std::string confirm = EngineStrings().Load(IDS_POWER_NOTICE) +
                                    EngineStrings().Load(DurationText(m_nBaudRate));
        if (EngineBox(confirm, IDS_POWER_NOTICE,
                      platform::MB_YESNO | platform::MB_ICONEXCLAMATION) != platform::IDYES)
            return leave(kFailed);
        // Only 0 and kFailed get a box here; any other status is returned to the caller without
        // one.
        const int status = UploadSystemFirmware(system);
        if (status == 0)
            EngineBox(qlk_hint ? IDS_SYSTEM_UPLOADED_QLK : IDS_SYSTEM_UPLOADED);
        else if (status == kFailed)
            EngineBox(IDS_UPLOAD_ABORTED);
        return leave(status);
    }

    // Second pass: everything else, group by group.
    // A selection the grouping refused has been told with its box: a failure, so that the
    // wizard's last category does not end in the success message.
    int status = kFailed;
    CDlFileList list;
    if (list.Build(files)) {
        int interpreter = 0;
        {
            // The inner block ends the wait cursor before RunGroups starts putting up its own
            // boxes.
            const WaitCursor wait;
            status = CheckUploadList(list, &interpreter);
        }
        if (status == 0) status = RunGroups(list, interpreter, report_success);
    }
    // Reached whether the grouping, the checks or the upload failed or not, so the system loader
    // and the connection are closed in each case.
    ClosingSteps();
    return short(status);
}

// Sends the groups in list order. kFailed ends the loop at once, while kNoAction is remembered and
// the remaining groups still go. After the loop a nonzero status comes first, then a pending code,
// then a refused font, and only a run free of all three reaches the re-initialisation.
int CKRVDownload::RunGroups(CDlFileList& list, int interpreter, int report_success) {
    int reinit = 1;
    int status = 0;
    bool reported_failure = false;
    bool power_confirmed = false;
    for (const auto& entry : list.groups()) {
        // The list can hold empty slots, which are passed over.
        if (!entry) continue;
        const CDlFileGroup& group = *entry;
        int result = 0;
        switch (ClassifyUploadFile(&group)) {
            case 15:
                result = SendParameterFile(group);
                break;
            case 12:
                // Class 12 covers two kinds of group: a main file of type 107 is a configuration
                // set, and anything else, including a group with no main file, goes as a program.
                result = group.main && group.main->GetType() == 107
                             ? SendConfigurationSet(group)
                             : SendProgramGroup(group, interpreter, reinit);
                break;
            case 11: {
                const short loaded = BMM_IsCharSetLoaded(group.text[0]->GetCharSet());
                if (loaded == kUnknownCharSet) {
                    // Told here; the other groups still go.
                    EngineBox(IDS_FONT_NOT_UPLOADED);
                    // result stays 0 so that the loop goes on; the flag turns the whole run into
                    // kFailed at the end and keeps the success box away.
                    reported_failure = true;
                    break;
                }
                result = SendSystemLanguage(group);
                break;
            }
            case 13:
                // A return of 0 leaves the font out and the group counts as done; any other value
                // sends it.
                if (BMM_IsCharSetLoaded(group.font[0]->GetCharSet()) != 0)
                    result = UploadObject(group.font[0]->GetPath());
                break;
            case 14:
                result = UploadSensorFirmware(group.main->GetPath());
                break;
            case 101:
                // The power question is asked once per run: after a yes, later groups of this
                // class go without asking. A no counts as kFailed and ends the run.
                if (!power_confirmed) {
                    if (EngineBox(IDS_POWER_NOTICE,
                                  platform::MB_YESNO | platform::MB_ICONEXCLAMATION) !=
                        platform::IDYES) {
                        result = kFailed;
                        break;
                    }
                    power_confirmed = true;
                }
                result = UploadObject(group.main->GetPath());
                break;
            default:
                result = kFailed;
                break;
        }
        if (result == kFailed) {
            if (m_bContinue) EngineBox(IDS_UPLOAD_ABORTED);
            status = kFailed;
            // This break leaves the loop over the groups, unlike those above, which only leave the
            // switch.
            break;
        }
        if (result == kNoAction && status == 0) status = kNoAction;
    }
    // With an interpreter in the list the instrument is re-initialised even if a program group had
    // cleared the flag.
    if (interpreter) reinit = 1;

    if (status != 0) return status;  // 8 or 24: told already
    if (pending_code_ != 0) {
        // ReportError is given only the name of the call, so the code is put into m_nReturnCode
        // first.
        m_nReturnCode = pending_code_;
        ReportError("TransferFileFromPc2Sensor");
        return pending_code_;
    }
    if (reported_failure) return kFailed;
    // The outcome box belongs to this branch: with m_bSkipReinit set, or reinit at 0, the method
    // returns 0 without a box.
    if (!m_bSkipReinit && reinit) {
        platform::Sleep(500);
        CTL_ReInitSystem(INIT_MODE(3));
        // Success only when the instrument took a file: the checks may have kept all out.
        if (report_success)
            EngineBox(m_nFilesSent > 0 ? IDS_ALL_FILES_UPLOADED : IDS_NOTHING_UPLOADED);
    }
    return 0;
}

int CKRVDownload::SendParameterFile(const CDlFileGroup& group) {
    const CDlInfoObject* main = group.main;
    if (!main) return 0;
    // File and instrument must lie on the same side of version 129. Instrument 130 with file 121
    // compares true with false and is refused; 121 with 100 passes, both being below.
    if ((m_nSystemVersion >= 129) != (main->Version() >= 129)) {
        CloseGauge();
        EngineBox(IDS_TEXT_BAD_VERSION);
        return kFailed;
    }
    OpenGauge();
    // The copy must live until WriteInstrumentFile has read it, since its destructor deletes the
    // folder.
    const ParameterCopy copy(main->GetPath());
    const std::string& used = copy.path().empty() ? main->GetPath() : copy.path();
    // The name on the instrument follows the file really sent: C:\CONF\PARAM1.PAR with the copy,
    // the source's own name when no copy could be made. CNF_LoadParam below must get the same
    // path.
    const std::string instrument_path = "C:\\CONF\\" + platform::BaseName(used);
    FIL_Delete(instrument_path.c_str());
    if (!WriteInstrumentFile(used, "C:\\CONF")) {
        // The box names the file the user selected, not the temporary copy.
        ReportCopyFailure(main->GetPath());
        return kFailed;
    }
    m_nReturnCode = CNF_LoadParam(INIT_MODE(0), instrument_path.c_str());
    return CheckReturnCode("CNF_LoadParam") ? kFailed : 0;
}

// Needs a main file, which the caller has checked; the text may be null. Old files are deleted,
// the new ones written, and only then is the configuration switched, so the instrument does not
// change over before its files are there.
int CKRVDownload::SendConfigurationSet(const CDlFileGroup& group) {
    const CDlInfoObject& main = *group.main;
    const bool set0 = NamesSetZero(main.GetPath());
    int language = 0;
    const std::string text_path = PrepareConfigurationFiles(group.text[0], set0 ? 1 : 0, &language);
    if (text_path.empty()) return kFailed;
    if (set0) {
        FIL_Delete(text_path.c_str());
    } else {
        const std::string stem = text_path.substr(0, text_path.rfind('.') + 1);
        // The stem keeps its dot, so for a text path ending in NAME.TXT the files deleted are
        // NAME._1, NAME._2 and NAME._3.
        for (int n = 1; n <= 3; ++n) FIL_Delete((stem + "_" + std::to_string(n)).c_str());
    }
    const std::string table = set0 ? "C:\\CONF\\CONFIG0.TLF" : "C:\\CONF\\CONFIG1.TLF";
    FIL_Delete(table.c_str());
    if (!WriteInstrumentFile(main.GetPath(), table)) {
        ReportCopyFailure(main.GetPath());
        return kFailed;
    }
    if (group.text[0] && !WriteInstrumentFile(group.text[0]->GetPath(), text_path)) {
        ReportCopyFailure(group.text[0]->GetPath());
        return kFailed;
    }
    m_nReturnCode = CNF_SetCurrentConfig(set0 ? 0 : 1);
    if (CheckReturnCode("CNF_SetCurrentConfig")) return kFailed;
    if (!set0) {
        // The language is set only after ten seconds, which leaves the instrument time to change
        // its configuration.
        platform::Sleep(10000);
        const short switched = MMI_SetLanguage(uint8_t(language));
        // Reported at the end of the run; the first failure counts.
        if (pending_code_ == 0) pending_code_ = switched;
    }
    return 0;
}

// Sends main file, texts and extra file, and returns the first result that counts. A text already
// present is treated as 0, so it neither fails the group nor hides a later failure.
int CKRVDownload::SendProgramGroup(const CDlFileGroup& group, int interpreter, int& reinit) {
    // A group without its main file (declined or already there) still brings its texts.
    if (!group.main && !interpreter) reinit = 0;
    int status = 0;
    auto keep_first = [&status](int result) {
        if (status == 0) status = result == kTextPresent ? 0 : result;
    };
    if (group.main) keep_first(UploadObject(group.main->GetPath()));
    // The first text goes only if the main file went without a nonzero result; the two after it
    // and the extra file are tried regardless.
    if (group.text[0] && status == 0) keep_first(UploadObject(group.text[0]->GetPath()));
    for (int t = 1; t < 3; ++t)
        if (group.text[t]) keep_first(UploadObject(group.text[t]->GetPath()));
    if (group.extra && !WriteInstrumentFile(group.extra->GetPath(), "C:\\APP")) {
        ReportCopyFailure(group.extra->GetPath());
        keep_first(kFailed);
    }
    // A group that ends with 0 asks for the re-initialisation again, whatever the test at the top
    // did to the flag.
    if (status == 0) reinit = 1;
    return status;
}

// The first text must exist and decides whether the group fails. The second is optional, and once
// it is on the instrument, trouble in activating it goes to pending_code_ and not into the result.
int CKRVDownload::SendSystemLanguage(const CDlFileGroup& group) {
    const CDlInfoObject& text = *group.text[0];
    if (PrepareSystemLanguage(text) != 0) return kFailed;
    if (const int r = UploadObject(text.GetPath())) return r;
    const CDlInfoObject* second = group.text[1];
    if (!second) return 0;
    int language = 0;
    const std::string path = PrepareConfigurationFiles(second, 1, &language);
    // Without a path for the second text it is left out, and the group still counts as sent.
    if (path.empty()) return 0;
    if (!WriteInstrumentFile(second->GetPath(), path)) {
        ReportCopyFailure(second->GetPath());
        return kFailed;
    }
    // What does not take the text is reported at the end of the run; the first failure counts.
    auto keep_first = [this](short code) {
        if (pending_code_ == 0) pending_code_ = code;
    };
    short config = 0;
    if (const short asked = CNF_GetCurrentConfig(config)) {
        keep_first(asked);
        return 0;
    }
    if (config == 0) {
        const short loaded = LDR_LoadTextFile(path.c_str());
        // The language is switched only if the text file loaded; otherwise the load's code is
        // kept.
        keep_first(loaded != 0 ? loaded : MMI_SetLanguage(uint8_t(language)));
        return 0;
    }
    const short set = CNF_SetCurrentConfig(1);
    platform::Sleep(10000);
    const short switched = MMI_SetLanguage(uint8_t(language));
    // Both calls are made in any case. If both fail, the code of the configuration switch is the
    // one kept.
    keep_first(set != 0 ? set : switched);
    return 0;
}

// The loader's transfer is closed while the connection is still up, and its flag is cleared so
// that it is not closed a second time.
void CKRVDownload::ClosingSteps() {
    bool wait_for_restart = false;
    const int kind = CurrentEngineHost()->ActiveDocument().instrument_kind;
    if (kind == kKindVKS600 && m_bSystemLoaderOpen) {
        OpenGauge();
        StartPhase(6, EngineTableBytes(IDS_SYSTEM_CLOSING), 1);
        SLDR_CloseTransfer();
        VB_COM_STOP();
        m_bSystemLoaderOpen = 0;
        wait_for_restart = true;
    } else if (kind == kKindLVQ && m_bSystemLoaderOpen) {
        SLDR_CloseTransfer();
        COM_SwitchOffKRV(COM_KRV_STOP_MODE(0));
        platform::Sleep(8000);
        COM_SwitchOnKRV(COM_KRV_STARTUP_MODE(0));
        m_bSystemLoaderOpen = 0;
    }
    Disconnect();
    platform::Sleep(500);
    // The wait comes after the disconnect, with the gauge still open until it is over.
    if (wait_for_restart) WaitForRestart();
    CloseGauge();
}
