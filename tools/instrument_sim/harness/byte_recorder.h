#pragma once
// Every byte each way across a simulated link, with a millisecond time stamp. Thread-safe: the
// runner records on its thread while a test queries.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace instrument_sim {

enum class Direction { FromPc, ToPc };

struct RecordedChunk {
    Direction direction;
    int64_t ms;  // since the recorder was made
    std::string bytes;
    int64_t us = 0;  // the same moment in microseconds
};

class ByteRecorder {
public:
    ByteRecorder();

    void Record(Direction direction, std::string_view bytes);
    // Bytes stamped with the moment they arrived (a paced line's arrival, not the moment the
    // runner got round to them).
    void Record(Direction direction, std::string_view bytes,
                std::chrono::steady_clock::time_point arrived);

    std::vector<RecordedChunk> Chunks() const;
    // How many chunks there are so far.
    size_t Count() const;
    // All bytes of one direction, in order.
    std::string FromPc() const { return Bytes(Direction::FromPc); }
    std::string ToPc() const { return Bytes(Direction::ToPc); }
    std::string Bytes(Direction direction) const;
    void Clear();

    // Waits until at least `count` bytes have come from the PC (true) or `timeout_ms` passed.
    bool WaitFromPc(size_t count, int timeout_ms) const;

private:
    const std::chrono::steady_clock::time_point start_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<RecordedChunk> chunks_;
    size_t from_pc_count_ = 0;
};

}  // namespace instrument_sim
