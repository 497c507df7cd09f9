#pragma once
// Reading and writing packages over the link, timed through the clock stand-in.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "alignment_editor/link/link_io.h"

namespace dorvek {

inline constexpr int kPackageSize = 1024;     // a download read
inline constexpr int kStagingSize = 260;      // the most one write sends
inline constexpr uint32_t kReadWaitMs = 100;  // after every successful read
inline constexpr int kEmptyReads = 12;        // a package read gives up after these

// Waits `ms` on the clock in force, or less once `running` (when given) drops to 0.
void PauseWhileRunning(uint32_t ms, const std::atomic<int>* running);

// Zero-fills `buffer` and reads until a read brings at least one byte (1), a read fails (0),
// or twelve reads came back empty (1); waits 100 ms after every successful read. `running`,
// when given, ends the reads early (result 0) once it drops to 0.
int ReadPackage(LinkIo& io, char* buffer, int size, const std::atomic<int>* running = nullptr);
// ReadPackage into 1024 bytes; the text is the bytes up to the first NUL ("" on failure).
std::string ReadPackageText(LinkIo& io, const std::atomic<int>* running = nullptr);
// Writes the bytes, the rest again when a write takes only part: 1 when all went out.
int WritePackage(LinkIo& io, const void* data, size_t length);
// Writes a text in pieces of at most 260 bytes, never cut: 1 when all went out.
int WriteText(LinkIo& io, std::string_view text);

}  // namespace dorvek
