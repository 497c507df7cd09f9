#pragma once
// CRC-32 with the reflected polynomial 0xEDB88320, initial and final inversion (zlib's): the one
// implementation for the whole suite (K7 data blocks, code-list identifiers).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/export.h"

namespace platform {

// Continues a CRC: pass the previous result as `crc` (0 to start).
PLATFORM_API uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);
inline uint32_t Crc32(std::string_view bytes, uint32_t crc = 0) {
    return Crc32(bytes.data(), bytes.size(), crc);
}

}  // namespace platform
