// The PC side of the serial transfers that the models with lists share: where a download goes
// and how it is kept or undone, the code list's import, the files an upload sends.
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/serial/krv100.h"
#include "data_exchange/drivers/serial/serial_texts.h"
#include "data_exchange/drivers/transfer_dialogs.h"
#include "data_exchange/formats/codelist/codelist_ovix.h"
#include "data_exchange/formats/codelist/codelist_qxf.h"
#include "data_exchange/formats/detection/detect_file_kind.h"

namespace travan {

namespace {
constexpr uint32_t DIF_FOLDER = 0x08;
constexpr uint32_t DIF_MEDIUM = 0x10;
}  // namespace

// A folder or medium is its own target folder; for a file it is the part before the last slash.
// "/data/a.txt" gives "/data", "/a.txt" gives "/", and a name without a slash comes back
// unchanged.
std::string TargetFolder(const std::string& target, unsigned target_flags) {
    if (target_flags & (DIF_FOLDER | DIF_MEDIUM)) return target;
    const size_t separator = target.find_last_of('/');
    if (separator == std::string::npos) return target;
    return separator == 0 ? std::string("/") : target.substr(0, separator);
}

// An exchange can succeed with an error reply, as ExchangeCommand does for the OtherError class,
// so the reply is looked at as well.
bool CKRV100::Command(const std::string& command, uint32_t extra_wait_ms) {
    return SendCommand(true, command, extra_wait_ms) && !IsErrorReply(m_reply);
}

bool CKRV100::SelectFormatAndCommand(uint32_t command_wait) {
    // Code lists and format files go without a format selection; for other data the format must be
    // accepted before the command that starts the transfer.
    if (m_nProgressTitle != IDS_CODE && m_nProgressTitle != IDS_FORMAT_FILES &&
        !Command(FormatCommand(serial_command::kSelectFormat, m_nFormat), 100))
        return ClosePortHandle();
    if (!Command(m_strCommand, command_wait)) return ClosePortHandle();
    if (m_nOperation != kSend && !SendLine(m_port, serial_command::kNext, m_strEndMark))
        return ClosePortHandle();
    m_nStartCount = 1;
    CloseInitCom();
    return true;
}

bool CKRV100::AskDownloadFile(DownloadDialogRequest& request, const std::string& folder,
                              std::string& target) {
    DriverHost* host = CurrentDriverHost();
    if (!host || !host->AskDownload(request)) return false;
    // The name is checked before it is joined to the folder, and target is written only when the
    // result is true.
    if (!IsSafeInstrumentName(request.file_name)) {
        ShowError(0, IDS_ERROR, IDS_CANNOT_OPEN_FILE);
        return false;
    }
    target = JoinPath(folder, request.file_name);
    return true;
}

// Works on name in place and asks until IsValidCommandName accepts it: 1 to 16 letters and digits
// with at least one letter, so "A1" passes and "123" is asked again. A valid name is taken without
// a question, and without a look at in_use, unless always_ask is set.
bool CKRV100::CommandName(std::string& name, unsigned prompt_id, bool always_ask,
                          const std::vector<std::string>& in_use) {
    bool ask = always_ask || !IsValidCommandName(name);
    while (ask) {
        if (!AskNewName(name, prompt_id, in_use)) return false;
        ask = !IsValidCommandName(name);
    }
    return true;
}

bool CKRV100::RunRename(const std::string& command, uint32_t extra_wait_ms) {
    if (IsWorkerRunning()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    m_nOperation = kRename;
    if (!OpenAndWake(1)) return false;
    if (!Command(command, extra_wait_ms)) return ClosePortHandle();
    // A rename starts no worker, so the end of the transfer is reported from here, without a
    // parameter block.
    OnTransferFinished(nullptr, 0);
    return true;
}

bool CKRV100::OpenDownloadTarget(const std::string& target) {
    std::error_code error;
    DownloadTarget::Mode mode = DownloadTarget::Mode::Create;
    if (std::filesystem::exists(target, error)) {
        // An existing file is replaced without a question under m_bOverwriteAlways. Otherwise the
        // user chooses, and an answer other than overwrite or append ends the download with the
        // file unopened.
        switch (m_bOverwriteAlways ? kOverwrite : AskOverwriteAppend(target)) {
            case kOverwrite:
                mode = DownloadTarget::Mode::Overwrite;
                break;
            case kAppend:
                mode = DownloadTarget::Mode::Append;
                break;
            default:
                return false;
        }
    }
    if (!m_target.Open(target, mode, m_file)) {
        ShowError(0, IDS_ERROR, IDS_CANNOT_OPEN_FILE);
        return false;
    }
    return true;
}

bool CKRV100::AbandonDownload() {
    m_target.Finish(false, m_file);
    return ClosePortHandle();
}

bool CKRV100::StartCodeDownload(const std::string& database) {
    std::error_code error;
    // The old database stays until the new one has been imported in full.
    if (std::filesystem::exists(database, error) && !m_bOverwriteAlways &&
        !AskYesNo(0, 0, IDS_FILE_EXISTS))
        return false;
    std::string temp;
    if (!MakeTempFileName(database, ".tmp", temp) ||
        !m_target.Open(temp, DownloadTarget::Mode::Create, m_file)) {
        // A name in temp means that the file name was made but the file could not be opened.
        if (!temp.empty()) RemoveTempFile(temp);
        ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_TEMP);
        return false;
    }
    // Both names outlive this call: FinishFileTransfer imports the temporary file into the
    // database and then removes it.
    m_strTempFile = temp;
    m_strCodeDatabase = database;
    // A moved code list is erased only once its import worked, not at the end of the data.
    m_strMoveErase = std::exchange(m_strFollowUp, std::string());
    // Gives up the target first, then removes the temporary file and forgets its name, so that a
    // later transfer does not remove it again.
    const auto abandon = [&] {
        AbandonDownload();
        RemoveTempFile(m_strTempFile);
        m_strTempFile.clear();
        return false;
    };
    if (!OpenAndWake(1)) return abandon();
    if (!Command(FormatCommand(serial_command::kSelectFormat, 1), 0)) return abandon();
    if (!StartReceiveWorker()) {
        m_target.Finish(false, m_file);
        RemoveTempFile(m_strTempFile);
        m_strTempFile.clear();
        return false;
    }
    return true;
}

bool CKRV100::StartJobDownload(const std::string& target) {
    // The worker sends no erase: the job's data goes only once the PC file is in place.
    m_strMoveErase = std::exchange(m_strFollowUp, std::string());
    // The target is settled before the instrument is woken, so a cancelled overwrite question
    // costs no exchange on the line.
    if (!OpenDownloadTarget(target)) return false;
    if (!OpenAndWake(1)) return AbandonDownload();
    if (!Command(FormatCommand(serial_command::kSelectFormat, m_nFormat), 0))
        return AbandonDownload();
    if (!StartReceiveWorker()) {
        m_target.Finish(false, m_file);
        return false;
    }
    return true;
}

// Sets to_send, its format number and temp. An OVIX file is sent as it is with format 1 and an
// empty temp; a code database is converted to format 1, a text code list to format 0. After
// success the caller has to remove a file named in temp; after a failure temp is empty.
bool CKRV100::PrepareCodeFile(const std::string& source, int file_kind, std::string& to_send,
                              std::string& temp, int& format) {
    temp.clear();
    to_send = source;
    format = 1;
    const bool convert =
        file_kind == file_kind::kCodelistDb || file_kind == file_kind::kCodelistText;
    if (!convert && file_kind != file_kind::kOvix) {
        ShowError(0, IDS_UNKNOWN_FORMAT_CAPTION, IDS_CODE_FILE_NOT_RECOGNIZED);
        return false;
    }
    if (!convert) return true;
    SetInitComStatus(IDS_CONVERT_FILE);
    if (!MakeTempFileName(source, ".tmp", temp)) {
        ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_TEMP);
        return false;
    }
    const int converted = file_kind == file_kind::kCodelistDb
                              ? CodelistDbToOVIX(source.c_str(), temp.c_str(), nullptr, 2)
                              : CodelistFileToQXF(source.c_str(), temp.c_str(), nullptr, 2);
    if (converted != 0) {
        RemoveTempFile(temp);
        temp.clear();
        ShowConversionError(converted);
        return false;
    }
    format = file_kind == file_kind::kCodelistDb ? 1 : 0;
    to_send = temp;
    return true;
}

