/*
 * Drives an instrument by text commands over a serial port: it opens, wakes and identifies it,
 * then moves text files line by line on a worker thread. StartSerialWorker hands a parameter block
 * to ReceiveWorker or SendWorker, and OnTransferFinished takes the result. After a successful
 * serial transfer the port stays open with m_bFinishPending set, until RunQueuedJob re-reads the
 * tree and closes it on the user-interface thread. Commands sent through SendCommand leave their
 * answer in m_reply, so a caller must use it before sending the next.
 */
#include "data_exchange/drivers/serial/krv100.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "data_exchange/drivers/driver_services.h"
#include "data_exchange/drivers/driver_strings.h"
#include "platform/clock.h"
#include "platform/event.h"

namespace travan {
namespace {

constexpr unsigned WM_RECEIVE_COUNTER = WM_USER + 1;
constexpr unsigned WM_SEND_COUNTER = WM_USER + 4;

// Without a host the message is dropped, so callers need no check of their own.
void Post(DriverHost* host, unsigned message, uintptr_t wparam) {
    if (host) host->PostToMainFrame(message, wparam);
}

// One line of a text file without its line end, as a text-mode read gives it. False at the
// end of the file (or on a read error, which `error` tells).
bool ReadTextLine(std::FILE* file, std::string& line, bool& error) {
    line.clear();
    error = false;
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        if (c == '\n') break;
        line.push_back(char(c));
    }
    // A last line without a newline still counts: "abc" at the end of the file is returned with
    // true, and only the next call gives false. After a read error a partial line is not handed
    // out as data.
    if (c == EOF) {
        if (std::ferror(file)) {
            error = true;
            return false;
        }
        if (line.empty()) return false;
    }
    // Removes one CR at most, so "12\r\n" gives "12".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// The second line of the box for an error or warning that came in place of data.
unsigned ErrorLineText(std::string_view line) {
    switch (ClassifyReply(line)) {
        case ReplyClass::MemoryFull:
            return IDS_MEMORY_FULL;
        case ReplyClass::LowBattery:
            return IDS_LOW_BATTERY;
        default:
            return IDS_GENERAL_ERROR;
    }
}

// A download is a text file of the PC: each line ends in CR LF.
bool WriteDataLine(std::FILE* file, const std::string& line) {
    // A missing file counts as a failed write, and so does a short one. Success only means that
    // the C library took the bytes; ReceiveWorker flushes at its end to learn of later errors.
    return file && std::fwrite(line.data(), 1, line.size(), file) == line.size() &&
           std::fputs("\r\n", file) != EOF;
}

}  // namespace

CKRV100::CKRV100() = default;

CKRV100::~CKRV100() {
    // The worker uses this class's members: it ends before they go.
    ClosePort();
    // Goes only after the port is closed, because a running worker posts its counter through this
    // window's link.
    m_pProgress.reset();
}

bool CKRV100::OpenPort(const std::string& port_name, const SETTINGS& settings) {
    m_strPortDevice = port_name;
    m_strPortName = port_name;
    // "COM12" gives 12; a name that does not begin with COM leaves m_nPort as it was.
    if (port_name.rfind("COM", 0) == 0) m_nPort = std::atoi(port_name.c_str() + 3);
    const auto mapped = MapSerialSettings(settings, m_line);
    if (!mapped) return false;
    m_line = mapped->line;
    m_strEndMark = mapped->end_mark;
    if (!CKRV::OpenPort(port_name, settings) || !OpenAndWake(1)) return false;
    // CheckInstrument can refuse with the port still open, for instance when the format reply has
    // no number, so everything is closed here whichever step failed.
    if (!CheckInstrument()) {
        CloseInitCom();
        m_port.Close();
        m_bConnected = false;
        return false;
    }
    return true;
}

void CKRV100::ClosePort() {
    CKRV::ClosePort();
    // A transfer may have ended well with its finish still waiting for the idle pass. The exchange
    // takes the flag so that the finish runs once, here without re-reading the tree.
    if (m_bFinishPending.exchange(false)) FinishTransfer(false);
}

bool CKRV100::CheckInstrument() {
    if (!SendCommand(false, serial_command::kVersion, 10000)) return ClosePortHandle();
    // The hundreds are the first part: 1234 gives 12 and 34. A reply without a number leaves the
    // stored version unchanged and is no failure, unlike the format below, without which the check
    // fails.
    if (const auto version = NumberAfterSlash(m_reply)) {
        m_nVersion[0] = *version / 100;
        m_nVersion[1] = *version % 100;
    }
    if (!CheckModel()) return false;
    if (!SendCommand(true, serial_command::kDataFormat, 100)) return ClosePortHandle();
    const auto format = NumberAfterSlash(m_reply);
    if (!format) return false;
    m_nFormat = *format;
    return true;
}

// Each step runs only if the one before was answered, and any unanswered one closes the port. The
// pause lies between the two wake commands, so the second is not sent straight after the first.
bool CKRV100::WakeKx() {
    if (!OpenComPort()) return false;
    ClearLine(2);
    if (!SendCommand(false, serial_command::kWakeB, 100)) return ClosePortHandle();
    PauseAnswering(1000);
    if (!SendCommand(false, serial_command::kWakeA, 3000) ||
        !SendCommand(false, serial_command::kReady, 200))
        return ClosePortHandle();
    return true;
}

bool CKRV100::WakeWithReopen(uint32_t a_wait_ms) {
    if (!OpenComPort()) return ClosePortHandle();
    // The answer is ignored on purpose of the sequence: the port is closed and opened again either
    // way, and only the two clear commands afterwards decide whether the instrument is awake.
    SendCommand(false, serial_command::kWakeA, a_wait_ms);
    m_port.Close();
    m_bConnected = false;
    PauseAnswering(1000);
    if (!OpenComPort()) return ClosePortHandle();
    if (!SendCommand(false, serial_command::kClear, 100) ||
        !SendCommand(true, serial_command::kClear, 100))
        return ClosePortHandle();
    return true;
}

bool CKRV100::IdentifyKx() {
    if (!SendCommand(false, serial_command::kModelNumber, 100)) return ClosePortHandle();
    const auto name = KxNameFromReply(m_reply);
    if (!name) return ClosePortHandle();
    // Set only from a reply that gave a name, so a failed identification keeps the earlier one.
    m_strName = *name;
    return true;
}

bool CKRV100::IdentifyByNameRequest() {
    if (!SendCommand(true, serial_command::kModelSetting, 500)) return ClosePortHandle();
    // A view into m_reply, not a copy: it is valid only until the next SendCommand, which is why
    // the number is taken from it before anything else is sent.
    std::string_view setting = m_reply;
    while (!setting.empty() && setting.front() == ' ') setting.remove_prefix(1);
    while (!setting.empty() && setting.back() == ' ') setting.remove_suffix(1);
    const size_t slash = setting.find('/');
    // The reply needs some text before its slash; "/1" is refused like a reply with no slash at
    // all.
    if (slash == std::string_view::npos || slash == 0) return ClosePortHandle();
    const auto number = NumberAfterSlash(setting);
    // A missing number is treated like 0, which leads to the longer path below.
    const bool zero = !number || *number == 0;
    std::optional<std::string> name;
    // With setting 0 the name is asked for under setting 1, and the setting is then put back to 0.
    // The name is parsed before that last command, because its answer overwrites m_reply.
    if (zero) {
        if (!SendCommand(true, serial_command::kSetModelSetting1, 500) ||
            !SendCommand(true, serial_command::kInstrumentName, 500))
            return ClosePortHandle();
        name = InstrumentNameFromReply(m_reply, true);
        if (!SendCommand(true, serial_command::kSetModelSetting0, 500)) return ClosePortHandle();
    } else {
        if (!SendCommand(true, serial_command::kInstrumentName, 500)) return ClosePortHandle();
        name = InstrumentNameFromReply(m_reply, false);
    }
    // Checked only now, so that an unusable name does not skip putting the setting back.
    if (!name) return ClosePortHandle();
    m_strName = *name;
    return true;
}

void CKRV100::SetThreadOption(int option) {
    m_nThreadOption = option;
}
int CKRV100::GetThreadOption() const {
    return m_nThreadOption;
}
// The six transfer methods from here on move nothing and report failure; a class that can transfer
// has to supply its own.
bool CKRV100::SendCodes(std::string, int, int, int) {
    return false;
}
bool CKRV100::SendCoordinates(std::string, int, int, int) {
    return false;
}
bool CKRV100::SendFormat(std::string, int, int, int) {
    return false;
}
bool CKRV100::ReceiveCodes(std::string, unsigned, int) {
    return false;
}
bool CKRV100::ReceiveCoordinates(std::string, unsigned, int) {
    return false;
}
bool CKRV100::ReceiveObservations(std::string, unsigned, int) {
    return false;
}
// Accepts whatever instrument answered; CheckInstrument calls it once the version has been read.
bool CKRV100::CheckModel() {
    return true;
}

// Returns false in every case, so that a failing step can close up and report in one statement.
bool CKRV100::ClosePortHandle() {
    m_port.Close();
    m_bConnected = false;
    CloseInitCom();
    HideProgress();
    ReleaseDrive();
    // Signals the end only when no worker runs, since a running worker has not ended yet. The
    // events are missing when OpenPort was refused.
    if (m_pEvents && !IsWorkerRunning()) m_pEvents->done.Set();
    return false;
}

bool CKRV100::OpenComPort() {
    switch (OpenSerialCommandPort(m_port, m_strPortDevice, m_line, m_portTimeouts)) {
        case SerialOpenError::None:
            m_bConnected = true;
            // Set after a failed serial transfer, which may have stopped in the middle of a line.
            // An empty line then ends that half line before the first new command, which would
            // otherwise be joined to it. The flag is taken only after a successful open, so a
            // failed open leaves it for the next try.
            if (m_bEndHalfLine.exchange(false)) {
                // Whatever the instrument answers to that line goes with the purge.
                SendLine(m_port, std::string(), m_strEndMark);
                // Gives an answer to the empty line time to arrive; a purge at once would miss it,
                // and it would be read as the reply to the next command.
                platform::Sleep(100);
                m_port.Purge(true, true);
            }
            return true;
        case SerialOpenError::CannotOpen:
            ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_PORT);
            return false;
        case SerialOpenError::CannotSetParameters:
            ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_SET_PORT);
            return false;
    }
    return false;
}

