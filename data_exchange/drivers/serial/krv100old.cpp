/*
 * Drives an instrument that keeps one code list, one set of fixed points, one set of measurements
 * and four format slots, shown as items below its port item. FillTree and RefreshTree build that
 * tree, and only the slots are read from the instrument for it. Transfer takes the direction from
 * the source flags and the kind of data from the item's label or the file's content, then hands
 * over to a Receive or Send method. Those methods settle every question and file first, store the
 * command, labels and files in members, and only then wake the port and start a worker.
 * OnTransferFinished closes the operation, including a Delete, which sends its commands without a
 * worker.
 */
#include "data_exchange/drivers/serial/krv100old.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data_exchange/drivers/files/file_utils.h"
#include "data_exchange/drivers/files/pc_drives.h"
#include "data_exchange/drivers/serial/serial_texts.h"
#include "data_exchange/formats/codelist/codelist_ovix.h"
#include "data_exchange/formats/codelist/codelist_qxf.h"
#include "data_exchange/formats/detection/detect_file_kind.h"

namespace travan {

namespace {

// Set in the item data of everything this class puts in the tree (0x441, 0x443, 0x403, 0x440,
// 0x448), so Transfer can tell an instrument source from a PC file.
constexpr uint32_t DIF_INSTRUMENT = 0x400;
// Slots are numbered from 0, so valid numbers are 0 to 3.
constexpr int kSlotCount = 4;

// The last element of an instrument path: behind the last backslash ("/" belongs to labels such
// as "Fixed/known points").
std::string LastComponent(const std::string& path) {
    // A path without a backslash, such as the bare port item, gives an empty string, which the
    // uploads in Transfer accept as "dropped on the instrument itself".
    const size_t separator = path.find_last_of('\\');
    return separator == std::string::npos ? std::string() : path.substr(separator + 1);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    // A text shorter than the prefix compares unequal and gives false, since compare cuts the
    // range to the text's length.
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

CKRV100old::CKRV100old() = default;

// Closing here, not in a base destructor, lets the port go while this class's own members still
// exist.
CKRV100old::~CKRV100old() {
    ClosePort();
}

// True only when the exchange worked and the reply is not an error; the reply stays in m_reply.
// ReadSlots calls SendCommand itself because it needs that reply as data.
bool CKRV100old::Command(const std::string& command, uint32_t extra_wait_ms) {
    return SendCommand(false, command, extra_wait_ms) && !IsErrorReply(m_reply);
}

// ClosePortHandle's result doubles as the failure value, here and in the other methods, so a
// failed wake leaves no open port behind.
bool CKRV100old::OpenAndWake(int) {
    ShowInitCom();
    return WakeKx() || ClosePortHandle();
}

// Sends the command that a Receive or Send method stored in m_strCommand, so that member,
// m_nFormat and m_nProgressTitle must be set before the worker starts.
bool CKRV100old::SelectFormat() {
    // A code list is not written through a format slot, so the slot selection is left out for it.
    // For other data the slot must be chosen before the data command goes out.
    if (m_nProgressTitle != IDS_CODE &&
        !Command(FormatCommand(serial_command::kSelectDataFormat, m_nFormat), 200))
        return ClosePortHandle();
    if (!Command(m_strCommand, 0)) return ClosePortHandle();
    m_nStartCount = 1;
    CloseInitCom();
    return true;
}

// The model is asked for only if the general check passed.
bool CKRV100old::CheckInstrument() {
    return CKRV100::CheckInstrument() && IdentifyKx();
}

// ---- the tree

bool CKRV100old::ReadSlots() {
    m_slots.clear();
    PauseAnswering(1000);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!SendCommand(false, FormatCommand(serial_command::kSlotName, slot), 100))
            return ClosePortHandle();
        if (IsErrorReply(m_reply)) return ClosePortHandle();
        const std::string name = Trimmed(m_reply);
        // A nameless slot gets a placeholder text so that it still shows in the tree and dialogs.
        // Slots 0 and 1 get kind 1, slots 2 and 3 kind 2.
        m_slots.push_back(
            SerialSlotEntry{name.empty() ? Text(IDS_EMPTY_PORT) : name, slot, slot < 2 ? 1 : 2, 1});
    }
    return true;
}

// Inserts the item once and remembers its handle, so filling the tree again does not add a second
// one. The handle must be cleared when the item is deleted, as FillTree does on failure.
TreeItem CKRV100old::FixedItem(TreeItem& remembered, unsigned label_id, uint32_t data) {
    if (!remembered) remembered = m_pView->InsertItem(m_hPortItem, Text(label_id), 5, data);
    return remembered;
}

// Needs an open port and a valid m_hPortItem. Existing children are rewritten in place instead of
// being deleted and inserted again. The slots are read before any child is touched, so a failed
// read leaves the old rows standing.
bool CKRV100old::MergeSlots() {
    if (!m_hFormats)
        m_hFormats = m_pView->InsertItem(m_hPortItem, Text(IDS_FORMAT_GROUP), -1, 0x448);
    if (!ReadSlots()) return false;
    TreeItem child = m_pView->FirstChild(m_hFormats);
    int position = 0;
    for (const SerialSlotEntry& slot : m_slots) {
        // The shown number counts from 1 while the slot number counts from 0: slot 2 appears as
        // number 3.
        const std::string text =
            Text(IDS_FORMAT_FILES) + " " + std::to_string(++position) + ": " + slot.name;
        // The slot number sits in the upper 16 bits, where Transfer reads it back: slot 2 gives
        // 0x20440, and 0x20440 >> 16 is 2 again.
        const uint32_t data = (uint32_t(slot.slot) << 16) | 0x440;
        if (child) {
            m_pView->SetItemText(child, text);
            m_pView->SetItemData(child, data);
        } else {
            child = m_pView->InsertItem(m_hFormats, text, 5, data);
        }
        child = m_pView->NextSibling(child);
    }
    // Rows beyond the last slot go. The next sibling is fetched first, because a deleted item can
    // no longer be asked for it.
    while (child) {
        TreeItem next = m_pView->NextSibling(child);
        m_pView->DeleteItem(child);
        child = next;
    }
    return true;
}

// Shows the whole instrument below port_item and closes the port again, whether or not the listing
// worked. The running worker is checked first because it is using the same port.
bool CKRV100old::FillTree(DriverTree* view, TreeItem port_item) {
    if (IsWorkerRunning()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    m_pView = view;
    m_hPortItem = port_item;
    if (!m_pView) return false;
    // A port that is already connected is used as it is; waking is only for a closed one.
    if (!IsConnected() && !OpenAndWake(1)) return false;
    SetInitComStatus(IDS_READ_DATA);
    // These three are inserted without asking the instrument. Their data has nothing in the upper
    // 16 bits, so Transfer gets number 0 for them.
    FixedItem(m_hCode, IDS_CODE, 0x441);
    FixedItem(m_hFixed, IDS_FIXED_POINTS, 0x443);
    FixedItem(m_hMeasurements, IDS_MEASUREMENTS_DATA, 0x403);
    const bool listed = MergeSlots();
    if (listed) {
        m_pView->SetItemText(port_item, m_strPortDevice + ": " + m_strName);
        m_pView->SetItemData(port_item, 0x441);
    } else {
        DeleteChildItems(port_item);
        // The handles point to items that were just deleted. Left set, they would make FixedItem
        // and MergeSlots skip the insertion next time and work on dead items.
        m_hCode = m_hFixed = m_hMeasurements = m_hFormats = nullptr;
    }
    CloseInitCom();
    ClosePortHandle();
    return listed;
}

// With partial 0 the method opens and closes the port itself. Any other value means that the
// caller holds the port open, so neither the worker check nor the closing is done here.
bool CKRV100old::RefreshTree(int partial, int) {
    if (m_nProgressTitle == IDS_FORMAT_FILES) PauseAnswering(200);
    if (partial == 0) {
        if (IsWorkerRunning()) {
            ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
            return false;
        }
        if (!m_pView || !m_hPortItem || !OpenAndWake(1)) return false;
        SetInitComStatus(IDS_READ_DATA);
    }
    if (!m_pView || !m_hPortItem) return false;
    const bool merged = MergeSlots();
    if (partial == 0) {
        ClosePortHandle();
        CloseInitCom();
    }
    m_nMove = 0;
    // A partial refresh reports success even if the slots could not be read; only a full one
    // passes the failure on.
    return merged || partial != 0;
}

// ---- dispatch

bool CKRV100old::Transfer(std::string source, unsigned source_flags, std::string target,
                          unsigned target_flags, intptr_t argument5, int move) {
    m_nArgument5 = int(argument5);
    // Stored before the dispatch, because the Receive methods read it to decide whether an erase
    // follows the transfer.
    m_nMove = move;
    bool started = false;
    if (source_flags & DIF_INSTRUMENT) {
        m_nDriveIndex = PcDriveIndexOf(target);
        HoldDrive(m_nDriveIndex);
        const std::string label = LastComponent(source);
        // The upper half of the item data: a slot number for a format row, 0 for the other items.
        const int number = int(source_flags >> 16);
        // Only these three labels can be downloaded. A format slot matches none of them, so
        // nothing starts and the drive is released below.
        if (label == Text(IDS_CODE))
            started = ReceiveCodes(target, target_flags, number);
        else if (label == Text(IDS_FIXED_POINTS))
            started = ReceiveCoordinates(target, target_flags, number);
        else if (label == Text(IDS_MEASUREMENTS_DATA))
            started = ReceiveObservations(target, target_flags, number);
    } else {
        int kind = 0;
        int content = 0;
        // A download of this instrument keeps its words under the name the download dialog
        // gave it (".crd" for fixed points): it goes back as what it holds.
        if (DetectFileKind(source.c_str(), &kind, &content) != 0 ||
            (kind == file_kind::kUnknown && DetectQxfWords(source.c_str(), &kind, &content) != 0)) {
            ShowError(0, IDS_ERROR, IDS_CANNOT_OPEN_FILE);
            return false;
        }
        m_nDriveIndex = PcDriveIndexOf(source);
        HoldDrive(m_nDriveIndex);
        // Set on every upload, and emptied when it is not a move, so that a path from an earlier
        // move cannot linger.
        m_strFollowUp = move == 1 ? source : std::string();
        const std::string label = LastComponent(target);
        const int number = int(target_flags >> 16);
        // Code lists are told by their content, formats by their kind, and only then plain data.
        // An empty label, a drop on the port item, fits all three; a wrong folder is refused with
        // a message naming the target.
        if (content == file_kind::kContentCodelist) {
            if (label.empty() || label == Text(IDS_CODE))
                started = SendCodes(source, number, kind, content);
            else
                ShowErrorWithName(0, IDS_UNEXPECTED_DESTINATION, IDS_CODES_NOT_UPLOADED, target);
        } else if (kind == file_kind::kFormat) {
            if (label.empty() || StartsWith(label, Text(IDS_FORMAT_GROUP)) ||
                StartsWith(label, Text(IDS_FORMAT_FILES)))
                started = SendFormat(source, number, kind, content);
            else
                ShowErrorWithName(0, IDS_UNEXPECTED_DESTINATION, IDS_FORMATS_NOT_UPLOADED, target);
        } else if (content == file_kind::kContentData) {
            if (label.empty() || label == Text(IDS_FIXED_POINTS))
                started = SendCoordinates(source, number, kind, content);
            else
                ShowErrorWithName(0, IDS_UNEXPECTED_DESTINATION, IDS_POINTS_NOT_UPLOADED, target);
        } else {
            ShowError(0, IDS_UNKNOWN_FORMAT_CAPTION, IDS_FORMAT_NOT_RECOGNIZED);
        }
    }
    if (!started) {
        // A started transfer keeps the drive held beyond this call, so the release belongs to the
        // failure path alone.
        ReleaseDrive();
        m_nDriveIndex = -1;
    }
    return started;
}

// ---- downloads

bool CKRV100old::DownloadDialog(const std::string& folder, std::string& target, unsigned title_id) {
    FormatList formats;
    for (const SerialSlotEntry& slot : m_slots)
        formats.push_back(FormatRecord{slot.name, slot.slot, 1, slot.kind});
    DownloadDialogRequest request;
    request.source = m_strPortDevice + ": " + m_strName + "\\" + Text(title_id);
    request.destination = ShortenPath(folder);
    request.formats = &formats;
    request.format = m_nFormat;
    request.data_kind = title_id;
    request.format_label = Text(IDS_FORMAT_FILES);
    if (!AskDownloadFile(request, folder, target)) return false;
    m_strSourceLabel = request.source;
    // SelectFormat later sends this number to the instrument, so it has to be stored before the
    // worker starts.
    m_nFormat = request.format;
    return true;
}

// Shared by fixed points and measurements, which differ only in labels and commands. The PC file
// is opened before the port is woken, so a file that cannot be written costs no exchange with the
// instrument.
bool CKRV100old::ReceiveData(std::string target, unsigned target_flags, bool measurements) {
    if (!CheckSourceAndIdle(target, *this)) return false;
    const unsigned title = measurements ? IDS_MEASUREMENTS_DATA : IDS_FIXED_POINTS;
    const std::string folder = TargetFolder(target, target_flags);
    if (!DownloadDialog(folder, target, title)) return false;
    // An existing file: overwrite, append, or another name (asked again while it exists).
    for (;;) {
        std::error_code error;
        DownloadTarget::Mode mode = DownloadTarget::Mode::Create;
        if (std::filesystem::exists(target, error)) {
            const int answer = AskOverwriteAppend(target);
            if (answer == kOverwrite) {
                mode = DownloadTarget::Mode::Overwrite;
            } else if (answer == kAppend) {
                mode = DownloadTarget::Mode::Append;
            } else {
                if (!DownloadDialog(folder, target, title)) return false;
                continue;
            }
        }
        if (!m_target.Open(target, mode, m_file)) {
            ShowError(0, IDS_ERROR, IDS_CANNOT_OPEN_FILE);
            return false;
        }
        break;
    }
    // Everything the worker and the end of the transfer need is set before OpenAndWake; from
    // StartReceiveWorker on, the transfer runs on these members.
    m_strTargetLabel = target;
    m_nOperation = kReceive;
    m_nDataKind = title;
    m_nProgressTitle = measurements ? IDS_KIND_MEASUREMENT_FILE : IDS_KIND_FIXED_POINT_FILE;
    m_strCommand =
        measurements ? serial_command::kReceiveObservations : serial_command::kReceiveCoordinates;
    // The worker sends no erase: the data goes only once the PC file is in place.
    m_strFollowUp.clear();
    m_strMoveErase = m_nMove == 1 ? (measurements ? serial_command::kEraseObservations
                                                  : serial_command::kEraseCoordinates)
                                  : "";
    if (!OpenAndWake(1) || !StartReceiveWorker()) {
        // The file is already open at this point, so it has to be ended as failed when no worker
        // takes it over.
        m_target.Finish(false, m_file);
        return false;
    }
    return true;
}

bool CKRV100old::ReceiveObservations(std::string target, unsigned target_flags, int) {
    return ReceiveData(std::move(target), target_flags, true);
}

bool CKRV100old::ReceiveCoordinates(std::string target, unsigned target_flags, int) {
    return ReceiveData(std::move(target), target_flags, false);
}

// Receives into a temporary file, not into the target, because the data arrives as text that
// OnTransferFinished still has to import into the database named by m_strCodeDatabase. No format
// is asked for.
bool CKRV100old::ReceiveCodes(std::string target, unsigned target_flags, int) {
    if (!CheckSourceAndIdle(target, *this)) return false;
    const std::string folder = TargetFolder(target, target_flags);
    DownloadDialogRequest request;
    request.source = m_strPortDevice + ": " + m_strName + "\\" + Text(IDS_CODE);
    request.destination = ShortenPath(folder);
    if (!AskDownloadFile(request, folder, target)) return false;
    m_strSourceLabel = request.source;
    std::error_code error;
    // The old database stays until the new one has been imported in full.
    if (std::filesystem::exists(target, error) && !AskYesNo(0, 0, IDS_FILE_EXISTS)) return false;
    std::string temp;
    // The name may have been made although the opening failed, hence the separate test of temp
    // before removing it.
    if (!MakeTempFileName(target, ".tmp", temp) ||
        !m_target.Open(temp, DownloadTarget::Mode::Create, m_file)) {
        if (!temp.empty()) RemoveTempFile(temp);
        ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_TEMP);
        return false;
    }
    m_strTempFile = temp;
    m_strCodeDatabase = target;
    m_strTargetLabel = target;
    m_nOperation = kReceive;
    // This title is what makes SelectFormat leave out the slot selection.
    m_nProgressTitle = IDS_CODE;
    m_nDataKind = IDS_CODE;
    m_strCommand = serial_command::kReceiveCodes;
    // A moved code list is erased only once its import worked, not at the end of the data.
    m_strFollowUp.clear();
    m_strMoveErase = m_nMove == 1 ? serial_command::kEraseCodes : "";
    if (!OpenAndWake(1) || !StartReceiveWorker()) {
        // The target is finished before its file is removed, and the name is cleared so that later
        // cleanup does not take it for a live file.
        m_target.Finish(false, m_file);
        RemoveTempFile(m_strTempFile);
        m_strTempFile.clear();
        return false;
    }
    return true;
}

// ---- uploads

bool CKRV100old::PrepareSendFile(const std::string& source, int file_kind, bool codes,
                                 std::string& to_send) {
    std::string temp;
    int converted = 0;
    if (codes && (file_kind == file_kind::kCodelistDb || file_kind == file_kind::kCodelistText)) {
        if (!MakeTempFileName(source, ".tmp", temp)) {
            ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_TEMP);
            return false;
        }
        converted = file_kind == file_kind::kCodelistDb
                        ? CodelistDbToQXF(source.c_str(), temp.c_str(), nullptr, 2)
                        : CodelistFileToQXF(source.c_str(), temp.c_str(), nullptr, 2);
    } else if (!codes && file_kind == file_kind::kOvix) {
        if (!MakeTempFileName(source, ".tmp", temp)) {
            ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_TEMP);
            return false;
        }
        converted = OVIXPointsToQXF(source.c_str(), temp.c_str(), nullptr, 1);
    } else if ((codes && file_kind == file_kind::kQxf8) ||
               (!codes && (file_kind == file_kind::kQxf8 || file_kind == file_kind::kQxf16))) {
        // m_strTempFile is not set to this path, because StartUpload deletes whatever that member
        // names and this is the user's own file.
        to_send = source;
        return true;
    } else {
        ShowError(0, IDS_UNKNOWN_FORMAT_CAPTION,
                  codes ? IDS_CODE_FILE_UNRECOGNIZED : IDS_POINTS_NOT_RECOGNIZED);
        return false;
    }
    // Results 0 and 6 both count as usable; any other one discards the copy and is shown to the
    // user.
    if (converted != 0 && converted != 6) {
        RemoveTempFile(temp);
        ShowConversionError(converted);
        return false;
    }
    // Only a finished copy is recorded; StartUpload removes it if the transfer does not start.
    m_strTempFile = temp;
    to_send = temp;
    return true;
}

