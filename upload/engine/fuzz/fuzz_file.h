#pragma once
// Fuzz input as a file: the readers under test read from paths.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/testing/temp_dir.h"

namespace ulmar::fuzz {

// Writes the bytes to the file `name` in a folder of this process's own and returns its path.
inline std::string WriteInput(const uint8_t* data, size_t size, const std::string& name) {
    static const platform::testing::ScopedTempDir dir("ulmar-fuzz");
    return dir.Write(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace ulmar::fuzz
