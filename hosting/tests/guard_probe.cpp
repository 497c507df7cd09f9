// A program that runs the single-instance guard, for the tests that need a second process.
//   guard_probe hold [window-id]  holds the guard (optionally with a registered window) and
//                                 prints "held" until its standard input ends
//   guard_probe try               runs the guard once on a fake clock and prints
//                                 "held <ms>" or "refused <ms>" (exit code 0 or 1)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosting/single_instance_guard.h"
#include "platform/clock.h"

namespace {
const platform::StringTable kStrings{{1, "Probe Tool\nused by the tests"}};
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "hold") == 0) {
        CSingleInstanceGuard guard;
        if (!guard.Create(kStrings, 1)) {
            std::puts("refused");
            return 1;
        }
        if (argc >= 3)
            platform::RegisterWindowClass(guard.GetWindowClassName(),
                                          std::strtoul(argv[2], nullptr, 10));
        std::puts("held");
        std::fflush(stdout);
        char c;
        while (::read(0, &c, 1) > 0) {
        }
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "try") == 0) {
        platform::FakeClock clock(0);
        platform::ScopedClock scoped(clock);
        CSingleInstanceGuard guard;
        const int ok = guard.Create(kStrings, 1);
        std::printf("%s %llu\n", ok ? "held" : "refused",
                    static_cast<unsigned long long>(clock.NowMs()));
        return ok ? 0 : 1;
    }
    std::fprintf(stderr, "usage: guard_probe hold [window-id] | try\n");
    return 2;
}
