/*
 * Cuts an object's bytes into loader blocks, by fixed size or along the records found in the data.
 * The fixed-size splitters compare the total length first and share one chunking helper, while the
 * record splitter checks each piece as it takes it. The result is the full list or nothing, so a
 * caller gets no partial one.
 */
#include "upload/engine/object_blocks.h"

namespace ulmar {
namespace {

void AppendChunks(std::vector<LoaderBlock>& out, std::string_view part, int memory) {
    for (size_t at = 0; at < part.size(); at += kLoaderBlockSize) {
        LoaderBlock block;
        block.data = std::string(part.substr(at, kLoaderBlockSize));
        block.memory = memory;
        block.counted = uint32_t(block.data.size());
        out.push_back(std::move(block));
    }
}

}  // namespace

std::optional<std::vector<LoaderBlock>> SplitPlain(std::string_view data, uint32_t size,
                                                   int memory) {
    if (data.size() < size) return std::nullopt;
    std::vector<LoaderBlock> out;
    AppendChunks(out, data.substr(0, size), memory);
    return out;
}

std::optional<std::vector<LoaderBlock>> SplitCRecords(std::string_view data, uint32_t size) {
    std::vector<LoaderBlock> out;
    size_t at = 0;
    // Kept in 64 bits because the last record can carry it past `size`: two records of 6 bytes for
    // a `size` of 10 end the loop at 12.
    uint64_t counted = 0;
    auto take = [&](size_t n, std::string* into) {
        // `at` stays within the data, so this subtraction cannot wrap.
        if (data.size() - at < n) return false;
        if (into) into->append(data.substr(at, n));
        at += n;
        return true;
    };
    while (counted < size) {
        std::string b;
        if (!take(1, &b)) return std::nullopt;
        const uint8_t first = uint8_t(b[0]);
        if (first == 0xE5) {  // filler
            if (!take(1, nullptr)) return std::nullopt;
            continue;
        }
        LoaderBlock block;
        uint8_t length = first;
        if (first == 0xE2) {
            block.data = b;
            if (!take(3, &block.data)) return std::nullopt;
            const uint8_t x3 = uint8_t(block.data[3]);
            // With 0x82 as the third byte two more follow, which makes a header of 6 bytes; the
            // longest is 8.
            if (x3 >= 0x81 && x3 <= 0x84 && !take(x3 - 0x80, &block.data)) return std::nullopt;
            block.header_length = uint16_t(block.data.size());
            std::string l;
            if (!take(1, nullptr) || !take(1, &l)) return std::nullopt;
            length = uint8_t(l[0]);
        }
        if (!take(length, &block.data)) return std::nullopt;
        // Reached only by a lone zero length byte; a header with a data length of 0 is still sent
        // and counts nothing.
        if (block.data.empty()) continue;  // nothing to send
        block.counted = length;
        counted += length;
        out.push_back(std::move(block));
    }
    return out;
}

std::optional<std::vector<LoaderBlock>> SplitTarnbasic(std::string_view data, uint32_t code_size,
                                                       uint32_t second_size, int code_memory) {
    // Widened before adding, since two 32-bit sizes could wrap to a small sum and pass the check.
    if (data.size() < uint64_t(code_size) + second_size) return std::nullopt;
    std::vector<LoaderBlock> out;
    AppendChunks(out, data.substr(0, code_size), code_memory);
    AppendChunks(out, data.substr(code_size, second_size), 0);
    return out;
}

}  // namespace ulmar
