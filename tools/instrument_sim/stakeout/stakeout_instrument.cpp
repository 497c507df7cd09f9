/*
 * Plays an instrument that sends a file to the PC in packages and collects an upload line by line.
 * OnBytes reacts to what arrives, while OnIdle does what depends on time: the next package, a
 * repeated upload request, or a transfer planned to start some time after a probe. Reaching a
 * hang-up limit only sets a flag, which HangUpNow passes on to its caller. The public calls share
 * their state under mutex_, and the private helpers expect it to be held.
 */
#include "tools/instrument_sim/stakeout/stakeout_instrument.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"
#include "platform/files.h"

namespace instrument_sim {
namespace {

constexpr std::string_view kDownloadFinish = "Download Finish";
constexpr std::string_view kUploadStart = "Upload Start\r\n";
constexpr std::string_view kUploadFinish = "Upload Finish\r\n";
constexpr size_t kReplyKept = 64;  // bytes of the PC's reply to "Download Finish" kept
// The quiet on the line after which a line that stopped halfway is given up.
constexpr uint64_t kLineGapMs = 2000;

// A plain name in the folder: no folder part, nothing that climbs out of it.
bool PlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace

StakeoutInstrument::StakeoutInstrument(std::string folder) : folder_(std::move(folder)) {}

std::string StakeoutInstrument::OnBytes(std::string_view from_pc, const MasterLine&) {
    std::lock_guard lock(mutex_);
    // What arrives after a complete download is recorded as the reply to it, up to 64 bytes in
    // total. The same bytes still go through the line handling below.
    if (state_.download_complete && state_.finish_reply.size() < kReplyKept)
        state_.finish_reply.append(from_pc.substr(0, kReplyKept - state_.finish_reply.size()));
    // A line the PC stopped sending halfway (a cable pulled) is given up once the line has
    // been quiet a while, as the instrument's receiver does: else it would begin the next one.
    const uint64_t now = platform::CurrentClock().NowMs();
    // Tested before the new bytes are added, so only the old remainder is dropped. After exactly
    // 2000 ms the bytes still join it; after 2001 ms they begin a new line.
    if (now - last_bytes_ms_ > kLineGapMs) pending_.clear();
    last_bytes_ms_ = now;
    pending_.append(from_pc);
    std::string answer;
    for (;;) {
        // The NUL that ends the reply to "Download Finish" belongs to no line.
        pending_.erase(0, pending_.find_first_not_of('\0'));
        const size_t end = pending_.find('\n');
        if (end == std::string::npos) break;
        // The line keeps its line feed, because HandleLine compares it with texts that include
        // their line end and stores uploaded lines as they came.
        const std::string line = pending_.substr(0, end + 1);
        pending_.erase(0, end + 1);
        answer += HandleLine(line);
    }
    return answer;
}

// A probe is answered at any time, even during an upload; other lines count only while uploading.
// Each data line is answered by a new request, which asks the PC for the next one.
std::string StakeoutInstrument::HandleLine(const std::string& line) {
    if (line == kProbe) {
        ++state_.probes;
        // Noted even when silent, so a planned transfer still starts. Each further probe starts
        // the delay anew.
        probe_time_ = Clock::now();
        return silent_ ? std::string() : std::string(kProbeReply);
    }
    if (!uploading_) return {};
    const int ms =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_request_)
                .count());
    if (line == kUploadFinish) {
        // The finish line is timed too, so an upload of three lines adds four times.
        state_.answer_ms.push_back(ms);
        state_.upload_finished = true;
        uploading_ = false;
        return {};
    }
    state_.answer_ms.push_back(ms);
    state_.uploaded.push_back(line);
    // Written after each line, so an upload that breaks off leaves the lines received so far in
    // the file.
    StoreUploads();
    // The line that reaches the limit is stored but not answered, and clearing uploading_ keeps
    // OnIdle from asking again.
    if (hang_up_lines_ && state_.uploaded.size() >= *hang_up_lines_) {
        hang_up_ = true;
        uploading_ = false;
        return {};
    }
    return Request();
}

// Sends at most one package or one request per call, and a running download goes before an upload.
std::string StakeoutInstrument::OnIdle(const MasterLine&) {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    // An earlier probe counts as well: if the delay since the last one has already passed when a
    // transfer is planned, it starts on the next call.
    if (after_probe_ != After::kNothing && state_.probes > 0 &&
        now - probe_time_ >= std::chrono::milliseconds(after_delay_ms_)) {
        if (after_probe_ == After::kDownload) {
            StartDownloadLocked(after_file_, after_marker_, after_sizes_);
        } else {
            uploading_ = true;
            state_.upload_finished = false;
            // Puts the last request far in the past, so the check below sends the first request in
            // this same call.
            last_request_ = {};
        }
        // The plan is used up even if the file could not be read; it is not tried again.
        after_probe_ = After::kNothing;
    }
    if (downloading_) return NextPackage();
    if (uploading_ && now - last_request_ >= std::chrono::milliseconds(repeat_ms_))
        return Request();
    return {};
}

// Returns true once: state_.hung_up then holds back further reports.
bool StakeoutInstrument::HangUpNow() {
    std::lock_guard lock(mutex_);
    if (!hang_up_ || state_.hung_up) return false;
    state_.hung_up = true;
    return true;
}

