/*
 * Keeps one log of non-empty chunks in the order they were recorded, guarded by a mutex. Queries
 * return copies made under that lock, so a result stays valid while recording goes on.
 */
#include "tools/instrument_sim/harness/byte_recorder.h"

namespace instrument_sim {

ByteRecorder::ByteRecorder() : start_(std::chrono::steady_clock::now()) {}

void ByteRecorder::Record(Direction direction, std::string_view bytes) {
    Record(direction, bytes, std::chrono::steady_clock::now());
}

void ByteRecorder::Record(Direction direction, std::string_view bytes,
                          std::chrono::steady_clock::time_point arrived) {
    // A write that got no byte out comes here empty; it must not add to Count().
    if (bytes.empty()) return;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(arrived - start_).count();
    {
        std::lock_guard lock(mutex_);
        // Both stamps come from one difference: 12345 us is stored as ms 12 and us 12345.
        chunks_.push_back({direction, int64_t(us / 1000), std::string(bytes), int64_t(us)});
        if (direction == Direction::FromPc) from_pc_count_ += bytes.size();
    }
    changed_.notify_all();
}

std::vector<RecordedChunk> ByteRecorder::Chunks() const {
    std::lock_guard lock(mutex_);
    return chunks_;
}

size_t ByteRecorder::Count() const {
    std::lock_guard lock(mutex_);
    return chunks_.size();
}

std::string ByteRecorder::Bytes(Direction direction) const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (const auto& c : chunks_)
        if (c.direction == direction) out += c.bytes;
    return out;
}

void ByteRecorder::Clear() {
    std::lock_guard lock(mutex_);
    chunks_.clear();
    // Reset together with the chunks, so WaitFromPc counts from the last Clear; the stamps still
    // run from start_.
    from_pc_count_ = 0;
}

bool ByteRecorder::WaitFromPc(size_t count, int timeout_ms) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [&] { return from_pc_count_ >= count; });
}

}  // namespace instrument_sim
