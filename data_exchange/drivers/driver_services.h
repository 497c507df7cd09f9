#pragma once
// Small services every driver family shares: clearing a serial line and checking names that
// come from an instrument.
#include <string_view>

namespace platform {
class SerialPort;
}

namespace travan {

// Writes "c" and the end mark (its bytes, "\r\n" or "\r") `count` times, 100 ms apart, then
// purges both directions of the port. Always true: a line that cannot be cleared shows up in
// the exchange that follows.
bool ClearSerialLine(int count, platform::SerialPort& port, std::string_view end_mark);

// A character that may not stand in a name from an instrument that is to become (part of) a PC
// file name: a control character, a path separator of either kind or ":".
bool IsUnsafeNameCharacter(unsigned char c);
// Whether such a name may become one: not empty, not "." or "..", at most 64 characters, none
// of them unsafe.
bool IsSafeInstrumentName(std::string_view name);

}  // namespace travan
