/*
 * Plays the instrument's end of the line: bytes from the PC gather in pending_, are cut into
 * request lines, binary frames and command lines, and the answers go back as text. OnBytes does
 * the cutting and passes each piece to its handler; request 5004 opens the way for untagged
 * command lines. Frames build up state_.image block by block, which the firmware checks read
 * later. Tests script faults through the setters, and each fault is spent on one reply or frame.
 * Setters and OnBytes share mutex_, and the handlers rely on OnBytes holding it.
 */
#include "tools/instrument_sim/k7/k7_instrument.h"

#include <utility>

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/clock.h"

namespace instrument_sim {
namespace {

constexpr std::string_view kRequestTag = "%K7Q,";
constexpr std::string_view kWakeUp = "c\r\n";
constexpr uint32_t kMaxBlockSize = 0x20000;
// More than this without a CR is thrown away, so that input with no line end cannot grow pending_
// without limit.
constexpr size_t kMaxLine = 4096;
constexpr int kHeaderError = 29956;
constexpr int kChecksumError = 29955;
constexpr int kIdError = 29957;
// As a scripted frame reply, this code also sends the PC back to block 0 unless the script names
// another block.
constexpr int kRestartImage = 29959;
// The quiet on the line after which a frame that stopped halfway is given up: well within the
// PC's 10 s for a block reply.
constexpr uint64_t kFrameGapMs = 2000;

// True only for an unfinished beginning: "%K7" is one of "%K7Q,", but the whole tag is not.
// Callers use it to wait for more bytes instead of judging too early.
bool IsPrefixOf(std::string_view part, std::string_view whole) {
    return part.size() < whole.size() && whole.substr(0, part.size()) == part;
}

// Fixed-width decimal field; false unless all `width` characters are digits.
bool Digits(std::string_view text, size_t width, uint64_t* value) {
    // Text beyond `width` is ignored, and `value` is left alone on failure. Ten digits need the
    // 64-bit type, as they can exceed 32 bits.
    if (text.size() < width) return false;
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + uint64_t(text[i] - '0');
    }
    *value = v;
    return true;
}

}  // namespace

// The CR alone ends a line; an LF is taken along only if it has already arrived. Otherwise it
// stays behind for the caller to drop at the head of the next piece.
bool TakeLine(std::string& pending, std::string* bytes) {
    const size_t cr = pending.find('\r');
    if (cr == std::string::npos) return false;
    size_t end = cr + 1;
    if (end < pending.size() && pending[end] == '\n') ++end;
    bytes->assign(pending, 0, end);
    pending.erase(0, end);
    return true;
}

std::string LineOf(const std::string& bytes) {
    return bytes.substr(0, bytes.find('\r'));
}

// The length of the fixed fields between ",0:" and the block, or 0 for a request that is an
// ordinary line. For 30010 that is 4+1+8+1+1+1 = 16.
size_t K7Instrument::FrameHeaderSize(int request) {
    switch (request) {
        case 30000:
            return 31;  // id 8, size 8, flag, crc 10, with their commas
        case 30010:
        case 30015:
            return 16;  // id 4, size 8, flag, with their commas
        default:
            return 0;
    }
}

std::string K7Instrument::OnIdle(const MasterLine&) {
    std::lock_guard lock(mutex_);
    if (late_.empty() || std::chrono::steady_clock::now() < late_at_) return {};
    // Empties late_ as it is handed over, so the late reply goes out once.
    return std::exchange(late_, {});
}

