#pragma once
// A simulated K7 instrument, from the instrument's side of the K7 line protocol: it answers
// request lines and the wake-up line, checks each data block frame's format and CRC, tracks
// the block it wants next, stores what arrives, and answers with configurable reply codes. It
// can corrupt, repeat or drop a reply, and damage an incoming block, so that tests see the PC
// side recover (or fail) as the protocol says.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/instrument_sim/harness/instrument.h"

namespace instrument_sim {

class K7Instrument : public Instrument {
public:
    enum class Fault { Corrupt, Repeat, Drop };

    std::string OnBytes(std::string_view from_pc, const MasterLine& line) override;

    // --- configuration (thread-safe; may change while the runner runs) ---
    // The next replies to `request` carry these codes, one each; then 0 again.
    void QueueReplyCodes(int request, std::vector<int> codes);
    // The block reply to the frame with this arrival number (0 for the first frame) carries
    // `code` and names `next` (by default the block the instrument would want anyway; 0 for
    // code 29959).
    void ScriptFrameReply(int frame_number, int code, std::optional<int> next = std::nullopt);
    // The reply to that frame is corrupted (its tag damaged), sent twice, or not sent.
    void FaultFrameReply(int frame_number, Fault fault);
    // The next reply to `request` is corrupted, sent twice or not sent.
    void FaultRequestReply(int request, Fault fault);
    // The block of that frame arrives with one byte changed, as a noisy line would leave it.
    void CorruptIncomingFrame(int frame_number);
    // Sends every byte back as it came (a looped-back line).
    void SetEcho(bool echo);
    // The identification that request 5004 answers with.
    void SetIdentification(std::string id);

    // --- what arrived ---
    struct State {
        std::vector<std::string> requests;  // request lines without CR LF
        std::vector<int> frame_blocks;      // block id of every frame, in arrival order
        std::vector<int> bad_crc_frames;    // arrival numbers of frames whose CRC was wrong
        std::map<int, std::string> args;    // the last argument of each request number
        std::string image;                  // the image as stored from the blocks
        bool image_complete = false;        // a last block was stored
        int wake_ups = 0;
    };
    State Snapshot() const;

private:
    std::string HandleRequest(const std::string& line);
    std::string HandleFrame(int request, int block, uint32_t size, char flag, bool has_crc,
                            uint32_t crc, std::string block_bytes);
    std::string Reply(int request, std::string body, const Fault* fault);
    // Bytes of a frame header after "%K7Q,<n>,0:"; 0 when `request` sends no frames.
    static size_t FrameHeaderSize(int request);

    mutable std::mutex mutex_;
    std::string pending_;
    State state_;
    int expected_block_ = 0;
    int frame_count_ = 0;
    std::map<int, std::deque<int>> reply_codes_;
    struct Scripted {
        int code;
        std::optional<int> next;
    };
    std::map<int, Scripted> frame_replies_;
    std::map<int, Fault> frame_faults_;
    std::map<int, Fault> request_faults_;
    std::map<int, bool> corrupt_frames_;
    bool echo_ = false;
    std::string identification_ = "VK70";
};

}  // namespace instrument_sim
