#pragma once
// What a process of the suite's benches costs the processor while it is left alone.

namespace platform::testing {

// User and system time of process `pid` in clock ticks, -1 when it cannot be read.
long CpuTicks(long pid);

struct CpuUse {
    double seconds = 0;  // wall time measured
    double percent = 0;  // processor time over it, in per cent of one core
};

// Sleeps `seconds` and reports the processor time `pid` took meanwhile.
CpuUse MeasureCpuUse(long pid, int seconds);

}  // namespace platform::testing