// Expects the command, labels and titles to be set by the caller. On failure it closes the file
// and drops the temporary copy; on success both stay for the running transfer.
bool CKRV100old::StartUpload(const std::string& to_send) {
    m_file.reset(std::fopen(to_send.c_str(), "rb"));
    const auto drop_temp = [&] {
        if (!m_strTempFile.empty()) RemoveTempFile(m_strTempFile);
        m_strTempFile.clear();
    };
    if (!m_file) {
        drop_temp();
        ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_FILE);
        return false;
    }
    m_nOperation = kSend;
    if (!OpenAndWake(1) || !StartSendWorker()) {
        // Closed before drop_temp, since Windows does not normally delete a file that is still
        // open through fopen.
        m_file.Close();
        drop_temp();
        return false;
    }
    return true;
}

// The question comes before the conversion, so a refusal leaves no temporary file to clean up.
bool CKRV100old::SendCodes(std::string source, int, int file_kind, int content) {
    if (!CheckSourceAndIdle(source, *this)) return false;
    if (content != file_kind::kContentCodelist) {
        ShowError(0, IDS_ERROR, IDS_WRONG_FILE_TYPE);
        return false;
    }
    // The instrument holds one code list and tells nothing of it: the upload replaces it.
    if (!AskReplaceData(GetPortLabel() + "\\" + Text(IDS_CODE))) return false;
    std::string to_send;
    if (!PrepareSendFile(source, file_kind, true, to_send)) return false;
    m_strSourceLabel = source;
    m_strTargetLabel = m_strPortDevice + "\\" + Text(IDS_CODE);
    m_strCommand = serial_command::kSendCodes;
    m_nProgressTitle = IDS_CODE;
    m_nDataKind = IDS_CODE;
    return StartUpload(to_send);
}

