/*
 * Makes a uniquely named folder for a test, writes files into it and removes it with its contents
 * when the object goes.
 */
#include "upload/engine/tests/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/files.h"

namespace ulmar::test {

TempDir::TempDir() {
    const char* base = std::getenv("SUITE_TEST_OUTPUT_DIR");
    std::string root = base && *base ? base : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(root);
    std::string templ = root + "/ulmar-XXXXXX";
    // mkdtemp replaces the six X in place, so templ then holds the real path.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
    const std::string path = File(name);
    if (!platform::WriteFileAtomically(path, bytes)) throw std::runtime_error("write " + path);
    return path;
}

}  // namespace ulmar::test
