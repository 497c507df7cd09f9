#pragma once
// How a paced line was used over a stretch of an exchange, from the recorder's chunks. A chunk
// is stamped when its last byte arrived, so it covers its bytes' wire time before the stamp.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/instrument_sim/harness/byte_recorder.h"

namespace instrument_sim {

struct LineUse {
    uint64_t from_pc = 0;  // bytes each way
    uint64_t to_pc = 0;
    double wire_s = 0;     // what all of them take on the wire, one direction after the other
    double busy_s = 0;     // time in which the line carried a byte either way
    double elapsed_s = 0;  // from the first byte leaving to the last one arriving
    double Busy() const { return elapsed_s > 0 ? busy_s / elapsed_s : 0; }
    // Elapsed time over the bytes' wire time (1 when the line never waited).
    double OverWire() const { return wire_s > 0 ? elapsed_s / wire_s : 0; }
};

// Over chunks [first, end).
LineUse MeasureLineUse(const std::vector<RecordedChunk>& chunks, size_t first, size_t end,
                       std::chrono::nanoseconds byte_time);

// The first chunk from `from` on that goes `direction` and holds `text`; chunks.size() when none.
size_t FindChunk(const std::vector<RecordedChunk>& chunks, Direction direction,
                 std::string_view text, size_t from = 0);

// The end (exclusive) of the answer to the chunk at `request`: the chunks to the PC that follow
// it up to the next one from the PC.
size_t AnswerEnd(const std::vector<RecordedChunk>& chunks, size_t request);

}  // namespace instrument_sim
