// The transfers the VKS600 driver and the digital level share: the dispatcher of a drop, the
// three uploads with their target dialogs and naming, and the code-list download's dialog.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data_exchange/drivers/files/file_utils.h"
#include "data_exchange/drivers/files/pc_drives.h"
#include "data_exchange/drivers/serial/krv100new.h"
#include "data_exchange/drivers/serial/serial_texts.h"
#include "data_exchange/formats/detection/detect_file_kind.h"
#include "hosting/active_bracket.h"
#include "platform/message_box.h"

namespace travan {

namespace {

// Tested in source_flags: set means the drag began on the instrument, so Transfer downloads; clear
// means a PC file to upload. The upper 16 bits of the same word carry the item's number, so
// 0x00030400 is an instrument item with number 3.
constexpr uint32_t DIF_INSTRUMENT = 0x400;

// The last element of an instrument path: behind the last backslash ("/" belongs to labels such
// as "Fixed/known points").
std::string LastComponent(const std::string& path) {
    // A path without a backslash gives an empty label, not the whole text. Transfer relies on
    // this: an empty target label is accepted for each kind of upload.
    const size_t separator = path.find_last_of('\\');
    return separator == std::string::npos ? std::string() : path.substr(separator + 1);
}

// compare() clamps the range to the text's length, so a text shorter than the prefix is simply
// unequal. An empty prefix matches any text.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A PC drive index of a path: the drive list's position of the file-system root it lies on.
int DriveIndexOf(const std::string& path) {
    return PcDriveIndexOf(path);
}

// The bracket is a named local so that it lasts until the box has returned; an unnamed temporary
// would end before the box opens.
void ActiveBox(unsigned id) {
    const ActiveBracket bracket;
    platform::MessageBox(Text(id), Text(IDS_APP_TITLE), platform::MB_OK | platform::MB_ICONERROR);
}

}  // namespace

// Picks the direction from source_flags, then the send or receive method from the label and the
// detected file kind. True means that method reported a start; the drive hold and m_nDriveIndex
// then stay in force after the return. The members set first, m_nMove among them, are read by the
// methods called below.
bool CKRV100new::Transfer(std::string source, unsigned source_flags, std::string target,
                          unsigned target_flags, intptr_t instrument_item, int move) {
    m_hInstrumentItem = reinterpret_cast<TreeItem>(instrument_item);
    m_nMove = move;
    ForgetUnanswered();
    bool started = false;
    if (source_flags & DIF_INSTRUMENT) {
        m_nDriveIndex = DriveIndexOf(target);
        HoldDrive(m_nDriveIndex);
        const int number = int(source_flags >> 16);
        const std::string label = LastComponent(source);
        // Labels are matched by their beginning, so text behind the group name does no harm. The
        // first match wins, and a label that matches none of the three leaves started false.
        if (StartsWith(label, Text(IDS_CODE)))
            started = ReceiveCodes(target, target_flags, number);
        else if (StartsWith(label, Text(IDS_FIXED_POINTS)))
            started = ReceiveCoordinates(target, target_flags, number);
        else if (StartsWith(label, Text(IDS_MEASUREMENTS_DATA)))
            started = ReceiveObservations(target, target_flags, number);
    } else {
        int kind = 0;
        int content = 0;
        // A nonzero result means the file could not be examined. This return comes before
        // HoldDrive, so there is no hold to release.
        if (DetectFileKind(source.c_str(), &kind, &content) != 0) {
            ShowError(0, IDS_ERROR, IDS_CANNOT_OPEN_FILE);
            return false;
        }
        m_nDriveIndex = DriveIndexOf(source);
        HoldDrive(m_nDriveIndex);
        // For a move the follow-up is the source file's path, while PrepareCodeDownload stores an
        // erase command in the same member. A plain copy clears it, so that nothing remains from
        // an earlier move.
        m_strFollowUp = move == 1 ? source : std::string();
        const std::string label = LastComponent(target);
        const int number = int(target_flags >> 16);
        const bool points_target = label.empty() || StartsWith(label, Text(IDS_FIXED_POINTS)) ||
                                   StartsWith(label, Text(IDS_JOBS));
        // The order of these tests matters: code-list content decides before the kind is looked
        // at, and a format file is recognised before the point-data test. A file that fits none of
        // them still goes to SendCoordinates when dropped on a points target, where
        // SelectJobTarget refuses kinds it has no preset for.
        if (content == file_kind::kContentCodelist) {
            if (label.empty() || StartsWith(label, Text(IDS_CODE)))
                started = SendCodes(source, number, kind, content);
            else
                ShowErrorWithName(0, IDS_UNEXPECTED_DESTINATION, IDS_CODES_NOT_UPLOADED, target);
        } else if (kind == file_kind::kFormat) {
            if (label.empty() || StartsWith(label, Text(IDS_FORMAT_FILES)))
                started = SendFormat(source, number, kind, content);
            else
                ShowErrorWithName(0, IDS_UNEXPECTED_DESTINATION, IDS_FORMATS_NOT_UPLOADED, target);
        } else if (content == file_kind::kContentData) {
            if (points_target)
                started = SendCoordinates(source, number, kind, content);
            else
                ShowErrorWithName(0, IDS_UNEXPECTED_DESTINATION, IDS_POINTS_NOT_UPLOADED, target);
        } else if (points_target) {
            started = SendCoordinates(source, number, kind, content);
        } else {
            ShowError(0, IDS_UNKNOWN_FORMAT_CAPTION, IDS_FORMAT_NOT_RECOGNIZED);
        }
    }
    // Every hold of a PC drive ends: a transfer that did not start releases it now.
    if (!started) {
        ReleaseDrive();
        m_nDriveIndex = -1;
        ReportUnanswered();
    }
    return started;
}

// ---- lists for the dialogs

FormatList CKRV100new::DownloadFormats() const {
    // Formats that ShowsFormat rejects are left out, so a position in this list is not a slot
    // number; each record carries its slot for that reason.
    FormatList list;
    for (const SerialFormatEntry& format : m_formats)
        if (ShowsFormat(format)) list.push_back(FormatRecord{format.name, format.slot, 1, 1});
    return list;
}

// Applies the same filter as DownloadFormats; the records differ in their last field, 2 here and 1
// there.
FormatList CKRV100new::UploadFormats() const {
    FormatList list;
    for (const SerialFormatEntry& format : m_formats)
        if (ShowsFormat(format)) list.push_back(FormatRecord{format.name, format.slot, 1, 2});
    return list;
}

// Keeps the order of m_codes and leaves nothing out, empty slots included.
NamedList CKRV100new::CodeLists() const {
    NamedList list;
    for (const SerialCodeEntry& code : m_codes) list.push_back(NamedRecord{code.name, code.number});
    return list;
}

NamedList CKRV100new::JobList() const {
    NamedList list;
    for (const SerialJobEntry& job : m_jobs) list.push_back(NamedRecord{job.name, job.number});
    return list;
}

// ---- code lists

bool CKRV100new::SelectCodeTarget(const std::string& source, int& number) {
    // The request holds a pointer to this local list, so the list has to live until AskUpload
    // returns.
    const NamedList lists = CodeLists();
    UploadDialogRequest request;
    request.source = Text(IDS_CODE) + ": " + source;
    request.destination = GetPortLabel() + "\\" + Text(IDS_CODELISTS);
    request.title = Text(IDS_SELECT_TARGET_CODE);
    request.code_lists = &lists;
    // The dialog is given a row, not a number: the position of the matching record, or the first
    // row when no record has that number. Without a host, or on cancel, number stays unchanged.
    const auto at = std::find_if(lists.begin(), lists.end(),
                                 [&](const NamedRecord& r) { return r.number == number; });
    request.selection = at == lists.end() ? 0 : int(at - lists.begin());
    DriverHost* host = CurrentDriverHost();
    if (!host || !host->AskUpload(request)) return false;
    number = request.selection;
    return true;
}

// Names the chosen code list after the source file and fills the members that describe the upload.
// On success the port is left open, because SendCodes sends one more command on it. The members
// are set after the instrument has accepted the rename, so a failure leaves their old values.
bool CKRV100new::PrepareCodeUpload(const std::string& source, int& number) {
    const auto entry = std::find_if(m_codes.begin(), m_codes.end(),
                                    [&](const SerialCodeEntry& e) { return e.number == number; });
    if (entry == m_codes.end()) return false;
    std::string name;
    GetBaseName(source, name);
    std::vector<std::string> in_use;
    for (const SerialCodeEntry& code : m_codes) in_use.push_back(code.name);
    // A slot counts as free when its name equals the string-table text for an empty one. This
    // affects both the naming and whether a refused rename shows a box.
    const bool free_slot = entry->name == Text(IDS_EMPTY_PORT);
    if (!CommandName(name, IDS_NEW_CODE_NAME, free_slot, in_use)) return false;
    // The port is open from here on, so each later failure leaves through ClosePortHandle, whose
    // result becomes this method's result.
    if (!OpenAndWake(1)) return false;
    if (!Command(FormatCommand(serial_command::kSelectFormat, 1), 0)) return ClosePortHandle();
    // Code list numbers count from 0 in m_codes and from 1 in the commands: number 0 is renamed
    // with "CODE/SET/<name>/1" and sent with "CODE/SND/1". m_nTargetNumber below keeps the number
    // that counts from 0.
    if (!Command(FormatCommand(serial_command::kRenameCode, name, number + 1), 0)) {
        if (!free_slot) ActiveBox(IDS_INVALID_SOURCE);
        return ClosePortHandle();
    }
    entry->name = name;
    m_strSourceLabel = source;
    m_strTargetLabel = m_strPortDevice + "\\" + Text(IDS_CODELISTS) + "\\" + entry->name;
    m_nOperation = kSend;
    m_nProgressTitle = IDS_CODE;
    m_nDataKind = IDS_CODE;
    m_strCommand = FormatCommand(serial_command::kSendCodeList, number + 1);
    m_nTargetNumber = number;
    return true;
}

bool CKRV100new::SendCodes(std::string source, int number, int file_kind, int) {
    if (!CheckSourceAndIdle(source, *this)) return false;
    // A file that cannot go is refused, and a conversion that fails ends the upload, before the
    // instrument's code list is named after it.
    const bool known = file_kind == file_kind::kCodelistDb ||
                       file_kind == file_kind::kCodelistText || file_kind == file_kind::kOvix;
    if (!known) {
        ShowError(0, IDS_UNKNOWN_FORMAT_CAPTION, IDS_CODE_FILE_NOT_RECOGNIZED);
        return false;
    }
    if (!SelectCodeTarget(source, number)) return false;
    // Looked up after the dialog, since the user may have chosen another list. The replace
    // question is skipped for an empty slot and for a list whose value is 0.
    const auto code = std::find_if(m_codes.begin(), m_codes.end(),
                                   [&](const SerialCodeEntry& e) { return e.number == number; });
    if (code != m_codes.end() && code->name != Text(IDS_EMPTY_PORT) && code->value > 0 &&
        !AskReplaceData(GetPortLabel() + "\\" + Text(IDS_CODELISTS) + "\\" + code->name))
        return false;
    std::string to_send, temp;
    int format = 1;
    if (!PrepareCodeFile(source, file_kind, to_send, temp, format)) return false;
    // The file's own format has to be selected after PrepareCodeUpload, which selects format 1 for
    // the rename; the other way round, that selection would override it.
    if (!PrepareCodeUpload(source, number) ||
        !Command(FormatCommand(serial_command::kSelectFormat, format), 500)) {
        // PrepareCodeUpload can fail before it opens the port or after closing it, whereas a
        // failed format selection leaves it open, hence the test. The temporary file is removed
        // here because StartFileUpload, which otherwise receives its path, is not reached.
        if (m_port.IsOpen()) ClosePortHandle();
        if (!temp.empty()) RemoveTempFile(temp);
        return false;
    }
    return StartFileUpload(to_send, temp);
}

// Sends nothing to the instrument: it asks for the file name, writes the chosen path back into
// target and sets the members for the download.
bool CKRV100new::PrepareCodeDownload(std::string& target, unsigned target_flags, int number) {
    const auto entry = std::find_if(m_codes.begin(), m_codes.end(),
                                    [&](const SerialCodeEntry& e) { return e.number == number; });
    if (entry == m_codes.end()) return false;
    const std::string folder = TargetFolder(target, target_flags);
    DownloadDialogRequest request;
    request.source =
        Text(IDS_CODE) + ": " + GetPortLabel() + "\\" + Text(IDS_CODELISTS) + "\\" + entry->name;
    request.destination = ShortenPath(folder);
    // The list's name is suggested if it can serve as a file name and is not the empty-slot text;
    // otherwise the name field starts blank.
    request.file_name = IsSafeInstrumentName(entry->name) && entry->name != Text(IDS_EMPTY_PORT)
                            ? entry->name
                            : std::string();
    if (!AskDownloadFile(request, folder, target)) return false;
    m_strSourceLabel = request.source;
    m_strTargetLabel = target;
    m_nOperation = kReceive;
    m_strCommand = FormatCommand(serial_command::kReceiveCodeList, number + 1);
    m_nProgressTitle = IDS_CODE;
    m_nDataKind = IDS_CODE;
    // Relies on Transfer having set m_nMove. Moving number 2 receives with "CODE/RCV/3" and keeps
    // "CODE/ERASE/3" as the follow-up; a copy stores an empty text.
    m_strFollowUp = m_nMove == 1 ? FormatCommand(serial_command::kEraseCode, number + 1) : "";
    return true;
}

// ---- coordinates

bool CKRV100new::SelectJobTarget(const std::string& source, int& job, int file_kind) {
    // The file kind decides which format the dialog preselects. A kind without a preset ends here
    // with a box, before any question is asked.
    int preset = 0;
    if (file_kind == file_kind::kOvix)
        preset = 101;
    else if (file_kind == file_kind::kQxf8 || file_kind == file_kind::kQxf16)
        preset = 100;
    else {
        ActiveBox(IDS_POINT_FILE_EMPTY);
        return false;
    }
    const NamedList jobs = JobList();
    const FormatList formats = UploadFormats();
    JobUploadDialogRequest request;
    request.source = Text(IDS_KIND_FIXED_POINT_FILE) + ": " + source;
    request.destination = GetPortLabel() + "\\" + Text(IDS_JOB_GROUP);
    request.job_label = Text(IDS_JOBS);
    request.format_label = Text(IDS_FILE_FORMAT);
    request.jobs = &jobs;
    request.formats = &formats;
    request.job = job;
    request.format = preset;
    DriverHost* host = CurrentDriverHost();
    if (!host || !host->AskJobUpload(request)) return false;
    // Both answers are taken over after the dialog is confirmed, so a cancel leaves m_nFormat and
    // the caller's job as they were.
    m_nFormat = request.format;
    job = request.job;
    return true;
}

// An empty job is first named after the source file, which can change its number; a job in use
// keeps its name and the port is merely opened. The job parameter is a copy, so a new number
// reaches the upload through m_strCommand and m_nTargetNumber, not through the caller's variable.
bool CKRV100new::PrepareCoordinateUpload(const std::string& source, int job) {
    auto entry = std::find_if(m_jobs.begin(), m_jobs.end(),
                              [&](const SerialJobEntry& e) { return e.number == job; });
    if (entry == m_jobs.end()) return false;
    if (entry->name == Text(IDS_EMPTY_PORT)) {
        std::string name;
        GetBaseName(source, name);
        std::vector<std::string> in_use;
        for (const SerialJobEntry& other : m_jobs) in_use.push_back(other.name);
        if (!CommandName(name, IDS_NEW_JOB_NAME, true, in_use)) return false;
        if (!OpenAndWake(1)) return false;
        if (!Command(FormatCommand(serial_command::kRenameJob, name, job), 0))
            return ClosePortHandle();
        // The reply names the job number the instrument gave the new job.
        const size_t first = m_reply.find(',');
        // Takes the field between the first and second comma. For a reply "A,7,0" that is "7"; the
        // "x," in front supplies the name ParseListEntry expects, and job becomes 7. Without a
        // comma, or with a field that is not a number, the requested job number stands.
        if (first != std::string::npos) {
            const size_t second = m_reply.find(',', first + 1);
            const std::string field = m_reply.substr(
                first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
            if (const auto number = ParseListEntry("x," + field);
                number && !number->numbers.empty())
                job = number->numbers[0];
        }
        // The entry takes the new number as well, so that later searches of m_jobs by number find
        // the job.
        entry->name = name;
        entry->number = job;
    } else if (!OpenAndWake(1)) {
        return false;
    }
    m_strSourceLabel = source;
    m_strTargetLabel = m_strPortDevice + "\\" + Text(IDS_JOB_GROUP) + "\\" + entry->name + "\\" +
                       Text(IDS_FIXED_POINTS);
    m_nOperation = kSend;
    m_nProgressTitle = IDS_KIND_FIXED_POINT_FILE;
    m_nDataKind = IDS_FIXED_POINTS;
    // Job numbers go into the command as they stand, without the 1 added for code lists: job 7
    // gives "JOB/SND/COORD/7".
    m_strCommand = FormatCommand(serial_command::kSendJobCoordinates, job);
    m_nTargetNumber = job;
    return true;
}

bool CKRV100new::SendCoordinates(std::string source, int number, int file_kind, int) {
    if (!CheckSourceAndIdle(source, *this)) return false;
    if (!SelectJobTarget(source, number, file_kind)) return false;
    const auto job = std::find_if(m_jobs.begin(), m_jobs.end(),
                                  [&](const SerialJobEntry& e) { return e.number == number; });
    // Asked before PrepareCoordinateUpload opens the port, so a refusal leaves the instrument
    // untouched. A job without fixed blocks needs no question.
    if (job != m_jobs.end() && job->fixed_blocks > 0 &&
        !AskReplaceData(GetPortLabel() + "\\" + Text(IDS_JOB_GROUP) + "\\" + job->name + "\\" +
                        Text(IDS_FIXED_POINTS)))
        return false;
    if (!PrepareCoordinateUpload(source, number)) return false;
    // The source file is sent as it is, so the path of the temporary file is empty.
    return StartFileUpload(source, std::string());
}

// ---- formats

bool CKRV100new::SelectFormatTarget(const std::string& source, int& slot) {
    const FormatList formats = UploadFormats();
    UploadDialogRequest request;
    request.source = Text(IDS_FORMAT_FILES) + ": " + source;
    request.destination = GetPortLabel() + "\\" + Text(IDS_FORMAT_GROUP);
    request.title = Text(IDS_SELECT_REPLACEMENT);
    request.formats = &formats;
    int position = 0;
    // Counts the formats numbered 2 or higher that stand before the wanted slot. With slots 1, 2,
    // 3, 4 and slot 3 wanted, 1 is passed over, 2 is counted and the loop stops at 3, giving
    // position 1.
    for (const FormatRecord& format : formats) {
        if (format.number == slot) break;
        if (format.number >= 2) ++position;
    }
    request.selection = position;
    DriverHost* host = CurrentDriverHost();
    if (!host || !host->AskUpload(request)) return false;
    slot = request.selection;
    return true;
}

bool CKRV100new::SendFormat(std::string source, int number, int file_kind, int content) {
    if (!CheckSourceAndIdle(source, *this)) return false;
    if (file_kind != file_kind::kFormat) {
        ShowError(0, IDS_UNKNOWN_FORMAT_CAPTION, IDS_FORMAT_NOT_RECOGNIZED);
        return false;
    }
    if (!SelectFormatTarget(source, number)) return false;
    // Set after the dialog, which may have replaced the number taken from the drop target.
    m_nTargetNumber = number;
    return StartFormatUpload(source, content, number);
}

}  // namespace travan
