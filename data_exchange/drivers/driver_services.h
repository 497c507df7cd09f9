#pragma once
// Small services every driver family shares: clearing a serial line and reporting a
// remote-call return code.
#include <string_view>

namespace platform {
class SerialPort;
}

namespace travan {

// Writes "c" and the end mark (its bytes, "\r\n" or "\r") `count` times, 100 ms apart, then
// purges both directions of the port. Always true: a line that cannot be cleared shows up in
// the exchange that follows.
bool ClearSerialLine(int count, platform::SerialPort& port, std::string_view end_mark);

// The remote-call library's box for `code`, captioned with the string `caption_id`.
void ReportRemoteError(unsigned caption_id, short code);

}  // namespace travan