// Runs in the same order as SendCodes: checks, question, conversion, members, start. Points in the
// wrong kind of file are refused by PrepareSendFile, after the question.
bool CKRV100old::SendCoordinates(std::string source, int, int file_kind, int content) {
    if (!CheckSourceAndIdle(source, *this)) return false;
    if (content != file_kind::kContentData) {
        ShowError(0, IDS_ERROR, IDS_WRONG_FILE_TYPE);
        return false;
    }
    // Its one set of fixed points, likewise.
    if (!AskReplaceData(GetPortLabel() + "\\" + Text(IDS_FIXED_POINTS))) return false;
    std::string to_send;
    if (!PrepareSendFile(source, file_kind, false, to_send)) return false;
    m_strSourceLabel = source;
    m_strTargetLabel = m_strPortDevice + "\\" + Text(IDS_FIXED_POINTS);
    m_strCommand = serial_command::kSendCoordinates;
    m_nProgressTitle = IDS_KIND_FIXED_POINT_FILE;
    m_nDataKind = IDS_FIXED_POINTS;
    return StartUpload(to_send);
}

// Sends the file itself without conversion, so there is no temporary copy and StartUpload is not
// used.
bool CKRV100old::SendFormat(std::string source, int number, int, int content) {
    if (!CheckSourceAndIdle(source, *this)) return false;
    if (content != file_kind::kContentFormat) {
        ShowError(0, IDS_UNKNOWN_FORMAT_CAPTION, IDS_FORMAT_NOT_RECOGNIZED);
        return false;
    }
    FormatList slots;
    for (const SerialSlotEntry& slot : m_slots)
        slots.push_back(FormatRecord{slot.name, slot.slot, 1, slot.kind});
    UploadDialogRequest request;
    request.source = Text(IDS_FORMAT_FILES) + ": " + ShortenPath(source);
    request.destination = m_strPortDevice + ": " + m_strName + "\\" + Text(IDS_FORMAT_GROUP);
    request.title = Text(IDS_SELECT_REPLACEMENT);
    request.formats = &slots;
    // The dialog offers the slots from 2 on; the slot dropped on is preselected.
    int position = 0;
    // Turns the slot number into a position among the offered ones: slot 3 passes 0 and 1
    // uncounted, counts 2 and gives position 1. A drop on the folder or the port item has number 0
    // and stops at once with position 0.
    for (const FormatRecord& slot : slots) {
        if (slot.number == number) break;
        if (slot.number >= 2) ++position;
    }
    request.selection = position;
    DriverHost* host = CurrentDriverHost();
    if (!host || !host->AskUpload(request)) return false;
    m_nSlot = request.selection;
    m_file.reset(std::fopen(source.c_str(), "rb"));
    if (!m_file) {
        ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_FILE);
        return false;
    }
    // The first line names the format's origin; the instrument takes the lines behind it.
    char first[9] = {};
    const size_t got = std::fread(first, 1, sizeof first, m_file.get());
    int c = 0;
    // Reads away the rest of the first line, leaving the file position at the second, from which
    // the worker goes on. A file shorter than nine bytes skips the loop and is refused below.
    while (got == sizeof first && (c = std::fgetc(m_file.get())) != EOF && c != '\n') {
    }
    if (got != sizeof first || std::string(first, sizeof first) != "@frt_orig") {
        m_file.Close();
        ShowError(0, IDS_COMM_ERROR, IDS_WRONG_FILE_TYPE);
        return false;
    }
    m_strSourceLabel = source;
    m_strTargetLabel =
        m_strPortDevice + "\\" + Text(IDS_FORMAT_SLOT) + " " + std::to_string(m_nSlot - 1);
    m_strCommand = FormatCommand(serial_command::kSendFormat, m_nSlot);
    m_nOperation = kSend;
    m_nProgressTitle = IDS_FORMAT_FILES;
    m_nDataKind = IDS_FORMAT_FILES;
    // The file must still be open and positioned behind its first line here; reopening or
    // rewinding it would send the marker line too.
    if (!OpenAndWake(1) || !StartSendWorker()) {
        m_file.Close();
        return false;
    }
    return true;
}

