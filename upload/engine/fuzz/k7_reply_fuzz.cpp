// Random reply lines through the reply parsers.
#include <string_view>

#include "upload/engine/k7/k7_protocol.h"

// The results are compared with nothing, so only a crash or a sanitizer report inside the parsers
// fails a run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    int code = 0, next = 0;
    ulmar::k7::ParseReply(reply, &code);
    ulmar::k7::ParseBlockReply(reply, &code, &next);
    (void)ulmar::k7::TextForCode(code);
    return 0;
}
