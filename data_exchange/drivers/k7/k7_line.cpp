// The VK70 line exchanges over a serial port and over the USB connection. One body per
// exchange runs over a Channel, the serial or the USB form; the few rules that differ between
// the two (a handle test, the purge, failed USB packages, the USB time limit) are asked of it.
#include "data_exchange/drivers/k7/k7_line.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/krv.h"
#include "data_exchange/drivers/trace_log.h"
#include "hosting/active_bracket.h"
#include "outside/usb_connection/pordex.h"
#include "platform/clock.h"
#include "platform/deadline.h"
#include "platform/event.h"
#include "platform/message_box.h"
#include "platform/serial_port.h"

namespace travan {
namespace {

// How long one wait for input lasts before the cancel event and the time are looked at again.
constexpr uint32_t kWaitSliceMs = 10;
// K7SendClearCommand waits this long after each "c", the last included, so that what the
// instrument still sends meanwhile is dropped by the purge or drain at its end.
constexpr uint32_t kClearPauseMs = 100;
// Bounds one read of DrainUsbInput, not the amount it drops: longer input takes more rounds.
constexpr size_t kUsbDrainPackage = 1024;

// An empty prefix matches every text. Exchange and Handshake return on an empty line before they
// test for an echo, so that case does not arise there.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A null `cancel` means the wait cannot be cancelled. Nothing here writes 0 to `*cancelled`, so a
// caller has to set it before the call to tell a cancel from another failure.
bool Cancelled(platform::Event* cancel, int* cancelled) {
    if (!cancel || !cancel->IsSet()) return false;
    if (cancelled) *cancelled = 1;
    return true;
}

// The error boxes of the exchanges: "Communication error" and the reason, titled "Error".
void ShowLineError(unsigned reason_id) {
    const ActiveBracket active;
    CKRV::ShowError(IDS_ERROR, IDS_COMM_ERROR, reason_id);
}

// A serial exchange without an open port. The plain box names the missing connection.
void ShowNoConnection() {
    const ActiveBracket active;
    platform::MessageBox(DriverStrings(), IDS_NO_CONNECTION);
}

// The view need not end in a null character, so a string is made of it for the log.
void Trace(const char* tag, std::string_view text) {
    WriteTraceLog(tag, std::string(text).c_str());
}

// One form of the link.
class Channel {
public:
    virtual ~Channel() = default;
    virtual bool IsUsb() const = 0;
    // False: a failed write (USB) or a failed device (serial); `written` what went out.
    virtual bool Write(const char* data, size_t size, size_t& written) = 0;
    // Waits until input is pending, at most until `deadline` and one slice, then reads what is
    // pending, at most `capacity`; `got` 0 when nothing came. False: the read failed.
    virtual bool Read(char* buffer, size_t capacity, const platform::Deadline& deadline,
                      size_t& got) = 0;
    // Sends the clear command `count` times over this form of the link and then drops pending
    // input, through K7SendClearCommand.
    virtual void Clear(int count, std::string_view end_mark) = 0;
};

// Keeps a reference only: the port must outlive the channel and stays open when the channel goes.
class SerialChannel : public Channel {
public:
    explicit SerialChannel(platform::SerialPort& port) : port_(port) {}
    bool IsUsb() const override { return false; }
    // A count of 0 is no failure here. WriteAll counts such writes and gives up after ten in a
    // row.
    bool Write(const char* data, size_t size, size_t& written) override {
        const long n = port_.Write(data, size);
        // A negative count turned into size_t would be a huge number, so a failure reports 0
        // bytes.
        written = n > 0 ? size_t(n) : 0;
        return n >= 0;
    }
    bool Read(char* buffer, size_t capacity, const platform::Deadline& deadline,
              size_t& got) override {
        got = 0;
        // A slice without input is a success with `got` 0, which hands control back to the caller
        // to look at the cancel event and the deadline.
        if (!port_.WaitReadable(deadline.SliceMs(kWaitSliceMs))) return true;
        const size_t queued = port_.QueuedInput();
        // Nothing queued but readable: the line has gone away (a read would say so).
        const size_t want = std::min(capacity, std::max<size_t>(queued, 1));
        // A full buffer is no read error. With 64 of 64 bytes in, ReadReply passes 0 here and does
        // its own waiting.
        if (capacity == 0) return true;
        // With 20 bytes queued and room for 14, this takes 14 and the other 6 stay for a later
        // read.
        const long n = port_.Read(buffer, want);
        if (n < 0) return false;
        got = size_t(n);
        return true;
    }
    void Clear(int count, std::string_view end_mark) override {
        K7SendClearCommand(count, end_mark, &port_);
    }

private:
    platform::SerialPort& port_;
};

class UsbChannel : public Channel {
public:
    bool IsUsb() const override { return true; }
    // Here 0 from the package call is the failure, and the count comes back separately in `n`. A
    // failed package reports nothing written even if `n` was set.
    bool Write(const char* data, size_t size, size_t& written) override {
        int n = 0;
        const bool ok = WritePordexDataPackage(data, int(size), &n) != 0;
        written = ok && n > 0 ? size_t(n) : 0;
        return ok;
    }
    // Tries a read first, so pending input is taken without a wait. Only an empty read leads to
    // the wait and a second try, which may again bring nothing and still succeeds.
    bool Read(char* buffer, size_t capacity, const platform::Deadline& deadline,
              size_t& got) override {
        got = 0;
        int n = 0;
        if (ReadPordexDataPackage(buffer, int(capacity), &n) == 0) return false;
        if (n == 0 && capacity > 0) {
            // Nothing pending: wait for input rather than asking again at once.
            WaitPordexData(int(deadline.SliceMs(kWaitSliceMs)));
            if (ReadPordexDataPackage(buffer, int(capacity), &n) == 0) return false;
        }
        got = size_t(std::max(n, 0));
        return true;
    }
    // The null port is what makes K7SendClearCommand use USB packages and the USB drain.
    void Clear(int count, std::string_view end_mark) override {
        K7SendClearCommand(count, end_mark, nullptr);
    }
};

// Writes all of `bytes`. Returns 0, or the exchange code of a failure: 1 a failed USB
// package, 5 ten writes in a row that sent nothing (or a failed serial device).
int WriteAll(Channel& channel, std::string_view bytes, const platform::Deadline* deadline) {
    size_t done = 0;
    // Counts empty writes in a row only. Nine empty ones and then a single byte start the count
    // again at 0, so a slow line is not taken for a stalled one.
    int idle = 0;
    while (done < bytes.size()) {
        size_t n = 0;
        if (!channel.Write(bytes.data() + done, bytes.size() - done, n)) {
            // A USB failure has its own code because callers treat it differently: Handshake gives
            // up at once on it, but tries again after a stall.
            if (channel.IsUsb()) return kK7UsbWriteFailed;
            return kK7WriteStalled;
        }
        if (n == 0) {
            if (++idle >= 10) return kK7WriteStalled;
            // Exchange passes no deadline, so there only the count of empty writes or a failed
            // write ends the loop early.
            if (deadline && deadline->Expired()) return kK7Timeout;
            continue;
        }
        idle = 0;
        done += n;
        // The time is looked at only while bytes remain. A line whose last byte goes out late
        // still counts as sent.
        if (deadline && done < bytes.size() && deadline->Expired()) return kK7Timeout;
    }
    return kK7Ok;
}

// Reads a reply into the 64-byte buffer until it is complete or `deadline` passes. The serial
// form looks at the time before the bytes of a read, the USB form after them.
enum class ReadEnd { Complete, Timeout, Failed, Cancelled };
// `bytes` is filled whatever the end, so after a timeout or a failure it holds the partial reply.
struct ReplyRead {
    ReadEnd end = ReadEnd::Timeout;
    std::string bytes;
    bool last_read_empty = false;
};

// Each round looks at the cancel event, reads for at most about one slice, and then judges time
// and completeness. A cancel is therefore noticed within about one slice, and a caller that passes
// a null event can leave only by a reply, a failure or the time.
ReplyRead ReadReply(Channel& channel, const platform::Deadline& deadline, platform::Event* cancel,
                    int* cancelled) {
    char buffer[kK7ReplyBuffer] = {};
    size_t got = 0;
    ReplyRead result;
    for (;;) {
        if (Cancelled(cancel, cancelled)) {
            result.end = ReadEnd::Cancelled;
            break;
        }
        size_t n = 0;
        // Pieces are appended behind what is already in, so a reply may arrive as "AB\r" and then
        // "\n". The room shrinks with each piece and is 0 once the buffer is full.
        const bool ok = channel.Read(buffer + got, sizeof buffer - got, deadline, n);
        if (!ok) {
            result.end = ReadEnd::Failed;
            break;
        }
        // Must stay ahead of the addition to `got`: serial bytes that come with the expired
        // deadline are left out of the result. Over USB the same bytes are added first, and a
        // reply they complete still counts.
        if (!channel.IsUsb() && deadline.Expired()) {
            result.end = ReadEnd::Timeout;
            break;
        }
        got += n;
        result.last_read_empty = n == 0;
        // Looks at the end of everything read so far. "AB\r\nC" in one read is not complete, and
        // becomes so only when another CR LF arrives behind it.
        if (IsCompleteReply(std::string_view(buffer, got))) {
            result.end = ReadEnd::Complete;
            break;
        }
        if (deadline.Expired()) {
            result.end = ReadEnd::Timeout;
            break;
        }
        // A full buffer without CR LF never completes; wait out the time without spinning.
        if (got == sizeof buffer) platform::Sleep(deadline.SliceMs(kWaitSliceMs));
    }
    result.bytes.assign(buffer, got);
    return result;
}

// Sends the request, reads one reply and turns its class into an exchange code. There is a single
// attempt, with no retry. `reply` stays empty on every code up to and including the echo, while a
// refusal leaves the instrument's text in it.
int Exchange(Channel* channel, std::string_view end_mark, std::string_view request,
             std::string& reply, uint32_t time_limit_ms) {
    reply.clear();
    if (!channel) {
        ShowNoConnection();
        return kK7NoPort;
    }
    // Stands after the channel test, so a missing port is reported even for an empty request.
    if (request.empty()) return kK7Ok;
    std::string out(request);
    out += end_mark;
    // The time limit does not cover the writing; the clock for the reply starts once all bytes are
    // out.
    if (const int code = WriteAll(*channel, out, nullptr); code != kK7Ok) return code;
    Trace("TS", request);

    // Widened before the multiplication, since three times a large 32-bit limit would wrap. A
    // limit of 50000 ms becomes 150000 ms over USB.
    const uint64_t limit = channel->IsUsb() ? uint64_t(time_limit_ms) * 3 : time_limit_ms;
    const ReplyRead read = ReadReply(*channel, platform::Deadline(limit), nullptr, nullptr);
    // A failed serial read is reported as a timeout; only USB has a read code of its own.
    if (read.end == ReadEnd::Failed) return channel->IsUsb() ? kK7UsbReadFailed : kK7Timeout;
    if (read.end != ReadEnd::Complete) return kK7Timeout;
    // Compares without the end mark, so a reply that begins with the request and goes on with
    // other text is also an echo. `reply` is not filled yet and stays empty.
    if (StartsWith(read.bytes, request)) return kK7Echo;
    reply = CutEndMark(read.bytes, end_mark);
    Trace("TR", reply);

    switch (ClassifyReply(reply)) {
        case ReplyClass::Answer:
            return read.last_read_empty ? kK7Refused : kK7Ok;
        case ReplyClass::MemoryFull:
            channel->Clear(2, end_mark);
            ShowLineError(IDS_MEMORY_FULL);
            return kK7Refused;
        // Refused without a box, a clear or another attempt. Handshake treats the same two classes
        // differently.
        case ReplyClass::GeneralError:
        case ReplyClass::LowBattery:
            return kK7Refused;
        // The instrument is cleared, yet the exchange counts as done. The caller finds the error
        // text in `reply` and has to look at it if it matters, as with a warning below.
        case ReplyClass::OtherError:
            channel->Clear(1, end_mark);
            return kK7Ok;
        case ReplyClass::Warning:
            return kK7Ok;
    }
    return kK7Ok;
}

// One write, with no retry and no reply read. Empty `text` is allowed and sends the end mark
// alone.
bool SendLine(Channel* channel, std::string_view end_mark, std::string_view text,
              uint32_t delay_ms) {
    if (!channel) {
        ShowNoConnection();
        return false;
    }
    std::string out(text);
    out += end_mark;
    size_t n = 0;
    // A short write fails too. The rest is not sent, so the instrument may be left with part of a
    // line.
    if (!channel->Write(out.data(), out.size(), n) || n != out.size()) {
        // The tag is made before the trace call, because writing the log could change errno.
        const std::string tag = "TS Error:" + std::to_string(errno);
        Trace(tag.c_str(), text);
        return false;
    }
    Trace("TS", text);
    if (delay_ms > 0) platform::Sleep(delay_ms);
    return true;
}

// Each attempt sends the whole line again and gives the writing and the reading a full time limit
// each. With 1000 ms, three lost attempts can take about 6 seconds, not counting clear pauses.
// After false, `reply` may hold an error text or a partial reply, so only the result tells
// success.
bool Handshake(std::string& reply, Channel* channel, std::string_view end_mark,
               std::string_view text, uint32_t time_limit_ms, int* cancelled,
               platform::Event* cancel) {
    reply.clear();
    if (!channel) {
        ShowNoConnection();
        return false;
    }
    if (text.empty()) return true;
    std::string out(text);
    out += end_mark;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        reply.clear();
        // Made anew in each attempt; one deadline for all three would leave the later ones no
        // time.
        const platform::Deadline write_deadline(time_limit_ms);
        const int written = WriteAll(*channel, out, &write_deadline);
        // A failed USB package ends the handshake, as another attempt would go over the same
        // connection. A stall or a late write, and a failed serial write with them, only costs the
        // attempt.
        if (written == kK7UsbWriteFailed) return false;
        Trace("TS", text);
        if (written != kK7Ok) continue;  // lost

        const ReplyRead read =
            ReadReply(*channel, platform::Deadline(time_limit_ms), cancel, cancelled);
        if (read.end == ReadEnd::Cancelled) return false;
        // A serial read failure passes this test and is handled below as a lost attempt.
        if (read.end == ReadEnd::Failed && channel->IsUsb()) return false;
        if (read.end != ReadEnd::Complete) {
            reply = read.bytes;  // what the lost attempt read
            continue;
        }
        // The end mark is part of this comparison, unlike in Exchange. For the line "A" with CR
        // LF, the reply "A\r\n" is an echo, but "AB\r\n" is not and goes on to be classified.
        if (StartsWith(read.bytes, out)) {
            ShowLineError(IDS_COMM_TIMEOUT_REPLY);
            channel->Clear(2, end_mark);
            return false;
        }
        reply = CutEndMark(read.bytes, end_mark);
        Trace("TR", reply);
        switch (ClassifyReply(reply)) {
            case ReplyClass::Answer:
                if (read.last_read_empty) {
                    channel->Clear(2, end_mark);
                    ShowLineError(IDS_COMM_TIMEOUT_REPLY);
                    return false;
                }
                return true;
            case ReplyClass::MemoryFull:
                channel->Clear(2, end_mark);
                ShowLineError(IDS_MEMORY_FULL);
                return false;
            // The first two times the instrument is cleared once and the line sent again. The
            // third time there is no attempt left, so the user is told and two clears follow.
            case ReplyClass::GeneralError:
                if (attempt == 3) {
                    ShowLineError(IDS_GENERAL_ERROR);
                    channel->Clear(2, end_mark);
                    return false;
                }
                channel->Clear(1, end_mark);
                // Inside the switch this goes on with the attempt loop, so the line is sent again.
                continue;
            case ReplyClass::LowBattery:
                if (attempt == 3) {
                    channel->Clear(2, end_mark);
                    ShowLineError(IDS_LOW_BATTERY);
                    return false;
                }
                channel->Clear(1, end_mark);
                continue;
            // Counts as an answer: the error text is in `reply` and the caller goes on after one
            // clear.
            case ReplyClass::OtherError:
                channel->Clear(1, end_mark);
                return true;
            // The line is sent again without a clear. Three warnings in a row end in false, with
            // the last one left in `reply`.
            case ReplyClass::Warning:
                continue;
        }
    }
    // Three attempts without an answer: the line was not acknowledged.
    return false;
}

// The size test comes first, as both indexes would be out of range for fewer than two bytes.
bool EndsWithCrLf(std::string_view bytes) {
    return bytes.size() >= 2 && bytes[bytes.size() - 2] == '\r' && bytes.back() == '\n';
}

// Collects one line, then sends "?" to acknowledge it and ask for more. False can therefore also
// mean that the line came in whole but the "?" did not go out.
bool ReceiveDataLine(Channel* channel, std::string_view end_mark, std::string& line, int* cancelled,
                     platform::Event* cancel) {
    line.clear();
    if (!channel) {
        ShowNoConnection();
        return false;
    }
    std::string buffer(kK7DataLineBuffer, '\0');
    size_t got = 0;
    bool complete = false;
    bool last_read_empty = true;
    bool full = false;
    // The three attempts are three waits of 300000 ms, 15 minutes in all, and nothing is sent
    // between them. Buffer and `got` carry over, so a line begun in one wait can end in the next.
    for (int attempt = 0; attempt < 3 && !complete && !full; ++attempt) {
        const platform::Deadline deadline(300000);
        while (!deadline.Expired()) {
            if (Cancelled(cancel, cancelled)) {
                line.assign(buffer.data(), got);
                return false;
            }
            size_t n = 0;
            // The raw bytes are handed out uncut. Only the serial form is cleared after a failed
            // read, as a USB clear would need the connection that just failed.
            if (!channel->Read(buffer.data() + got, buffer.size() - got, deadline, n)) {
                line.assign(buffer.data(), got);
                if (!channel->IsUsb()) channel->Clear(2, end_mark);
                return false;
            }
            got += n;
            last_read_empty = n == 0;
            // Two bytes are enough here, where IsCompleteReply wants three. A lone "\r\n" is thus
            // a valid empty line: with a CR LF end mark it gives an empty `line` and is answered
            // with "?".
            if (n > 0 && EndsWithCrLf(std::string_view(buffer.data(), got))) {
                complete = true;
                break;
            }
            // A line that fills the buffer without its end can never complete.
            if (got == buffer.size()) {
                // The break leaves only the inner loop. This flag ends the outer one too, which
                // would otherwise go on with no room left to read into.
                full = true;
                last_read_empty = true;
                break;
            }
        }
    }
    const std::string_view bytes(buffer.data(), got);
    line = complete ? CutEndMark(bytes, end_mark) : std::string(bytes);
    // A line that begins with the end-of-data character is accepted even when its CR LF never
    // came. Any other incomplete line fails, with its raw bytes left in `line`.
    if ((last_read_empty || !complete) && (line.empty() || line[0] != kK7EndOfData)) {
        if (!channel->IsUsb()) channel->Clear(2, end_mark);
        return false;
    }
    Trace("TR", line);
    if (!line.empty() && line[0] == kK7EndOfData) platform::Sleep(100);
    // The empty-line test above guards line[0]; the end of data is acknowledged with "?" like
    // every other line, only after a short pause.
    return SendLine(channel, end_mark, "?", 0);
}

// One write and one read, each with 5000 ms of its own, and no retry or clear on failure. The
// caller gets the reply with its CR LF still on, unlike the replies of the other exchanges.
bool SendDataLine(Channel* channel, std::string_view end_mark, std::string_view line,
                  std::string& reply, int* cancelled, platform::Event* cancel) {
    (void)end_mark;  // the worker's line already ends in CR LF, as the instrument reads it
    reply.clear();
    if (!channel) {
        ShowNoConnection();
        return false;
    }
    const platform::Deadline write_deadline(5000);
    if (WriteAll(*channel, line, &write_deadline) != kK7Ok) return false;
    Trace("TS", line);
    const ReplyRead read = ReadReply(*channel, platform::Deadline(5000), cancel, cancelled);
    // A partial reply is dropped here: `reply` stays empty on every failure.
    if (read.end != ReadEnd::Complete) return false;
    reply = read.bytes;
    Trace("TR", reply);
    return true;
}

// The serial form's channel: none without an open port.
struct SerialOrNone {
    explicit SerialOrNone(platform::SerialPort* port) {
        if (port && port->IsOpen()) channel.emplace(*port);
    }
    // The pointer leads into this object, so it is valid only as long as the SerialOrNone lives;
    // callers keep it in a local for the whole exchange. Null sends the exchange to its
    // missing-connection branch.
    Channel* get() { return channel ? &*channel : nullptr; }
    std::optional<SerialChannel> channel;
};

// A decimal field of a list line, blanks around it allowed. Empty text reads as 0, as the
// instrument leaves counts out. Entry numbers travel in the high word of an item's data and in
// commands, so anything but 0 to 65535 fails.
bool ParseField(std::string_view field, int& value) {
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
        field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t' || field.back() == '\r' ||
                              field.back() == '\n'))
        field.remove_suffix(1);
    value = 0;
    if (field.empty()) return true;
    // from_chars skips no blanks, hence the trimming above. Comparing `end` rejects "12a", an
    // overflow comes back as an error, and the range test then turns away "-1" and "70000".
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size() && value >= 0 &&
           value <= 0xFFFF;
}

