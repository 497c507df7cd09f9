/*
 * Runs a firmware upload on a worker thread and holds the steps derived engines reuse. Download
 * sets up the control object and dialog, and StartTransferThread launches RunWorker, which goes
 * through PrepareFile, TransferBlocks and FinishTransfer. PrepareFile reads the file, connects and
 * sends the opening requests. Failing steps return kFailed, usually after showing a text and
 * waiting for the user. The control object carries cancel and acknowledgement between the threads,
 * and abort_ is shared with the link and the block phase.
 */
#include "upload/engine/k7_download.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "hosting/active_bracket.h"
#include "outside/usb_connection/pordex.h"
#include "platform/c_locale.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "settings/af_ini.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/k7/firmware_file.h"
#include "upload/engine/k7/k7_protocol.h"
#include "upload/engine/readers/string_ex.h"

using namespace ulmar;
using namespace ulmar::k7;

namespace {

// The port number in the settings that selects USB; other numbers are COM ports counted from 1.
constexpr unsigned kUsbPort = 99;
constexpr int kUsbPolls = 30;
constexpr uint32_t kShortTimeOutMs = 10000;
constexpr uint32_t kLongTimeOutMs = 60000;
constexpr int kDocumentTimeOut = 10000;

}  // namespace

CK7Download::CK7Download() : m_strLogPath(platform::JoinPath(platform::ProgramDir(), "ulmar.log")) {
    // A serial exchange without an open port tells the user so.
    link_.SetNoPortNotice([](const std::string& text) {
        const ActiveBracket active;
        CStringEx(text).MessageBox(platform::MB_OK, EngineStrings().Text(IDS_APP_TITLE).data());
    });
}

CK7Download::~CK7Download() {
    // The worker uses image_, link_ and control_, so it must have ended before they go. A derived
    // class has to join in its own destructor as well: by the time this one runs, virtual calls no
    // longer reach the derived overrides.
    StopAndJoin();
    FreeImage();
    // Withdrawn only while the published events are still this engine's, so that those of another
    // engine stay in place.
    if (control_ && K7Events() == control_->Events()) SetK7Events(nullptr);
}

void CK7Download::StopAndJoin() {
    if (!worker_.joinable()) return;
    // Without this the join could last as long as the worker waits for a button press.
    if (control_) control_->RequestStop();
    // The worker never waits for this thread; a question it puts meanwhile gets its declined
    // answer.
    const platform::GuiWaitScope waiting;
    worker_.join();
}

void CK7Download::CancelWorker() {
    StopAndJoin();
}

void CK7Download::RequestStop() {
    // Only signals and returns at once; the thread still has to be joined by StopAndJoin.
    if (worker_.joinable() && control_) control_->RequestStop();
}

// --- starting ---

short CK7Download::Download(int /*argument*/) {
    // An earlier worker still uses control_ and dialog_, so it must end before they are replaced
    // below.
    StopAndJoin();
    // The selection is one path; a folder and name joined by ">" (as other selections are)
    // becomes a path, while a path that exists as it is keeps a ">" of its own name.
    if (!platform::FileExists(m_strFileList))
        std::replace(m_strFileList.begin(), m_strFileList.end(), '>', '/');
    control_ = std::make_shared<TransferControl>();
    dialog_ = CurrentEngineHost()->MakeTransferDialog(m_pView);
    // The handler holds the control itself and not this engine, so a late press still finds a live
    // object.
    if (dialog_) dialog_->SetPressHandler([control = control_](bool ok) { control->Press(ok); });
    StartTransferThread();
    return 0;
}

int CK7Download::StartTransferThread() {
    // Copied before the worker starts, so that Connect takes the baud rate from this copy and does
    // not ask the host from the worker thread.
    document_ = CurrentEngineHost()->ActiveDocument();
    have_document_ = true;
    // When Download was not called first there is no control yet, so one is made here.
    if (!control_) control_ = std::make_shared<TransferControl>();
    const auto events = control_->Events();
    SetK7Events(events);
    abort_ = false;
    unsigned port = 0;
    CAfIni::GetSelectedPortInstrument(port, m_strInstrumentName);
    link_.SetUsb(port == kUsbPort);
    link_.SetCancelSource(&events->cancel, &abort_);
    link_.SetLog(TransferLog(m_strLogPath));
    worker_running_ = true;
    worker_ = std::thread([this] { RunWorker(); });
    events->start.Set();
    events->done.ResetEvent();
    events->cancel.ResetEvent();
    return 1;
}

