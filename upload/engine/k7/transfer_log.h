#pragma once
// The transfer log "ulmar.log": each line appended on its own (open, write, close), starting
// with "time = " and the local time "%H:%M:%S". Written with CR LF line ends, as the Windows
// program's text-mode file had them.
#include <string>
#include <string_view>

namespace ulmar {

class TransferLog {
public:
    TransferLog() = default;  // no file: lines go nowhere
    explicit TransferLog(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    // Appends "time = <local time>" followed by `rest` (",ReadFile() timeout\n").
    void Write(std::string_view rest) const;

private:
    std::string path_;
};

}  // namespace ulmar
