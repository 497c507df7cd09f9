/*
 * Samples a process's user and system time from /proc before and after a sleep and turns the
 * difference into a share of one core.
 */
#include "platform/testing/cpu_use.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace platform::testing {

long CpuTicks(long pid) {
    // Fields 14 and 15 of /proc/<pid>/stat.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t paren = stat.rfind(')');  // the program name may hold blanks
    if (paren == std::string::npos) return -1;
    // Skips the parenthesis and the blank after it, so the first word read is field 3, where the
    // count starts.
    std::istringstream fields(stat.substr(paren + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

CpuUse MeasureCpuUse(long pid, int seconds) {
    const double ticks_per_second = double(::sysconf(_SC_CLK_TCK));
    const auto start = std::chrono::steady_clock::now();
    const long before = CpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long after = CpuTicks(pid);
    CpuUse use;
    use.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // At 100 ticks per second, 50 ticks over 2 s give 50 / 100 / 2 * 100 = 25 per cent; several
    // busy threads can pass 100.
    use.percent = (after - before) / ticks_per_second / use.seconds * 100.0;
    return use;
}

}  // namespace platform::testing
