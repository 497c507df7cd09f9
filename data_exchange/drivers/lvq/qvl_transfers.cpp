// The level's data transfers: the drop dispatcher, the three uploads into a chosen entry, the
// three downloads into PC files and the end of a transfer.
#include <algorithm>

#include "data_exchange/drivers/files/file_utils.h"
#include "data_exchange/drivers/files/pc_drives.h"
#include "data_exchange/drivers/lvq/qvl_new.h"
#include "data_exchange/drivers/serial/serial_texts.h"
#include "data_exchange/formats/codelist/codelist_ovix.h"
#include "data_exchange/formats/detection/detect_file_kind.h"
#include "hosting/active_bracket.h"
#include "platform/message_box.h"

namespace travan {

namespace {

// Carries a drop between PC files and the level from the dropped paths to a started transfer.
// Transfer sorts out direction and memory card, then the dispatchers use PlaceOf, and for uploads
// the detected file kind, to pick one Send or Receive method. Each of those asks the user first,
// then fills the shared fields for labels, operation, progress title, command and follow-up, and
// calls a Start method last. OnTransferFinished handles the end, and RefreshTree later reads the
// operation and progress title to decide which lists to read again.
constexpr uint32_t DIF_INSTRUMENT = 0x400;

// The position (from 0) of the entry numbered `number`, 0 when there is none.
template <typename List>
int PositionOf(const List& list, int number) {
    // Entry numbers need not run without gaps, so the position is searched for: with entries
    // numbered 1, 2 and 5, number 5 gives position 2.
    const auto at = std::find_if(list.begin(), list.end(),
                                 [&](const auto& entry) { return entry.number == number; });
    // A number of 0, as from a drop on a group or on the instrument item, finds nothing and so
    // lands on the first entry.
    return at == list.end() ? 0 : int(at - list.begin());
}

}  // namespace

// ---- the drop

bool CQVLnew::Transfer(std::string source, unsigned source_flags, std::string target,
                       unsigned target_flags, intptr_t item, int move) {
    // Kept in a member because the dispatchers and Receive methods read it later; the value 1
    // makes them set a follow-up.
    m_nMove = move;
    ForgetUnanswered();
    // The flags are the tree item's data, and the item data set for the level's own items in
    // qvl_tree.cpp has this bit. Code list 3 carries 0x00030443: 0x400 marks the instrument, and
    // the high word gives entry number 3.
    const bool download = (source_flags & DIF_INSTRUMENT) != 0;
    // Between two items of the level nothing goes.
    if (download && (target_flags & DIF_INSTRUMENT)) return false;
    bool started = false;
    // The card test looks at the level's side of the drop, which is the source for a download and
    // the target for an upload.
    if (PlaceOf(download ? source : target, download ? source_flags : target_flags).kind ==
        Place::Card) {
        m_hCardTarget = reinterpret_cast<TreeItem>(item);
        // The drive index belongs to the PC side, so the choice of path is the reverse of the one
        // above.
        m_nDriveIndex = PcDriveIndexOf(download ? target : source);
        HoldDrive(m_nDriveIndex);
        started = download ? DownloadFromCard(source, source_flags, target, target_flags)
                           : UploadToCard(source, source_flags, target, target_flags);
    } else {
        started = download ? DispatchDownload(source, source_flags, target, target_flags)
                           : DispatchUpload(source, target, target_flags);
    }
    // Every hold of a PC drive ends: a transfer that did not start releases it now.
    if (!started) {
        // Runs for a refusal at any stage, a cancelled dialog included, so the dispatchers can
        // return false after HoldDrive without releasing the drive themselves.
        ReleaseDrive();
        m_nDriveIndex = -1;
        ReportUnanswered();
    }
    return started;
}

// Content is tested before kind, so a code list is routed as such whatever its file kind. A drop
// on the instrument item fits all three uploads; a drop on a group or entry must match the file.
bool CQVLnew::DispatchUpload(const std::string& source, const std::string& target,
                             unsigned target_flags) {
    int kind = 0;
    int content = 0;
    if (DetectFileKind(source.c_str(), &kind, &content) != 0) {
        ShowError(0, IDS_ERROR, IDS_CANNOT_OPEN_FILE);
        return false;
    }
    // The place also yields the entry number that the Send methods use as preselection; it is 0
    // for the instrument item and the groups.
    const Place place = PlaceOf(target, target_flags);
    if (place.kind == Place::Card || place.kind == Place::None) return false;
    m_nDriveIndex = PcDriveIndexOf(source);
    HoldDrive(m_nDriveIndex);
    // A move deletes the PC file once the level has answered its last line.
    m_strFollowUp = m_nMove == 1 ? source : std::string();
    const bool on_instrument = place.kind == Place::Instrument;
    if (content == file_kind::kContentCodelist) {
        if (on_instrument || place.kind == Place::CodeGroup || place.kind == Place::CodeList)
            return SendCodes(source, place.number, kind, content);
        ShowErrorWithName(0, IDS_UNEXPECTED_DESTINATION, IDS_CODES_NOT_UPLOADED, target);
        return false;
    }
    if (kind == file_kind::kFormat) {
        if (on_instrument || place.kind == Place::FormatGroup || place.kind == Place::FormatSlot)
            return SendFormat(source, place.number, kind, content);
        ShowErrorWithName(0, IDS_UNEXPECTED_DESTINATION, IDS_FORMATS_NOT_UPLOADED, target);
        return false;
    }
    // The job group and a job's measurements are not among the targets, so a points file dropped
    // there gets the error below.
    const bool points_target =
        on_instrument || place.kind == Place::Job || place.kind == Place::JobPoints;
    if (points_target) return SendCoordinates(source, place.number, kind, content);
    if (content == file_kind::kContentData)
        ShowErrorWithName(0, IDS_UNEXPECTED_DESTINATION, IDS_POINTS_NOT_UPLOADED, target);
    else
        ShowError(0, IDS_UNKNOWN_FORMAT_CAPTION, IDS_FORMAT_NOT_RECOGNIZED);
    return false;
}

// Only leaf data can be fetched: a code list or one of a job's two parts. A job as a whole, a
// group or the instrument item ends in the default branch and starts nothing.
bool CQVLnew::DispatchDownload(const std::string& source, unsigned source_flags,
                               const std::string& target, unsigned target_flags) {
    const Place place = PlaceOf(source, source_flags);
    m_nDriveIndex = PcDriveIndexOf(target);
    HoldDrive(m_nDriveIndex);
    switch (place.kind) {
        case Place::CodeList:
            return ReceiveCodes(target, target_flags, place.number);
        case Place::JobPoints:
            return ReceiveCoordinates(target, target_flags, place.number);
        case Place::JobMeasurements:
            return ReceiveObservations(target, target_flags, place.number);
        default:
            // A format slot is not downloaded.
            return false;
    }
}

// ---- lists for the dialogs

NamedList CQVLnew::Named(const std::vector<QvlEntry>& list) const {
    // One record for each entry, free ones included, in the same order, so a position in the
    // member list is also a position in this one.
    NamedList named;
    for (const QvlEntry& entry : list) named.push_back(NamedRecord{ShownName(entry), entry.number});
    return named;
}

// Free entries are left out: they have no name that a new one could collide with.
std::vector<std::string> CQVLnew::NamesInUse(const std::vector<QvlEntry>& list) const {
    std::vector<std::string> names;
    for (const QvlEntry& entry : list)
        if (!entry.unnamed()) names.push_back(entry.name);
    return names;
}

// ---- uploads

bool CQVLnew::SendCodes(std::string source, int number, int file_kind, int) {
    if (!CheckSourceAndIdle(source, *this)) return false;
    // A file that cannot go is refused before the level's code list is named after it.
    const bool known = file_kind == file_kind::kCodelistDb ||
                       file_kind == file_kind::kCodelistText || file_kind == file_kind::kOvix;
    if (!known) {
        ShowError(0, IDS_UNKNOWN_FORMAT_CAPTION, IDS_CODE_FILE_NOT_RECOGNIZED);
        return false;
    }
    const NamedList lists = Named(m_codes);
    UploadDialogRequest request;
    request.source = ShortenPath(source);
    request.destination = InstrumentLabel();
    request.title = Text(IDS_SELECT_TARGET_CODE);
    request.code_lists = &lists;
    // Set as a position in the list, but read back after AskUpload as an entry number, which is
    // why Find is used below and not an index.
    request.selection = PositionOf(m_codes, number);
    DriverHost* host = CurrentDriverHost();
    if (!host || !host->AskUpload(request)) return false;
    // The pointer refers into m_codes and is used until the command is built. ReadList clears that
    // vector, so no list may be read in between.
    const QvlEntry* entry = Find(m_codes, request.selection);
    if (!entry) return false;
    // Only a named list with a count above zero needs consent; a free or empty one is overwritten
    // without a question.
    if (!entry->unnamed() && entry->first > 0 &&
        !AskReplaceData(InstrumentLabel() + "\\" + Text(IDS_CODELISTS) + "\\" + entry->name))
        return false;
    // The new name starts from the file's base name even when the chosen list has a name already,
    // unlike a job, which keeps its own.
    std::string name;
    GetBaseName(source, name);
    if (!CommandName(name, IDS_NEW_CODE_NAME, entry->unnamed(), NamesInUse(m_codes))) return false;
    std::string to_send, temp;
    int format = 1;
    // Done before the port is opened, so a file that cannot be prepared costs no contact with the
    // level. It supplies the file to send, a possible temporary file and the format selected
    // before sending.
    if (!PrepareCodeFile(source, file_kind, to_send, temp, format)) return false;
    // From here on a failure has two things to undo, the temporary file and the open port. The
    // earlier returns come before either exists.
    const auto fail = [&] {
        if (!temp.empty()) RemoveTempFile(temp);
        return ClosePortHandle();
    };
    if (!OpenAndWake(0)) return fail();
    // The rename goes out under format 1; the format the data needs is selected only after it.
    if (!Command(FormatCommand(serial_command::kSelectFormat, 1), 0)) return fail();
    if (!Command(FormatCommand(serial_command::kRenameCode, name, entry->number), 0)) {
        const ActiveBracket bracket;
        platform::MessageBox(Text(IDS_INVALID_SOURCE), Text(IDS_APP_TITLE),
                             platform::MB_OK | platform::MB_ICONERROR);
        return fail();
    }
    if (!Command(FormatCommand(serial_command::kSelectFormat, format), 500)) return fail();
    m_strSourceLabel = source;
    m_strTargetLabel = InstrumentLabel() + "\\" + Text(IDS_CODELISTS) + "\\" + name;
    m_nOperation = kSend;
    // RefreshTree compares this title at the end of the transfer: IDS_CODE makes it read the code
    // lists again, so another value would leave the tree with old names and counts.
    m_nProgressTitle = IDS_CODE;
    m_nDataKind = IDS_CODE;
    m_strCommand = FormatCommand(serial_command::kSendCodeList, entry->number);
    // The temporary file is handed over here, and this method no longer removes it.
    return StartFileUpload(to_send, temp);
}

bool CQVLnew::SendCoordinates(std::string source, int number, int file_kind, int) {
    if (!CheckSourceAndIdle(source, *this)) return false;
    const NamedList jobs = Named(m_jobs);
    FormatList formats;
    for (const QvlEntry& format : m_formats)
        formats.push_back(FormatRecord{ShownName(format), format.number, 1, 2});
    JobUploadDialogRequest request;
    request.source = ShortenPath(source);
    request.destination = InstrumentLabel() + "\\" + Text(IDS_JOBS);
    request.job_label = Text(IDS_JOBS);
    request.format_label = Text(IDS_FILE_FORMAT);
    request.jobs = &jobs;
    request.formats = &formats;
    // Passed as an entry number and looked up as one afterwards, with no position involved as
    // there is for code lists.
    request.job = number;
    // The file kind decides the preselected format: 101 for kOvix, 100 for kQxf8 and kQxf16,
    // otherwise the format used last.
    request.format = file_kind == file_kind::kOvix                                     ? 101
                     : file_kind == file_kind::kQxf8 || file_kind == file_kind::kQxf16 ? 100
                                                                                       : m_nFormat;
    DriverHost* host = CurrentDriverHost();
    if (!host || !host->AskJobUpload(request)) return false;
    const QvlEntry* entry = Find(m_jobs, request.job);
    if (!entry) return false;
    // Only the fixed points are at stake, so the question depends on their count alone; existing
    // measurements do not trigger it.
    if (entry->first > 0 && !AskReplaceData(InstrumentLabel() + "\\" + Text(IDS_JOBS) + "\\" +
                                            ShownName(*entry) + "\\" + Text(IDS_FIXED_POINTS)))
        return false;
    m_nFormat = request.format;
    // The job is named before its points go: a free one as the user says, a named one keeps
    // its name (asked anew only when the level's command cannot carry it).
    std::string name = entry->name;
    if (entry->unnamed()) GetBaseName(source, name);
    if (!CommandName(name, IDS_NEW_JOB_NAME, entry->unnamed(), NamesInUse(m_jobs))) return false;
    if (!OpenAndWake(0)) return false;
    if (!Command(FormatCommand(serial_command::kRenameJob, name, entry->number), 0))
        return ClosePortHandle();
    m_strSourceLabel = source;
    m_strTargetLabel =
        InstrumentLabel() + "\\" + Text(IDS_JOBS) + "\\" + name + "\\" + Text(IDS_FIXED_POINTS);
    m_nOperation = kSend;
    // This title makes RefreshTree read the job list again, which brings in both the new name and
    // the new point count.
    m_nProgressTitle = IDS_KIND_FIXED_POINT_FILE;
    m_nDataKind = IDS_FIXED_POINTS;
    m_strCommand = FormatCommand(serial_command::kSendJobCoordinates, entry->number);
    return StartFileUpload(source, std::string());
}

bool CQVLnew::SendFormat(std::string source, int number, int file_kind, int content) {
    if (!CheckSourceAndIdle(source, *this)) return false;
    if (file_kind != file_kind::kFormat) {
        ShowError(0, IDS_UNKNOWN_FORMAT_CAPTION, IDS_FORMAT_NOT_RECOGNIZED);
        return false;
    }
    FormatList formats;
    int position = 0;
    for (const QvlEntry& format : m_formats) {
        formats.push_back(FormatRecord{ShownName(format), format.number, 1, 2});
        // The dialog lists the slots from 2 on.
        if (format.number >= 2 && format.number < number) ++position;
    }
    UploadDialogRequest request;
    request.source = ShortenPath(source);
    request.destination = InstrumentLabel() + "\\" + Text(IDS_FORMAT_GROUP);
    request.title = Text(IDS_SELECT_REPLACEMENT);
    request.formats = &formats;
    request.selection = position;
    DriverHost* host = CurrentDriverHost();
    if (!host || !host->AskUpload(request)) return false;
    return StartFormatUpload(source, content, request.selection);
}

// ---- downloads

bool CQVLnew::ReceiveCodes(std::string target, unsigned target_flags, int number) {
    if (!CheckSourceAndIdle(target, *this)) return false;
    const QvlEntry* entry = Find(m_codes, number);
    if (!entry) return false;
    const std::string folder = TargetFolder(target, target_flags);
    DownloadDialogRequest request;
    request.source = Text(IDS_CODE) + ": " + InstrumentLabel() + "\\" + Text(IDS_CODELISTS) + "\\" +
                     ShownName(*entry);
    request.destination = ShortenPath(folder);
    // The entry's name is proposed as file name only if it passes IsSafeInstrumentName; otherwise
    // the proposal is empty.
    request.file_name = IsSafeInstrumentName(entry->name) ? entry->name : std::string();
    if (!AskDownloadFile(request, folder, target)) return false;
    m_strSourceLabel = request.source;
    m_strTargetLabel = target;
    m_nOperation = kReceive;
    m_nProgressTitle = IDS_CODE;
    m_nDataKind = IDS_CODE;
    m_strCommand = FormatCommand(serial_command::kReceiveCodeList, number);
    // In a download the follow-up is an erase command for the level, whereas in an upload it is
    // the path of the PC file. Setting it to empty for a copy clears what an earlier move left.
    m_strFollowUp = m_nMove == 1 ? FormatCommand(serial_command::kEraseCode, number) : "";
    return StartCodeDownload(target);
}

// Both job downloads run through here; the flag selects the label, the progress title, the receive
// command and the matching erase command, so a move erases only the part that was fetched.
bool CQVLnew::ReceiveJobPart(std::string target, unsigned target_flags, int number,
                             bool measurements) {
    if (!CheckSourceAndIdle(target, *this)) return false;
    const QvlEntry* job = Find(m_jobs, number);
    if (!job) return false;
    const unsigned part = measurements ? IDS_MEASUREMENTS_DATA : IDS_FIXED_POINTS;
    // The output formats: the slots but the first whose third value is set; the format number
    // the level takes is the slot's position in its whole list.
    FormatList formats;
    // For slots numbered 1, 2 and 3 with third values 1, 0 and 1, only the last is offered, and it
    // carries position 2, not number 3.
    for (size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i].number != 1 && m_formats[i].second != 0)
            formats.push_back(FormatRecord{ShownName(m_formats[i]), int(i), 1, 1});
    const std::string folder = TargetFolder(target, target_flags);
    DownloadDialogRequest request;
    request.source =
        InstrumentLabel() + "\\" + Text(IDS_JOBS) + "\\" + ShownName(*job) + "\\" + Text(part);
    request.destination = ShortenPath(folder);
    request.file_name = IsSafeInstrumentName(job->name) ? job->name : std::string();
    request.formats = &formats;
    request.format = m_nFormat;
    request.data_kind = part;
    request.format_label = Text(IDS_FORMAT_FILES);
    if (!AskDownloadFile(request, folder, target)) return false;
    m_nFormat = request.format;
    // The value indexes m_formats directly, as the records above hold positions. The range test
    // matters because m_nFormat is shared with SendCoordinates, where it can become 100 or 101.
    if (request.format >= 0 && size_t(request.format) < m_formats.size())
        m_strLastFormatName = m_formats[size_t(request.format)].name;
    m_strSourceLabel = request.source;
    m_strTargetLabel = target;
    m_nOperation = kReceive;
    m_nDataKind = part;
    if (measurements) {
        m_nProgressTitle = IDS_KIND_MEASUREMENT_FILE;
        m_strCommand = FormatCommand(serial_command::kReceiveJobObservations, number);
        m_strFollowUp =
            m_nMove == 1 ? FormatCommand(serial_command::kEraseJobObservations, number) : "";
    } else {
        m_nProgressTitle = IDS_KIND_FIXED_POINT_FILE;
        m_strCommand = FormatCommand(serial_command::kReceiveJobCoordinates, number);
        m_strFollowUp =
            m_nMove == 1 ? FormatCommand(serial_command::kEraseJobCoordinatesMove, number) : "";
    }
    return StartJobDownload(target);
}

bool CQVLnew::ReceiveCoordinates(std::string target, unsigned target_flags, int number) {
    return ReceiveJobPart(std::move(target), target_flags, number, false);
}

bool CQVLnew::ReceiveObservations(std::string target, unsigned target_flags, int number) {
    return ReceiveJobPart(std::move(target), target_flags, number, true);
}

// ---- the end of a transfer

int CQVLnew::OnTransferFinished(WorkerParams* params, int result) {
    // The type of the parameters tells which kind of work ended. Card work is finished completely
    // here and does not reach the file steps or the base class.
    if (auto* card = dynamic_cast<CARD_WORKER_PARAMS*>(params))
        return FinishCardWork(*card, result);
    // The outcome of this step replaces the worker's result, so the base class sees a failure that
    // arises only while the file is being finished.
    result = FinishFileTransfer(dynamic_cast<SERIAL_WORKER_PARAMS*>(params), result,
                                FileTransferEnd{OVIXToCodelistDb});
    return CQVL::OnTransferFinished(params, result);
}

}  // namespace travan
