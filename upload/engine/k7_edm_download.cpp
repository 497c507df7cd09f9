/*
 * Carries a line-based firmware file to the distance meter behind the instrument. RunWorker, on
 * the worker thread, has PrepareFile check the file and connect, then runs PrepareTarget,
 * TransferBlocks and CheckTarget for each attempt, and FinishTransfer once an attempt has
 * succeeded. The steps build their request lines with BuildRequest, while QuotedPartsDiffer and
 * ParseReply judge the tunnelled answers. They share the open link, the image and failure_shown_,
 * from which RunWorker learns after the last attempt whether the user still needs a message.
 */
#include "upload/engine/k7_edm_download.h"

#include <algorithm>

#include "platform/c_locale.h"
#include "platform/clock.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/k7/edm_file.h"
#include "upload/engine/k7/firmware_file.h"
#include "upload/engine/k7/k7_protocol.h"

using namespace ulmar;
using namespace ulmar::k7;

namespace {

constexpr uint32_t kTimeOutMs = 10000;
constexpr uint32_t kEraseAnswerTimeOutMs = 15000;
constexpr uint32_t kGammaLineTimeOutMs = 20000;
// Counts the sends of one line with the first included, so the fifth refusal in a row ends the
// attempt.
constexpr int kLineRepeats = 5;
constexpr std::string_view kReplyTag = "%K7P";

// The leading decimal number of a text, as atoi reads it: 0 when there is none.
long long NumberIn(std::string_view text) {
    return platform::LeadingInt(text, nullptr, platform::LeadingSpace::Blanks);
}

// Keeps both quotes in the result. A line without quotes gives an empty view, so a plain reply
// without them never equals a tunnelled call.
std::string_view QuotedPart(std::string_view line) {
    const size_t first = line.find('"');
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.rfind('"') - first + 1);
}

}  // namespace

// --- the file kind ---

void CK7FileKind::Set(std::string tag, const std::string& path) {
    m_strTag = std::move(tag);
    const size_t dot = path.rfind('.');
    // Only the text after the last dot counts: "a.b.sysfw" gives "sysfw". A path without a dot is
    // kept whole.
    m_strExtension = dot == std::string::npos ? path : path.substr(dot + 1);
}

bool CK7FileKind::IsKind(int firmware_kind) const {
    const char* expected = firmware_kind == 670   ? "sysfw"
                           : firmware_kind == 671 ? "gamfw"
                           : firmware_kind == 672 ? "ldfw"
                                                  : "";
    return m_strTag == m_strExtension && m_strExtension == expected;
}

// --- requests and replies ---

std::string CK7EdmDL::BuildRequest(int request, TUNNEL_ARGS& args) {
    std::string line;
    if (request == kEdmKind) {
        // With first 670 and second 0 the part after the colon reads N871N670N0N.
        line = platform::CFormat("%%K7Q,%d,0:N871N%dN%dN\r\n", request, args.first, args.second);
    } else if (request == kTunnel) {
        // Procedure 1050 gives %K7Q,1008,0:"%R1Q,1050:" and the line end. Procedure 1052 puts the
        // firmware line after that closing quote and then two more quotes, so the quoted part of
        // the call spans the firmware text too.
        line = platform::CFormat("%%K7Q,%d,0:\"%%R1Q,%d:\"", request, args.procedure);
        if (args.procedure == kLine) line += std::string(args.text) + "\"\"";
        line += "\r\n";
    } else {
        line = FormatRequest(request);
    }
    // The reset means a caller must fill the record again before each request that reads it, and
    // must not look in it for the procedure afterwards. It also drops the view of the firmware
    // text, which has been copied into the line by now.
    args = TUNNEL_ARGS{};
    return line;
}

// Undoes the packing of ParseReply: 196615 gives high 3 and low 7. The high part keeps its sign,
// the low part is 0 to 65535.
void CK7EdmDL::SplitCode(int code, int* high, int* low) {
    *high = code >> 16;
    *low = code & 0xFFFF;
}

bool CK7EdmDL::QuotedPartsDiffer(std::string_view a, std::string_view b) {
    return QuotedPart(a) != QuotedPart(b);
}

// Example: a reply with %K7P whose part after the first colon is 0,"%R1P,0,7:" has K7 code 0 and
// distance meter code 7, so the result is 7 and the reply is refused. With 3 in place of that
// first 0 it is 3 * 65536 + 7 = 196615.
bool CK7EdmDL::ParseReply(std::string_view reply, int* code) {
    const size_t tag = reply.find(kReplyTag);
    const size_t colon =
        tag == std::string_view::npos ? tag : reply.find(':', tag + kReplyTag.size());
    if (colon == std::string_view::npos) {
        if (code) *code = kNoTag;
        return false;
    }
    long long k7_code = 0;
    long long tunnelled = 0;
    const size_t comma = reply.find(',', colon + 1);
    if (comma != std::string_view::npos) {
        k7_code = NumberIn(reply.substr(colon + 1, comma - colon - 1));
        if (reply.find("%R1P", comma) != std::string_view::npos) {
            const size_t last_comma = reply.rfind(',');
            const size_t last_colon = reply.rfind(':');
            if (last_colon != std::string_view::npos && last_colon > last_comma)
                tunnelled = NumberIn(reply.substr(last_comma + 1, last_colon - last_comma - 1));
        }
    }
    // Both parts held in 16 bits each, as the instrument's codes are.
    k7_code = std::clamp<long long>(k7_code, -32768, 32767);
    tunnelled &= 0xFFFF;
    // The bounds above make the sum fit an int exactly: 32767 * 65536 + 65535 is 2147483647, and
    // -32768 * 65536 is the smallest int.
    const long long combined = k7_code * 65536 + tunnelled;
    if (code) *code = int(combined);
    return combined == 0;
}