void CK7Download::RunWorker() {
    const auto events = control_->Events();
    bool success = false;
    if (events->start.Wait(platform::Event::kInfinite)) {
        // The body runs at most once, with index 0. Leaving through a break keeps success false.
        for (int index = 0; index < 1 && !Aborted(); ++index) {
            if (PollCancel()) break;
            // A failed preparation still goes on to FinishTransfer(0) below, which frees the image
            // and closes the link.
            if (PrepareFile(index) == kFailed) {
                SetResult(0);
                success = false;
            } else {
                const uint32_t block_size = link_.IsUsb() ? kUsbBlockSize : kSerialBlockSize;
                const short sent = TransferBlocks(image_, image_.size(), block_size, index);
                if (sent == kCancelled) {
                    // A cancel in the block phase sends no finishing request.
                    SetResult(0);
                    success = false;
                    // Done here because the break skips FinishTransfer.
                    FreeImage();
                    link_.CloseLink();
                    break;
                }
                success = sent == kDone;
                SetResult(success ? 1 : 0);
            }
            // The final verdict comes from this step: with every block sent, a refused update
            // request still makes success false.
            success = FinishTransfer(success ? 1 : 0) == kDone;
            platform::Sleep(10);
        }
    }
    EndWorker(success);
}

void CK7Download::EndWorker(bool success) {
    const auto events = control_->Events();
    // Set before the wait below, so whoever waits for done does not also wait for the user to
    // press a button.
    events->done.Set();
    worker_running_ = false;
    if (success) {
        if (dialog_) dialog_->PostStatus(kStatusSucceeded, IDS_SYSTEM_SOFTWARE_UPLOADED);
        if (dialog_) control_->WaitForAcknowledgement();
        CloseProgress();
    }
    if (K7Events() == events) SetK7Events(nullptr);
}

// --- what the engines share ---

bool CK7Download::PollCancel() {
    if (!control_ || !control_->Events()->cancel.Wait(0)) return false;
    // Recorded in abort_ because the link and the block phase hold pointers to it and the later
    // steps check it.
    abort_ = true;
    return true;
}

void CK7Download::ReportStatus(int code, const std::string& text) {
    // Once the transfer is aborted, status texts are dropped; CodeMessage goes straight to the
    // dialog to get past this test.
    if (!Aborted() && dialog_) dialog_->PostStatusText(code, text);
}

void CK7Download::Status(int code, unsigned string_id) {
    if (!Aborted() && dialog_) dialog_->PostStatus(code, string_id);
}

void CK7Download::StatusText(int code, const std::string& text) {
    ReportStatus(code, text);
}

void CK7Download::Progress(int percent) {
    if (dialog_) dialog_->PostProgress(percent);
}

void CK7Download::WaitForAcknowledgement() {
    // Nobody can answer without a dialog; an aborted transfer waits for nobody.
    if (Aborted() || !dialog_ || !control_) return;
    control_->WaitForAcknowledgement();
    // A stop (the engine going) that ended the wait ends the transfer there: the worker may
    // run before the stop's cancel event is set, and must not start another step meanwhile.
    if (control_->StopRequested()) abort_ = true;
}

// Strips the line end, so that a request or reply quoted in the log does not break its entry in
// two.
std::string CK7Download::LogForm(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return std::string(line);
}

void CK7Download::Log(const std::string& rest) const {
    link_.Log().Write(rest);
}

int CK7Download::Exchange(std::string_view request, std::string* reply, uint32_t timeout_ms) {
    return link_.Exchange(request, reply, timeout_ms, true);
}

void CK7Download::ShowProgress() {
    if (dialog_) dialog_->Show();
    SetLauncherActiveFlag(0);
}

void CK7Download::CloseProgress() {
    if (dialog_) dialog_->PostClose();
    SetLauncherActiveFlag(1);
}

void CK7Download::PostEngineRelease() {
    CurrentEngineHost()->PostMainWindowCommand(ID_K7_TRANSFER_DONE);
}