bool CKRV100::ExchangeCommand(platform::SerialPort& port, const std::string& end_mark,
                              const std::string& command, std::string& reply,
                              uint32_t extra_wait_ms, bool* cancelled, platform::Event* cancel,
                              bool patient) {
    ExchangeOptions options;
    options.extra_wait_ms = extra_wait_ms;
    options.patient = patient;
    options.cancel = cancel;
    options.cancelled = cancelled;
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function.
    return travan::ExchangeCommand(port, end_mark, command, reply, options);
}

bool CKRV100::SendCommand(bool patient, const std::string& command, uint32_t extra_wait_ms) {
    ExchangeOptions options;
    options.extra_wait_ms = extra_wait_ms;
    options.patient = patient;
    options.box_before_clearing = m_bBoxBeforeClearing;
    bool unanswered = false;
    options.unanswered = &unanswered;
    const bool answered = travan::ExchangeCommand(m_port, m_strEndMark, command, m_reply, options);
    // Only ever set here, never cleared, so one silent command in a series is still known when
    // ReportUnanswered is called after it.
    if (unanswered) m_bUnanswered = true;
    return answered;
}

bool CKRV100::SendLine(platform::SerialPort& port, const std::string& text,
                       const std::string& end_mark) {
    return travan::SendLine(port, text, end_mark);
}

