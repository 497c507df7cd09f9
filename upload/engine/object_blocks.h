#pragma once
// How an object's data goes to the loader: the blocks of one object, cut from its bytes before
// its transfer opens, so that a file that does not hold what its header says is refused while
// nothing has been sent yet. A block holds at most 450 bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulmar {

struct LoaderBlock {
    std::string data;            // the block's bytes, at most 450
    uint16_t header_length = 0;  // the second argument: a C record's header length in the block
    int memory = 0;              // the memory kind
    uint32_t counted = 0;        // the data bytes this block adds to the progress counter
};

inline constexpr size_t kLoaderBlockSize = 450;

// `size` bytes from the start of `data` in blocks of 450, the last one with what remains;
// nothing when `data` holds fewer.
std::optional<std::vector<LoaderBlock>> SplitPlain(std::string_view data, uint32_t size,
                                                   int memory = 0);

// C application records from the start of `data` until `size` data bytes are counted: 0xE5 and
// the byte after it are filler; 0xE2 starts a record with a header (the 0xE2 and three bytes,
// then 1 to 4 more when the third lies from 0x81 to 0x84, then one byte that is dropped and
// the data length); any other byte is the data length of a record without header. Each record
// is one block, its header first. Nothing when a record runs past the end of `data`. A record
// of no bytes at all is skipped.
std::optional<std::vector<LoaderBlock>> SplitCRecords(std::string_view data, uint32_t size);

// A Tarnbasic application: its code part (`code_size` bytes at the start of `data`, memory
// kind `code_memory`) and right after it its second part (`second_size` bytes, memory kind 0).
// Nothing when `data` holds fewer.
std::optional<std::vector<LoaderBlock>> SplitTarnbasic(std::string_view data, uint32_t code_size,
                                                       uint32_t second_size, int code_memory);

}  // namespace ulmar