void CK7Download::FreeImage() {
    // Swapping with an empty string gives the buffer back, where clear() would usually keep the
    // capacity of a whole firmware file.
    std::string().swap(image_);
}

// Shows the text, waits for the user and only then writes the log line. The result is kFailed, so
// a caller can return the call directly.
short CK7Download::FileFailure(unsigned string_id) {
    Status(kStatusFailed, string_id);
    WaitForAcknowledgement();
    Log(platform::CFormat(",tran err,cause by %s\n\n", EngineStrings().Text(string_id).data()));
    return kFailed;
}

short CK7Download::ExchangeFailure(std::string_view request, unsigned text_id) {
    Status(kStatusFailed, text_id);
    WaitForAcknowledgement();
    Log(",tran err,cause by " + EngineStrings().Load(text_id) + ",Send string is " +
        LogForm(request) + "\n\n");
    return kFailed;
}

bool CK7Download::IsLowBattery(int code) const {
    return code == kLowBattery;
}

std::string CK7Download::CodeMessageText(int code) const {
    if (IsLowBattery(code)) return EngineStrings().Load(IDS_K7_LOW_BATTERY);
    std::string text =
        EngineStrings().Load(IDS_K7_CODE_FAILED) + EngineStrings().Load(IDS_K7_ERROR_CODE);
    // The number is put in by hand, so a text from the string table is never used as a format; a
    // text without "%d" stays as it is.
    const size_t at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(code));
    return text;
}

short CK7Download::CodeMessage(int code, std::string_view reply) {
    // Closed before the wait, so the port is not held while the text is on the screen. Callers
    // therefore need not close the link themselves.
    link_.CloseLink();
    const std::string text = CodeMessageText(code);
    // Shown also when aborted: the instrument refused, and the user learns why.
    if (dialog_) dialog_->PostStatusText(kStatusFailed, text);
    // Returns at once after an abort, so the text shown above does not hold up a stop.
    WaitForAcknowledgement();
    Log(",tran err,cause by " + text + ",ret is " + LogForm(reply) + "\n\n");
    return kFailed;
}

short CK7Download::ConnectStep() {
    const int result = Connect();
    // Only a failed connection gets a text and a wait. A cancelled one is just logged, and both
    // reach the caller as kFailed.
    if (result == kFailed) {
        Status(kStatusFailed, IDS_DEVICE_NOT_CONNECTED);
        WaitForAcknowledgement();
    }
    if (result != kDone) {
        Log(",tran err,cause by InitializeLink failed\n\n");
        return kFailed;
    }
    return kDone;
}

short CK7Download::Request(std::string_view request, uint32_t timeout_ms, bool any_reply) {
    std::string reply;
    // Two failures are kept apart: no answer at all is reported with the request that was sent, a
    // refusal with its code and the reply.
    if (!Exchange(request, &reply, timeout_ms)) return ExchangeFailure(request);
    // With any_reply the arrival of a line is enough, whatever code it carries.
    if (any_reply) return kDone;
    int code = kNoTag;
    if (!ParseReply(reply, &code)) return CodeMessage(code, reply);
    return kDone;
}