std::string K7Instrument::OnBytes(std::string_view from_pc, const MasterLine&) {
    std::lock_guard lock(mutex_);
    if (echo_) return std::string(from_pc);
    // A frame the PC stopped sending halfway is given up once the line has been quiet for a
    // while, as the instrument's receiver does: else the next request would be taken for the
    // rest of its block.
    const uint64_t now = platform::CurrentClock().NowMs();
    // Only an unfinished frame is dropped this way; half a request line may wait for its rest
    // however long the pause. The test uses the time of the previous delivery, so it must come
    // before last_bytes_ms_ is updated.
    if (in_frame_ && now - last_bytes_ms_ > kFrameGapMs) pending_.clear();
    last_bytes_ms_ = now;
    // Set again below if the frame is still incomplete after these bytes.
    in_frame_ = false;
    pending_.append(from_pc);
    std::string out;
    while (!pending_.empty()) {
        // Comes first because a data line may hold any text, even the request tag, and must not be
        // taken for a request.
        if (state_.command_mode && upload_) {
            // Data lines of an upload, kept byte for byte with their line ends.
            std::string bytes;
            if (!TakeLine(pending_, &bytes)) {
                if (pending_.size() > kMaxLine) pending_.clear();
                break;
            }
            out += HandleDataLine(bytes);
            continue;
        }
        if (state_.command_mode && !pending_.empty() && pending_[0] == '\n') {
            pending_.erase(0, 1);  // the LF of a CR LF that came apart
            continue;
        }
        // Tagged requests are still understood in command mode, so they fall through to the
        // parsing below, as does a tag of which only the start has arrived.
        if (state_.command_mode && pending_.compare(0, kRequestTag.size(), kRequestTag) != 0 &&
            !IsPrefixOf(pending_, kRequestTag)) {
            std::string bytes;
            if (!TakeLine(pending_, &bytes)) {
                if (pending_.size() > kMaxLine) pending_.clear();
                break;
            }
            out += HandleCommand(LineOf(bytes));
            continue;
        }
        if (pending_.compare(0, kWakeUp.size(), kWakeUp) == 0) {
            pending_.erase(0, kWakeUp.size());
            ++state_.wake_ups;
            out += Reply(0, "%K7P,0,0:0", nullptr);
            continue;
        }
        // These bytes may be the start of a wake-up or a request; treating them as noise would
        // lose a message that comes in two pieces.
        if (IsPrefixOf(pending_, kWakeUp) || IsPrefixOf(pending_, kRequestTag)) break;
        if (pending_.compare(0, kRequestTag.size(), kRequestTag) != 0) {
            pending_.erase(0, 1);  // noise between lines
            continue;
        }
        size_t pos = kRequestTag.size();
        int request = 0;
        // The tag is 5 characters long, so stopping at 12 reads at most seven digits and the
        // number cannot overflow an int. An eighth digit then fails the separator test below and
        // the text is dropped as noise.
        while (pos < pending_.size() && pos < 12 && pending_[pos] >= '0' && pending_[pos] <= '9')
            request = request * 10 + (pending_[pos++] - '0');
        if (pos == pending_.size()) break;  // more digits may come
        if (pos == kRequestTag.size() || (pending_[pos] != ',' && pending_[pos] != ':')) {
            pending_.erase(0, 1);
            continue;
        }

        if (const size_t header = FrameHeaderSize(request); header > 0) {
            const size_t fields = pos + 3;  // ",0:"
            if (pending_.size() < fields + header) {
                in_frame_ = true;
                break;
            }
            const std::string_view h = std::string_view(pending_).substr(fields, header);
            const bool crc = header == 31;
            uint64_t id = 0, size = 0, crc_value = 0;
            const size_t id_width = crc ? 8 : 4;
            // Offsets follow from the id's width. In "0002,00000512,1," the width is 4, so the
            // commas are at 4, 13 and 15, the size starts at 5 and the flag is at 14. With the
            // wider id of 30000 the CRC fills 20 to 29.
            const bool ok = pending_.compare(pos, 3, ",0:") == 0 && Digits(h, id_width, &id) &&
                            h[id_width] == ',' && Digits(h.substr(id_width + 1), 8, &size) &&
                            h[id_width + 9] == ',' &&
                            (h[id_width + 10] == '0' || h[id_width + 10] == '1') &&
                            h[id_width + 11] == ',' &&
                            (!crc || (Digits(h.substr(20), 10, &crc_value) && h[30] == ',')) &&
                            size > 0 && size <= kMaxBlockSize;
            if (!ok) {
                // A header that cannot be read leaves no way to find the frame's end: start
                // over with what comes next and ask for the block again.
                pending_.clear();
                out +=
                    Reply(request,
                          "%K7P," + std::to_string(request) + ",0:" + std::to_string(kHeaderError) +
                              "," + std::to_string(expected_block_),
                          nullptr);
                break;
            }
            // The block is taken by its count and not by a line end, since binary data may contain
            // a CR or even the tag.
            if (pending_.size() < fields + header + size) {
                in_frame_ = true;
                break;
            }
            std::string block = pending_.substr(fields + header, size);
            // `h` looks into pending_, so the flag must be read before the erase below moves those
            // bytes.
            const char flag = h[id_width + 10];
            pending_.erase(0, fields + header + size);
            out += HandleFrame(request, int(id), uint32_t(size), flag, crc, uint32_t(crc_value),
                               std::move(block));
            continue;
        }

        // A request line ends with the PC's end mark: CR LF or CR alone. One that a new request
        // follows before its end was cut short on the line (no argument holds the tag).
        if (!state_.command_mode) {
            // Starts at 1 to skip the line's own tag. In "%K7Q,30017,0:%K7Q,5003:" the first
            // request is dropped and 5003 is kept; without this both would be read as one request
            // with a strange argument.
            const size_t next = pending_.find(kRequestTag, 1);
            if (next != std::string::npos && next < pending_.find('\r')) {
                pending_.erase(0, next);
                continue;
            }
        }
        std::string bytes;
        if (!TakeLine(pending_, &bytes)) {
            if (pending_.size() > kMaxLine) pending_.clear();
            break;
        }
        out += HandleRequest(LineOf(bytes));
    }
    return out;
}

