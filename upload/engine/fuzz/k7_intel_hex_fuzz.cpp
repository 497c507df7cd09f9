// Random text through the Intel HEX reader of the sensor-module engines, and what it read
// through the two image headers.
#include <string_view>

#include "upload/engine/k7/module_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ulmar::k7;
    HexImage image;
    if (ParseIntelHex(std::string_view(reinterpret_cast<const char*>(data), size), kMaxModuleData,
                      &image)) {
        if (image.data.size() > kMaxModuleData) __builtin_trap();
        (void)SmmImage(image.start, image.data);
        (void)LcmImage(image.start, image.data);
    }
    return 0;
}
