// The VK70 workers: the receive worker asks for each data line with "?" and writes it to the
// download's stream; the send worker sends the upload line by line and ends with the end mark.
// Each returns its failure flag, which the base hands to OnTransferFinished after "done".
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/k7/k7.h"
#include "hosting/active_bracket.h"

namespace travan {
namespace {

constexpr uint32_t kEndOfDataMs = 1000;
constexpr uint32_t kClosingTextMs = 100;
constexpr size_t kMaxSendLine = kK7SendLineBuffer - 3;  // 1022 characters, CR LF, NUL

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

void Counter(const K7TransferParams& params, unsigned message) {
    if (params.progressWindow) params.progressWindow->PostCounter(message, params.lineCounter, 0);
}

// The main window shows its time-out box for an instrument that stopped answering.
void ReportSilence() {
    if (DriverHost* host = CurrentDriverHost()) host->PostToMainFrame(WM_INSTRUMENT_SILENT, 0);
}

}  // namespace

int K7ReceiveThreadProc(K7TransferParams& params) {
    const K7Line line{params.port, params.endMark};
    platform::Event* cancel = params.events ? &params.events->cancel : nullptr;
    bool failed = false;
    for (bool more = true; more;) {
        if (cancel && cancel->IsSet()) {
            failed = true;
            break;
        }
        std::string text;
        int cancelled = 0;
        const bool ok = line.ReceiveDataLine(text, &cancelled, cancel);
        if (!cancelled && !text.empty() && text[0] == kK7Syn) continue;
        if (StartsWith(text, "@W1") || StartsWith(text, "@E1")) {
            failed = true;
            break;
        }
        if (!ok) {
            if (!cancelled && !text.empty() && text.back() == kK7EndOfData) {
                text.back() = '\n';
                failed =
                    params.outputStream == nullptr ||
                    std::fwrite(text.data(), 1, text.size(), params.outputStream) != text.size();
                break;
            }
            // A cancel is no silent instrument: only a failed line gets the timeout box.
            if (!cancelled) ReportSilence();
            failed = true;
            break;
        }
        if (!text.empty() && text[0] == kK7EndOfData) break;
        Counter(params, WM_USER + 1);
        ++params.lineCounter;
        text += '\n';
        if (text.find(kK7EndOfData) != std::string::npos) more = false;
        if (!params.outputStream ||
            std::fwrite(text.data(), 1, text.size(), params.outputStream) != text.size()) {
            failed = true;
            line.Clear(1);
            const ActiveBracket active;
            CKRV::ShowError(IDS_ERROR, IDS_COMM_ERROR, IDS_GENERAL_ERROR);
            break;
        }
    }
    if (params.outputStream) std::fflush(params.outputStream);
    return failed ? 1 : 0;
}

int K7SendThreadProc(K7TransferParams& params) {
    const K7Line line{params.port, params.endMark};
    platform::Event* cancel = params.events ? &params.events->cancel : nullptr;
    const std::string& text = params.sendText;
    size_t position = 0;
    bool failed = false;
    // A cancelled upload goes without its end mark, which would store the lines sent so far
    // as the whole job; the completion's clear command drops them.
    bool stopped = false;
    bool end_answered = false;
    for (bool done = false; !done;) {
        if (cancel && cancel->IsSet()) failed = stopped = true;
        const size_t feed = text.find('\n', position);
        std::string reply;
        int cancelled = 0;
        if (position < text.size() && !failed) {
            const size_t end = feed == std::string::npos ? text.size() : feed;
            std::string data = text.substr(position, end - position);
            if (!data.empty() && data.back() == '\r') data.pop_back();
            if (data.size() > kMaxSendLine) {
                failed = true;  // refused before the send; never cut on the line
                break;
            }
            data += "\r\n";
            if (line.SendDataLine(data, reply, &cancelled, cancel)) {
                Counter(params, WM_USER + 4);
                ++params.lineCounter;
            } else if (cancelled) {
                failed = stopped = true;
            } else {
                failed = true;
                ReportSilence();
                break;  // a failed line: no end mark
            }
        }
        if (stopped) break;
        if (position >= text.size() || failed) {
            const char end_of_data[] = {kK7EndOfData, 0};
            end_answered = line.Handshake(reply, end_of_data, kEndOfDataMs, &cancelled, cancel);
            // An error reply has had its box; an unanswered mark gets the time-out box.
            if (!end_answered && !cancelled && (reply.empty() || reply[0] != '@')) ReportSilence();
            done = true;
        }
        position = feed == std::string::npos ? text.size() : feed + 1;
        // An error reply to a line or to the end mark is a refusal as a full memory is: the
        // upload did not arrive whole, and a move keeps its source.
        if (StartsWith(reply, "@W127") || StartsWith(reply, "@E1")) failed = true;
    }
    const bool succeeded = !failed && end_answered;
    // A move upload's source goes only once the instrument has answered the end mark.
    if (succeeded && !params.closingText.empty()) {
        std::error_code error;
        std::filesystem::remove(params.closingText, error);
    }
    return succeeded ? 0 : 1;
}

bool CK7::StartReceiveWorker() {
    return StartTransferWorker(kK7Receive);
}
bool CK7::StartSendWorker() {
    return StartTransferWorker(kK7Send);
}

bool CK7::StartTransferWorker(int direction) {
    if (!SelectFormat()) {
        OnTransferFinished(nullptr, 0);
        return false;
    }
    const bool receive = direction == kK7Receive;
    if (!m_progressWindow) {
        if (DriverHost* host = CurrentDriverHost())
            m_progressWindow = host->MakeSerialProgressWindow(Control());
    }
    if (m_progressWindow) {
        SerialProgressWindow::Setup setup;
        setup.title_id = receive ? IDS_RECEIVING : IDS_SENDING;
        setup.button_id = receive ? IDS_RECEIVE : IDS_SEND;
        setup.file_type_id = m_nDataKind;
        setup.source_label = m_strSourceLabel;
        setup.target_label = m_strTargetLabel;
        setup.start_count = unsigned(m_lineCounterStart);
        m_progressWindow->Begin(setup);
    }

    auto params = std::make_unique<K7TransferParams>();
    params->progressWindow = m_progressWindow ? &m_progressWindow->Link() : nullptr;
    params->events = m_pEvents.get();
    params->port = m_usb ? nullptr : &m_port;
    params->endMark = m_endMark;
    params->closingText = m_closingText;
    params->driver = this;
    params->outputStream = m_outputStream;
    params->sendText = m_sendText;
    params->sendMarker = m_sendMarker;
    params->lineCounter = m_lineCounterStart;
    params->targetFormat = m_targetFormat;
    params->finalWait = 0;
    params->modelCheck = CheckModel();
    params->direction = direction;
    const bool started = StartWorker(std::move(params), [receive](WorkerParams& block) {
        auto& k7 = static_cast<K7TransferParams&>(block);
        return receive ? K7ReceiveThreadProc(k7) : K7SendThreadProc(k7);
    });
    if (!started) {
        CloseLink();
        OnTransferFinished(nullptr, 0);
        return false;
    }
    return true;
}

bool CK7::SendClosingText(const K7TransferParams& params) {
    if (params.closingText.empty()) return true;
    std::string reply;
    return K7Line{params.port, params.endMark}.Handshake(reply, params.closingText, kClosingTextMs,
                                                         nullptr, nullptr);
}

}  // namespace travan