// Splits a line into number and argument: "%K7Q,30017,0:2" gives 30017 and "2", "%K7Q,5003:" gives
// 5003 and an empty argument.
std::string K7Instrument::HandleRequest(const std::string& line) {
    size_t pos = kRequestTag.size();
    int request = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9')
        request = request * 10 + (line[pos++] - '0');
    if (line.compare(pos, 3, ",0:") == 0)
        pos += 3;
    else if (pos < line.size() && line[pos] == ':')
        pos += 1;  // the requests without the fixed field
    const std::string arg = pos <= line.size() ? line.substr(pos) : std::string();
    state_.requests.push_back(line);
    // Kept before the request is carried out, because later steps look back at it: 30016 reads the
    // length and CRC from here, and HandleFrame the announced length. The latest argument of a
    // request replaces the one before.
    state_.args[request] = arg;

    if (request == 30001 || request == 30018 || request == 30009) {  // a new image
        state_.image.clear();
        state_.image_complete = false;
        expected_block_ = 0;
    }
    const std::string number = std::to_string(request);
    std::string body;
    if (request == 5004) {
        body = "%K7P,5004,0:0," + identification_;
        state_.command_mode = true;
    } else if (request == 5003) {
        body = "%K7P,5003:0";
    } else if (request == 1009) {
        body = TunnelAnswer();
        // A dropped tunnel answer leaves before the count below, so it is not an occurrence for
        // FaultNthRequestReply.
        if (body.empty()) return {};
    } else {
        // Runs even when a scripted code is waiting: the script replaces the code the PC sees,
        // while the state changes made here remain.
        int code = FirmwareCode(request, arg);
        if (auto it = reply_codes_.find(request); it != reply_codes_.end() && !it->second.empty()) {
            code = it->second.front();
            it->second.pop_front();
        }
        body = "%K7P," + number + ",0:" + std::to_string(code);
    }
    const int occurrence = request_counts_[request]++;
    if (const auto nth = nth_request_faults_.find({request, occurrence});
        nth != nth_request_faults_.end()) {
        // A fault for this very occurrence goes first, and one set for the request in general
        // stays in place for a later reply.
        const Fault f = nth->second;
        nth_request_faults_.erase(nth);
        return Reply(request, body, &f);
    }
    const auto fault = request_faults_.find(request);
    if (fault == request_faults_.end()) return Reply(request, body, nullptr);
    const Fault f = fault->second;
    request_faults_.erase(fault);
    return Reply(request, body, &f);
}