// Looks at the K7 half alone, because the low half holds the distance meter's own code and would
// spoil a comparison of the whole number.
bool CK7EdmDL::IsLowBattery(int code) const {
    int high = 0;
    int low = 0;
    SplitCode(code, &high, &low);
    return high == kLowBattery;
}

// --- the worker ---

void CK7EdmDL::RunWorker() {
    const auto events = control_->Events();
    bool success = false;
    if (events->start.Wait(platform::Event::kInfinite)) {
        // A single pass, there so that a break can leave for the common ending below with success
        // still false.
        for (int index = 0; index < 1 && !Aborted(); ++index) {
            if (PollCancel()) break;
            if (PrepareFile(index) == kFailed) {
                SetResult(0);
                break;
            }
            bool attempt_done = false;
            for (int attempt = 1; !attempt_done; ++attempt) {
                // Set anew for each attempt, since TransferBlocks clears it when a line was
                // refused too often, the one failure that shows nothing itself.
                failure_shown_ = true;
                // Opening and erasing are repeated for each attempt because the lines start again
                // from the first one. A failure here ends the transfer without another attempt.
                if (PrepareTarget() == kFailed) break;
                const short sent = TransferBlocks(image_, image_.size(), kLineBufferSize, index);
                if (sent == kCancelled) break;
                if (sent == kDone) {
                    SetResult(1);
                    if (CheckTarget() == kDone) {
                        attempt_done = true;
                        break;
                    }
                }
                // Takes back the 1 set before CheckTarget when the closing call failed.
                SetResult(0);
                // A new attempt needs the link; the code message closes it.
                if (Aborted() || !link_.IsConnected()) break;
                if (attempt == kMaxAttempts) {
                    if (!failure_shown_) {
                        Status(kStatusFailed, IDS_K7_EDM_FAILED);
                        WaitForAcknowledgement();
                    }
                    Log(platform::CFormat(",tran err,cause by %s\n\n",
                                          EngineStrings().Text(IDS_K7_EDM_FAILED).data()));
                    break;
                }
            }
            if (!attempt_done) break;
            success = FinishTransfer(1) == kDone;
            platform::Sleep(10);
        }
    }
    FreeImage();
    if (!success) link_.CloseLink();
    EndWorker(success);
    // Must stay the last step: it asks for the deletion of this engine, so no member may be used
    // after it.
    PostEngineRelease();
}

short CK7EdmDL::PrepareFile(int /*file_index*/) {
    ShowProgress();
    Status(kStatusWorking, IDS_K7_EDM_INITIALIZING);
    platform::Sleep(10);
    std::string file;
    // Not provided for by the file format; the firmware's bound keeps the file from being read
    // whole whatever its size.
    if (!ReadWholeFile(&file, kMaxFirmwareFileSize)) return kFailed;
    EdmFile split;
    switch (SplitEdmFile(file, &split)) {
        case EdmFileError::NoKindLine:
            return FileFailure(IDS_K7_FILE_EMPTY);
        case EdmFileError::BadFormat:
            return FileFailure(IDS_K7_FILE_ERROR);
        case EdmFileError::None:
            break;
    }
    // The file is split and its kind checked before ConnectStep, so a wrong file is refused before
    // the instrument is contacted.
    m_fileKind.Set(split.kind_line, m_strFileList);
    if (!m_fileKind.IsKind(m_nFirmwareKind)) return FileFailure(IDS_K7_FILE_ERROR);
    image_ = std::move(split.image);

    if (ConnectStep() != kDone) return kFailed;
    Status(kStatusWorking, IDS_K7_EDM_INITIALIZING);
    platform::Sleep(10);
    TUNNEL_ARGS args;
    if (Request(BuildRequest(kOpen, args), kTimeOutMs)) return kFailed;
    // Filled only now because building the opening request has reset the record.
    args.first = m_nFirmwareKind;
    args.second = 0;
    if (Request(BuildRequest(kEdmKind, args), kTimeOutMs, true)) return kFailed;
    return kReady;
}

