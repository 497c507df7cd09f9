#include "alignment_editor/link/packages.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/clock.h"
#include "platform/deadline.h"

namespace dorvek {
namespace {

bool Running(const std::atomic<int>* running) {
    return !running || running->load() != 0;
}

// A write that makes no progress for this long counts as failed: the instrument stopped taking
// bytes, and the link thread must not hang on it.
constexpr uint64_t kWriteStallMs = 2000;

}  // namespace

void PauseWhileRunning(uint32_t ms, const std::atomic<int>* running) {
    // Slices short enough for a quick close, long enough that an idle link costs nothing.
    constexpr uint32_t kSliceMs = 50;
    const platform::Deadline deadline(ms);
    while (Running(running) && !deadline.Expired()) platform::Sleep(deadline.SliceMs(kSliceMs));
}

int ReadPackage(LinkIo& io, char* buffer, int size, const std::atomic<int>* running) {
    if (!buffer || size < 0) return 0;
    std::memset(buffer, 0, size_t(size));
    for (int empty = 0;;) {
        if (!Running(running)) return 0;
        int count = 0;
        if (!io.ReadDataPackage(buffer, size, &count)) return 0;
        PauseWhileRunning(kReadWaitMs, running);
        if (count > 0) return 1;
        if (++empty == kEmptyReads) return 1;
    }
}

std::string ReadPackageText(LinkIo& io, const std::atomic<int>* running) {
    std::array<char, kPackageSize> buffer;
    if (!ReadPackage(io, buffer.data(), int(buffer.size()), running)) return {};
    // Bytes past the count are still the zeros of the fill, so the first NUL ends the text.
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    return std::string(buffer.begin(), end);
}

int WritePackage(LinkIo& io, const void* data, size_t length) {
    const auto* bytes = static_cast<const char*>(data);
    size_t done = 0;
    platform::Deadline stall(kWriteStallMs);
    while (done < length) {
        const int piece = int(std::min<size_t>(length - done, size_t(kStagingSize)));
        int count = 0;
        if (!io.WriteDataPackage(bytes + done, piece, &count)) return 0;
        if (count > 0) {
            done += size_t(std::min(count, piece));
            stall = platform::Deadline(kWriteStallMs);
        } else if (stall.Expired()) {
            return 0;
        } else {
            platform::Sleep(10);
        }
    }
    return 1;
}

int WriteText(LinkIo& io, std::string_view text) {
    // Staged piece by piece: a frame longer than the staging buffer goes out in several writes.
    std::array<char, kStagingSize> staging;
    for (size_t at = 0; at < text.size(); at += staging.size()) {
        staging.fill('\0');
        const size_t n = std::min(staging.size(), text.size() - at);
        std::memcpy(staging.data(), text.data() + at, n);
        if (!WritePackage(io, staging.data(), n)) return 0;
    }
    return 1;
}

}  // namespace dorvek
