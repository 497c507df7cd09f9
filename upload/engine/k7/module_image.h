#pragma once
// The firmware of a K7 sensor module: an Intel HEX file read into a byte image, and the
// 256-byte image header put in front of it (the SMM form with CRC-32 checksums, the LCD form
// with the magic number twice and byte sums).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ulmar::k7 {

inline constexpr size_t kMaxModuleData = 262144;  // 256 KiB
inline constexpr size_t kModuleHeaderSize = 256;
inline constexpr uint32_t kModuleMagic = 0x15263748;

struct HexImage {
    std::string data;    // the data records' bytes, in file order
    uint32_t start = 0;  // the first start-address record's address (0 without one)
    // The file was refused because a data record does not begin where the one before it ended.
    bool out_of_order = false;
};

// Reads the records (":" and hex digit pairs, each record ended by CR LF or LF) up to the end
// record. A record of any length up to 255 data bytes is decoded, so no data is dropped; the
// count field is not used. The data records must follow each other without a gap, each at the
// address where the one before ended (the extended segment and linear address records move
// the base), so that the bytes in file order are the image. False for a file without an end
// record, a record with a bad checksum, fewer than 5 bytes, an odd count of digits or a
// character that is no hex digit, more than `max_data` bytes of data, or data records out of
// that order (`out_of_order` set).
bool ParseIntelHex(std::string_view text, size_t max_data, HexImage* image);

// The unsigned 32-bit sum of the bytes, wrapping.
uint32_t ByteSum(std::string_view bytes);

// The 256-byte header followed by the data: magic, CRC-32 of the data, data length, start
// address; its bytes 0 to 251 covered by a CRC-32 at 252.
std::string SmmImage(uint32_t start, std::string_view data);
// Magic twice, the data's byte sum, data length, start address; bytes 0 to 251 summed at 252.
std::string LcmImage(uint32_t start, std::string_view data);

}  // namespace ulmar::k7
