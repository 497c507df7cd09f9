#pragma once
// The block phase of a K7 image transfer: the image goes out in frames of the link's block
// size, each answered by a block reply that names the block the instrument wants next.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "upload/engine/k7/k7_link.h"
#include "upload/engine/k7/k7_protocol.h"

namespace ulmar::k7 {

struct BlockPhaseConfig {
    int request = kImageBlocks;
    uint32_t block_size = kSerialBlockSize;
    int repeat_limit = 10;         // replies in a row that name the same block
    bool restart_on_29959 = true;  // the 8-digit engine starts again with block 0
    bool crc_frames = true;        // 8-digit frames with a CRC field, else the 4-digit form
    uint32_t timeout_ms = 10000;
};

enum class BlockPhaseResult { Done, Failed, Cancelled };

struct BlockPhaseOutcome {
    BlockPhaseResult result = BlockPhaseResult::Failed;
    int code = 0;           // the code of the reply that ended the phase (-1: no tag)
    int block = 0;          // the block sent last
    bool no_reply = false;  // an exchange failed (the frame got no reply)
    bool repeats = false;   // a block was asked for too often
    std::string frame;      // the frame of a failed exchange, for the engine's log
    std::string reply;      // the reply that ended the phase
};

struct BlockPhaseHooks {
    // After a frame was built: the block id and its end offset in the image.
    std::function<void(int block, uint64_t end_offset)> on_frame;
    // A reply with a non-zero code: next block, code, end offset of the block sent, reply.
    std::function<void(int next, int code, uint64_t end_offset, const std::string& reply)>
        on_error_reply;
};

BlockPhaseOutcome RunBlockPhase(K7Link& link, std::string_view image,
                                const BlockPhaseConfig& config, const BlockPhaseHooks& hooks = {},
                                const std::atomic<bool>* abort = nullptr);

}  // namespace ulmar::k7
