// Random bytes as a ".frt" file: the pre-read, the full read, and a write of what was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "format_editor/model/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    rosmet::CFormatEx pre;
    pre.ReadHeaderBytes(bytes, true);
    rosmet::CFormatEx format;
    if (format.ReadBytes(bytes) == rosmet::kOk) {
        std::string out;
        format.Write(1, out);
        format.Write(2, out);
    }
    return 0;
}