bool CKRV100::OpenFormatFile(const std::string& source, int content) {
    m_file.reset(std::fopen(source.c_str(), "rb"));
    if (!m_file) {
        ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_FILE);
        return false;
    }
    if (content == file_kind::kContentFormat) {
        // The first line names the format's origin; the instrument takes the lines behind it.
        char first[16] = {};
        // Nine bytes are the length of "@frt_orig". The loop then reads past the line feed, so the
        // upload starts at the second line; a file shorter than nine bytes is refused. Other
        // contents skip this block and are sent from their first byte.
        const size_t got = std::fread(first, 1, 9, m_file.get());
        int c = 0;
        while (got == 9 && (c = std::fgetc(m_file.get())) != EOF && c != '\n') {
        }
        if (got != 9 || std::string(first, 9) != "@frt_orig") {
            m_file.Close();
            ShowError(0, IDS_COMM_ERROR, IDS_WRONG_FILE_TYPE);
            return false;
        }
    }
    return true;
}

bool CKRV100::StartFormatUpload(const std::string& source, int content, int slot) {
    if (!OpenFormatFile(source, content)) return false;
    m_strSourceLabel = source;
    // The label counts slots from 0 while the command takes the number as given: slot 2 is shown
    // as 1.
    m_strTargetLabel =
        m_strPortDevice + "\\" + Text(IDS_FORMAT_SLOT) + " " + std::to_string(slot - 1);
    // SelectFormatAndCommand reads the command, the operation and the title, so they are set
    // before the port is opened. With this title it sends no format selection.
    m_strCommand = FormatCommand(serial_command::kSendFormatSlot, slot);
    m_nOperation = kSend;
    m_nProgressTitle = IDS_FORMAT_FILES;
    m_nDataKind = IDS_FORMAT_FILES;
    if (!OpenAndWake(1)) {
        m_file.Close();
        return false;
    }
    SetThreadOption(1);
    const bool started = StartSendWorker();
    // Set back before the result is looked at, so a failed start does not leave the option on.
    SetThreadOption(0);
    if (!started) m_file.Close();
    return started;
}