// Splits at commas into at most `count` fields after the name; missing fields read as empty.
std::vector<std::string_view> SplitFields(std::string_view text, size_t count) {
    // The fields are views into `text`, so the text behind them must outlive them.
    std::vector<std::string_view> fields;
    while (fields.size() < count) {
        const size_t comma = text.find(',');
        // Without a comma the length is npos, and substr then takes all that is left.
        fields.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) {
            text = {};
            break;
        }
        text.remove_prefix(comma + 1);
    }
    // "5" split for three fields gives "5", "" and "", so callers may index without a size test.
    // "5,12,7" split for two gives "5" and "12" and drops the rest.
    fields.resize(count);
    return fields;
}

constexpr char kEmptyName[] = "<empty>";

}  // namespace

// The third byte means that a bare CR LF is no reply: reading goes on until text has come as well.
bool IsCompleteReply(std::string_view bytes) {
    return bytes.size() >= 3 && EndsWithCrLf(bytes);
}

// Cuts by length and does not look at the characters. "OK\r\n" gives "OK" for a mark of two
// characters, but "OK\r" for a mark of one.
std::string CutEndMark(std::string_view bytes, std::string_view end_mark) {
    // Also keeps the subtraction below from wrapping when the bytes are shorter than the mark.
    if (bytes.size() <= end_mark.size()) return {};
    return std::string(bytes.substr(0, bytes.size() - end_mark.size()));
}

