// The exchange and the data-line read fed random reply bytes over a pseudo-terminal. Input: the
// first byte picks the mode (bit 0 patient, bit 1 a data line instead of an exchange, bit 2 the
// end mark CR instead of CR LF); the rest is what the instrument sends.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "data_exchange/drivers/serial/serial_protocol.h"
#include "platform/clock.h"
#include "platform/message_box.h"

namespace {

struct Line {
    int master = -1;
    platform::SerialPort port;
    Line() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) __builtin_trap();
        if (!port.Open(ptsname(master))) __builtin_trap();
        platform::SerialTimeouts timeouts;
        timeouts.read_interval_ms = 100;
        timeouts.read_total_constant_ms = 100;
        timeouts.write_total_constant_ms = 1000;
        port.SetTimeouts(timeouts);
    }
    void Drain() const {
        char buffer[4096];
        while (::read(master, buffer, sizeof buffer) > 0) {
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::FakeClock clock;  // silence costs nothing
    static platform::ScopedClock scope(clock);
    static platform::ScriptedMessageBoxes boxes;
    static Line line;
    if (size == 0 || size > 4000) return 0;
    const bool patient = data[0] & 1;
    const bool data_line = data[0] & 2;
    const std::string end_mark = (data[0] & 4) ? "\r" : "\r\n";
    line.Drain();
    line.port.Purge(true, true);
    for (size_t at = 1; at < size;) {
        const ssize_t n = ::write(line.master, data + at, size - at);
        if (n <= 0) break;
        at += size_t(n);
    }
    std::string reply;
    if (data_line) {
        bool cancelled = false;
        travan::ReceiveLine(line.port, end_mark, reply, patient, nullptr, &cancelled);
        // No cancel event: nothing may say cancelled; no line is longer than a reply.
        if (cancelled || reply.size() > travan::kReplyReadLimit) __builtin_trap();
    } else {
        travan::ExchangeOptions options;
        options.extra_wait_ms = 100;
        options.patient = patient;
        if (travan::ExchangeCommand(line.port, end_mark, "CONF/182", reply, options) &&
            reply.size() >= travan::kReplyReadLimit)
            __builtin_trap();
    }
    boxes.Clear();
    return 0;
}
