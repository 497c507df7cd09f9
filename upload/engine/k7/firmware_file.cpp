/*
 * Checks and builds K7 firmware files. The header check works on a decoded copy, while the CRC is
 * taken over the bytes as stored, so neither check depends on the other having run. The builder
 * uses the same coding routine and offsets as the checks, which keeps both sides in step.
 */
#include "upload/engine/k7/firmware_file.h"

#include <cstring>

#include "upload/engine/k7/k7_protocol.h"

namespace ulmar::k7 {
namespace {

uint32_t ReadLe32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

void WriteLe32(char* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = char((value >> (8 * i)) & 0xFF);
}

constexpr size_t kSizeOffset = 4;
constexpr size_t kMarkerOffset = 8;

}  // namespace

// Running this twice restores the bytes: 0x54 becomes 0xAB and then 0x54 again, and a complemented
// byte can never become 0x00 or 0xFF, the two values left alone.
void DecodeHeaderBytes(char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b != 0x00 && b != 0xFF) bytes[i] = char(~b);
    }
}

std::optional<std::string> CheckFileHeader(std::string_view file) {
    if (file.size() < kFirmwareHeaderSize) return std::nullopt;
    std::string header(file.substr(0, kFirmwareHeaderSize));
    DecodeHeaderBytes(header.data() + kSizeOffset, kFirmwareHeaderSize - kSizeOffset);
    if (ReadLe32(header.data() + kSizeOffset) >= kMaxFirmwareFileSize) return std::nullopt;
    if (std::memcmp(header.data() + kMarkerOffset, kFirmwareMarker, sizeof kFirmwareMarker) != 0)
        return std::nullopt;
    return header;
}

std::optional<uint32_t> CheckFileCrc(std::string_view file) {
    if (file.size() < 4) return std::nullopt;
    const uint32_t crc = Crc32(file.data() + 4, file.size() - 4);
    if (crc != ReadLe32(file.data())) return std::nullopt;
    return crc;
}

std::string BuildFirmwareFile(std::string_view data, uint32_t size_field) {
    std::string file(kFirmwareHeaderSize, '\0');
    // The value is not checked here: 0x1000000 or more gives a file that CheckFileHeader rejects.
    WriteLe32(file.data() + kSizeOffset, size_field);
    std::memcpy(file.data() + kMarkerOffset, kFirmwareMarker, sizeof kFirmwareMarker);
    DecodeHeaderBytes(file.data() + kSizeOffset, kFirmwareHeaderSize - kSizeOffset);
    file.append(data);
    // The CRC is written last because it covers the encoded header and the data.
    WriteLe32(file.data(), Crc32(file.data() + 4, file.size() - 4));
    return file;
}

}  // namespace ulmar::k7