// "AREA,3,12" gives the name AREA, number 3 and count 12; "AREA,3" gives count 0, and ",5,0" the
// name "<empty>". "AREA,x" gives no value.
std::optional<K7CodeListLine> ParseCodeListLine(std::string_view reply) {
    const size_t comma = reply.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    K7CodeListLine line;
    line.name = comma == 0 ? kEmptyName : std::string(reply.substr(0, comma));
    const auto fields = SplitFields(reply.substr(comma + 1), 2);
    if (!ParseField(fields[0], line.number) || !ParseField(fields[1], line.count))
        return std::nullopt;
    return line;
}

std::optional<K7JobListLine> ParseJobListLine(std::string_view reply) {
    const size_t comma = reply.find(',');
    K7JobListLine line;
    line.named = comma != 0 && comma != std::string_view::npos;
    line.name = line.named ? std::string(reply.substr(0, comma)) : kEmptyName;
    // Unlike a code list line, a line without a comma still yields an entry: unnamed, with all
    // numbers 0 and its text dropped.
    if (comma == std::string_view::npos) return line;
    const auto fields = SplitFields(reply.substr(comma + 1), 3);
    if (!ParseField(fields[0], line.number) || !ParseField(fields[1], line.points) ||
        !ParseField(fields[2], line.measurements))
        return std::nullopt;
    return line;
}

