// Random loader files through the version record reader.
#include <cstdio>

#include "upload/engine/fuzz/fuzz_file.h"
#include "upload/engine/readers/loader_version_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The folder lasts as long as the process and the name is fixed, so each run uses the same
    // path and removes it at the end.
    const std::string path = ulmar::fuzz::WriteInput(data, size, "loader.s19");
    const ulmar::CS19File file(path);
    (void)file.GetVersionList();
    (void)file.MatchesSecondTable("VK70");
    (void)file.MatchesThirdTable("");
    std::remove(path.c_str());
    return 0;
}
