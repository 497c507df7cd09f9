// The VK70 transfer operations: the user's choices, the slots on the instrument, the PC files
// and the transfer command, before a worker takes over.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "data_exchange/drivers/k7/k7.h"
#include "data_exchange/drivers/k7/k7_messages.h"
#include "data_exchange/formats/codelist/codelist_ovix.h"
#include "data_exchange/formats/codelist/codelist_qxf.h"
#include "data_exchange/formats/detection/conversion_result.h"
#include "data_exchange/formats/detection/detect_file_kind.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace travan {
namespace {

using k7::Text;

// Two flag bits, 0x10 and 0x08; either one set marks the drop target as a container rather than a
// file.
constexpr unsigned kFolderOrDrive = 0x18;
// With the CR LF a full line comes to 1024 characters.
constexpr size_t kMaxUploadLine = 1022;  // characters before the CR LF

bool Exists(const std::string& path) {
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // absent.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The destination's folder unless the drop went onto a folder or drive item.
std::string DropFolder(const std::string& destination, unsigned flags) {
    if (flags & kFolderOrDrive) return destination;
    std::string folder = FolderOf(destination);
    // A trailing slash is cut so that "/data/" becomes "/data", but a lone "/" stays, since
    // cutting it would leave no folder at all.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string TitleOf(const std::string& path) {
    std::string title;
    CKRV::GetBaseName(path, title);
    return title;
}

// An empty text gives true, because all_of holds for an empty range; callers that care must test
// for empty themselves.
bool AllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The upload limits: a file the instrument could not take whole, or whose line does not fit
// the send buffer, is refused before anything goes out.
bool FitsUpload(const std::string& bytes) {
    if (bytes.size() > CK7::kMaxUploadBytes) {
        k7::Box(Text(IDS_K7_UPLOAD_TOO_LARGE), Text(IDS_ERROR),
                platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // Walks the text line by line. For "AB\r\nC" the first line ends at 3 and counts 2 characters
    // without its CR; the next starts at 4, ends at the text's end and counts 1.
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // The last line may lack a line feed; it is measured up to the end of the text, and start
        // then lands past the size, which ends the loop.
        if (end == std::string::npos) end = bytes.size();
        size_t length = end - start;
        // The length test keeps end - 1 inside the current line: for an empty line it would point
        // at the previous line feed, or before the text when end is 0.
        if (length > 0 && bytes[end - 1] == '\r') --length;
        if (length > kMaxUploadLine) {
            k7::Box(Text(IDS_K7_LINE_TOO_LONG), Text(IDS_ERROR),
                    platform::MB_OK | platform::MB_ICONERROR);
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Asks for a name until the user gives one the instrument may be sent, or cancels.
bool AskSendableName(std::string& name, unsigned prompt_id,
                     const std::vector<std::string>& in_use) {
    for (;;) {
        // A name that fails the check below is handed back to the next question unchanged;
        // cancelling is the way out without a sendable name.
        if (!CKRV::AskNewName(name, prompt_id, in_use)) return false;
        if (k7::IsSendableName(name)) return true;
    }
}

FormatList FormatRecords(const std::vector<K7FormatEntry>& formats) {
    FormatList list;
    for (const K7FormatEntry& entry : formats)
        list.push_back(FormatRecord{entry.name, entry.number, entry.enabled, entry.group});
    return list;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return platform::EqualsNoCase(a, b);
}

}  // namespace

// ---- downloads ----------------------------------------------------------------------------

bool CK7::MakeDownloadFiles(const std::string& name, const std::string& extension) {
    // Fills m_temporaryPath and m_outputStream together. On either failure both are left empty, so
    // the caller has nothing to drop; after success each path that does not reach the worker has
    // to call DropDownloadFiles.
    if (!MakeTempFileName(name, extension, m_temporaryPath)) {
        m_temporaryPath.clear();
        ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_TEMP);
        return false;
    }
    // Binary mode, so that the received line ends are written byte for byte.
    m_outputStream = std::fopen(m_temporaryPath.c_str(), "wb");
    if (!m_outputStream) {
        RemoveTempFile(m_temporaryPath);
        m_temporaryPath.clear();
        ShowError(0, IDS_ERROR, IDS_CANNOT_OPEN_FILE);
        return false;
    }
    return true;
}

// Closes the stream before removing its file, so that no open handle stands in the way of the
// removal. Both members are reset, which makes a second call harmless.
void CK7::DropDownloadFiles() {
    if (m_outputStream) {
        std::fclose(m_outputStream);
        m_outputStream = nullptr;
    }
    if (!m_temporaryPath.empty()) RemoveTempFile(m_temporaryPath);
    m_temporaryPath.clear();
}

// Looks up the code list and fills in the labels, the target path and the commands, but sends
// nothing. `destination` goes in as the drop target and, when the dialog is shown, comes out as
// folder plus chosen file name; in other dialog modes it is used as passed.
bool CK7::PrepareCodeReceive(std::string& destination, unsigned destination_flags, int number) {
    const auto entry = std::find_if(m_codeLists.begin(), m_codeLists.end(),
                                    [&](const K7CodeListEntry& e) { return e.number == number; });
    if (entry == m_codeLists.end()) return false;
    const std::string folder = DropFolder(destination, destination_flags);
    const std::string source = Text(IDS_CODE) + ": " + m_strPortName + ": " + m_strName + "\\" +
                               Text(IDS_CODELISTS) + "\\" + entry->name;
    if (m_nDialogMode == 0) {
        DriverHost* host = CurrentDriverHost();
        DownloadDialogRequest choice;
        choice.source = ShortenPath(source);
        choice.destination = folder;
        choice.file_name = k7::ProposedFileName(entry->name);
        if (!host || !host->AskDownload(choice)) return false;
        // Checked again after the dialog, because the name proposed above may have been edited
        // there and is about to be joined to the folder.
        if (!platform::IsSafeFileName(choice.file_name)) return false;
        destination = JoinPath(folder, choice.file_name);
    }
    m_strSourceLabel = source;
    m_strTargetLabel = destination;
    m_destinationPath = destination;
    m_nDataKind = kK7CodeList;
    m_command = platform::CFormat("CODE/RCV/%d", number);
    // A move keeps the erase command for the end of the transfer: list 3 gives "CODE/RCV/3" now
    // and "CODE/ERASE/3" as closing text. A copy leaves the closing text empty, which also clears
    // that of an earlier move.
    m_closingText = m_nMove == 1 ? platform::CFormat("CODE/ERASE/%d", number) : std::string();
    return true;
}

bool CK7::ReceiveCodes(const std::string& destination, unsigned destination_flags, int code_list) {
    // The questions come first, then the temporary file, then the instrument's format, then the
    // worker. A user who cancels has therefore caused neither a file nor a command.
    if (!CheckSourceAndIdle(destination, *this)) return false;
    std::string path = destination;
    if (!PrepareCodeReceive(path, destination_flags, code_list)) return false;
    // The database is replaced only once the import worked: nothing is deleted here.
    if (Exists(m_destinationPath) && !m_bOverwriteAlways && !AskYesNo(0, 0, IDS_FILE_EXISTS))
        return false;
    m_append = false;
    if (!MakeDownloadFiles(m_destinationPath, Text(IDS_EXT_TMP))) return false;
    if (!SetTransferFormat(true)) {
        DropDownloadFiles();
        return false;
    }
    StartReceiveWorker();
    return true;
}

// The counterpart of PrepareCodeReceive for one part of a job: `kind` chooses between fixed points
// and measurements, and that choice selects the count tested, the labels and the commands. Nothing
// is sent here.
bool CK7::PrepareJobReceive(int kind, int job, std::string& destination,
                            unsigned destination_flags) {
    const auto entry = std::find_if(m_jobs.begin(), m_jobs.end(),
                                    [&](const K7JobEntry& e) { return e.number == job; });
    if (entry == m_jobs.end()) return false;
    const bool fixed = kind == kK7FixedPoints;
    // A part without entries is refused before the user is asked anything.
    if (fixed ? entry->points <= 0 : entry->measurements <= 0) return false;
    const std::string folder = DropFolder(destination, destination_flags);
    // The format number sent to the instrument starts at 1 for each receive. The dialog's choice
    // goes to m_targetFormat instead, so it does not change what SetTransferFormat sends.
    m_formatNumber = 1;
    const std::string source = Text(fixed ? IDS_FIXED_POINTS : IDS_MEASUREMENTS_DATA) + ": " +
                               m_strPortName + ": " + m_strName + "\\" + Text(IDS_JOB_GROUP) +
                               "\\" + entry->name;
    if (m_nDialogMode == 0) {
        DriverHost* host = CurrentDriverHost();
        const FormatList formats = FormatRecords(m_formats);
        DownloadDialogRequest choice;
        choice.source = ShortenPath(source);
        choice.destination = folder;
        choice.file_name = k7::ProposedFileName(entry->name);
        // The request holds a pointer to the local list, which therefore has to live until
        // AskDownload returns.
        choice.formats = &formats;
        choice.format = m_formatNumber;
        choice.data_kind = fixed ? IDS_FIXED_POINTS : IDS_MEASUREMENTS_DATA;
        choice.format_label = Text(IDS_FORMAT_FILES);
        if (!host || !host->AskDownload(choice)) return false;
        if (!platform::IsSafeFileName(choice.file_name)) return false;
        m_targetFormat = choice.format;
        destination = JoinPath(folder, choice.file_name);
    } else if (m_nDialogMode == 2) {
        const auto format = std::find_if(m_formats.begin(), m_formats.end(), [&](const auto& f) {
            // The command line gives the format by name, in either case. Disabled formats and
            // those of group 2 do not match, and an unknown name ends the receive before any
            // command is sent.
            return f.enabled && f.group != 2 && EqualsIgnoringCase(f.name, m_strCommandLineFormat);
        });
        if (format == m_formats.end()) return false;
        m_formatNumber = int(format - m_formats.begin());
        m_targetFormat = format->number;  // the completion converts to the format named
    }
    m_strSourceLabel = source;
    m_strTargetLabel = destination;
    m_destinationPath = destination;
    m_nDataKind = fixed ? kK7FixedPoints : kK7Measurements;
    m_command = platform::CFormat(fixed ? "JOB/RCV/COORDS/%d" : "JOB/RCV/OBSERV/%d", job);
    m_closingText =
        m_nMove == 1 ? platform::CFormat(fixed ? "JOB/ERASE/COORDS/%d" : "JOB/ERASE/OBSERV/%d", job)
                     : std::string();
    return true;
}

bool CK7::ReceiveJobPart(int kind, const std::string& destination, unsigned destination_flags,
                         int job) {
    if (!CheckSourceAndIdle(destination, *this)) return false;
    std::string path = destination;
    if (!PrepareJobReceive(kind, job, path, destination_flags)) return false;
    // Reset first, so that an append chosen for an earlier transfer does not carry over when no
    // question is asked this time.
    m_append = false;
    // With m_bOverwriteAlways set the question is skipped and m_append stays false, so the file is
    // replaced. Otherwise any answer but cancel and append also means replacing.
    if (Exists(m_destinationPath) && !m_bOverwriteAlways) {
        const int answer = AskOverwriteAppend(m_destinationPath);
        if (answer == platform::IDCANCEL) return false;
        m_append = answer == kAppendAnswer;
    }
    if (!MakeDownloadFiles(m_destinationPath, Text(IDS_EXT_XML))) return false;
    if (!SetTransferFormat(false)) {
        DropDownloadFiles();
        return false;
    }
    // When the worker does not start, nobody else will close the stream and remove the temporary
    // file, so it is done here.
    if (!StartReceiveWorker()) {
        DropDownloadFiles();
        return false;
    }
    return true;
}

bool CK7::ReceiveCoordinates(const std::string& destination, unsigned destination_flags, int job) {
    return ReceiveJobPart(kK7FixedPoints, destination, destination_flags, job);
}

bool CK7::ReceiveObservations(const std::string& destination, unsigned destination_flags, int job) {
    return ReceiveJobPart(kK7Measurements, destination, destination_flags, job);
}

// Opens the link if needed and tells the instrument which format to send: 1 for code lists,
// m_formatNumber for job parts. The direction is set to receive only after the exchange succeeded.
bool CK7::SetTransferFormat(bool codes) {
    if (!OpenLinkForTransfer()) return false;
    const std::string command =
        codes ? std::string("FORM/SET/1") : platform::CFormat("FORM/SET/%d", m_formatNumber);
    if (!ExchangeOrClose(command, m_reply, 1000)) return false;
    m_direction = kK7Receive;
    return true;
}

bool CK7::OpenLinkForTransfer() {
    // A serial link that is already open is reused. USB and a closed link go through
    // CheckInstrument each time.
    return (m_linkOpen && !m_usb) || CheckInstrument();
}

// ---- code-list upload ---------------------------------------------------------------------

bool CK7::AskCodeTarget(const std::string& source) {
    NamedList lists;
    // The list opens on the slot the drop pointed at; if that slot is not among the code lists,
    // position 0 is offered.
    int position = 0;
    for (const K7CodeListEntry& entry : m_codeLists) {
        if (entry.number == m_targetSlot) position = int(lists.size());
        lists.push_back(NamedRecord{entry.name, entry.number});
    }
    DriverHost* host = CurrentDriverHost();
    UploadDialogRequest choice;
    choice.source = ShortenPath(Text(IDS_CODE) + ": " + source);
    choice.destination = m_strPortName + ": " + m_strName + "\\" + Text(IDS_CODELISTS);
    choice.title = Text(IDS_SELECT_TARGET_CODE);
    // The request points to the local list, so `lists` must outlive the AskUpload call.
    choice.code_lists = &lists;
    choice.selection = position;
    if (!host || !host->AskUpload(choice)) return false;
    m_targetSlot = choice.selection;
    return true;
}

// Names the target slot on the instrument and prepares the send command. The link is opened only
// after the name is settled, so cancelling the name question reaches no instrument.
bool CK7::PrepareCodeSend(const std::string& source, int target) {
    // An iterator into m_codeLists that is used again after the exchanges; the list must not be
    // rebuilt in between.
    const auto entry = std::find_if(m_codeLists.begin(), m_codeLists.end(),
                                    [&](const K7CodeListEntry& e) { return e.number == target; });
    if (entry == m_codeLists.end()) return false;
    std::vector<std::string> in_use;
    for (const K7CodeListEntry& list : m_codeLists) in_use.push_back(list.name);
    const std::string title = TitleOf(source);
    // A filled slot takes the file's title as its new name without a question, provided the
    // instrument can be given that title.
    std::string name = title;
    // An empty slot is named by the user; a file title the instrument cannot take is too.
    if (entry->name == Text(IDS_EMPTY_PORT) || !k7::IsSendableName(name))
        if (!AskSendableName(name, IDS_NEW_CODE_NAME, in_use)) return false;
    if (!OpenLinkForTransfer()) return false;
    if (!ExchangeOrClose("FORM/SET/1", m_reply, 1000)) return false;
    // The name and the slot are fields separated by "/", as in "CODE/SET/ROADS/3"; this is why a
    // name with a "/" must not get this far.
    if (!ExchangeOrClose(platform::CFormat("CODE/SET/%s/%d", name.c_str(), target), m_reply,
                         1000)) {
        if (title.empty() || AllDigits(title))
            k7::Box(Text(IDS_INVALID_SOURCE), std::string(),
                    platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // The local entry follows only after the instrument took the name, so a failed exchange leaves
    // the old name in the list.
    entry->name = name;
    m_strSourceLabel = source;
    m_strTargetLabel = m_strPortName + "\\" + Text(IDS_CODELISTS) + "\\" + name;
    m_direction = kK7Send;
    m_nDataKind = kK7CodeList;
    m_command = platform::CFormat("CODE/SND/%d", target);
    m_targetSlot = target;
    return true;
}

// Runs from the local steps to the remote ones: choose the slot, convert, read the bytes, check
// the limits, then name the slot, set the format and start the worker. A file that fails
// conversion or the limits thus leaves the slot on the instrument as it was.
bool CK7::SendCodes(const std::string& source, int target, int kind, int) {
    if (!CheckSourceAndIdle(source, *this)) return false;
    m_targetSlot = target;
    if (!AskCodeTarget(source)) return false;
    // Converted (and checked) before anything goes to the instrument.
    std::string to_send = source;
    int format_flag = 1;
    // Cleared before the kind is known: an OVIX file is sent as it is, and with an empty path
    // DropSendFile has nothing to remove.
    m_temporaryPath.clear();
    if (kind == file_kind::kCodelistDb || kind == file_kind::kCodelistText) {
        if (!MakeTempFileName(source, Text(IDS_EXT_TMP), m_temporaryPath)) {
            m_temporaryPath.clear();
            ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_TEMP);
            return false;
        }
        const int result = kind == file_kind::kCodelistDb
                               ? CodelistDbToOVIX(source.c_str(), m_temporaryPath.c_str(), nullptr,
                                                  conversion::kWantCodelist)
                               : CodelistFileToQXF(source.c_str(), m_temporaryPath.c_str(), nullptr,
                                                   conversion::kWantCodelist);
        // The flag follows the converter's output: 1 for OVIX made from a database, 0 for QXF made
        // from a text file. An OVIX source keeps the initial 1.
        format_flag = kind == file_kind::kCodelistDb ? 1 : 0;
        if (result != conversion::kDone) {
            ShowConversionError(result);
            // A warning is shown but its output is still sent; any other result than done ends the
            // upload.
            if (result != conversion::kWarning) {
                DropSendFile();
                return false;
            }
        }
        to_send = m_temporaryPath;
    } else if (kind != file_kind::kOvix) {
        ShowError(0, IDS_UNKNOWN_FORMAT_CAPTION, IDS_CODE_FILE_UNRECOGNIZED);
        return false;
    }
    const std::optional<std::string> bytes = platform::ReadFile(to_send);
    if (!bytes) {
        DropSendFile();
        ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_FILE);
        return false;
    }
    if (!FitsUpload(*bytes)) {
        DropSendFile();
        return false;
    }
    if (!PrepareCodeSend(source, m_targetSlot)) {
        DropSendFile();
        return CloseLink();
    }
    if (m_pInitComDlg) m_pInitComDlg->SetStatus(Text(IDS_CONVERT_FILE));
    // Sent again after PrepareCodeSend, which set format 1 for naming the slot; a QXF upload needs
    // 0 from here on.
    if (!ExchangeOrClose(platform::CFormat("FORM/SET/%d", format_flag), m_reply, 500)) {
        DropSendFile();
        return false;
    }
    m_sendText = *bytes;
    StartSendWorker();
    return true;
}

// Removes the converted copy, never the user's source, because m_temporaryPath is set only when a
// conversion was made.
void CK7::DropSendFile() {
    if (!m_temporaryPath.empty()) RemoveTempFile(m_temporaryPath);
    m_temporaryPath.clear();
}

// ---- coordinate upload --------------------------------------------------------------------

bool CK7::AskJobTarget(const std::string& source, int kind) {
    // Job uploads are not converted, so the two QXF kinds are the ones let through.
    if (kind != file_kind::kQxf8 && kind != file_kind::kQxf16) {
        k7::Box(Text(IDS_POINT_FILE_EMPTY), std::string(),
                platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    NamedList jobs;
    for (const K7JobEntry& entry : m_jobs) jobs.push_back(NamedRecord{entry.name, entry.number});
    const FormatList formats = FormatRecords(m_uploadFormats);
    DriverHost* host = CurrentDriverHost();
    JobUploadDialogRequest choice;
    choice.source = ShortenPath(Text(IDS_K7_POINT_FILE) + ": " + source);
    choice.destination = m_strPortName + ": " + m_strName + "\\" + Text(IDS_JOB_GROUP);
    choice.job_label = Text(IDS_JOBS);
    choice.format_label = Text(IDS_FILE_FORMAT);
    choice.jobs = &jobs;
    choice.formats = &formats;
    choice.job = m_targetSlot;
    choice.format = 100;  // QXF only
    if (!host || !host->AskJobUpload(choice)) return false;
    m_targetSlot = choice.job;
    m_formatNumber = choice.format;
    return true;
}

// Handles two cases. An empty slot is named by the user and created with "JOB/SET"; a used one
// keeps its name, and the user is asked first if it already holds points.
bool CK7::PrepareJobSend(const std::string& source, int target) {
    const auto entry = std::find_if(m_jobs.begin(), m_jobs.end(),
                                    [&](const K7JobEntry& e) { return e.number == target; });
    if (entry == m_jobs.end()) return false;
    if (entry->name == Text(IDS_EMPTY_PORT)) {
        std::vector<std::string> in_use;
        for (const K7JobEntry& job : m_jobs) in_use.push_back(job.name);
        std::string name = TitleOf(source);
        if (!AskSendableName(name, IDS_NEW_JOB_NAME, in_use)) return false;
        if (!OpenLinkForTransfer()) return false;
        if (!ExchangeOrClose(platform::CFormat("JOB/SET/%s/%d", name.c_str(), target), m_reply,
                             1000))
            return false;
        // The instrument answers with the new job's number in the second field.
        const size_t comma = m_reply.find(',');
        if (comma != std::string::npos) {
            // For a reply "0,12,A" the commas are at 1 and 4, so two characters from position 2
            // are taken: "12". Without a second comma the count is huge and substr stops at the
            // end of the reply.
            const std::string field =
                m_reply.substr(comma + 1, m_reply.find(',', comma + 1) - comma - 1);
            if (const auto number = platform::ParseInt(field);
                number && *number >= 0 && *number <= 0xFFFF)
                target = int(*number);
        }
        entry->name = name;
    } else {
        if (entry->points > 0) {
            const int answer = k7::Box(Text(IDS_K7_OVERWRITE_JOB), std::string(),
                                       platform::MB_YESNO | platform::MB_ICONQUESTION);
            if (answer != platform::IDYES) return false;
        }
        // Opened after the overwrite question, so that answering No sends nothing.
        if (!OpenLinkForTransfer()) return false;
    }
    m_strSourceLabel = source;
    m_strTargetLabel = m_strPortName + "\\" + Text(IDS_JOB_GROUP) + "\\" + entry->name + "\\" +
                       Text(IDS_FIXED_POINTS);
    m_direction = kK7Send;
    m_nDataKind = kK7FixedPoints;
    m_command = platform::CFormat("JOB/SND/COORD/%d", target);
    m_targetSlot = target;
    return true;
}

bool CK7::SendCoordinates(const std::string& source, int target, int kind, int) {
    if (!CheckSourceAndIdle(source, *this)) return false;
    m_targetSlot = target;
    // The source is sent without a converted copy, so a path left from an earlier transfer must
    // not linger here.
    m_temporaryPath.clear();
    if (!AskJobTarget(source, kind)) return false;
    const std::optional<std::string> bytes = platform::ReadFile(source);
    if (!bytes) {
        ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_FILE);
        return false;
    }
    if (!FitsUpload(*bytes)) return false;
    if (!PrepareJobSend(source, m_targetSlot)) return false;
    // The bytes were read and measured before the job was prepared; the same bytes are sent, even
    // if the file changes meanwhile.
    m_sendText = *bytes;
    m_targetFormat = kK7Qxf;
    StartSendWorker();
    return true;
}

}  // namespace travan