// Expects the port to be open already, which is why a file that cannot be opened also closes the
// port. Only temp is ever removed, so a user's own file sent directly stays.
bool CKRV100::StartFileUpload(const std::string& path, const std::string& temp) {
    m_file.reset(std::fopen(path.c_str(), "rb"));
    if (!m_file) {
        ClosePortHandle();
        if (!temp.empty()) RemoveTempFile(temp);
        ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_FILE);
        return false;
    }
    // Stored before the worker starts, so that the end of the transfer finds the file to remove.
    m_strTempFile = temp;
    if (!StartSendWorker()) {
        m_file.Close();
        if (!temp.empty()) RemoveTempFile(temp);
        m_strTempFile.clear();
        return false;
    }
    return true;
}

// Settles the PC side once a transfer ends: a download is kept or given up, a code list imported,
// and a moved item erased on the instrument last. Without a block, only the temporary file and the
// drive index are cleared.
int CKRV100::FinishFileTransfer(const SERIAL_WORKER_PARAMS* block, int result,
                                const FileTransferEnd& how) {
    if (m_nOperation == kReceive && block) {
        // A result of 0 is not enough, since the data may have stopped early: 0 with an incomplete
        // block becomes 1, while another result is passed on as it is.
        bool in_place = result == 0 && block->complete;
        if (!in_place) {
            ClearLine(1);
            m_target.Finish(false, m_file);
            if (m_nDriveIndex >= 0)
                if (DriverHost* host = CurrentDriverHost())
                    host->PostToMainFrame(WM_DRIVE_CONVERTED, uintptr_t(m_nDriveIndex));
            result = result == 0 ? 1 : result;
            // The pause keeps the host answering between its short slices instead of blocking the
            // windows for the whole time.
            if (how.pause_ms) PauseAnswering(how.pause_ms);
        } else if (!m_target.Finish(true, m_file)) {
            ShowError(0, IDS_ERROR, IDS_CANNOT_OPEN_FILE);
            in_place = false;
            result = 1;
        } else if (m_nProgressTitle == IDS_CODE && !m_strTempFile.empty() && how.import) {
            // Until this call the old database is untouched. A conversion error clears in_place,
            // which holds back the erase below, so the instrument keeps its code list.
            const int converted =
                how.import(m_strTempFile.c_str(), m_strCodeDatabase.c_str(), nullptr, 2);
            if (converted != 0) {
                ShowConversionError(converted);
                in_place = false;
            }
        }
        // The erase goes out only when the PC holds the data; earlier it could destroy the only
        // copy.
        if (in_place && !m_strMoveErase.empty())
            SendCommand(how.patient_erase, m_strMoveErase, 100);
        // Cleared even when nothing was erased, or a later download would send this erase for the
        // wrong data.
        m_strMoveErase.clear();
    } else if (m_nOperation == kSend && block) {
        if (result != 0 || !block->complete) ClearLine(1);
        m_file.Close();
        if (how.pause_ms) PauseAnswering(how.pause_ms);
    }
    if (!m_strTempFile.empty()) RemoveTempFile(m_strTempFile);
    m_strTempFile.clear();
    m_nDriveIndex = -1;
    return result;
}

}  // namespace travan
