#pragma once
// Fuzz input as a file: the readers under test read from paths.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace ulmar::fuzz {

// Writes the bytes to a file of this process named `name` in the temporary folder.
inline std::string WriteInput(const uint8_t* data, size_t size, const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/ulmar-fuzz-" +
                             std::to_string(::getpid()) + "-" + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

}  // namespace ulmar::fuzz
