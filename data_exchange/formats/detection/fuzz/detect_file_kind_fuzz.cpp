// Random bytes as a file of each kind the detection looks into.
#include <cstdint>
#include <cstdio>
#include <string>

#include "data_exchange/formats/detection/detect_file_kind.h"
#include "platform/files.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kExtensions[] = {".qxf", ".cde", ".frt", ".ovx", ".crf"};
    if (size == 0) return 0;
    static const std::string dir = [] {
        std::string d = platform::MakeTempFile("detect-fuzz-");
        std::remove(d.c_str());
        platform::MakeDirs(d);
        return d;
    }();
    const std::string path = dir + "/input" + kExtensions[data[0] % 5];
    platform::WriteFileAtomically(path,
                                  std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    int kind = 0, content = 0;
    DetectFileKind(path.c_str(), &kind, &content);
    std::remove(path.c_str());
    return 0;
}
