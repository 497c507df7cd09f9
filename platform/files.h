#pragma once
// File helpers: whole-file reads and atomic replacement, so a failed save never leaves a
// half-written file where the user's file was.
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

PLATFORM_API std::optional<std::string> ReadFile(const std::string& path);

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`. On failure the old file is untouched, the temporary is removed, and `error` (when
// given) says why.
PLATFORM_API bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                                      std::string* error = nullptr);

// Text-mode lines as a Windows program wrote them: every "\n" not already after "\r" gets one.
PLATFORM_API std::string ToCrLf(std::string_view text);

// A new empty file in `dir` (the temporary folder when empty) made with mkstemp; returns its
// path, or an empty string on failure.
PLATFORM_API std::string MakeTempFile(const std::string& prefix, const std::string& dir = {});

}  // namespace platform