bool CKRV100::ReceiveLine(platform::SerialPort& port, const std::string& end_mark,
                          std::string& line, bool* cancelled, platform::Event* cancel, bool patient,
                          bool* complete, int silence_clears) {
    return travan::ReceiveLine(port, end_mark, line, patient, cancel, cancelled, complete,
                               silence_clears);
}

void CKRV100::ReportUnanswered() {
    if (m_bUnanswered) Post(CurrentDriverHost(), WM_INSTRUMENT_SILENT, 0);
}

void CKRV100::ClearLine(int count) {
    if (m_port.IsOpen()) ClearSerialLine(count, m_port, m_strEndMark);
}

bool CKRV100::StartReceiveWorker() {
    return StartSerialWorker(true);
}
bool CKRV100::StartSendWorker() {
    return StartSerialWorker(false);
}

// Either starts the worker or settles the failure itself: each false return has already gone
// through OnTransferFinished with result 1, so the caller must not report the end again.
bool CKRV100::StartSerialWorker(bool receive) {
    if (!m_pEvents) {
        // A driver whose OpenPort was refused has no events: it cannot run a worker.
        ClosePortHandle();
        OnTransferFinished(nullptr, 1);
        return false;
    }
    if (!SelectFormat()) {
        // Nothing moved: the models remove what the transfer had prepared.
        OnTransferFinished(nullptr, 1);
        return false;
    }
    DriverHost* host = CurrentDriverHost();
    // Made on first use and kept for later transfers. Without a host there is none, and the worker
    // gets a null link and posts no counter.
    if (!m_pProgress && host) m_pProgress = host->MakeSerialProgressWindow(Control());
    if (m_pProgress) {
        SerialProgressWindow::Setup setup;
        setup.title_id = m_nProgressTitle;
        setup.button_id = receive ? IDS_RECEIVE : IDS_SEND;
        setup.file_type_id = receive ? IDS_RECEIVING : IDS_SENDING;
        setup.source_label = m_strSourceLabel;
        setup.target_label = m_strTargetLabel;
        setup.start_count = receive ? m_nStartCount : 0;
        m_pProgress->Begin(setup);
    }
    // The block points at the driver's own port, events and file, so the driver must outlive the
    // worker. m_file keeps ownership of the file.
    auto block = std::make_unique<SERIAL_WORKER_PARAMS>();
    block->main_window = host;
    block->progress_window = m_pProgress ? &m_pProgress->Link() : nullptr;
    block->start = &m_pEvents->start;
    block->cancel = &m_pEvents->cancel;
    block->done = &m_pEvents->done;
    block->port = &m_port;
    block->end_mark = m_strEndMark;
    block->follow_up = m_strFollowUp;
    block->driver = this;
    block->file = m_file.get();
    block->counter = m_nStartCount;
    block->thread_option = GetThreadOption();
    block->patient = GetReceiveFlag();
    block->silence_clears = m_nSilenceClears;
    block->receive = receive;
    block->refresh_index = m_nRefreshIndex.load();
    const bool started = StartWorker(std::move(block), [receive](WorkerParams& params) {
        // The downcast holds because the block passed along with this function is the one made
        // above.
        auto& serial = static_cast<SERIAL_WORKER_PARAMS&>(params);
        return receive ? ReceiveWorker(serial) : SendWorker(serial);
    });
    // The block has been moved from by now, so the finish gets null and takes the path for a
    // transfer without a worker.
    if (!started) {
        ShowError(0, IDS_COMM_ERROR, IDS_PORT_IN_USE);
        OnTransferFinished(nullptr, 1);
    }
    return started;
}