std::string K7Instrument::HandleFrame(int request, int block, uint32_t size, char flag,
                                      bool has_crc, uint32_t crc, std::string bytes) {
    // Counts every frame with a readable header, repeats included, so scripts address frames by
    // arrival and not by block id.
    const int number = frame_count_++;
    state_.frame_blocks.push_back(block);
    // Done before the CRC is computed, so a 30000 frame is found damaged at once. The other frames
    // carry no CRC, and their damage can show only when the whole image is checked. The size is at
    // least 1, so there is a byte to change.
    if (corrupt_frames_.erase(number)) bytes[bytes.size() / 2] ^= 0x5A;

    int code = 0;
    int next = block + 1;
    const uint32_t actual =
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
    if (has_crc && actual != crc) {
        state_.bad_crc_frames.push_back(number);
        code = kChecksumError;
        // The CRC is judged before the order, and the same block is asked for again.
        next = block;
    } else if (block != expected_block_) {
        code = kIdError;
        next = expected_block_;
    }
    if (auto it = frame_replies_.find(number); it != frame_replies_.end()) {
        // The script overrides the checks above: a scripted 0 stores the block even if one of them
        // failed, and another code keeps a good block out of the image.
        code = it->second.code;
        if (code == kRestartImage) next = 0;
        if (it->second.next) next = *it->second.next;
        frame_replies_.erase(it);
    }
    if (code == 0) {
        // The position comes from this frame's own size, so all blocks of an image must be equally
        // long: block 3 of 512 bytes starts at 1536. A block sent twice overwrites itself.
        const size_t offset = size_t(block) * size;
        if (state_.image.size() < offset + size) state_.image.resize(offset + size, '\0');
        std::memcpy(state_.image.data() + offset, bytes.data(), size);
        if (flag == '0') {
            state_.image_complete = true;
            // The announced length cuts the zero fill of the last block.
            const int announced = request == 30000 ? 30001 : request == 30010 ? 30009 : 30018;
            const auto length = state_.args.find(announced);
            if (length != state_.args.end()) {
                const size_t n = std::strtoul(length->second.c_str(), nullptr, 10);
                // Only ever shortens: two blocks of 512 with 1000 announced leave 1000 bytes,
                // while a longer announcement leaves the image as it is.
                if (n <= state_.image.size()) state_.image.resize(n);
            }
        }
    }
    // Moved on before the reply fault is applied. If the reply to block 4 is dropped and the PC
    // sends it again, the answer is kIdError with block 5 as the next one.
    expected_block_ = next;

    const std::string body = "%K7P," + std::to_string(request) + ",0:" + std::to_string(code) +
                             "," + std::to_string(next);
    const auto fault = frame_faults_.find(number);
    if (fault == frame_faults_.end()) return Reply(request, body, nullptr);
    const Fault f = fault->second;
    frame_faults_.erase(fault);
    return Reply(request, body, &f);
}

// Expects a body that starts with "%K7P", as Corrupt overwrites the fourth character. An empty
// result means that nothing is sent.
std::string K7Instrument::Reply(int, std::string body, const Fault* fault) {
    std::string line = std::move(body) + "\r\n";
    if (!fault) return line;
    switch (*fault) {
        case Fault::Corrupt:
            line[3] = 'X';  // the tag no longer reads "%K7P"
            return line;
        case Fault::Repeat:
            return line + line;
        case Fault::Drop:
            return {};
    }
    return line;
}

void K7Instrument::QueueReplyCodes(int request, std::vector<int> codes) {
    std::lock_guard lock(mutex_);
    auto& queue = reply_codes_[request];
    // Codes are appended and used one per request. Requests 5003, 5004 and 1009 build their
    // replies without looking here, so codes queued for them are not used.
    queue.insert(queue.end(), codes.begin(), codes.end());
}

void K7Instrument::ScriptFrameReply(int frame_number, int code, std::optional<int> next) {
    std::lock_guard lock(mutex_);
    // Without `next` the block number worked out by HandleFrame stands.
    frame_replies_[frame_number] = {code, next};
}

void K7Instrument::FaultFrameReply(int frame_number, Fault fault) {
    std::lock_guard lock(mutex_);
    frame_faults_[frame_number] = fault;
}

void K7Instrument::FaultRequestReply(int request, Fault fault) {
    std::lock_guard lock(mutex_);
    // Holds one fault per request number; setting another before it is used replaces it.
    request_faults_[request] = fault;
}

void K7Instrument::CorruptIncomingFrame(int frame_number) {
    std::lock_guard lock(mutex_);
    corrupt_frames_[frame_number] = true;
}

void K7Instrument::SetEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

void K7Instrument::FaultNthRequestReply(int request, int occurrence, Fault fault) {
    std::lock_guard lock(mutex_);
    nth_request_faults_[{request, occurrence}] = fault;
}

void K7Instrument::SetIdentification(std::string id) {
    std::lock_guard lock(mutex_);
    identification_ = std::move(id);
}

K7Instrument::State K7Instrument::Snapshot() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so a test can look at it while the line goes on working.
    return state_;
}

}  // namespace instrument_sim
