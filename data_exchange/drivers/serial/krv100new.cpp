/*
 * Lists what an instrument holds as folders in a tree and runs the user's operations on it: job,
 * code and format downloads, renames and deletions. Reading goes from the line into m_codes,
 * m_jobs and m_formats, and from these into tree rows whose item data carry the instrument's own
 * number in the high word. Rename and Delete take that number back from the item, and a job
 * download looks it up in m_jobs, so a job must have been listed before it can be fetched.
 * OpenAndWake has to succeed before a list is read or an erase is sent. m_nProgressTitle remembers
 * which kind of data was touched and so selects the folder to read again.
 */
#include "data_exchange/drivers/serial/krv100new.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/files/file_utils.h"
#include "data_exchange/drivers/serial/serial_texts.h"
#include "data_exchange/formats/codelist/codelist_ovix.h"
#include "platform/clock.h"
#include "platform/message_box.h"

namespace travan {

namespace {

// Keeps the low 16 bits of the number and moves them up: 3 gives 0x30000. The conversion to
// unsigned comes before the shift, so a number with bit 15 set does not overflow a signed int.
constexpr uint32_t kHighWord(int number) {
    return uint32_t(number & 0xFFFF) << 16;
}

// A directory of more entries than any instrument keeps is a fault of the line.
constexpr size_t kMaxListEntries = 4096;

}  // namespace

CKRV100new::CKRV100new() = default;

CKRV100new::~CKRV100new() {
    // The worker uses the lists and the download target: it ends before they go.
    ClosePort();
}

// The low word holds the item's flags, the high word the instrument's number: job 3 gives 0x30441.
// The flags alone do not tell the kind, since codes and fixed points share 0x443; Delete therefore
// takes the kind from the item's label and only the number from here.
uint32_t CKRV100new::ItemDataOf(Item item, int number, const SerialFormatEntry* format) const {
    switch (item) {
        case Item::CodeFolder:
            return 0x449;
        case Item::Code:
            return kHighWord(number) | 0x443;
        case Item::JobFolder:
            return 0x441;
        case Item::Job:
            return kHighWord(number) | 0x441;
        case Item::FixedPoints:
            return kHighWord(number) | 0x443;
        case Item::Measurements:
            return kHighWord(number) | 0x403;
        case Item::FormatFolder:
            return 0x449;
        case Item::Format:
            // Bit 0x1 is set only when both extra numbers of the format are nonzero: slot 2 with 5
            // and 7 gives 0x20441, with 5 and 0 it gives 0x20440. Without an entry the bit stays
            // clear.
            return kHighWord(number) | 0x440 |
                   (format && format->first != 0 && format->second != 0 ? 0x1 : 0);
    }
    return 0;
}

// ---- wake-up, format selection, identification

bool CKRV100new::OpenAndWake(int) {
    // The window goes up before the dialogue because the wake-up contains a full second of pause.
    // The option makes no difference here.
    ShowInitCom();
    return WakeWithReopen(100);
}

// A failure has already closed the port when this returns false.
bool CKRV100new::SelectFormat() {
    return SelectFormatAndCommand(TransferCommandWait());
}

// The name is requested only after the base check has passed.
bool CKRV100new::CheckInstrument() {
    return CKRV100::CheckInstrument() && IdentifyByNameRequest();
}

// ---- lists

bool CKRV100new::ReadJobList() {
    // A list that cannot be read keeps the jobs known before: the tree still shows them, and
    // a drop on one of them must find it.
    std::vector<ListEntry> entries;
    // ClosePortHandle always returns false, so this one statement both closes the port and reports
    // the failure.
    if (!ReadInstrumentList(m_port, m_strEndMark, serial_command::kJobList, true, entries))
        return ClosePortHandle();
    // Collected aside, so that each early return below leaves m_jobs untouched.
    std::vector<SerialJobEntry> jobs;
    for (const ListEntry& entry : entries) {
        // One line with fewer than three numbers fails the whole list; its missing block counts
        // could not be shown or checked before a download.
        if (entry.numbers.size() < 3) return ClosePortHandle();
        jobs.push_back(SerialJobEntry{entry.name_empty ? Text(IDS_EMPTY_PORT) : entry.name,
                                      entry.numbers[0], entry.numbers[1], entry.numbers[2]});
    }
    // Free slots go behind the named jobs, which keep their order.
    std::stable_partition(jobs.begin(), jobs.end(), [](const SerialJobEntry& job) {
        return job.name != Text(IDS_EMPTY_PORT);
    });
    // From here on a job's position may differ from its number on the instrument. Labels show the
    // position, commands must use the number.
    m_jobs = std::move(jobs);
    return true;
}

bool CKRV100new::ReadFormatList() {
    // Unlike the jobs, the old formats are dropped first: after a failed read the list is empty or
    // holds only the entries before the bad line.
    m_formats.clear();
    std::vector<ListEntry> entries;
    if (!ReadInstrumentList(m_port, m_strEndMark, serial_command::kFormatList, true, entries))
        return ClosePortHandle();
    for (const ListEntry& entry : entries) {
        // Only the slot is required. The two further numbers stay 0 when absent, so a line with
        // the numbers 2 and 5 becomes slot 2, first 5, second 0.
        if (entry.numbers.empty()) return ClosePortHandle();
        SerialFormatEntry format{entry.name_empty ? Text(IDS_EMPTY_PORT) : entry.name,
                                 entry.numbers[0], 0, 0};
        if (entry.numbers.size() > 1) format.first = entry.numbers[1];
        if (entry.numbers.size() > 2) format.second = entry.numbers[2];
        m_formats.push_back(std::move(format));
    }
    return true;
}

namespace {

// A decimal field of a directory line; nullopt for anything else or a number out of range.
std::optional<int> Field(std::string_view text) {
    text = TrimmedView(text);
    int value = 0;
    // from_chars skips no leading blanks and takes no plus sign, hence the trimming before it. It
    // stops quietly at the first foreign character, so the end is compared too: "12a" is refused
    // instead of read as 12.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

// Walks the directory line by line: the first command brings the first line into m_reply, each
// kNext the following one, until the end mark or a repeated line. A failed exchange closes the
// port; a line that cannot be understood only returns false and leaves the closing to the caller.
// Either way m_codes keeps the entries read so far.
bool CKRV100new::ReadCodeList() {
    m_codes.clear();
    // Bytes left over from an earlier exchange could otherwise be taken for the first directory
    // line.
    m_port.Purge(true, true);
    if (!SendCommand(true, serial_command::kCodeList, 100)) return ClosePortHandle();
    // An answer starting with "?" gets one second try; a second "?" gives up with the port still
    // open.
    if (!m_reply.empty() && m_reply[0] == '?') {
        if (!SendCommand(true, serial_command::kCodeList, 100)) return ClosePortHandle();
        if (!m_reply.empty() && m_reply[0] == '?') return false;
    }
    std::string previous;
    while (m_reply.empty() || m_reply[0] != kEndOfData) {
        // An empty reply passes this test but fails at the missing comma below, so it cannot keep
        // the loop running.
        if (IsErrorReply(m_reply) || m_codes.size() >= kMaxListEntries) return false;
        const size_t comma = m_reply.find(',');
        if (comma == std::string::npos) return false;
        const size_t second = m_reply.find(',', comma + 1);
        const std::string_view line(m_reply);
        // The number stands between the first and second comma, or runs to the end of the line. In
        // "ABC,3,7" the commas are at 3 and 5, so one character is taken: 3.
        const auto number = Field(line.substr(
            comma + 1, second == std::string::npos ? std::string::npos : second - comma - 1));
        if (!number) return false;
        // The value is optional: "ABC,3" is accepted with 0, but a second comma followed by
        // something that is no number fails the list.
        std::optional<int> value = 0;
        if (second != std::string::npos) value = Field(line.substr(second + 1));
        if (!value) return false;
        const std::string name = m_reply.substr(0, comma);
        // The number is stored one lower than the instrument gives it, so "ABC,3,7" is kept as 2.
        // Rename and Delete add the 1 again; a new command for codes must do the same.
        m_codes.push_back(
            SerialCodeEntry{name.empty() ? Text(IDS_EMPTY_PORT) : name, *number - 1, *value});
        previous = m_reply;
        if (!SendCommand(true, serial_command::kNext, 100)) return ClosePortHandle();
        // A line identical to the one before means that the instrument has not moved on, so it
        // ends the list as the end mark does and is not entered twice.
        if (m_reply == previous) break;
    }
    return true;
}

// ---- the tree

TreeItem CKRV100new::FolderItem(TreeItem& remembered, unsigned label_id, uint32_t data) {
    // The handle is passed by reference from m_hCodes, m_hJobs or m_hFormats, so the folder item
    // is remembered between calls. Whoever deletes the folders must reset these handles, as
    // FillTree does.
    return GroupItem(*m_pView, m_hPortItem, remembered, Text(label_id), data);
}

std::vector<TreeRow> CKRV100new::JobPartRows(const SerialJobEntry& job) const {
    // Both parts carry the number of their job, so a part's item is enough to build a command for
    // it.
    const auto part = [&](unsigned label, int count, Item item) {
        return TreeRow{Text(label) + ": " + std::to_string(count) + " " + Text(IDS_BLOCK),
                       ItemDataOf(item, job.number, nullptr),
                       5,
                       {}};
    };
    return {part(IDS_FIXED_POINTS, job.fixed_blocks, Item::FixedPoints),
            part(IDS_MEASUREMENTS_DATA, job.measurement_blocks, Item::Measurements)};
}

namespace {

// Gives labels such as "Jobs 3: x". Rename cuts the kind at the first blank and KindOfLabel strips
// the number before the colon, so a change of this shape must be followed in both.
std::string Numbered(unsigned kind, size_t position, const std::string& name) {
    return Text(kind) + " " + std::to_string(position) + ": " + name;
}

}  // namespace

bool CKRV100new::MergeCodes() {
    TreeItem folder = FolderItem(m_hCodes, IDS_CODELISTS, ItemDataOf(Item::CodeFolder, 0, nullptr));
    if (!ReadCodeList()) return false;
    std::vector<TreeRow> rows;
    // The label counts places in the list from 1, while the item data hold the stored number,
    // which need not agree with it.
    for (const SerialCodeEntry& code : m_codes)
        rows.push_back(TreeRow{Numbered(IDS_CODE, rows.size() + 1, code.name) + ": " +
                                   std::to_string(code.value) + " ",
                               ItemDataOf(Item::Code, code.number, nullptr),
                               5,
                               {}});
    // Reached only after a complete read; a failed one leaves the rows in the tree as they were.
    MergeTreeRows(*m_pView, folder, rows);
    return true;
}

bool CKRV100new::MergeJobs() {
    TreeItem folder = FolderItem(m_hJobs, IDS_JOB_GROUP, ItemDataOf(Item::JobFolder, 0, nullptr));
    if (!ReadJobList()) return false;
    std::vector<TreeRow> rows;
    // Only jobs for which ShowsParts holds get the two child rows; the others are merged with an
    // empty child list.
    for (const SerialJobEntry& job : m_jobs)
        rows.push_back(TreeRow{Numbered(IDS_JOBS, rows.size() + 1, job.name),
                               ItemDataOf(Item::Job, job.number, nullptr), -1,
                               ShowsParts(job) ? JobPartRows(job) : std::vector<TreeRow>{}});
    MergeTreeRows(*m_pView, folder, rows);
    return true;
}

bool CKRV100new::MergeFormats() {
    TreeItem folder =
        FolderItem(m_hFormats, IDS_FORMAT_GROUP, ItemDataOf(Item::FormatFolder, 0, nullptr));
    if (!ReadFormatList()) return false;
    std::vector<TreeRow> rows;
    // The label number counts the rows shown, so a skipped format leaves no gap: if the first one
    // is hidden, the second is labelled 1. Its slot still travels in the item data.
    for (const SerialFormatEntry& format : m_formats)
        if (ShowsFormat(format))
            rows.push_back(TreeRow{Numbered(IDS_FORMAT_FILES, rows.size() + 1, format.name),
                                   ItemDataOf(Item::Format, format.slot, &format),
                                   5,
                                   {}});
    MergeTreeRows(*m_pView, folder, rows);
    return true;
}

// Reads again the folders that m_nProgressTitle points to, over a port that must already be open.
// The chain stops at the first folder that fails, and a title that belongs to no folder counts as
// success.
bool CKRV100new::MergeTouched(bool all) {
    if (all || m_nProgressTitle == IDS_UNKNOWN_FORMAT)
        return MergeCodes() && MergeJobs() && MergeFormats();
    if (m_nProgressTitle == IDS_FORMAT_FILES) return MergeFormats();
    if (m_nProgressTitle == IDS_CODE) return MergeCodes();
    // Both job parts lead to the job list, because their block counts come from its lines.
    if (m_nProgressTitle == IDS_KIND_FIXED_POINT_FILE ||
        m_nProgressTitle == IDS_KIND_MEASUREMENT_FILE)
        return MergeJobs();
    return true;
}

bool CKRV100new::FillTree(DriverTree* view, TreeItem port_item) {
    // A running worker owns the exchanges on the port; a listing in between would mix its commands
    // with the transfer.
    if (IsWorkerRunning()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    // Stored before the check because the merge methods use these members. A null view stays
    // stored, and RefreshTree, Rename and Delete then refuse to work.
    m_pView = view;
    m_hPortItem = port_item;
    if (!m_pView) return false;
    // A port that is already connected is used as it is, without a second wake-up.
    if (!IsConnected() && !OpenAndWake(1)) return false;
    SetInitComStatus(IDS_READ_DATA);
    const bool listed = MergeCodes() && MergeJobs() && MergeFormats();
    if (listed) {
        m_pView->SetItemText(port_item, m_strPortDevice + ": " + m_strName);
        m_pView->SetItemData(port_item, PortItemData());
    } else {
        // A partly filled tree is removed altogether. The remembered folder handles go with it,
        // since they would refer to deleted items at the next merge.
        DeleteChildItems(port_item);
        m_hCodes = m_hJobs = m_hFormats = nullptr;
    }
    CloseInitCom();
    // The port is closed after a successful listing too; later operations wake the instrument
    // anew.
    ClosePortHandle();
    return listed;
}

// With partial 0 this is a full refresh that opens the port, reads all three folders and closes
// it. Otherwise it reads only the touched folder over the port the caller has open and leaves that
// port to the caller.
bool CKRV100new::RefreshTree(int partial, int) {
    // Ends a pending move even when the refresh is then refused, so that a later download does not
    // inherit the erase command.
    m_nMove = 0;
    if (IsWorkerRunning() && partial == 0) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    if (!m_pView || !m_hPortItem) return false;
    if (partial == 0) {
        if (!OpenAndWake(1)) return false;
        SetInitComStatus(IDS_READ_DATA);
    }
    const bool merged = MergeTouched(partial == 0);
    if (partial == 0) {
        ClosePortHandle();
        CloseInitCom();
    }
    // A partial re-read reports success even if the list could not be read; only a full refresh
    // hands on the failure.
    return merged || partial != 0;
}

// ---- downloads

bool CKRV100new::JobDownloadDialog(std::string& target, unsigned target_flags, int number,
                                   bool measurements) {
    // Looks for the instrument's number, not the place in the list, as free slots have been moved
    // to the end.
    const auto job = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const SerialJobEntry& entry) {
        return entry.number == number;
    });
    if (job == m_jobs.end()) return false;
    // A part without blocks ends here, before a dialog is shown.
    if ((measurements ? job->measurement_blocks : job->fixed_blocks) == 0) return false;
    const unsigned title = measurements ? IDS_MEASUREMENTS_DATA : IDS_FIXED_POINTS;
    // The same count from 1 as in MergeJobs, so the source text in the dialog matches the label in
    // the tree.
    const size_t position = size_t(job - m_jobs.begin()) + 1;
    const FormatList formats = DownloadFormats();
    DownloadDialogRequest request;
    request.source = m_strPortDevice + ": " + m_strName + "\\" + Text(IDS_JOB_GROUP) + "\\" +
                     Numbered(IDS_JOBS, position, job->name) + "\\" + Text(title);
    // The shortened path is for display only; AskDownloadFile below gets the full folder.
    request.destination = ShortenPath(TargetFolder(target, target_flags));
    // The job's name is proposed only if it can serve as a file name and is not the placeholder
    // for a free slot; otherwise the field starts empty.
    request.file_name = IsSafeInstrumentName(job->name) && job->name != Text(IDS_EMPTY_PORT)
                            ? job->name
                            : std::string();
    request.formats = &formats;
    request.format = m_nFormat;
    request.data_kind = title;
    request.format_label = Text(IDS_FORMAT_FILES);
    if (!AskDownloadFile(request, TargetFolder(target, target_flags), target)) return false;
    // The choices reach the driver only after OK, so a cancelled dialog leaves the format, labels
    // and commands as they were. From here target is the full path of the file, no longer the
    // folder given.
    m_nFormat = request.format;
    m_strSourceLabel = request.source;
    m_strTargetLabel = target;
    m_nDataKind = title;
    m_nOperation = kReceive;
    if (measurements) {
        m_strCommand = FormatCommand(serial_command::kReceiveJobObservations, number);
        m_nProgressTitle = IDS_KIND_MEASUREMENT_FILE;
        // Only a move has a follow-up; a copy leaves it empty. StartJobDownload holds the erase
        // back until the PC file is in place, so a failed download does not cost the data on the
        // instrument.
        m_strFollowUp =
            m_nMove == 1 ? FormatCommand(serial_command::kEraseJobObservations, number) : "";
    } else {
        m_strCommand = FormatCommand(serial_command::kReceiveJobCoordinates, number);
        m_nProgressTitle = IDS_KIND_FIXED_POINT_FILE;
        // A move erases coordinates with a command of its own, not the one Delete sends for the
        // same part.
        m_strFollowUp =
            m_nMove == 1 ? FormatCommand(serial_command::kEraseJobCoordinatesMove, number) : "";
    }
    return true;
}

bool CKRV100new::ReceiveJobPart(std::string target, unsigned target_flags, int number,
                                bool measurements) {
    if (!CheckSourceAndIdle(target, *this)) return false;
    // The dialog rewrites this method's own copy of target, which the next step opens as the file.
    if (!JobDownloadDialog(target, target_flags, number, measurements)) return false;
    return StartJobDownload(target);
}

bool CKRV100new::ReceiveObservations(std::string target, unsigned target_flags, int number) {
    return ReceiveJobPart(std::move(target), target_flags, number, true);
}

bool CKRV100new::ReceiveCoordinates(std::string target, unsigned target_flags, int number) {
    return ReceiveJobPart(std::move(target), target_flags, number, false);
}

bool CKRV100new::ReceiveCodes(std::string target, unsigned target_flags, int number) {
    if (!CheckSourceAndIdle(target, *this)) return false;
    if (!PrepareCodeDownload(target, target_flags, number)) return false;
    // Here target is the code-list database to be replaced, not the file that receives the lines;
    // those go into a temporary file first.
    return StartCodeDownload(target);
}

// ---- the end of a transfer

int CKRV100new::OnTransferFinished(WorkerParams* params, int result) {
    // The file work comes before the base's part and may turn a success into a failure, so the
    // base must get the new result. Delete passes no block; the cast then yields null, which
    // FinishFileTransfer is given as it is.
    result = FinishFileTransfer(dynamic_cast<SERIAL_WORKER_PARAMS*>(params), result,
                                FileTransferEnd{OVIXToCodelistDb});
    return CKRV100::OnTransferFinished(params, result);
}

// ---- rename and delete

bool CKRV100new::Rename(std::string path, std::string new_name, TreeItem item) {
    if (!m_pView || !item) return false;
    // The number comes from the item data because the one in the label is only a position.
    const int number = int(m_pView->ItemData(item) >> 16);
    const size_t slash = new_name.find_last_of("\\/");
    // If the new name arrives as a path, only the part behind the last separator is used.
    std::string name = slash == std::string::npos ? new_name : new_name.substr(slash + 1);
    const size_t last = path.find_last_of('\\');
    std::string kind = last == std::string::npos ? path : path.substr(last + 1);
    // The last path element up to its first blank is the kind: "Jobs 3: x" gives "Jobs". Folders,
    // formats and job parts match neither kind below and are refused.
    kind = kind.substr(0, kind.find(' '));
    std::string command;
    if (kind == Text(IDS_CODE)) {
        if (!CommandName(name, IDS_NEW_CODE_NAME, false, {})) return false;
        // Codes are stored one lower than the instrument counts them, jobs are stored unchanged;
        // hence the 1 is added here only.
        command = FormatCommand(serial_command::kRenameCode, name, number + 1);
        m_nProgressTitle = IDS_CODE;
    } else if (kind == Text(IDS_JOBS)) {
        if (!CommandName(name, IDS_NEW_JOB_NAME, false, {})) return false;
        command = FormatCommand(serial_command::kRenameJob, name, number);
        // There is no title for jobs as such; this one makes MergeTouched read the job list after
        // the rename.
        m_nProgressTitle = IDS_KIND_FIXED_POINT_FILE;
    } else {
        return false;
    }
    return RunRename(command, 100);
}

namespace {

// The kind word of an item's label: cut before its first ":" and the digits and blanks that
// stand before it ("Jobs 3: x" gives "Jobs").
std::string KindOfLabel(const std::string& label) {
    // The first colon counts, since names may contain others and code labels have a second one
    // before the value: "Code 12: ROAD: 5 " gives "Code". A label without a colon is taken whole.
    std::string kind = label.substr(0, label.find(':'));
    while (!kind.empty() && (kind.back() == ' ' || (kind.back() >= '0' && kind.back() <= '9')))
        kind.pop_back();
    return kind;
}

}  // namespace

// Works in two stages: the label's kind selects the question and collects the commands, then,
// after a yes, the instrument is woken and the commands are sent. Nothing goes over the line
// before the confirmation.
bool CKRV100new::Delete(std::string path, TreeItem item) {
    if (!m_pView || !item) return false;
    if (IsWorkerRunning()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    const std::string label = m_pView->ItemText(item);
    const std::string kind = KindOfLabel(label);
    const int number = int(m_pView->ItemData(item) >> 16);
    // The name serves only the question to the user; an entry not found gives an empty one.
    const auto name_of = [&](auto& list, auto key) -> std::string {
        for (const auto& entry : list)
            if (key(entry)) return entry.name;
        return {};
    };
    // A run of erase commands, the prefix followed by each number from first to last, both
    // included. If last is below first, nothing is sent.
    struct Series {
        const char* prefix;
        int first;
        int last;
        uint32_t wait;
        int refresh_title;  // the folder re-read after it, 0 for none
    };
    std::vector<std::string> single;
    std::vector<Series> series;
    bool confirmed = false;
    uint32_t single_wait = 0;
    // The counts are taken before anything is erased: MergeTouched reads the lists again between
    // the series and so changes their sizes.
    const int codes = int(m_codes.size());
    const int jobs = int(m_jobs.size());
    const int formats = int(m_formats.size());
    (void)path;
    if (kind == Text(IDS_CODE)) {
        const std::string name =
            name_of(m_codes, [&](const SerialCodeEntry& e) { return e.number == number; });
        confirmed = AskYesNoWithName(IDS_DELETE_PROCEED, IDS_DELETE_CODE_ITEM, name, 0);
        single.push_back(FormatCommand(serial_command::kEraseCode, number + 1));
        m_nProgressTitle = IDS_CODE;
    } else if (kind == Text(IDS_FORMAT_FILES)) {
        const std::string name =
            name_of(m_formats, [&](const SerialFormatEntry& e) { return e.slot == number; });
        confirmed = AskYesNoWithName(IDS_DELETE_PROCEED, IDS_DELETE_FORMAT_ITEM, name, 0);
        single.push_back(FormatCommand(serial_command::kEraseFormat, number));
        m_nProgressTitle = IDS_FORMAT_FILES;
    } else if (kind == Text(IDS_JOBS)) {
        // The last remaining job is not deleted; the user gets a message instead of the question.
        if (jobs <= 1) {
            platform::MessageBox(Text(IDS_DEFAULT_JOB), Text(IDS_APP_TITLE),
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return false;
        }
        const std::string name =
            name_of(m_jobs, [&](const SerialJobEntry& e) { return e.number == number; });
        confirmed = AskYesNoWithName(IDS_DELETE_PROCEED, IDS_DELETE_JOBS_ITEM, name, 0);
        single.push_back(FormatCommand(serial_command::kEraseJob, number));
        m_nProgressTitle = IDS_KIND_FIXED_POINT_FILE;
    } else if (kind == Text(IDS_FIXED_POINTS) || kind == Text(IDS_MEASUREMENTS_DATA)) {
        const bool fixed = kind == Text(IDS_FIXED_POINTS);
        const std::string name =
            name_of(m_jobs, [&](const SerialJobEntry& e) { return e.number == number; });
        confirmed =
            AskYesNoWithName(IDS_DELETE_PROCEED,
                             fixed ? IDS_DELETE_FIXED_ITEM : IDS_DELETE_MEASUREMENTS_ITEM, name, 0);
        single.push_back(FormatCommand(
            fixed ? serial_command::kEraseJobCoordinates : serial_command::kEraseJobObservations,
            number));
        m_nProgressTitle = IDS_KIND_FIXED_POINT_FILE;
    } else if (kind == Text(IDS_CODELISTS)) {
        confirmed = AskYesNo(IDS_WARNING, IDS_DELETE_PROCEED, IDS_DELETE_ALL_CODES);
        series.push_back({serial_command::kEraseCodePrefix, 1, codes, 100, 0});
        m_nProgressTitle = IDS_CODE;
    } else if (kind == Text(IDS_FORMAT_GROUP)) {
        confirmed = AskYesNo(IDS_WARNING, IDS_DELETE_PROCEED, IDS_DELETE_ALL_FORMATS);
        // The run starts at 2 and ends one below the count: five formats give the commands for 2,
        // 3 and 4, two or fewer give none.
        series.push_back({serial_command::kEraseFormatPrefix, 2, formats - 1, 15000, 0});
        m_nProgressTitle = IDS_FORMAT_FILES;
    } else if (kind == Text(IDS_JOB_GROUP)) {
        confirmed = AskYesNo(IDS_WARNING, IDS_DELETE_PROCEED, IDS_DELETE_ALL_JOBS);
        series.push_back({serial_command::kEraseJobPrefix, 1, jobs, 100, 0});
        m_nProgressTitle = IDS_KIND_FIXED_POINT_FILE;
    } else {
        // Every label not matched above ends here, such as the port's own item: a label starting
        // "COM1:" is cut to "COM". The question then covers all data.
        confirmed = AskYesNo(IDS_WARNING, IDS_DELETE_PROCEED, IDS_DELETE_ALL_DATA);
        series.push_back({serial_command::kEraseCodePrefix, 1, codes, 100, IDS_CODE});
        series.push_back(
            {serial_command::kEraseJobPrefix, 1, jobs, 15000, IDS_KIND_FIXED_POINT_FILE});
        series.push_back(
            {serial_command::kEraseFormatPrefix, 2, formats - 1, 15000, IDS_FORMAT_FILES});
        m_nProgressTitle = IDS_UNKNOWN_FORMAT;
    }
    if (!confirmed) return false;
    m_nOperation = kDelete;
    if (!OpenAndWake(1)) return false;
    SetInitComStatus(IDS_DELETE_DATA);
    // A command that fails ends the deletion and closes the port; what earlier commands erased
    // stays erased.
    for (const std::string& command : single)
        if (!Command(command, single_wait)) return ClosePortHandle();
    // The loop overwrites the title to steer MergeTouched, but the closing re-read needs the
    // original one.
    const unsigned touched = m_nProgressTitle;
    for (const Series& run : series) {
        for (int n = run.first; n <= run.last; ++n)
            if (!Command(run.prefix + std::to_string(n), run.wait)) return ClosePortHandle();
        // Only the series of the delete-all case name a folder here; it is read again before the
        // next series starts. The others rely on the re-read at the end.
        if (run.refresh_title) {
            m_nProgressTitle = unsigned(run.refresh_title);
            MergeTouched(false);
        }
    }
    m_nProgressTitle = touched;
    // Without a block the finish runs at once on this thread instead of waiting for the idle pass;
    // 0 reports success.
    OnTransferFinished(nullptr, 0);
    return true;
}

}  // namespace travan