// Returns 0 only when the end of data was seen and the file was flushed without error. Every other
// way out, a cancel included, returns 1.
int CKRV100::ReceiveWorker(SERIAL_WORKER_PARAMS& block) {
    platform::SerialPort& port = *block.port;
    bool failed = false;
    std::string line;
    for (;;) {
        // Looked at before every line, so a cancel also ends a stream that never pauses.
        if (block.cancel->IsSet()) {
            failed = true;
            break;
        }
        bool cancelled = false;
        if (ReceiveLine(port, block.end_mark, line, &cancelled, block.cancel, block.patient,
                        nullptr, block.silence_clears)) {
            // Filler lines are neither written nor counted.
            if (!line.empty() && line.front() == kFiller) continue;
            // An error or warning in place of data ends the stream as a failure: what came
            // before it is not all there is, and the user is told.
            if (IsErrorReply(line)) {
                failed = true;
                ShowError(IDS_ERROR, IDS_COMM_ERROR, ErrorLineText(line));
                break;
            }
            if (!line.empty() && line.front() == kEndOfData) {
                block.complete = true;
                break;
            }
            // The count is posted before it is raised, so a transfer starting at 0 shows 0 for its
            // first line.
            if (block.progress_window)
                block.progress_window->PostCounter(WM_RECEIVE_COUNTER, block.counter, 0);
            ++block.counter;
            if (!WriteDataLine(block.file, line)) {
                failed = true;
                ClearSerialLine(1, port, block.end_mark);
                ShowError(IDS_ERROR, IDS_COMM_ERROR, IDS_GENERAL_ERROR);
                break;
            }
            ++block.lines;
            continue;
        }
        // The read failed, yet its text ends in the end mark: the last data and the mark came
        // without a line end between them. "PT 5" followed by the mark is stored as "PT 5",
        // counted, and completes the download.
        if (!line.empty() && line.back() == kEndOfData) {
            line.pop_back();
            if (!WriteDataLine(block.file, line)) {
                failed = true;
                ShowError(IDS_ERROR, IDS_COMM_ERROR, IDS_GENERAL_ERROR);
                break;
            }
            ++block.lines;
            block.complete = true;
            break;
        }
        failed = true;
        if (!cancelled) {
            // The instrument fell silent: wake it again and tell the user; what arrived so far
            // is not the whole data. A cancel (the user's, or ClosePort's) ends the waking.
            std::string reply;
            // One set of options serves all three wake commands, with only the extra wait changed
            // between them. Any of them can set cancelled, hence the check before each next step.
            // Their answers do not matter, as the download has already failed.
            ExchangeOptions wake;
            wake.patient = true;
            wake.cancel = block.cancel;
            wake.cancelled = &cancelled;
            wake.bounded = true;
            wake.extra_wait_ms = 100;
            travan::ExchangeCommand(port, block.end_mark, serial_command::kWakeB, reply, wake);
            if (!cancelled) Post(block.main_window, WM_INSTRUMENT_SILENT, 0);
            wake.extra_wait_ms = 3000;
            if (!cancelled)
                travan::ExchangeCommand(port, block.end_mark, serial_command::kWakeA, reply, wake);
            wake.extra_wait_ms = 0;
            if (!cancelled)
                travan::ExchangeCommand(port, block.end_mark, serial_command::kReady, reply, wake);
        }
        break;
    }
    // The writes are buffered, so a full disk may show only here. Clearing complete keeps a
    // download that is not fully stored from counting as whole.
    if (block.file && std::fflush(block.file) != 0 && !failed) {
        failed = true;
        block.complete = false;
        ShowError(IDS_ERROR, IDS_COMM_ERROR, IDS_GENERAL_ERROR);
    }
    // For a download the follow-up is a command to the instrument, sent only once all data is
    // stored. A refused or unanswered one is noted in the block and does not turn the result into
    // a failure.
    if (!failed && block.complete && !block.follow_up.empty()) {
        std::string reply;
        block.follow_up_answered = ExchangeCommand(port, block.end_mark, block.follow_up, reply,
                                                   100, nullptr, nullptr, true) &&
                                   !IsErrorReply(reply);
    }
    return failed ? 1 : 0;
}

