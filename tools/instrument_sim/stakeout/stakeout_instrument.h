#pragma once
// A simulated stake-out instrument, from the instrument's side of the road alignment editor's
// USB dialogue: it answers the probe line, sends the records of a file of its folder (each
// ended by the record marker, in packages cut anywhere, then "Download Finish") and records
// the PC's reply, asks "Upload Start" again and again and stores every framed line it gets,
// and can hang up in the middle of a transfer.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/instrument_sim/harness/instrument.h"

namespace instrument_sim {

class StakeoutInstrument : public Instrument {
public:
    // The file in the folder that holds the framed lines of the uploads.
    static constexpr std::string_view kUploadFile = "uploaded.txt";
    static constexpr std::string_view kProbe = "%K7Q,5003:\r\n";
    static constexpr std::string_view kProbeReply = "%K7P,5003,0:0\r\n";

    // `folder` holds the files to send and receives kUploadFile.
    explicit StakeoutInstrument(std::string folder);

    std::string OnBytes(std::string_view from_pc, const MasterLine& line) override;
    std::string OnIdle(const MasterLine& line) override;
    bool HangUpNow() override;

    // --- configuration (thread-safe; may change while the runner runs) ---
    // No answer to the probe (an instrument that is off or busy).
    void SetSilent(bool silent);
    // Sends the records of `file` (a name in the folder): every line, its line end as it stands
    // in the file, followed by `marker`; then "Download Finish". The stream goes out in
    // packages of the given sizes, used in turn (the last repeats), one package per idle tick.
    // False when the name leaves the folder or the file cannot be read.
    bool StartDownload(std::string_view file, std::string marker,
                       std::vector<size_t> package_sizes = {64});
    // Asks "Upload Start" now, again after each framed line that arrives, and again after
    // `repeat_ms` without an answer, until "Upload Finish" comes.
    void StartUpload(int repeat_ms = 1000);
    // Starts a transfer by itself once the probe has been answered and `delay_ms` passed, as
    // a user at the instrument would (for runs by hand).
    void DownloadAfterProbe(std::string file, std::string marker, int delay_ms,
                            std::vector<size_t> package_sizes = {64});
    void UploadAfterProbe(int delay_ms, int repeat_ms = 1000);
    // Hangs up once this many bytes of a download went out, or once this many framed lines of
    // an upload arrived.
    void HangUpAfterDownloadBytes(size_t bytes);
    void HangUpAfterUploadLines(size_t lines);
    // The user at the instrument breaks off the transfer under way: nothing more goes out.
    void EndTransfer();

    // --- what happened ---
    struct State {
        int probes = 0;                     // probe lines received
        size_t download_sent = 0;           // bytes of the download stream sent
        bool download_complete = false;     // "Download Finish" went out
        std::string finish_reply;           // bytes the PC sent after "Download Finish"
        int upload_requests = 0;            // "Upload Start" lines sent
        std::vector<std::string> uploaded;  // framed lines received, with their CR LF
        bool upload_finished = false;       // "Upload Finish" arrived
        std::vector<int> answer_ms;         // per answered request: ms from request to answer
        bool hung_up = false;
    };
    State Snapshot() const;

private:
    using Clock = std::chrono::steady_clock;
    std::string HandleLine(const std::string& line);
    std::string NextPackage();
    std::string Request();
    void StoreUploads();
    bool StartDownloadLocked(std::string_view file, std::string marker,
                             std::vector<size_t> package_sizes);

    const std::string folder_;
    mutable std::mutex mutex_;
    State state_;
    std::string pending_;         // bytes of an incomplete line from the PC
    uint64_t last_bytes_ms_ = 0;  // when bytes last came, on the process's clock
    bool silent_ = false;

    std::string stream_;  // the download still to send
    std::vector<size_t> package_sizes_;
    size_t package_index_ = 0;
    bool downloading_ = false;

    bool uploading_ = false;
    int repeat_ms_ = 1000;
    Clock::time_point last_request_{};

    enum class After { kNothing, kDownload, kUpload };
    After after_probe_ = After::kNothing;
    int after_delay_ms_ = 0;
    Clock::time_point probe_time_{};
    std::string after_file_, after_marker_;
    std::vector<size_t> after_sizes_;

    std::optional<size_t> hang_up_bytes_, hang_up_lines_;
    bool hang_up_ = false;
};

}  // namespace instrument_sim
