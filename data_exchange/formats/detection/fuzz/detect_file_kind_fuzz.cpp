// Random bytes as a file of each kind the detection looks into.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data_exchange/formats/detection/detect_file_kind.h"
#include "platform/files.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kExtensions[] = {".qxf", ".cde", ".frt", ".ovx", ".crf"};
    if (size == 0) return 0;
    // A private folder for the inputs, removed when the fuzzer ends.
    static const struct Folder {
        std::string path = platform::MakeTempFile("detect-fuzz-");
        Folder() {
            std::remove(path.c_str());
            platform::MakeDirs(path);
        }
        ~Folder() { std::filesystem::remove_all(path); }
    } folder;
    const std::string& dir = folder.path;
    const std::string path = dir + "/input" + kExtensions[data[0] % 5];
    platform::WriteFileAtomically(path,
                                  std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    int kind = 0, content = 0;
    DetectFileKind(path.c_str(), &kind, &content);
    std::remove(path.c_str());
    return 0;
}