std::string StakeoutInstrument::NextPackage() {
    // The last size repeats for the rest of the stream: sizes 1 and 10 send 1, 10, 10 and so on. A
    // size of 0 is raised to 1, since an empty package would never bring the stream to its end.
    // The list must not be empty, which StartDownloadLocked sees to.
    const size_t wanted =
        std::max<size_t>(1, package_sizes_[std::min(package_index_, package_sizes_.size() - 1)]);
    ++package_index_;
    std::string piece = stream_.substr(0, wanted);
    stream_.erase(0, piece.size());
    state_.download_sent += piece.size();
    if (stream_.empty()) {
        downloading_ = false;
        state_.download_complete = true;
    }
    // Tested after a whole package: a limit of 100 with packages of 64 hangs up after 128 bytes.
    // If the last package reaches the limit, the download counts as complete and the hang-up still
    // follows.
    if (hang_up_bytes_ && state_.download_sent >= *hang_up_bytes_) {
        downloading_ = false;
        hang_up_ = true;
    }
    return piece;
}

// First and repeated requests both count, and each restarts the repeat time and the measuring of
// the PC's answer.
std::string StakeoutInstrument::Request() {
    ++state_.upload_requests;
    last_request_ = Clock::now();
    return std::string(kUploadStart);
}

// Rewrites the whole file from state_.uploaded instead of appending, so the two hold the same
// lines.
void StakeoutInstrument::StoreUploads() {
    std::string all;
    for (const auto& line : state_.uploaded) all += line;
    platform::WriteFileAtomically(folder_ + "/" + std::string(kUploadFile), all);
}

void StakeoutInstrument::SetSilent(bool silent) {
    std::lock_guard lock(mutex_);
    silent_ = silent;
}

bool StakeoutInstrument::StartDownload(std::string_view file, std::string marker,
                                       std::vector<size_t> package_sizes) {
    std::lock_guard lock(mutex_);
    return StartDownloadLocked(file, std::move(marker), std::move(package_sizes));
}

// Needs mutex_ held. A refused name or an unreadable file returns false before anything is
// changed, so a running download goes on.
bool StakeoutInstrument::StartDownloadLocked(std::string_view file, std::string marker,
                                             std::vector<size_t> package_sizes) {
    if (!PlainName(file)) return false;
    const auto content = platform::ReadFile(folder_ + "/" + std::string(file));
    if (!content) return false;
    std::string stream;
    for (size_t at = 0; at < content->size();) {
        // Without a further line feed, the minimum picks the last byte, so an unfinished last line
        // is sent too. "a\nb" with the marker "#" becomes "a\n#b#Download Finish"; an empty file
        // sends the finish text alone.
        const size_t end = std::min(content->find('\n', at), content->size() - 1);
        stream.append(*content, at, end + 1 - at);
        stream += marker;
        at = end + 1;
    }
    stream += kDownloadFinish;
    stream_ = std::move(stream);
    // No sizes given means packages of 64 bytes, which also keeps the list from being empty for
    // NextPackage.
    package_sizes_ = package_sizes.empty() ? std::vector<size_t>{64} : std::move(package_sizes);
    package_index_ = 0;
    downloading_ = true;
    // The counters start anew, so the byte limit and the recorded reply apply to this download
    // alone.
    state_.download_sent = 0;
    state_.download_complete = false;
    state_.finish_reply.clear();
    return true;
}

void StakeoutInstrument::StartUpload(int repeat_ms) {
    std::lock_guard lock(mutex_);
    uploading_ = true;
    repeat_ms_ = std::max(1, repeat_ms);
    state_.upload_finished = false;
    last_request_ = {};  // the next idle tick asks
}

// Only stores the plan; the file is first looked at when OnIdle starts it. There is one plan at a
// time, so a later call of this or UploadAfterProbe replaces it.
void StakeoutInstrument::DownloadAfterProbe(std::string file, std::string marker, int delay_ms,
                                            std::vector<size_t> package_sizes) {
    std::lock_guard lock(mutex_);
    after_probe_ = After::kDownload;
    after_file_ = std::move(file);
    after_marker_ = std::move(marker);
    after_delay_ms_ = std::max(0, delay_ms);
    after_sizes_ = std::move(package_sizes);
}

void StakeoutInstrument::UploadAfterProbe(int delay_ms, int repeat_ms) {
    std::lock_guard lock(mutex_);
    after_probe_ = After::kUpload;
    after_delay_ms_ = std::max(0, delay_ms);
    repeat_ms_ = std::max(1, repeat_ms);
}

void StakeoutInstrument::HangUpAfterDownloadBytes(size_t bytes) {
    std::lock_guard lock(mutex_);
    hang_up_bytes_ = bytes;
}

// Compared with the number of lines in state_.uploaded after each line is stored.
void StakeoutInstrument::HangUpAfterUploadLines(size_t lines) {
    std::lock_guard lock(mutex_);
    hang_up_lines_ = lines;
}

// Drops a planned transfer as well as a running one. The record in state_ and the hang-up limits
// stay as they are.
void StakeoutInstrument::EndTransfer() {
    std::lock_guard lock(mutex_);
    downloading_ = false;
    stream_.clear();
    uploading_ = false;
    after_probe_ = After::kNothing;
}

StakeoutInstrument::State StakeoutInstrument::Snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
}

}  // namespace instrument_sim