// ---- the end of a transfer

int CKRV100old::OnTransferFinished(WorkerParams* params, int result) {
    // The KX's code list comes as QXF text; it answers the erase at once and wants a pause
    // after a failed reception or an upload.
    FileTransferEnd how;
    how.import = QXFToCodelistDb;
    how.patient_erase = false;
    how.pause_ms = 2500;
    // The file work comes first and may change the result; the base class then gets the changed
    // one. After a Delete params is null, and the cast of a null pointer gives null again.
    result = FinishFileTransfer(dynamic_cast<SERIAL_WORKER_PARAMS*>(params), result, how);
    return CKRV100::OnTransferFinished(params, result);
}

// ---- delete

bool CKRV100old::Delete(std::string, TreeItem item) {
    if (!m_pView || !item) return false;
    if (IsWorkerRunning()) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        return false;
    }
    const std::string label = m_pView->ItemText(item);
    std::vector<const char*> commands;
    bool confirmed = false;
    if (label == Text(IDS_CODE)) {
        confirmed = AskYesNo(IDS_WARNING, IDS_DELETE_PROCEED_BANG, IDS_DELETE_CODE_COLON);
        commands = {serial_command::kEraseCodes};
    } else if (label == Text(IDS_FIXED_POINTS)) {
        confirmed = AskYesNo(IDS_WARNING, IDS_DELETE_PROCEED_BANG, IDS_DELETE_FIXED_ITEM);
        commands = {serial_command::kEraseCoordinates};
    } else if (label == Text(IDS_MEASUREMENTS_DATA)) {
        confirmed = AskYesNo(IDS_WARNING, IDS_DELETE_PROCEED_BANG, IDS_DELETE_MEASUREMENTS_ITEM);
        commands = {serial_command::kEraseObservations};
    } else if (item == m_hPortItem) {
        confirmed = AskYesNo(IDS_WARNING, IDS_DELETE_PROCEED, IDS_DELETE_ALL_DATA);
        // Deleting the port item erases the three kinds of data but leaves the format slots alone.
        commands = {serial_command::kEraseCodes, serial_command::kEraseCoordinates,
                    serial_command::kEraseObservations};
    } else {
        return false;
    }
    if (!confirmed) return false;
    m_nOperation = kDelete;
    // RefreshTree tests for this title and then pauses before it talks to the instrument again.
    m_nProgressTitle = IDS_FORMAT_FILES;
    if (!OpenAndWake(1)) return false;
    SetInitComStatus(IDS_DELETE_DATA);
    // The first failing command ends the loop. With three commands, what the earlier ones erased
    // stays erased although the method returns false.
    for (const char* command : commands)
        if (!Command(command, 100)) return ClosePortHandle();
    // No worker reports the end here, so the finish is called by hand, and only after every
    // command was accepted.
    OnTransferFinished(nullptr, 0);
    return true;
}

}  // namespace travan
