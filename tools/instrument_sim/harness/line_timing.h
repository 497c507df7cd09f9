#pragma once
// How long a byte takes on a serial line: a start bit, the data bits, the parity bit when
// parity is on and one or two stop bits, each 1/baud seconds (10 bit times at 8N1, 11 at 7E2).
//
// A pseudo-terminal shows the baud rate, the stop bits and whether parity is checked (the
// suite's serial code sets INPCK with parity), not the data bits, so those come from the
// simulator's own line (`Pacing::data_bits`).
#include <chrono>
#include <cstdint>

#include "tools/instrument_sim/harness/pty_pair.h"

namespace instrument_sim {

struct Pacing {
    bool on = false;
    uint8_t data_bits = 8;
};

inline int BitsPerByte(const MasterLine& line, uint8_t data_bits) {
    return 1 + data_bits + (line.parity_check ? 1 : 0) + (line.two_stop_bits ? 2 : 1);
}

// Zero for a line whose rate the pair cannot tell.
inline std::chrono::nanoseconds ByteTime(const MasterLine& line, uint8_t data_bits) {
    if (line.baud == 0) return std::chrono::nanoseconds(0);
    return std::chrono::nanoseconds(int64_t(BitsPerByte(line, data_bits)) * 1000000000 / line.baud);
}

}  // namespace instrument_sim