int ExchangeSerial(platform::SerialPort* port, std::string_view end_mark, std::string_view request,
                   std::string& reply, uint32_t time_limit_ms) {
    SerialOrNone serial(port);
    // Drops what an earlier exchange left behind, before the new request goes out; a late reply
    // would otherwise be taken for this one's. The handshake and data line forms do not purge.
    if (serial.get()) port->Purge(true, true);
    return Exchange(serial.get(), end_mark, request, reply, time_limit_ms);
}

int ExchangeUsb(std::string_view end_mark, std::string_view request, std::string& reply,
                uint32_t time_limit_ms) {
    // UsbChannel has no members, so a new one for each call costs nothing and carries nothing
    // over.
    UsbChannel usb;
    // As the serial form purges: a reply that came after its exchange gave up is no answer.
    DrainUsbInput();
    return Exchange(&usb, end_mark, request, reply, time_limit_ms);
}

bool SendLineSerial(platform::SerialPort* port, std::string_view end_mark, std::string_view text,
                    uint32_t delay_ms) {
    SerialOrNone serial(port);
    return SendLine(serial.get(), end_mark, text, delay_ms);
}

bool SendLineUsb(std::string_view end_mark, std::string_view text, uint32_t delay_ms) {
    UsbChannel usb;
    return SendLine(&usb, end_mark, text, delay_ms);
}