bool CK7Download::ReadWholeFile(std::string* out, uint64_t max_size) {
    std::ifstream in(m_strFileList, std::ios::binary);
    struct stat st {};
    // An ifstream may open a directory without an error on Linux, so the file type is tested as
    // well.
    if (!in || ::stat(m_strFileList.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        FileFailure(IDS_K7_NO_FILE);
        return false;
    }
    const uint64_t size = uint64_t(st.st_size);
    if (size == 0) {
        FileFailure(IDS_K7_FILE_EMPTY);
        return false;
    }
    // Checked before reading: a file too large is never loaded whole.
    if (size > max_size) {
        FileFailure(IDS_K7_FILE_TOO_LARGE);
        return false;
    }
    out->resize(size_t(size));
    // A file that became shorter since its size was taken fails here and leaves the buffer empty.
    if (!in.read(out->data(), std::streamsize(size))) {
        out->clear();
        FileFailure(IDS_K7_NO_FILE);
        return false;
    }
    return true;
}

bool CK7Download::ParseReply(std::string_view reply, int* code) {
    return k7::ParseReply(reply, code);
}

// --- the link ---

int CK7Download::Connect() {
    // The file dialog's check runs on the user-interface thread, which shows the wait cursor.
    std::optional<WaitCursor> cursor;
    // Without a running worker, get_id() gives the id of no thread, so the caller gets the cursor
    // in that case too.
    if (std::this_thread::get_id() != worker_.get_id()) cursor.emplace();
    link_.SetLog(TransferLog(m_strLogPath));
    m_nComPortIndex = 0;
    unsigned port = 0;
    CAfIni::GetSelectedPortInstrument(port, m_strInstrumentName);
    if (CAfIni::IsFirst()) port = kUsbPort;

    if (port == kUsbPort) {
        link_.SetUsb(true);
        Log(",use usb trans\n");
        int polls = 0;
        // Each full poll sleeps 110 ms, so 30 polls give up after about 3.3 seconds plus the time
        // the calls take.
        while (!link_.IsConnected() && polls < kUsbPolls) {
            const int dots = polls % 6;
            // Dots and blanks add up to 6, which keeps the text at one length while the dots grow:
            // poll 8 shows 2 dots and 4 blanks.
            StatusText(kStatusConnecting, EngineStrings().Load(IDS_K7_INITIAL_CONNECTION) +
                                              std::string(size_t(dots), '.') +
                                              std::string(size_t(6 - dots), ' '));
            platform::Sleep(10);
            // The connection is attempted only when the status call returns a value other than
            // zero.
            link_.SetConnected(GetPordexStatus() != 0 && CreatePordexConnection() != 0);
            if (PollCancel()) break;
            platform::Sleep(100);
            ++polls;
        }
        // A connection made in the last poll counts.
        if (Aborted()) return kCancelled;
        return link_.IsConnected() ? kDone : kFailed;
    }

    link_.SetUsb(false);
    // The setting counts ports from 1 and the index from 0: com3 becomes index 2.
    m_nComPortIndex = int(port) - 1;
    Log(platform::CFormat(",use com%u trans\n", port));
    const int baud =
        have_document_ ? document_.baud_rate : CurrentEngineHost()->ActiveDocument().baud_rate;
    int result = link_.OpenComPort(m_nComPortIndex, m_strInstrumentName, uint32_t(baud));
    // In recovery mode a port that did not open is passed over, so kDone is then no proof of an
    // open port.
    if (m_bRecoveryMode) result = 0;
    if (result != 0) {
        m_nReturnCode = result;
        // The launcher's timer closes boxes of this title, as it closes the library's port box,
        // and acts only while "Active" is 1: the box is up with 1 (the transfer dialog behind it
        // shows the failure next), and the value of before comes back after it.
        const uint32_t active = GetActiveFlag();
        SetLauncherActiveFlag(1);
        ReportError("OpenConnection", false);
        SetLauncherActiveFlag(active);
        return kFailed;
    }
    CurrentEngineHost()->PostDocumentTimeOut(kDocumentTimeOut);
    return kDone;
}

int CK7Download::Disconnect() {
    link_.CloseLink();
    return kClosedOnRequest;
}

int CK7Download::CheckInstrument() {
    if (link_.WakeUp(true)) return 1;
    const ActiveBracket active;
    platform::MessageBox(EngineStrings(), IDS_INSTRUMENT_NOT_FOUND,
                         EngineStrings().Load(IDS_APP_TITLE),
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return 0;
}

bool CK7Download::CheckBeforeTransfer() {
    const int connected = Connect();
    if (connected != kDone) {
        // A serial port that did not open has had its box; a USB connection that never came
        // is told here, as the transfer dialog would tell it.
        if (connected == kFailed && link_.IsUsb()) {
            const ActiveBracket active;
            platform::MessageBox(EngineStrings(), IDS_DEVICE_NOT_CONNECTED,
                                 EngineStrings().Load(IDS_APP_TITLE),
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
        }
        return false;
    }
    if (!CheckInstrument()) return false;
    // Released again because PrepareFile makes its own connection when the transfer starts.
    Disconnect();
    return true;
}

// --- the main firmware ---

short CK7Download::PrepareFile(int /*file_index*/) {
    ShowProgress();
    Status(kStatusWorking, IDS_K7_INITIALIZING);
    std::string file;
    if (!ReadWholeFile(&file, kMaxFirmwareFileSize)) return kFailed;
    // Header and CRC are checked before connecting, so a file that fails them causes no traffic
    // with the instrument.
    if (!CheckFileHeader(file)) return FileFailure(IDS_K7_FILE_ERROR);
    const std::optional<uint32_t> crc = CheckFileCrc(file);
    if (!crc) return FileFailure(IDS_K7_FILE_ERROR);
    image_ = std::move(file);

    if (ConnectStep() != kDone) return kFailed;
    // Set again because Connect may have replaced the text with its own connection status.
    Status(kStatusWorking, IDS_K7_INITIALIZING);
    // The chain stops at the first result other than zero, and Request has told the user by then.
    // The CRC request accepts any reply, so a refusal code in its answer does not stop the chain.
    // The last request is given 60 seconds where the others get 10.
    if (Request(FormatRequest(kImageLength, uint32_t(image_.size())), kShortTimeOutMs) ||
        Request(FormatRequest(kImageCrc, *crc, 10), kShortTimeOutMs, true) ||
        Request(FormatRequest(kOpen), kShortTimeOutMs) ||
        Request(FormatRequest(kBeforeBlocks), kLongTimeOutMs))
        return kFailed;
    return kReady;
}

BlockPhaseConfig CK7Download::BlockConfig(uint32_t block_size) const {
    BlockPhaseConfig config;
    config.request = kImageBlocks;
    config.block_size = block_size;
    config.repeat_limit = 10;
    config.restart_on_29959 = true;
    config.crc_frames = true;
    config.timeout_ms = kShortTimeOutMs;
    return config;
}

CodeText CK7Download::BlockFailureText(int code) const {
    return TextForCode(code);
}

short CK7Download::TransferBlocks(const std::string& image, uint64_t length, uint32_t block_size,
                                  int file_index) {
    const uint64_t started = platform::CurrentClock().NowMs();
    const uint64_t step = length / 100;
    Status(kStatusBlocks, IDS_FIRMWARE_UPLOADING);
    platform::Sleep(10);
    Progress(0);

    const BlockPhaseConfig config = BlockConfig(block_size);
    uint64_t count = 0;
    BlockPhaseHooks hooks;
    hooks.on_frame = [&](int, uint64_t end) {
        count += block_size;
        // Limits the updates to about one per percent. For 10485760 bytes the step is 104857, so
        // serial blocks of 2048 bytes report after every 52nd block, while a USB block of 131072
        // bytes exceeds the step and reports each time.
        if (count >= step) {
            // The zero test avoids a division by zero, and the cap holds the figure at 100 if end
            // lies beyond length.
            Progress(length == 0 ? 100 : int(std::min<uint64_t>(100, end * 100 / length)));
            count = 0;
        }
    };
    hooks.on_error_reply = [&](int next, int code, uint64_t end, const std::string& reply) {
        Log(platform::CFormat(",Block ID = %8d,error code = %d,alreadyread = %10u,rev is %s\n",
                              next, code, uint32_t(end), LogForm(reply).c_str()));
    };
    // The view takes the smaller of length and the image size, so it cannot reach past the image.
    const BlockPhaseOutcome out = RunBlockPhase(
        link_, std::string_view(image.data(), size_t(std::min<uint64_t>(length, image.size()))),
        config, hooks, &abort_);

    if (out.result == BlockPhaseResult::Done) {
        Log(platform::CFormat(",n=%d,used time = %u\n\n", file_index,
                              uint32_t(platform::CurrentClock().NowMs() - started)));
        return kDone;
    }
    if (out.no_reply) {
        Status(kStatusFailed, IDS_K7_TRANSFER_FAILED);
        WaitForAcknowledgement();
        // The header of the frame: its block bytes are no text.
        const std::string_view header(
            out.frame.data(), out.frame.size() - std::min<size_t>(out.frame.size(), block_size));
        Log(platform::CFormat(",tran err,nBlock = %d,Send string is %s\n\n", out.block,
                              std::string(header).c_str()));
        // Tested after the wait, because a stop during the wait also sets abort_. With kCancelled,
        // RunWorker cleans up by itself and skips FinishTransfer.
        return Aborted() ? kCancelled : short(kFailed);
    }
    // A code with a meaning of its own, such as 29958, gets the engine's text for it. Success, the
    // resend codes and an allowed restart say nothing about why the phase ended, so they get the
    // general text: 29955 shows IDS_K7_TRANSFER_FAILED.
    const bool code_failure = out.code != kSuccess && !IsResendCode(out.code) &&
                              !(out.code == kRestartImage && config.restart_on_29959);
    // A block asked for too often, or one that lies outside the image, ends the transfer with
    // a text too, so that the dialog never stays without a button.
    Status(kStatusFailed,
           code_failure ? unsigned(BlockFailureText(out.code).string_id) : IDS_K7_TRANSFER_FAILED);
    WaitForAcknowledgement();
    return kFailed;
}

short CK7Download::FinishTransfer(int success) {
    if (!success) {
        FreeImage();
        link_.CloseLink();
        Log(",\n\n");
        return kFailed;
    }
    Status(kStatusWorking, IDS_K7_SYSTEM_UPDATING);
    platform::Sleep(10);
    // Frees the image and closes the link before ExchangeFailure waits for the user, so neither is
    // held meanwhile.
    const auto failed_exchange = [this](const std::string& request) {
        FreeImage();
        link_.CloseLink();
        return ExchangeFailure(request);
    };
    std::string reply;
    const std::string update = FormatRequest(kUpdate);
    if (!Exchange(update, &reply, kLongTimeOutMs)) return failed_exchange(update);
    int code = kNoTag;
    if (!ParseReply(reply, &code)) {
        // Only the image is freed here, as CodeMessage closes the link.
        FreeImage();
        return CodeMessage(code, reply);
    }
    const std::string close = FormatRequest(kClose);
    // Only the arrival of a reply counts; its code is not read, since the update has already been
    // accepted.
    if (!Exchange(close, &reply, kShortTimeOutMs)) return failed_exchange(close);
    FreeImage();
    link_.CloseLink();
    return kDone;
}

// --- shared by the boot and module engines ---

std::string CK7Download::PadToBlocks(std::string image) {
    const uint64_t size = image.size();
    // Rounds up to whole USB blocks, whichever link is used: 300000 bytes become 393216, three
    // blocks of 131072, while 131072 stays unchanged. Over a serial link the 393216 bytes go as
    // 192 blocks of 2048.
    const uint64_t padded = (size + kUsbBlockSize - 1) / kUsbBlockSize * kUsbBlockSize;
    image.resize(size_t(padded), '\0');
    return image;
}

// Differs from BlockConfig in the repeat limit of 3 where that has 10, in frames without a CRC and
// in not restarting on 29959. The timeout keeps the default of BlockPhaseConfig.
BlockPhaseConfig CK7Download::ShortFrameConfig(int request, uint32_t block_size) {
    BlockPhaseConfig config;
    config.request = request;
    config.block_size = block_size;
    config.repeat_limit = 3;
    config.restart_on_29959 = false;
    config.crc_frames = false;
    return config;
}

CodeText CK7Download::ShortFrameFailureText(int code) {
    if (code == kCeError || code == kLowBattery) return TextForCode(code);
    return TextForCode(kNoTag);  // "Unknown error code", 29953 and 29959 included
}

short CK7Download::FinishWith(int request, int success) {
    // The blocks are finished with on every path from here, so the image goes before any exchange
    // or wait.
    FreeImage();
    if (!success) {
        link_.CloseLink();
        Log(",\n\n");
        return kFailed;
    }
    std::string reply;
    const std::string finish = FormatRequest(request);
    if (!Exchange(finish, &reply, kLongTimeOutMs)) {
        link_.CloseLink();
        return ExchangeFailure(finish);
    }
    int code = kNoTag;
    // No CloseLink is needed on this path, as CodeMessage does it; the two failed exchanges close
    // the link themselves.
    if (!ParseReply(reply, &code)) return CodeMessage(code, reply);
    const std::string close = FormatRequest(kClose);
    if (!Exchange(close, &reply, kShortTimeOutMs)) {
        link_.CloseLink();
        return ExchangeFailure(close);
    }
    link_.CloseLink();
    return kDone;
}
