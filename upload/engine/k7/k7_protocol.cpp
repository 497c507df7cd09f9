/*
 * Turns request numbers and data blocks into the bytes sent to the instrument, and reply lines
 * back into return codes. A request or frame goes out, ParseReply or ParseBlockReply takes the
 * code from the answer, and IsResendCode and TextForCode sort that code into a block to repeat or
 * a text to show. The functions keep no state between calls.
 */
#include "upload/engine/k7/k7_protocol.h"

#include <algorithm>
#include <cstring>

#include "platform/c_locale.h"
#include "platform/crc32.h"
#include "upload/engine/engine_strings.h"

namespace ulmar::k7 {
namespace {

constexpr std::string_view kReplyTag = "%K7P";

std::string BlockOf(const void* data, size_t count, uint32_t block_size) {
    // The block starts as zeros, so a short last block is filled up: 100 bytes with a block_size
    // of 2048 leave 1948 zeros behind them.
    std::string block(block_size, '\0');
    if (data && count > 0) std::memcpy(block.data(), data, std::min<size_t>(count, block_size));
    return block;
}

// The leading decimal number of `text`, as atoi reads it (a sign, then digits, ending at the
// first other character such as the CR); false when there are no digits.
bool LeadingNumber(std::string_view text, int* value) {
    size_t used = 0;
    // Read as long long and clamped below, so that a number too large for an int does not wrap
    // into another code: 4294967296 would become 0 and pass for success.
    const long long v = platform::LeadingInt(text, &used, platform::LeadingSpace::Blanks);
    if (used == 0) return false;
    *value = static_cast<int>(std::clamp<long long>(v, -0x7FFFFFFF, 0x7FFFFFFF));
    return true;
}

bool HasTag(std::string_view reply) {
    return reply.substr(0, kReplyTag.size()) == kReplyTag;
}

}  // namespace

std::string FormatRequest(int request, std::string_view argument) {
    return platform::CFormat("%%K7Q,%d,0:", request) + std::string(argument) + "\r\n";
}

std::string FormatRequest(int request, uint32_t argument, int width) {
    return FormatRequest(request, width > 0 ? platform::CFormat("%0*u", width, argument)
                                            : platform::CFormat("%u", argument));
}

std::string BuildBlockFrame(const void* data, size_t count, uint32_t block_size, bool last,
                            int block_id, int request) {
    std::string block = BlockOf(data, count, block_size);
    const uint32_t crc = Crc32(block.data(), block.size());
    // Block 3 of 2048 bytes with more to follow starts "%K7Q,30000,0:00000003,00002048,1,". The
    // block is appended as a string because its zero bytes would end a %s argument early.
    return platform::CFormat("%%K7Q,%d,0:%08d,%08u,%c,%010u,", request, block_id, block_size,
                             last ? '0' : '1', crc) +
           block;
}

std::string BuildBlockFrame4(const void* data, size_t count, uint32_t block_size, bool last,
                             int block_id, int request) {
    return platform::CFormat("%%K7Q,%d,0:%04d,%08u,%c,", request, block_id, block_size,
                             last ? '0' : '1') +
           BlockOf(data, count, block_size);
}

bool ParseReply(std::string_view reply, int* code) {
    int value = kNoTag;
    const size_t colon = reply.rfind(':');
    if (!HasTag(reply) || colon == std::string_view::npos ||
        !LeadingNumber(reply.substr(colon + 1), &value))
        value = kNoTag;
    if (code) *code = value;
    return value == kSuccess;
}

bool ParseBlockReply(std::string_view reply, int* code, int* next_block) {
    int value = kNoTag;
    // "%K7P,0:29954,7" gives code 29954 and next block 7.
    const size_t colon = reply.find(':');
    if (HasTag(reply) && colon != std::string_view::npos) {
        if (!LeadingNumber(reply.substr(colon + 1), &value)) value = kNoTag;
        const size_t comma = reply.rfind(',');
        int next = 0;
        // In "%K7P,0:0" the last comma stands before the colon; without the comparison the 0 after
        // it would be taken for a block id.
        if (comma != std::string_view::npos && comma > colon &&
            LeadingNumber(reply.substr(comma + 1), &next) && next_block)
            *next_block = next;
    }
    if (code) *code = value;
    return value == kSuccess;
}

uint32_t Crc32(const void* data, size_t size) {
    return size == 0 ? 0 : platform::Crc32(data, size);
}

CodeText TextForCode(int code) {
    const auto id = [code]() -> unsigned {
        switch (code) {
            case kInsufficientMemory:
                return IDS_K7_INSUFFICIENT_MEMORY;
            case kTransferTimeout:
                return IDS_K7_TRANSFER_TIMEOUT;
            case kChecksumError:
                return IDS_K7_CHECKSUM_ERROR;
            case kHeaderError:
                return IDS_K7_HEADER_ERROR;
            case kIdError:
                return IDS_K7_ID_ERROR;
            case kCeError:
                return IDS_K7_CE_ERROR;
            case kLowBattery:
                return IDS_K7_LOW_BATTERY;
            default:
                return IDS_K7_UNKNOWN_CODE;
        }
    }();
    return {int(id), EngineStrings().Text(id).data()};
}

bool IsResendCode(int code) {
    // Rests on the enum values 29954 to 29957 being consecutive; a code added inside that range
    // would be resent too.
    return code >= kTransferTimeout && code <= kIdError;
}

}  // namespace ulmar::k7