// Sends the call, then asks for its answer with a second request. The reply to the first is not
// examined; only the answer decides.
int CK7EdmDL::TunnelCall(int procedure) {
    TUNNEL_ARGS args;
    args.procedure = procedure;
    const std::string call = BuildRequest(kTunnel, args);
    std::string reply;
    if (!Exchange(call, &reply, kTimeOutMs)) return ExchangeFailure(call, IDS_K7_EDM_FAILED);
    const std::string answer = BuildRequest(kTunnelAnswer, args);
    // Tests the parameter, as args.procedure is already 0 again. Only the answer to the erase call
    // gets the longer wait.
    if (!Exchange(answer, &reply, procedure == kErase ? kEraseAnswerTimeOutMs : kTimeOutMs))
        return ExchangeFailure(answer, IDS_K7_EDM_FAILED);
    int code = kNoTag;
    if (!ParseReply(reply, &code)) return CodeMessage(code, reply);
    // The instrument gave the call back instead of the distance meter's answer.
    if (!QuotedPartsDiffer(reply, call)) return ExchangeFailure(call, IDS_K7_EDM_FAILED);
    return kDone;
}

int CK7EdmDL::PrepareTarget() {
    if (TunnelCall(kOpenTransfer) != kDone) return kFailed;
    return TunnelCall(kErase);
}

int CK7EdmDL::CheckTarget() {
    return TunnelCall(kCloseTransfer);
}

short CK7EdmDL::LineFailure(std::string_view request, short result, bool line_log) {
    Status(kStatusFailed, IDS_K7_EDM_FAILED);
    WaitForAcknowledgement();
    if (line_log)
        Log(platform::CFormat(",tran err,nBlock = %d,Send string is %s\n\n", 0,
                              LogForm(request).c_str()));
    else
        Log(",tran err,cause by " + EngineStrings().Load(IDS_K7_EDM_FAILED) + ",Send string is " +
            LogForm(request) + "\n\n");
    // A user's cancel takes precedence over the caller's result, so RunWorker starts no new
    // attempt after it.
    return Aborted() ? kCancelled : result;
}

short CK7EdmDL::TransferBlocks(const std::string& image, uint64_t length,
                               uint32_t /*line_buffer_size*/, int file_index) {
    const uint64_t started = platform::CurrentClock().NowMs();
    length = std::min<uint64_t>(length, image.size());
    // One percent of the image in bytes, so the dialog gets about one message per percent: 50000
    // bytes give a step of 500. Below 100 bytes the step is 0 and each line reports.
    const uint64_t step = length / 100;
    Status(kStatusBlocks, IDS_FIRMWARE_UPLOADING);
    platform::Sleep(10);
    Progress(0);
    // The longer wait for the gamma table covers the call that carries the line; its answer keeps
    // the usual 10 seconds.
    const uint32_t line_time_out = m_nFirmwareKind == 671 ? kGammaLineTimeOutMs : kTimeOutMs;

    uint64_t offset = 0;
    uint64_t count = 0;
    int repeats = 0;
    std::string reply;
    while (offset < length) {
        // The file was checked: every line ends with CR LF.
        const size_t cr = image.find('\r', size_t(offset));
        const std::string_view line(image.data() + offset, cr - size_t(offset));
        // The 2 stands for CR LF, which is skipped in the image and not sent as part of the
        // firmware text.
        const uint64_t line_length = line.size() + 2;
        // Moved on before the line is sent; a refusal moves it back below.
        offset += line_length;
        count += line_length;
        if (count >= step) {
            Progress(int(offset * 100 / length));
            count = 0;
        }
        TUNNEL_ARGS args;
        args.procedure = kLine;
        args.text = line;
        const std::string call = BuildRequest(kTunnel, args);
        if (!Exchange(call, &reply, line_time_out)) return LineFailure(call, kFailed, true);
        const std::string answer = BuildRequest(kTunnelAnswer, args);
        if (!Exchange(answer, &reply, kTimeOutMs)) return LineFailure(answer, kFailed, false);
        // The call given back: the distance meter is not there to answer. The transfer ends.
        if (!QuotedPartsDiffer(reply, call)) return LineFailure(call, kCancelled, false);

        int code = kNoTag;
        if (ParseReply(reply, &code)) {
            repeats = 0;
            continue;
        }
        if (code != 0)
            Log(platform::CFormat(",Block ID = %8d,error code = %d,alreadyread = %10u,rev is %s\n",
                                  0, code, uint32_t(offset), LogForm(reply).c_str()));
        // The same line goes again, also the last one.
        offset -= line_length;
        // The count may have been set to 0 by the progress report for this line, and an unsigned
        // subtraction would then wrap to a huge value.
        count = count >= line_length ? count - line_length : 0;
        if (++repeats >= kLineRepeats) {
            failure_shown_ = false;  // the image stays for the next attempt
            return kFailed;
        }
    }
    Log(platform::CFormat(",n=%d,used time = %u\n\n", file_index,
                          uint32_t(platform::CurrentClock().NowMs() - started)));
    return kDone;
}

// Any reply to the closing request counts as success, its code is not read. The image is freed
// first, as no attempt can follow.
short CK7EdmDL::FinishTransfer(int /*success*/) {
    FreeImage();
    TUNNEL_ARGS args;
    const std::string close = BuildRequest(kClose, args);
    std::string reply;
    if (!Exchange(close, &reply, kTimeOutMs)) {
        ExchangeFailure(close);
        link_.CloseLink();
        return kFailed;
    }
    link_.CloseLink();
    return kDone;
}
