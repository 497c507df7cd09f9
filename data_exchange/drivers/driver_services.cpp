/*
 * Clears a serial line before an exchange and decides whether a name from an instrument can be
 * used in a PC file name. The two name checks build on each other, character first and then whole
 * name.
 */
#include "data_exchange/drivers/driver_services.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "data_exchange/drivers/trace_log.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/serial_port.h"

namespace travan {

bool ClearSerialLine(int count, platform::SerialPort& port, std::string_view end_mark) {
    const std::string line = "c" + std::string(end_mark);
    for (int i = 0; i < count; ++i) {
        // Logged like every line the drivers send; a failed write shows in the next exchange.
        if (port.Write(line) == long(line.size())) {
            WriteTraceLog("TS", "c");
        } else {
            char tag[32];
            std::snprintf(tag, sizeof tag, "TS Error:%d", errno);
            WriteTraceLog(tag, "c");
        }
        // The pause follows the last write too, so a count of 3 takes at least 300 ms and the
        // purge comes after it.
        platform::Sleep(100);
    }
    port.Purge(true, true);
    return true;
}

bool IsUnsafeNameCharacter(unsigned char c) {
    // Space and bytes from 0x80 up pass.
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':';
}

bool IsSafeInstrumentName(std::string_view name) {
    constexpr size_t kMaxName = 64;
    if (name.size() > kMaxName || !platform::IsSafeFileName(name)) return false;
    for (unsigned char c : name)
        if (IsUnsafeNameCharacter(c)) return false;
    return true;
}

}  // namespace travan
