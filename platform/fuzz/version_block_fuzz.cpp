// Any bytes as a binary file: the version block reader never crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/version_block.h"

// libFuzzer ends without running exit handlers, so every run removes its file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = platform::MakeTempFile("version-fuzz-");
    if (path.empty()) std::abort();
    if (platform::WriteFileAtomically(path,
                                      std::string_view(reinterpret_cast<const char*>(data), size)))
        if (auto block = platform::ReadVersionBlock(path)) block->String("FileDescription");
    ::unlink(path.c_str());
    return 0;
}
