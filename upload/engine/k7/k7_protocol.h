#pragma once
// The K7 line protocol on the PC side: request lines, data block frames with their CRC-32, and
// the parsing of reply lines. Pure functions; the link that carries them is K7Link.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ulmar::k7 {

// The PC takes reply lines of at most this many bytes, CR LF included.
constexpr size_t kReplyCapacity = 64;
constexpr uint32_t kSerialBlockSize = 0x800;
constexpr uint32_t kUsbBlockSize = 0x20000;

// Return codes of reply lines.
enum ReplyCode : int {
    kNoTag = -1,  // the line does not start with "%K7P"
    kSuccess = 0,
    kInsufficientMemory = 29953,
    kTransferTimeout = 29954,
    kChecksumError = 29955,
    kHeaderError = 29956,
    kIdError = 29957,
    kCeError = 29958,
    kRestartImage = 29959,
    kLowBattery = 29960,
};

// Requests of the upload engines.
enum Request : int {
    kImageBlocks = 30000,
    kImageLength = 30001,
    kImageCrc = 30002,
    kUpdate = 30003,
    kClose = 30004,
    kOpen = 30005,
    kBeforeBlocks = 30006,
    kBootBlocks = 30015,
    kBootDone = 30016,
    kBootKind = 30017,
    kBootLength = 30018,
    kBootCrc = 30019,
    kSensorBlocks = 30010,
    kModuleLength = 30009,
    kModuleDone = 30011,
    kModuleKind = 30012,
    kEdmKind = 30007,
    kTunnel = 1008,
    kTunnelAnswer = 1009,
};

// "%K7Q,<request>,0:<argument>\r\n".
std::string FormatRequest(int request, std::string_view argument = {});
// The argument as an unsigned decimal, or zero-filled to `width` digits when width > 0.
std::string FormatRequest(int request, uint32_t argument, int width = 0);

// A data block frame: the header "%K7Q,<request>,0:<id 8 digits>,<size 8>,<flag>,<crc 10>,"
// and exactly `block_size` bytes, the data followed by zeros. The flag is "0" for the last
// block, "1" when more follow; the CRC covers the whole block as sent.
std::string BuildBlockFrame(const void* data, size_t count, uint32_t block_size, bool last,
                            int block_id, int request);
// The 4-digit form "%K7Q,<request>,0:<id 4 digits>,<size 8>,<flag>," without a CRC field.
std::string BuildBlockFrame4(const void* data, size_t count, uint32_t block_size, bool last,
                             int block_id, int request);

// True when the reply starts with "%K7P" and its return code (the number after the last
// colon) is 0. `code` receives the return code, or -1 when the tag is missing or the line
// carries no number there.
bool ParseReply(std::string_view reply, int* code);
// A block reply: the code between the first colon and the last comma, the id of the block
// wanted next after the last comma. `next_block` is written whenever the tag and an id are
// present; without the tag `code` is -1 and `next_block` stays.
bool ParseBlockReply(std::string_view reply, int* code, int* next_block);

// CRC-32 of a byte range; an empty range gives 0.
uint32_t Crc32(const void* data, size_t size);

// The string-table id and text the engines show for a reply code.
struct CodeText {
    int string_id;
    const char* text;
};
CodeText TextForCode(int code);
// Codes after which the block phase sends the block the reply names again.
bool IsResendCode(int code);

}  // namespace ulmar::k7
