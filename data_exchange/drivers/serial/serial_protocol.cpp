#include "data_exchange/drivers/serial/serial_protocol.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "data_exchange/drivers/driver_services.h"
#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/krv.h"
#include "data_exchange/drivers/trace_log.h"
#include "platform/c_locale.h"
#include "platform/clock.h"
#include "platform/deadline.h"
#include "platform/event.h"

namespace travan {
namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";
// A one-byte read waits at most this long (read interval and total constant).
constexpr uint32_t kReadTimeoutMs = 100;
// While a cancel event is given, waits are cut into slices this long to look at it.
constexpr uint32_t kCancelSliceMs = 10;
// A list longer than this is not a list but a fault.
constexpr size_t kMaxListEntries = 4096;
constexpr size_t kMaxListName = 64;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// What ends a wait early: the worker's cancel event. Without one (the user-interface thread's
// waits) the host's Cancel, asked between the slices of the wait while the host keeps the
// windows answering; a Cancel once seen stays seen.
class WaitStop {
public:
    explicit WaitStop(platform::Event* cancel)
        : cancel_(cancel), host_(cancel ? nullptr : CurrentDriverHost()) {}
    // Whether waits are cut into slices (else a read blocks in the port's time-outs).
    bool Sliced() const { return cancel_ || host_; }
    bool HasEvent() const { return cancel_ != nullptr; }
    // Looks without waiting.
    bool Requested() const { return cancel_ ? cancel_->IsSet() : stopped_; }
    // Between two slices of a wait.
    bool BetweenSlices() {
        if (cancel_) return cancel_->IsSet();
        if (!stopped_ && host_) stopped_ = host_->KeepAnswering();
        return stopped_;
    }

private:
    platform::Event* cancel_;
    DriverHost* host_;
    bool stopped_ = false;
};

void Log(const char* tag, std::string_view text) {
    WriteTraceLog(tag, std::string(text).c_str());
}

void ShowCommError(unsigned second_id) {
    CKRV::ShowError(IDS_ERROR, IDS_COMM_ERROR, second_id);
}

// How long a one-byte read waits under the port's time-outs, as SerialPort::Read counts it.
platform::Deadline OneByteDeadline(const platform::SerialPort& port) {
    constexpr uint32_t kMax = platform::SerialTimeouts::kMax;
    const platform::SerialTimeouts& t = port.Timeouts();
    if (t.read_interval_ms == kMax) {
        const bool constant = t.read_total_constant_ms != 0 && t.read_total_constant_ms != kMax;
        return platform::Deadline(constant ? t.read_total_constant_ms : 0);
    }
    const uint64_t total =
        (t.read_total_multiplier_ms == kMax ? 0 : uint64_t(t.read_total_multiplier_ms)) +
        t.read_total_constant_ms;
    return total > 0 ? platform::Deadline(total) : platform::Deadline::Never();
}

// One byte: a worker's wait (with a cancel event) lasts kReadTimeoutMs, the user-interface
// thread's the port's time-outs. A sliced wait looks for a cancel between slices, so a cancel
// ends it at once. 1 a byte, 0 none in time, -1 the read failed, -2 cancelled.
int ReadByte(platform::SerialPort& port, char& byte, WaitStop& stop) {
    if (stop.Sliced()) {
        const platform::Deadline deadline =
            stop.HasEvent() ? platform::Deadline(kReadTimeoutMs) : OneByteDeadline(port);
        while (!port.WaitReadable(deadline.SliceMs(kCancelSliceMs))) {
            if (stop.BetweenSlices()) return -2;
            // A line gone away fails the read, as the port's own wait tells it.
            if (!stop.HasEvent() && port.HungUp()) return -1;
            if (deadline.Expired()) return 0;
        }
        if (stop.Requested()) return -2;
    }
    const long n = port.Read(&byte, 1);
    return n < 0 ? -1 : int(n);
}

// Waits `ms`, or less when a cancel comes; true when it came.
bool WaitOrCancel(uint32_t ms, WaitStop& stop) {
    if (!stop.Sliced()) {
        platform::Sleep(ms);
        return false;
    }
    if (!stop.HasEvent()) {
        // The pause in slept slices, so that it lasts what the one sleep of `ms` would.
        for (uint32_t left = ms; left > 0;) {
            if (stop.BetweenSlices()) return true;
            const uint32_t slice = std::min(left, kCancelSliceMs);
            platform::Sleep(slice);
            left -= slice;
        }
        return stop.BetweenSlices();
    }
    const platform::Deadline deadline(ms);
    while (!deadline.Expired()) {
        if (stop.BetweenSlices()) return true;
        platform::Sleep(deadline.SliceMs(kCancelSliceMs));
    }
    return stop.BetweenSlices();
}

struct LineRead {
    enum End { Complete, Silence, ReadFailed, Cancelled, TooLong };
    std::string bytes;  // with the end mark when complete
    End end = Silence;
};

// Reads one line byte by byte up to its end mark (steps 3 and 4 of the exchange). A normal
// read waits `extra_wait_ms` after its first silence and gives up at the second; a patient one
// reads on, for at most `patient_bound_ms` of silence when that is not 0. A data line that has
// arrived up to a Ctrl-Z ends on silence as a normal read does, since nothing follows it.
LineRead ReadLine(platform::SerialPort& port, std::string_view end_mark, uint32_t extra_wait_ms,
                  bool patient, platform::Event* cancel, uint32_t patient_bound_ms,
                  bool data_line) {
    LineRead read;
    WaitStop stop(cancel);
    int silences = 0;
    platform::Deadline bound =
        patient_bound_ms ? platform::Deadline(patient_bound_ms) : platform::Deadline::Never();
    for (;;) {
        if (stop.Requested()) {
            read.end = LineRead::Cancelled;
            return read;
        }
        if (read.bytes.size() >= kReplyReadLimit) {
            read.end = LineRead::TooLong;
            return read;
        }
        char byte = 0;
        const int got = ReadByte(port, byte, stop);
        if (got == -2) {
            read.end = LineRead::Cancelled;
            return read;
        }
        if (got < 0) {
            read.end = LineRead::ReadFailed;
            return read;
        }
        if (got == 1) {
            read.bytes.push_back(byte);
            if (read.bytes.size() >= end_mark.size() &&
                std::string_view(read.bytes).substr(read.bytes.size() - end_mark.size()) ==
                    end_mark) {
                read.end = LineRead::Complete;
                return read;
            }
            if (patient_bound_ms) bound = platform::Deadline(patient_bound_ms);
            continue;
        }
        const bool ends_in_ctrl_z =
            data_line && !read.bytes.empty() && read.bytes.back() == kEndOfData;
        if (patient && !ends_in_ctrl_z) {
            if (bound.Expired()) {
                read.end = LineRead::Silence;
                return read;
            }
            continue;
        }
        if (++silences >= 2) {
            read.end = LineRead::Silence;
            return read;
        }
        if (WaitOrCancel(extra_wait_ms, stop)) {
            read.end = LineRead::Cancelled;
            return read;
        }
    }
}

std::string StripEndMark(const std::string& bytes, std::string_view end_mark) {
    if (bytes.size() < end_mark.size()) return {};
    return bytes.substr(0, bytes.size() - end_mark.size());
}

bool WriteAll(platform::SerialPort& port, std::string_view bytes, std::string_view logged) {
    while (!bytes.empty()) {
        const long n = port.Write(bytes);
        if (n <= 0) {
            char tag[32];
            std::snprintf(tag, sizeof tag, "TS Error:%d", errno);
            Log(tag, logged);
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    Log("TS", logged);
    return true;
}

// Blanks at both ends go.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<SerialCommandLine> MapSerialSettings(const SETTINGS& settings,
                                                   const platform::SerialLineSettings& keep) {
    SerialCommandLine out;
    out.line = keep;
    static constexpr struct {
        const char* text;
        uint32_t baud;
    } kBauds[] = {{"115200", 115200}, {"38400", 38400}, {"19200", 19200},
                  {"9600", 9600},     {"4800", 4800},   {"2400", 2400}};
    bool baud_known = false;
    for (const auto& baud : kBauds)
        if (settings.baudRate == baud.text) {
            out.line.baud = baud.baud;
            baud_known = true;
        }
    if (!baud_known) return std::nullopt;

    if (settings.endMark == "CRLF")
        out.end_mark = "\r\n";
    else if (settings.endMark == "CR")
        out.end_mark = "\r";
    else
        return std::nullopt;

    if (const long long bits = platform::LeadingInt(settings.dataBits); bits >= 5 && bits <= 8)
        out.line.data_bits = uint8_t(bits);

    switch (settings.parity) {
        case 1:
            out.line.parity = platform::Parity::None;
            out.line.parity_check = false;
            break;
        case 2:
            out.line.parity = platform::Parity::Even;
            out.line.parity_check = true;
            break;
        case 3:
            out.line.parity = platform::Parity::Odd;
            out.line.parity_check = true;
            break;
        default:
            break;
    }

    const double stop = platform::LeadingDouble(settings.stopBits);
    if (stop == 1.0)
        out.line.stop_bits = platform::StopBits::One;
    else if (stop == 1.5)
        out.line.stop_bits = platform::StopBits::OnePointFive;
    else if (stop == 2.0)
        out.line.stop_bits = platform::StopBits::Two;
    return out;
}

std::string SerialDeviceName(const std::string& port_name) {
    if (StartsWith(port_name, kDevicePrefix) || port_name.size() <= 4) return port_name;
    return std::string(kDevicePrefix) + port_name;
}

SerialOpenError OpenSerialCommandPort(platform::SerialPort& port, const std::string& port_name,
                                      const platform::SerialLineSettings& line,
                                      const platform::SerialTimeouts& timeouts) {
    // The suite's port map knows every port by its plain name.
    const std::string device = SerialDeviceName(port_name);
    const std::string_view name = device;
    const std::string plain(StartsWith(name, kDevicePrefix) ? name.substr(kDevicePrefix.size())
                                                            : name);
    if (!port.Open(plain)) return SerialOpenError::CannotOpen;
    if (!port.SetLine(line)) {
        port.Close();
        return SerialOpenError::CannotSetParameters;
    }
    port.SetTimeouts(timeouts);
    return SerialOpenError::None;
}

bool ExchangeCommand(platform::SerialPort& port, std::string_view end_mark,
                     std::string_view command, std::string& reply, const ExchangeOptions& options) {
    if (command.empty()) return true;
    reply.clear();
    const std::string sent = std::string(command) + std::string(end_mark);
    const uint32_t bound = options.cancel && !options.bounded ? 0 : kPatientBoundMs;
    int error_replies = 0;
    const auto unanswered = [&] {
        if (options.unanswered) *options.unanswered = true;
        return false;
    };
    // A failure's box and the clearing twice that goes with it, in the instrument's order.
    auto clear_and_show = [&](unsigned second_id) {
        if (options.box_before_clearing) ShowCommError(second_id);
        ClearSerialLine(2, port, end_mark);
        if (!options.box_before_clearing) ShowCommError(second_id);
        return false;
    };
    auto fail_timeout = [&] {
        if (options.patient) return unanswered();
        ClearSerialLine(2, port, end_mark);
        ShowCommError(IDS_COMM_TIMEOUT_REPLY);
        return false;
    };
    for (;;) {
        if (!WriteAll(port, sent, command)) return fail_timeout();
        const LineRead read = ReadLine(port, end_mark, options.extra_wait_ms, options.patient,
                                       options.cancel, bound, false);
        if (read.end == LineRead::Cancelled) {
            if (options.cancelled) *options.cancelled = true;
            return false;
        }
        if (read.end == LineRead::Silence) return unanswered();
        if (StartsWith(read.bytes, sent)) {  // the line came back
            if (options.patient) return unanswered();
            return clear_and_show(IDS_COMM_TIMEOUT_REPLY);
        }
        if (read.end == LineRead::ReadFailed) return fail_timeout();
        if (read.end == LineRead::TooLong) {
            // No reply line is that long: what is left of it goes with the clearing.
            Log("TR", read.bytes);
            ClearSerialLine(2, port, end_mark);
            if (!options.patient) ShowCommError(IDS_GENERAL_ERROR);
            return false;
        }
        reply = StripEndMark(read.bytes, end_mark);
        Log("TR", reply);

        const ReplyClass kind = ClassifyReply(reply);
        if (kind != ReplyClass::Answer) ++error_replies;
        switch (kind) {
            case ReplyClass::Answer:
                return true;
            case ReplyClass::MemoryFull:
                ClearSerialLine(2, port, end_mark);
                ShowCommError(IDS_MEMORY_FULL);
                return false;
            case ReplyClass::GeneralError:
                if (error_replies >= 3) {
                    if (!options.patient) {
                        ShowCommError(IDS_GENERAL_ERROR);
                        ClearSerialLine(2, port, end_mark);
                    }
                    return false;
                }
                ClearSerialLine(1, port, end_mark);
                break;
            case ReplyClass::LowBattery:
                if (error_replies >= 3) {
                    return options.patient ? false : clear_and_show(IDS_LOW_BATTERY);
                }
                ClearSerialLine(1, port, end_mark);
                break;
            case ReplyClass::Warning:
                if (error_replies >= 3) return false;
                break;
            case ReplyClass::OtherError:
                ClearSerialLine(1, port, end_mark);
                return true;
        }
    }
}

void PauseAnswering(uint32_t ms) {
    WaitStop stop(nullptr);
    WaitOrCancel(ms, stop);
}

bool SendLine(platform::SerialPort& port, std::string_view text, std::string_view end_mark) {
    return WriteAll(port, std::string(text) + std::string(end_mark), text);
}

bool ReceiveLine(platform::SerialPort& port, std::string_view end_mark, std::string& line,
                 bool patient, platform::Event* cancel, bool* cancelled, bool* complete,
                 int silence_clears) {
    if (complete) *complete = false;
    line.clear();
    const LineRead read =
        ReadLine(port, end_mark, kDataLineExtraWaitMs, patient, cancel, kPatientBoundMs, true);
    if (read.end == LineRead::Cancelled) {
        line = read.bytes;
        if (cancelled) *cancelled = true;
        return false;
    }
    if (read.end == LineRead::ReadFailed) {
        line = read.bytes;
        return false;
    }
    if (read.end == LineRead::Complete) {
        line = StripEndMark(read.bytes, end_mark);
        Log("RR", line);
        if (complete) *complete = true;
        if (!line.empty() && line.front() == kEndOfData) platform::Sleep(100);
        return SendLine(port, "?", end_mark);
    }
    line = read.bytes;
    Log("RR", line);
    if (read.end == LineRead::Silence && !line.empty() && line.front() == kEndOfData) {
        platform::Sleep(100);
        return SendLine(port, "?", end_mark);
    }
    // Silence, or a line no instrument sends (too long): what is left goes with the clearing,
    // and a line that long is no data, whatever it ends in.
    ClearSerialLine(read.end == LineRead::TooLong ? 2 : silence_clears, port, end_mark);
    if (read.end == LineRead::TooLong) line.clear();
    return false;
}

std::optional<int> NumberAfterSlash(std::string_view reply) {
    const size_t slash = reply.find('/');
    if (slash == std::string_view::npos || slash + 1 >= reply.size()) return std::nullopt;
    return int(platform::LeadingInt(reply.substr(slash + 1)));
}

std::optional<std::string> InstrumentNameFromReply(std::string_view reply,
                                                   bool model_setting_zero) {
    const size_t plus = reply.find('+');
    std::string_view name = reply;
    if (plus == std::string_view::npos) {
        if (model_setting_zero && reply.find("W427") != std::string_view::npos)
            return std::string("Corvalis");
    } else {
        name = reply.substr(plus + 1);
        while (!name.empty() && name.front() == '0') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    }
    if (!IsSafeInstrumentName(name)) return std::nullopt;
    return std::string(name);
}

std::optional<std::string> KxNameFromReply(std::string_view reply) {
    const auto number = NumberAfterSlash(reply);
    if (!number || *number < 0 || *number > 99) return std::nullopt;
    return "KX" + std::to_string(*number) + "00";
}

bool IsValidCommandName(std::string_view name) {
    if (name.empty() || name.size() > 16) return false;
    bool letter = false;
    for (unsigned char c : name) {
        const bool digit = c >= '0' && c <= '9';
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!digit && !alpha) return false;
        letter = letter || alpha;
    }
    return letter;
}

std::optional<ListEntry> ParseListEntry(std::string_view line) {
    if (line.size() > kReplyReadLimit) return std::nullopt;
    ListEntry entry;
    size_t comma = line.find(',');
    const std::string_view name = Trim(line.substr(0, comma));
    if (name.size() > kMaxListName) return std::nullopt;
    entry.name = std::string(name);
    entry.name_empty = name.empty();
    while (comma != std::string_view::npos) {
        const size_t start = comma + 1;
        comma = line.find(',', start);
        const std::string_view field =
            Trim(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
        // Decimal digits only, nine at most: a count or a number the tree can hold.
        if (field.empty() || field.size() > 9) return std::nullopt;
        int value = 0;
        for (char c : field) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        entry.numbers.push_back(value);
    }
    return entry;
}

bool ReadInstrumentList(platform::SerialPort& port, std::string_view end_mark,
                        std::string_view list_command, bool patient,
                        std::vector<ListEntry>& entries,
                        const std::function<bool(const ListEntry&)>& accept, bool* unreadable) {
    if (unreadable) *unreadable = false;
    entries.clear();
    port.Purge(true, true);
    std::string reply;
    ExchangeOptions options;
    options.extra_wait_ms = 100;
    options.patient = patient;
    if (!ExchangeCommand(port, end_mark, list_command, reply, options)) return false;
    if (StartsWith(reply, "?")) {
        if (!ExchangeCommand(port, end_mark, list_command, reply, options)) return false;
        if (StartsWith(reply, "?")) return false;
    }
    std::string previous;
    bool first = true;
    while (reply.empty() || reply.front() != kEndOfData) {
        if (!first && reply == previous) break;
        if (IsErrorReply(reply) || entries.size() >= kMaxListEntries) return false;
        auto entry = ParseListEntry(reply);
        if (!entry || (accept && !accept(*entry))) {
            if (unreadable) *unreadable = true;
            return false;
        }
        entries.push_back(std::move(*entry));
        previous = reply;
        first = false;
        if (!ExchangeCommand(port, end_mark, "?", reply, options)) return false;
    }
    return true;
}

std::string FormatCommand(const char* format, int number) {
    char text[128];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

std::string FormatCommand(const char* format, const std::string& name, int number) {
    char text[256];
    std::snprintf(text, sizeof text, format, name.c_str(), number);
    return text;
}

}  // namespace travan
