/*
 * Appends time-stamped lines to a log file, opening and closing it for each line.
 */
#include "upload/engine/k7/transfer_log.h"

#include <cstdio>
#include <ctime>

#include "platform/files.h"
#include "platform/unique_fd.h"

namespace ulmar {

void TransferLog::Write(std::string_view rest) const {
    if (path_.empty()) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char time_text[16];
    std::strftime(time_text, sizeof time_text, "%H:%M:%S", &local);
    const std::string text =
        platform::ToCrLf("time = " + std::string(time_text) + std::string(rest));
    // If the file cannot be opened, the line is dropped and the caller is not told.
    if (const platform::UniqueFile f(std::fopen(path_.c_str(), "ab")); f)
        std::fwrite(text.data(), 1, text.size(), f.get());
}

}  // namespace ulmar
