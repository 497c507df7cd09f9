// Random reply bytes through line assembly, header decoding and the result coders.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "instrument_rpc/garvik107.h"
#include "instrument_rpc/src/fields.h"
#include "instrument_rpc/src/state.h"

namespace {

// Decode picks its operation table from the shared framing state, so the format is set before
// anything is read. A position past the end is turned away, since data and n are computed from it.
void DecodeResults(const char* line, short length, int32_t format) {
    garvik::Framing().format = format;
    garvik::Framing().transaction = 3;
    short position = 0;
    uint16_t number = 0;
    short r = garvik::DecodeHeader(line, length, garvik::kEither, position, number);
    if (r != 0 || position > length) return;
    const char* data = line + position;
    short n = static_cast<short>(length - position);
    char text[32];
    SW_VERSION version;
    FIL_DSTAT entry;
    LDR_BUFFER block;
    DATIME when;
    double d;
    long l;
    unsigned short us;
    TXT_LANG_TY languages[3];
    using garvik::F;
    // The third set offers only 8 of the 32 bytes of text, so the capacity check is met before the
    // real end of the buffer.
    const garvik::Field sets[][4] = {
        {garvik::TextOut(text, sizeof text), F(l), F(d), F(us)},
        {F(version), F(when), F(entry), F(block)},
        {F(languages[0]), garvik::Langs(languages), F(us), garvik::TextOut(text, 8)},
    };
    // Each set decodes the same bytes from their start. The result is ignored, since refusing
    // random bytes is a proper outcome.
    for (const auto& set : sets) {
        garvik::FieldList list{set, 4};
        Decode(data, n, garvik::CodeFields, &list);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs COM_Init once per process, at the first input.
    static bool started = (COM_Init(), true);
    (void)started;
    garvik::LinkState& link = garvik::Link();
    // Line assembly over the bytes as if they had been read from the port.
    size_t used = size < sizeof link.pending ? size : sizeof link.pending;
    std::memcpy(link.pending, data, used);
    link.pending_begin = 0;
    link.pending_end = static_cast<int>(used);
    // Half-finished escape and terminator matches are dropped, so that the bytes of one input do
    // not change how the next is assembled.
    link.escape_pending = false;
    link.match = 0;
    char line[1024];
    for (int guard = 0; guard < 2048 && link.pending_begin < link.pending_end; ++guard) {
        short length = 0;
        line[0] = 0;
        BOOLE complete = FALSE;
        while (!complete && link.pending_begin < link.pending_end && length < 1024)
            complete = garvik::GetChars(line, length, sizeof line);
        // The assembled length must stay within the buffer. The trap stops the process, so the
        // fuzzer keeps the input that broke this rule.
        if (length > static_cast<short>(sizeof line)) __builtin_trap();
        if (complete) {
            DecodeResults(line, length, COM_ASCII);
            DecodeResults(line, length, COM_BINARY);
        }
    }
    // The raw bytes as one line as well.
    short n = static_cast<short>(size < 1024 ? size : 1024);
    // Input beyond 1024 bytes is cut off, which also keeps the length within a short.
    DecodeResults(reinterpret_cast<const char*>(data), n, COM_ASCII);
    DecodeResults(reinterpret_cast<const char*>(data), n, COM_BINARY);
    return 0;
}