// Sends one line at a time and reads the next only after the instrument has accepted the last. An
// error reply stops the upload just as silence does.
int CKRV100::SendWorker(SERIAL_WORKER_PARAMS& block) {
    platform::SerialPort& port = *block.port;
    bool failed = false;
    bool cancelled = false;
    std::string line;
    std::string reply;
    // A patient line waits for its answer only so long as a received line does: a line cut
    // mid-upload ends the upload, and the user hears of it as of a silent download.
    const auto exchange = [&](const std::string& text, uint32_t extra_wait_ms) {
        ExchangeOptions options;
        options.extra_wait_ms = extra_wait_ms;
        options.patient = block.patient;
        options.cancel = block.cancel;
        options.cancelled = &cancelled;
        options.bounded = true;
        bool unanswered = false;
        options.unanswered = &unanswered;
        const bool answered = travan::ExchangeCommand(port, block.end_mark, text, reply, options);
        // Posted here, so that silence is reported alike for a data line and for the end mark.
        if (unanswered) Post(block.main_window, WM_INSTRUMENT_SILENT, 0);
        return answered && !IsErrorReply(reply);
    };
    for (;;) {
        if (block.cancel->IsSet()) {
            cancelled = true;
            break;
        }
        bool read_error = false;
        // False without a read error is the normal end of the file. After a real error the end
        // mark is not sent, so the instrument is not told that a cut file is complete.
        if (!block.file || !ReadTextLine(block.file, line, read_error)) {
            if (read_error || !block.file) {
                failed = true;
                break;
            }
            // The end only counts when the instrument answered it.
            block.complete = exchange(std::string(1, kEndOfData), block.thread_option ? 15000 : 0);
            failed = !block.complete;
            break;
        }
        // A cancel during the wait also comes back as false, so failed is set for it too; the
        // result is 1 either way.
        if (!exchange(line, 0)) {
            failed = true;
            break;
        }
        if (block.progress_window)
            block.progress_window->PostCounter(WM_SEND_COUNTER, block.counter, 0);
        ++block.counter;
        ++block.lines;
    }
    // For an upload the follow-up is a file path, unlike the command of a download. The file is
    // removed only after the instrument answered the end mark. The error code keeps a failed
    // removal from throwing, and the result stays 0.
    if (block.complete && !block.follow_up.empty()) {
        std::error_code error;
        std::filesystem::remove(block.follow_up, error);  // the source of a move
    }
    return failed || cancelled ? 1 : 0;
}

