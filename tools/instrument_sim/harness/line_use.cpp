/*
 * Turns recorded chunks back into spans of wire time and merges them, so time when both directions
 * send counts once as busy. FindChunk and AnswerEnd give indexes that can bound the measured
 * range.
 */
#include "tools/instrument_sim/harness/line_use.h"

#include <algorithm>
#include <utility>

namespace instrument_sim {

LineUse MeasureLineUse(const std::vector<RecordedChunk>& chunks, size_t first, size_t end,
                       std::chrono::nanoseconds byte_time) {
    LineUse use;
    end = std::min(end, chunks.size());
    // An empty range yields all zeros, and spans.front() below needs at least one span.
    if (first >= end) return use;
    const double byte_s = std::chrono::duration<double>(byte_time).count();
    std::vector<std::pair<double, double>> spans;  // start and end of each chunk on the wire
    for (size_t i = first; i < end; ++i) {
        const RecordedChunk& c = chunks[i];
        const double arrived = double(c.us) * 1e-6;
        const double wire = double(c.bytes.size()) * byte_s;
        spans.emplace_back(arrived - wire, arrived);
        use.wire_s += wire;
        (c.direction == Direction::FromPc ? use.from_pc : use.to_pc) += c.bytes.size();
    }
    // The merge needs ascending starts; a long chunk may start before one recorded earlier.
    std::sort(spans.begin(), spans.end());
    double covered_to = spans.front().first;
    for (const auto& [start, stop] : spans) {
        // Spans 0-10 and 4-12 ms add 10 and 2: busy 12, wire 18.
        const double from = std::max(start, covered_to);
        if (stop > from) use.busy_s += stop - from;
        covered_to = std::max(covered_to, stop);
    }
    use.elapsed_s = covered_to - spans.front().first;
    return use;
}

// The text must lie whole within one chunk to match.
size_t FindChunk(const std::vector<RecordedChunk>& chunks, Direction direction,
                 std::string_view text, size_t from) {
    for (size_t i = from; i < chunks.size(); ++i)
        if (chunks[i].direction == direction && chunks[i].bytes.find(text) != std::string::npos)
            return i;
    return chunks.size();
}

size_t AnswerEnd(const std::vector<RecordedChunk>& chunks, size_t request) {
    // With no answer the result is request + 1; a miss from FindChunk stays chunks.size().
    size_t end = std::min(request + 1, chunks.size());
    while (end < chunks.size() && chunks[end].direction == Direction::ToPc) ++end;
    return end;
}

}  // namespace instrument_sim
