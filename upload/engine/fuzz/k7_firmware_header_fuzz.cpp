// Random files through the K7 firmware file's header and CRC checks.
#include <string_view>

#include "upload/engine/k7/firmware_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ulmar::k7;
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const auto header = CheckFileHeader(file);
    if (header && header->size() != kFirmwareHeaderSize) __builtin_trap();
    (void)CheckFileCrc(file);
    return 0;
}
