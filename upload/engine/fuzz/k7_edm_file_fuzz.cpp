// Random bytes as a distance-meter firmware file (split and line checks, each line built into
// its tunnel request) and as a reply to the tunnel (the two codes).
#include <string_view>

#include "upload/engine/k7/edm_file.h"
#include "upload/engine/k7_edm_download.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ulmar::k7;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    EdmFile file;
    if (SplitEdmFile(bytes, &file) == EdmFileError::None) {
        for (size_t at = 0; at < file.image.size();) {
            const size_t cr = file.image.find('\r', at);
            if (cr == std::string::npos || cr - at > kMaxEdmLine) __builtin_trap();
            TUNNEL_ARGS args;
            args.procedure = CK7EdmDL::kLine;
            args.text = std::string_view(file.image).substr(at, cr - at);
            (void)CK7EdmDL::BuildRequest(kTunnel, args);
            at = cr + 2;
        }
    }
    static CK7EdmDL engine;
    int code = 0;
    if (engine.ParseReply(bytes, &code) != (code == 0)) __builtin_trap();
    (void)CK7EdmDL::QuotedPartsDiffer(bytes, "\"%R1Q,1052:\"\"\"");
    return 0;
}
