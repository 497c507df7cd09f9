#include "platform/crc32.h"

#include <zlib.h>

namespace platform {

uint32_t Crc32(const void* data, size_t size, uint32_t crc) {
    // zlib's crc32 is the same reflected polynomial with both inversions, and far faster than a
    // table of our own; crc32_z takes the whole size_t length.
    return static_cast<uint32_t>(
        crc32_z(crc, static_cast<const Bytef*>(data), static_cast<z_size_t>(size)));
}

}  // namespace platform