bool HandshakeSerial(std::string& reply, platform::SerialPort* port, std::string_view end_mark,
                     std::string_view text, uint32_t time_limit_ms, int* cancelled,
                     platform::Event* cancel) {
    SerialOrNone serial(port);
    return Handshake(reply, serial.get(), end_mark, text, time_limit_ms, cancelled, cancel);
}

bool HandshakeUsb(std::string& reply, std::string_view end_mark, std::string_view text,
                  uint32_t time_limit_ms, int* cancelled, platform::Event* cancel) {
    UsbChannel usb;
    return Handshake(reply, &usb, end_mark, text, time_limit_ms, cancelled, cancel);
}

bool ReceiveDataLineSerial(platform::SerialPort* port, std::string_view end_mark, std::string& line,
                           int* cancelled, platform::Event* cancel) {
    SerialOrNone serial(port);
    return ReceiveDataLine(serial.get(), end_mark, line, cancelled, cancel);
}

bool ReceiveDataLineUsb(std::string& line, std::string_view end_mark, int* cancelled,
                        platform::Event* cancel) {
    UsbChannel usb;
    return ReceiveDataLine(&usb, end_mark, line, cancelled, cancel);
}

bool SendDataLineSerial(platform::SerialPort* port, std::string_view end_mark,
                        std::string_view line, std::string& reply, int* cancelled,
                        platform::Event* cancel) {
    SerialOrNone serial(port);
    return SendDataLine(serial.get(), end_mark, line, reply, cancelled, cancel);
}

