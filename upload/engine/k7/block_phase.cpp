/*
 * Sends an image block by block over a K7Link, with the instrument's replies choosing the order.
 * Each pass of the loop builds a frame, exchanges it and takes the next block from the reply, so
 * blocks can be repeated or skipped. The phase succeeds only when the last block is answered by
 * the success code; the other exits report a failure or a cancel.
 */
#include "upload/engine/k7/block_phase.h"

#include "platform/c_locale.h"
#include "upload/engine/k7/k7_protocol.h"

namespace ulmar::k7 {

BlockPhaseOutcome RunBlockPhase(K7Link& link, std::string_view image,
                                const BlockPhaseConfig& config, const BlockPhaseHooks& hooks,
                                const std::atomic<bool>* abort) {
    BlockPhaseOutcome out;
    const uint64_t size = config.block_size;
    const uint64_t length = image.size();
    // Blocks past the image end are never asked for by a sound instrument; an id that would
    // lie there (or a negative one) ends the phase instead of sending bytes from nowhere.
    const uint64_t block_count = length == 0 ? 1 : (length + size - 1) / size;
    int block = 0;
    int previous_named = -1;
    int repeats = 0;
    std::string reply;
    for (;;) {
        out.block = block;
        const uint64_t begin = uint64_t(block) * size;
        const uint64_t end = begin + size;
        // An image that ends on a block boundary gets no empty extra block. 1000 bytes in blocks
        // of 256 end with block 3, which holds 232; an empty image sends block 0 with no data.
        const bool last = end >= length;
        const size_t count = begin < length ? size_t(std::min(length - begin, size)) : 0;
        const char* data = image.data() + std::min(begin, length);
        std::string frame =
            config.crc_frames
                ? BuildBlockFrame(data, count, config.block_size, last, block, config.request)
                : BuildBlockFrame4(data, count, config.block_size, last, block, config.request);
        if (hooks.on_frame) hooks.on_frame(block, end);

        if (!link.Exchange(frame, &reply, config.timeout_ms)) {
            // The link sets its abort flag when it sees the cancel event, so a cancel is told from
            // a failure only if both were given the same flag.
            out.result = abort && *abort ? BlockPhaseResult::Cancelled : BlockPhaseResult::Failed;
            out.no_reply = true;
            out.frame = std::move(frame);
            return out;
        }
        int code = kNoTag;
        int next = block;
        ParseBlockReply(reply, &code, &next);
        out.code = code;
        out.reply = reply;
        if (code != kSuccess && hooks.on_error_reply) hooks.on_error_reply(next, code, end, reply);
        if (code == kSuccess && last) {
            out.result = BlockPhaseResult::Done;
            return out;
        }
        if (code == kRestartImage && config.restart_on_29959) {
            next = 0;
        } else if (code != kSuccess && !IsResendCode(code)) {
            out.result = BlockPhaseResult::Failed;
            return out;
        }
        if (next < 0 || uint64_t(next) >= block_count) {
            out.result = BlockPhaseResult::Failed;
            return out;
        }

        // The first reply naming a block counts 0, so a limit of 10 ends the phase at the eleventh
        // in a row; naming another block starts over.
        repeats = next == previous_named ? repeats + 1 : 0;
        previous_named = next;
        if (repeats >= config.repeat_limit) {
            link.Log().Write(platform::CFormat(",Block ID = %8d retran over max times\n", next));
            out.result = BlockPhaseResult::Failed;
            out.repeats = true;
            return out;
        }
        block = next;
    }
}

}  // namespace ulmar::k7
