// Random object data through the loader's block splitters: the first eight bytes give the
// sizes the header would claim, the rest is the data. Every block fits the loader, and what the
// blocks count is what was asked for.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "upload/engine/object_blocks.h"

namespace {

uint32_t Word(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

void Check(const std::optional<std::vector<ulmar::LoaderBlock>>& blocks, uint64_t wanted,
           bool at_least) {
    if (!blocks) return;
    uint64_t counted = 0;
    for (const ulmar::LoaderBlock& b : *blocks) {
        if (b.data.empty() || b.data.size() > ulmar::kLoaderBlockSize) __builtin_trap();
        if (b.header_length > b.data.size()) __builtin_trap();
        counted += b.counted;
    }
    if (at_least ? counted < wanted : counted != wanted) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    const uint32_t first = Word(data) % 100000, second = Word(data + 4) % 100000;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 8), size - 8);
    Check(ulmar::SplitCRecords(bytes, first), first, true);
    Check(ulmar::SplitPlain(bytes, first), first, false);
    Check(ulmar::SplitTarnbasic(bytes, first, second, 1), uint64_t(first) + second, false);
    return 0;
}