bool SendDataLineUsb(std::string_view end_mark, std::string_view line, std::string& reply,
                     int* cancelled, platform::Event* cancel) {
    UsbChannel usb;
    return SendDataLine(&usb, end_mark, line, reply, cancelled, cancel);
}

// Write results are not looked at, so true does not tell that the instrument took the command.
// With `count` 0 nothing is sent and only the input is dropped.
bool K7SendClearCommand(int count, std::string_view end_mark, platform::SerialPort* port) {
    std::string out = "c";
    out += end_mark;
    for (int i = 0; i < count; ++i) {
        if (port) {
            if (port->IsOpen()) port->Write(out);
        } else {
            int n = 0;
            WritePordexDataPackage(out.data(), int(out.size()), &n);
        }
        Trace("TS", "c");
        platform::Sleep(kClearPauseMs);
    }
    if (port) {
        if (port->IsOpen()) port->Purge(true, true);
    } else {
        DrainUsbInput();
    }
    return true;
}

bool DrainUsbInput() {
    char buffer[kUsbDrainPackage];
    for (;;) {
        int n = 0;
        if (ReadPordexDataPackage(buffer, int(sizeof buffer), &n) == 0) return false;
        // An empty read is the only successful end, so the loop runs for as long as input keeps
        // coming.
        if (n == 0) return true;
    }
}