// Called with null when no worker took over, otherwise with the worker's block. It may run on the
// worker's thread, so after a good serial transfer it leaves the tree and the port alone.
int CKRV100::OnTransferFinished(WorkerParams* params, int result) {
    // Null both for a null pointer and for the block of another kind of worker, so the serial
    // steps below are skipped for either.
    auto* block = dynamic_cast<SERIAL_WORKER_PARAMS*>(params);
    if (block && result != 0) m_bEndHalfLine = true;
    // A worker (a serial one, or the level's card) leaves the window to the user-interface
    // thread.
    if (!params) CloseInitCom();
    // Also after a failure: the window holds "Active" at 0 while it is shown.
    HideProgress();
    ReleaseDrive();
    // Three cases: a good serial transfer leaves the port open for the idle pass; another good
    // result re-reads the tree now and closes; a failure clears the line and closes.
    if (m_port.IsOpen()) {
        if (result == 0 && block) {
            // The tree belongs to the user-interface thread: its idle pass re-reads and closes.
            m_bFinishPending = true;
        } else {
            if (result == 0)
                RefreshTree(1, true);
            else
                ClearSerialLine(1, m_port, block ? block->end_mark : m_strEndMark);
            m_port.Close();
            m_bConnected = false;
        }
    }
    // The state is settled before the message goes out, so whoever handles it finds the driver
    // free and the result in place.
    m_bBusy = false;
    m_nLastResult = result;
    if (block) Post(block->main_window, block->receive ? WM_RECEIVE_ENDED : WM_SEND_ENDED, 0);
    return 1;
}

bool CKRV100::RunQueuedJob() {
    // The flag is set before the worker has quite ended, so the finish waits until it is gone. It
    // also comes before any queued job, because the port is still open from the transfer, and it
    // counts as the job of this pass.
    if (m_bFinishPending.load() && !IsWorkerRunning()) {
        m_bFinishPending = false;
        FinishTransfer(true);
        return true;
    }
    return CKRV::RunQueuedJob();
}

void CKRV100::FinishTransfer(bool refresh) {
    CloseInitCom();
    // Re-reading needs the instrument, so it has to come before the close.
    if (refresh && m_port.IsOpen()) RefreshTree(1, true);
    m_port.Close();
    m_bConnected = false;
}

void CKRV100::ShowInitCom() {
    // The window is made once and then only shown and hidden. Without a host it stays null, and
    // the status and close calls do nothing.
    if (!m_pInitComDlg)
        if (DriverHost* host = CurrentDriverHost()) m_pInitComDlg = host->MakeInitComWindow();
    if (m_pInitComDlg) m_pInitComDlg->Show(IDS_INIT_COMMUNICATION, IDS_PLEASE_WAIT);
}

void CKRV100::SetInitComStatus(unsigned string_id) {
    if (m_pInitComDlg) m_pInitComDlg->SetStatus(DriverStrings().Load(string_id));
}

void CKRV100::CloseInitCom() {
    if (m_pInitComDlg) m_pInitComDlg->Hide();
}

// Hides the window but keeps it, so the next transfer can begin with the same one.
void CKRV100::HideProgress() {
    if (m_pProgress) m_pProgress->Hide();
}

}  // namespace travan
