#pragma once
// A simulated K7 instrument, from the instrument's side of the K7 line protocol: it answers
// request lines and the wake-up line, checks each data block frame's format and CRC, tracks
// the block it wants next, stores what arrives, and answers with configurable reply codes. It
// can corrupt, repeat or drop a reply, and damage an incoming block, so that tests see the PC
// side recover (or fail) as the protocol says.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/instrument_sim/harness/instrument.h"
#include "tools/instrument_sim/k7/k7_memory.h"

namespace instrument_sim {

// Takes one line that ends with CR (a LF right after it belongs to it) off the front of
// `pending`, with its line end; false when no CR has come yet.
bool TakeLine(std::string& pending, std::string* bytes);
// The line without its line end.
std::string LineOf(const std::string& bytes);

class K7Instrument : public Instrument {
public:
    enum class Fault { Corrupt, Repeat, Drop };

    std::string OnBytes(std::string_view from_pc, const MasterLine& line) override;
    std::string OnIdle(const MasterLine& line) override;
    bool HangUpNow() override;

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
    // The reply to the `occurrence`-th request `request` (0 for the first since the start) is
    // corrupted, sent twice or not sent.
    void FaultNthRequestReply(int request, int occurrence, Fault fault);

    // --- firmware loading (see k7_firmware.cpp) ---
    // The answer to a remote call tunnelled to the distance meter (1008, then 1009): by default
    // K7 code 0 and remote-call code 0. The index counts the 1009 requests from 0.
    struct TunnelReply {
        int k7_code = 0;
        int code = 0;       // the distance meter's return code
        bool echo = false;  // the instrument hands back the tunnelled request itself
        bool drop = false;  // no reply at all
    };
    void ScriptTunnelReply(int answer_index, TunnelReply reply);

    // --- the command form that follows the identification ---
    // The memory the commands work on (none: every command gets "@E199").
    void SetMemoryFolder(const std::string& folder);
    enum class CommandFault {
        Reply,    // answer with `reply` (a status line such as "@E112") in place of its own
        Silence,  // answer nothing
        Cut,      // answer without the CR LF
        Echo,     // send the command back
        Syn,      // send a SYN line before the answer
        HangUp,   // answer nothing and hang the line up, as an unplugged instrument does
        Late,     // answer with `reply` a second later, after the PC has given up waiting
    };
    // The next command that begins with `prefix` ("?" for the next data-line request) is
    // answered so.
    void FaultCommand(std::string prefix, CommandFault fault, std::string reply = {});
    // The next `count` list requests are answered as a busy instrument does ("?"; the job list
    // alternates "?" and "@W127").
    void SetListBusy(int count);
    // The reply to the upload's data line with this index (0 for the first).
    void ReplyToDataLine(int index, std::string reply);

    // --- what arrived ---
    struct State {
        std::vector<std::string> requests;  // request lines without CR LF
        std::vector<int> frame_blocks;      // block id of every frame, in arrival order
        std::vector<int> bad_crc_frames;    // arrival numbers of frames whose CRC was wrong
        std::map<int, std::string> args;    // the last argument of each request number
        std::string image;                  // the image as stored from the blocks
        bool image_complete = false;        // a last block was stored
        int wake_ups = 0;
        bool command_mode = false;          // the identification was answered
        std::vector<std::string> commands;  // command lines without their line end
        std::vector<std::string> uploads;   // each upload's bytes as they came, Ctrl-Z line cut
        int form = 2;                       // the last FORM/SET
        int clears = 0;                     // "c" lines in command form

        // Firmware loading.
        int boot_kind = -1;                  // the argument of 30017
        bool boot_accepted = false;          // 30016 found the boot image's length and CRC right
        bool module_accepted = false;        // 30011 found the module image's header right
        std::string module_data;             // the module image's data after its header
        uint32_t module_start = 0;           // and the start address the header names
        int edm_kind = 0;                    // the first number of 30007
        std::vector<int> tunnel_calls;       // the procedure of every tunnelled call (1008)
        std::vector<std::string> edm_lines;  // firmware lines of the distance meter's open transfer
        std::vector<std::string> edm_stored;  // the lines of its last closed transfer
        bool edm_open = false;
    };
    State Snapshot() const;

private:
    // The command form: one line (without its line end) in, the answer out.
    std::string HandleCommand(const std::string& line);
    std::string HandleDataLine(const std::string& bytes);
    std::string CommandReply(const std::string& line, std::string reply);
    std::string NextStreamLine();
    std::string HandleRequest(const std::string& line);
    // The code of a firmware request that the instrument checks (boot image, module image,
    // the tunnel's call); 0 for the others.
    int FirmwareCode(int request, const std::string& arg);
    // The reply line to 1009, or nothing.
    std::string TunnelAnswer();
    void ApplyTunnelCall();
    std::string HandleFrame(int request, int block, uint32_t size, char flag, bool has_crc,
                            uint32_t crc, std::string block_bytes);
    std::string Reply(int request, std::string body, const Fault* fault);
    // Bytes of a frame header after "%K7Q,<n>,0:"; 0 when `request` sends no frames.
    static size_t FrameHeaderSize(int request);

    mutable std::mutex mutex_;
    std::string pending_;
    bool in_frame_ = false;       // pending_ ends in a frame that has not all come
    uint64_t last_bytes_ms_ = 0;  // when bytes last came, on the process's clock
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
    std::map<std::pair<int, int>, Fault> nth_request_faults_;
    std::map<int, int> request_counts_;
    std::map<int, TunnelReply> tunnel_replies_;
    int tunnel_answers_ = 0;
    int tunnel_procedure_ = 0;
    std::string tunnel_arg_;   // the argument of the last 1008, quotes included
    std::string tunnel_line_;  // the firmware line it carried
    std::map<int, bool> corrupt_frames_;
    bool echo_ = false;
    std::string identification_ = "VK70";

    std::optional<K7Memory> memory_;
    struct ScriptedFault {
        std::string prefix;
        CommandFault fault;
        std::string reply;
    };
    std::vector<ScriptedFault> command_faults_;
    std::string late_;  // a Late answer, sent once late_at_ has passed
    std::chrono::steady_clock::time_point late_at_;
    int list_busy_ = 0;
    int busy_replies_ = 0;
    std::deque<std::string> stream_;  // lines a download or a listing still sends, one per "?"
    bool stream_ended_ = true;        // the Ctrl-Z line went out (listings end with it too)
    struct Upload {
        K7Memory::Part part;
        int number;
        int form;
        std::string bytes;
        int lines = 0;
        bool refused = false;  // a line got a status reply: nothing is stored
    };
    std::optional<Upload> upload_;
    std::map<int, std::string> data_line_replies_;
    bool hang_up_ = false;
};

}  // namespace instrument_sim