// Only a null port selects USB. A port that is there but closed stays with the serial form and
// gives kK7NoPort.
int K7Line::Exchange(std::string_view request, std::string& reply, uint32_t limit) const {
    return port ? ExchangeSerial(port, endMark, request, reply, limit)
                : ExchangeUsb(endMark, request, reply, limit);
}
bool K7Line::SendLine(std::string_view text, uint32_t delay_ms) const {
    return port ? SendLineSerial(port, endMark, text, delay_ms)
                : SendLineUsb(endMark, text, delay_ms);
}
bool K7Line::Handshake(std::string& reply, std::string_view text, uint32_t limit, int* cancelled,
                       platform::Event* cancel) const {
    return port ? HandshakeSerial(reply, port, endMark, text, limit, cancelled, cancel)
                : HandshakeUsb(reply, endMark, text, limit, cancelled, cancel);
}
bool K7Line::ReceiveDataLine(std::string& line, int* cancelled, platform::Event* cancel) const {
    return port ? ReceiveDataLineSerial(port, endMark, line, cancelled, cancel)
                : ReceiveDataLineUsb(line, endMark, cancelled, cancel);
}
bool K7Line::SendDataLine(std::string_view line, std::string& reply, int* cancelled,
                          platform::Event* cancel) const {
    return port ? SendDataLineSerial(port, endMark, line, reply, cancelled, cancel)
                : SendDataLineUsb(endMark, line, reply, cancelled, cancel);
}

}  // namespace travan
