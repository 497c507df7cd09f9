// Random bytes as an exchange file: the analyser, and each record it hands over written again.
#include <cstdint>
#include <cstdio>
#include <string>

#include "outside/ovix/ovix_text.h"
#include "outside/ovix/ovx.h"
#include "platform/files.h"

namespace {

int Reencode(int type, void* record) {
    std::string line;
    if (!ovix::EncodeRecord(type, record, &line)) __builtin_trap();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const struct Input {
        std::string path = platform::MakeTempFile("ovix-fuzz-");
        ~Input() { std::remove(path.c_str()); }
    } input;
    const std::string& path = input.path;
    platform::WriteFileAtomically(path, std::string(reinterpret_cast<const char*>(data), size));
    OVX_Analyse(path.c_str(), nullptr, Reencode, 100, nullptr, nullptr);
    return 0;
}
