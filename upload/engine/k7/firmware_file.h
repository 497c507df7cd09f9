#pragma once
// The K7 firmware file: a 128-byte header, then the image data; the whole file is the image
// that is sent.
//   0   CRC-32 of every byte from offset 4 to the end, little-endian
//   4   size field, little-endian, below 0x1000000 (not evaluated otherwise)
//   8   the 30-character marker and a NUL
//   39  rest of the header, not evaluated
// Bytes 4 to 127 are stored encoded: every byte but 0x00 and 0xFF complemented. The marker
// only tells a firmware file from another file; it proves nothing about where the file came
// from, since anyone can write it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ulmar::k7 {

inline constexpr size_t kFirmwareHeaderSize = 128;
inline constexpr uint64_t kMaxFirmwareFileSize = 0x1000000;  // 16 MiB
inline constexpr char kFirmwareMarker[] = "TERVIK K7 SYSTEM FIRMWARE FILE";
static_assert(sizeof kFirmwareMarker == 31, "the marker is 30 characters and a NUL");

// Encoding and decoding are one rule: complement every byte but 0x00 and 0xFF.
void DecodeHeaderBytes(char* bytes, size_t count);

// The decoded 128-byte header when the file is long enough, its size field below 0x1000000
// and its marker the right one; else nothing.
std::optional<std::string> CheckFileHeader(std::string_view file);
// The CRC-32 of bytes 4 to the end when it equals the stored one; else nothing.
std::optional<uint32_t> CheckFileCrc(std::string_view file);

// A firmware file of `data` that passes both checks, as the tool that makes them writes it.
std::string BuildFirmwareFile(std::string_view data, uint32_t size_field);

}  // namespace ulmar::k7
