#include "upload/engine/k7/k7_link.h"

#include <algorithm>
#include <cstring>

#include "outside/usb_connection/pordex.h"
#include "platform/c_locale.h"
#include "platform/clock.h"
#include "platform/deadline.h"
#include "settings/af_ini.h"
#include "upload/engine/k7/k7_protocol.h"

namespace ulmar::k7 {
namespace {

// The longest a single serial write may block before the exchange looks at its time limit and
// its cancel event again.
constexpr uint32_t kWriteSliceMs = 250;

}  // namespace

MappedLineSettings ApplyLineSettings(const SETTINGS& record) {
    MappedLineSettings out;
    static const std::pair<const char*, uint32_t> kBauds[] = {{"115200", 115200}, {"38400", 38400},
                                                              {"19200", 19200},   {"9600", 9600},
                                                              {"4800", 4800},     {"2400", 2400}};
    for (const auto& [text, baud] : kBauds)
        if (record.baudRate == text) out.baud = baud;
    if (out.baud == 0) return out;
    out.line.baud = out.baud;
    const auto bits = platform::ParseInt(record.dataBits);
    out.line.data_bits = static_cast<uint8_t>(bits && *bits > 0 && *bits < 256 ? *bits : 0);
    // Stop-bit texts and parity codes beyond the three known ones get one stop bit, no parity.
    out.line.stop_bits = record.stopBits == "2"     ? platform::StopBits::Two
                         : record.stopBits == "1.5" ? platform::StopBits::OnePointFive
                                                    : platform::StopBits::One;
    out.line.parity = record.parity == 2   ? platform::Parity::Even
                      : record.parity == 3 ? platform::Parity::Odd
                                           : platform::Parity::None;
    if (record.endMark == "CRLF")
        out.end_mark = "\r\n";
    else if (record.endMark == "CR")
        out.end_mark = "\r";
    else
        return out;
    out.ok = true;
    return out;
}

std::string ComPortName(int port_index) {
    return "COM" + std::to_string(port_index + 1);
}

int K7Link::OpenComPort(int port_index, const std::string& instrument, uint32_t baud) {
    // An instrument without stored settings keeps the record's defaults, as the settings
    // library hands them out.
    SETTINGS settings;
    CAfIni::GetSettings(instrument, settings);
    const MappedLineSettings mapped = ApplyLineSettings(settings);
    if (!mapped.ok) return 8;
    end_mark_ = mapped.end_mark;
    port_.Close();
    connected_ = false;
    if (!port_.Open(ComPortName(port_index))) return 8;
    platform::SerialLineSettings line = mapped.line;
    line.baud = baud;
    if (!port_.SetLine(line)) {
        port_.Close();
        return 8;
    }
    platform::SerialTimeouts t;
    t.read_interval_ms = 5;
    t.read_total_constant_ms = 100;
    port_.SetTimeouts(t);
    connected_ = true;
    return 0;
}

void K7Link::CloseLink() {
    if (usb_) DeletePordexConnection();
    port_.Close();  // also when the flag went to USB after the port was opened
    connected_ = false;
}

bool K7Link::CancelSeen() {
    if (!cancel_ || !cancel_->Wait(0)) return false;
    if (abort_) *abort_ = true;
    log_.Write(",trans thread has been killed\n");
    return true;
}

// What differs between the two transports: how bytes go out and come in, and the log texts.
struct K7Link::Io {
    // Writes some of the bytes; false when the write failed. `written` gets the count.
    std::function<bool(const char*, size_t, size_t*)> write;
    // Reads what is there, at most `size` bytes, waiting briefly for input; false on failure.
    std::function<bool(char*, size_t, size_t*)> read;
    const char* write_timeout_line;
    const char* read_timeout_line;
    bool log_failed_at;  // the USB form names the byte count of a failed write or read
};

int K7Link::Run(Io& io, std::string_view request, std::string* reply, uint32_t timeout_ms,
                bool timeouts_on, std::string_view end_mark) {
    if (reply) reply->clear();
    if (request.empty() || request[0] == '\0') return 1;
    // A cancel that came while no exchange ran is seen before the next request goes out: a
    // prompt instrument answers every read at once and would never let the read loop see it.
    if (CancelSeen()) return 0;

    const platform::Deadline write_deadline =
        timeouts_on ? platform::Deadline(timeout_ms) : platform::Deadline::Never();
    for (size_t sent = 0; sent < request.size();) {
        size_t n = 0;
        if (!io.write(request.data() + sent, request.size() - sent, &n)) {
            log_.Write(io.log_failed_at ? platform::CFormat(",write failed at %zu byte\n", sent)
                                        : std::string(io.write_timeout_line));
            return 0;
        }
        sent += n;
        if (write_deadline.Expired()) {
            log_.Write(io.write_timeout_line);
            return 0;
        }
        // A line that takes the bytes slowly, or not at all, must not hold off a cancel.
        if (sent < request.size() && CancelSeen()) return 0;
    }

    // One byte more than a reply may have, so that a reply is never compared past its end.
    char buffer[kReplyCapacity + 1] = {};
    size_t got = 0;
    const platform::Deadline read_deadline =
        timeouts_on ? platform::Deadline(timeout_ms) : platform::Deadline::Never();
    for (;;) {
        if (got < kReplyCapacity) {
            size_t n = 0;
            if (!io.read(buffer + got, kReplyCapacity - got, &n)) {
                log_.Write(io.log_failed_at ? platform::CFormat(",read failed at %zu byte\n", got)
                                            : std::string(io.read_timeout_line));
                return 0;
            }
            got += n;
        } else {
            // A full buffer without CR LF never completes: wait out the time limit.
            platform::Sleep(10);
        }
        if (got > 2 && buffer[got - 2] == '\r' && buffer[got - 1] == '\n') break;
        if (CancelSeen()) return 0;
        if (read_deadline.Expired()) {
            log_.Write(io.read_timeout_line);
            return 0;
        }
    }

    // A line that comes back as it was sent is an echo (a looped-back line), not an answer.
    const size_t compare = std::min(request.size(), got);
    if (std::memcmp(buffer, request.data(), compare) == 0) {
        log_.Write(",written bytes == received bytes \n");
        return 0;
    }
    got = got >= end_mark.size() ? got - end_mark.size() : 0;
    if (reply) reply->assign(buffer, got);
    return 1;
}

int K7Link::ExchangeCom(std::string_view request, std::string* reply, uint32_t timeout_ms,
                        bool timeouts_on) {
    if (!port_.IsOpen()) {
        if (reply) reply->clear();
        if (no_port_notice_) no_port_notice_("no file!");
        return 0;
    }
    port_.Purge(true, true);
    const platform::Deadline deadline(timeout_ms);
    Io io;
    io.write = [&](const char* p, size_t size, size_t* n) {
        // Bound each write by what is left of the time limit, and by a short slice, so that a
        // line that does not drain holds the exchange neither past the limit nor past a cancel.
        platform::SerialTimeouts t = port_.Timeouts();
        t.write_total_constant_ms =
            timeouts_on ? std::max<uint32_t>(1, deadline.SliceMs(kWriteSliceMs)) : kWriteSliceMs;
        port_.SetTimeouts(t);
        const long r = port_.Write(p, size);
        *n = r > 0 ? size_t(r) : 0;
        return r >= 0;
    };
    io.read = [&](char* p, size_t size, size_t* n) {
        *n = 0;
        // Take what has come instead of letting the read wait out its interval time-out, so
        // that a reply is handled the moment its CR LF arrives.
        if (!port_.WaitReadable(100)) return !port_.HungUp();  // else the line went away
        const size_t queued = std::max<size_t>(1, std::min(port_.QueuedInput(), size));
        const long got = port_.Read(p, queued);
        if (got < 0) return false;
        *n = size_t(got);
        return true;
    };
    io.write_timeout_line = ",WriteFile() timeout\n";
    io.read_timeout_line = ",ReadFile() timeout\n";
    io.log_failed_at = false;
    return Run(io, request, reply, timeout_ms, timeouts_on, end_mark_);
}

int K7Link::ExchangeUsb(std::string_view request, std::string* reply, uint32_t timeout_ms,
                        bool timeouts_on) {
    Io io;
    io.write = [](const char* p, size_t size, size_t* n) {
        int written = 0;
        const int ok = WritePordexDataPackage(p, int(std::min<size_t>(size, 1 << 30)), &written);
        *n = ok && written > 0 ? size_t(written) : 0;
        return ok != 0;
    };
    io.read = [](char* p, size_t size, size_t* n) {
        int count = 0;
        const int ok = ReadPordexDataPackage(p, int(size), &count);
        *n = ok && count > 0 ? size_t(count) : 0;
        if (ok && count == 0) WaitPordexData(50);
        return ok != 0;
    };
    io.write_timeout_line = ",WritePordexDataPackage() timeout\n";
    io.read_timeout_line = ",ReadPordexDataPackage() timeout\n";
    io.log_failed_at = true;
    // No end mark over USB: CR LF stays at the end of the reply.
    return Run(io, request, reply, timeout_ms, timeouts_on, {});
}

int K7Link::Exchange(std::string_view request, std::string* reply, uint32_t timeout_ms,
                     bool timeouts_on) {
    return usb_ ? ExchangeUsb(request, reply, timeout_ms, timeouts_on)
                : ExchangeCom(request, reply, timeout_ms, timeouts_on);
}

int K7Link::WakeUp(bool timeouts_on) {
    static constexpr std::string_view kWakeUp = "c\r\n";
    Exchange(kWakeUp, &wake_reply_, 100, timeouts_on);
    Exchange(kWakeUp, &wake_reply_, 100, timeouts_on);
    if (Exchange(kWakeUp, &wake_reply_, 100, timeouts_on)) return 1;
    CloseLink();
    return 0;
}

}  // namespace ulmar::k7
