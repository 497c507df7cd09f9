#pragma once
// The line exchanges of the VK70 driver, each in a serial and a USB form with one contract.
// The PC sends a line and its end mark; the instrument answers one line, complete once at least
// three bytes are in and the last two are CR LF (whatever the end mark). Every wait runs on a
// deadline of the clock in force; USB waits on WaitPordexData between reads, never spinning.
// No operation closes the link: the driver does when one fails.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data_exchange/drivers/instrument_reply.h"

namespace platform {
class Event;
class SerialPort;
}  // namespace platform

namespace travan {

// Results of the command exchange; 0 is success.
enum K7ExchangeResult : int {
    kK7Ok = 0,
    kK7UsbWriteFailed = 1,
    kK7UsbReadFailed = 2,
    kK7Timeout = 3,
    kK7NoPort = 4,
    kK7WriteStalled = 5,  // ten writes in a row sent nothing
    kK7Echo = 6,          // the reply begins with the request itself
    kK7Refused = 8,       // "@E174", "@E100", "@E127", "@E112", or data after an empty read
};

// The sizes of the line buffers.
inline constexpr size_t kK7ReplyBuffer = 64;
inline constexpr size_t kK7DataLineBuffer = 8096;
inline constexpr size_t kK7SendLineBuffer = 1025;  // at most 1022 characters and CR LF
inline constexpr char kK7EndOfData = 0x1A;
inline constexpr char kK7Syn = 0x16;

// Whether `bytes` is a complete reply: three bytes or more, the last two CR LF.
bool IsCompleteReply(std::string_view bytes);
// A complete reply without as many characters at its end as the end mark has.
std::string CutEndMark(std::string_view bytes, std::string_view end_mark);

// One line of "CODE/CONF/LIST": name, number, count. Empty when the line has no comma or a
// number does not fit; "<empty>" names an entry whose comma comes first.
struct K7CodeListLine {
    std::string name;
    int number = 0;
    int count = 0;
};
std::optional<K7CodeListLine> ParseCodeListLine(std::string_view reply);

// One line of "JOB/CONF/LIST": name, number, points, measurements. `named` is false when the
// line begins with a comma (or has none): the entry goes after the named ones. Empty when a
// number does not fit.
struct K7JobListLine {
    std::string name;
    int number = 0;
    int points = 0;
    int measurements = 0;
    bool named = true;
};
std::optional<K7JobListLine> ParseJobListLine(std::string_view reply);

// The command exchange: request and end mark out, one reply in (end mark cut), judged. A null
// port (serial) gives kK7NoPort. An empty request returns 0 at once. The USB form allows three
// times the time limit.
int ExchangeSerial(platform::SerialPort* port, std::string_view end_mark, std::string_view request,
                   std::string& reply, uint32_t time_limit_ms);
int ExchangeUsb(std::string_view end_mark, std::string_view request, std::string& reply,
                uint32_t time_limit_ms);

// Writes text and end mark once, then waits `delay_ms`.
bool SendLineSerial(platform::SerialPort* port, std::string_view end_mark, std::string_view text,
                    uint32_t delay_ms);
bool SendLineUsb(std::string_view end_mark, std::string_view text, uint32_t delay_ms);

// The handshake: a line with up to three attempts and the recovery of the error replies. True
// lets the caller go on (the reply in `reply`); false: abandoned, also after three lost
// attempts. A set `cancel` sets `*cancelled` to 1 and returns false.
bool HandshakeSerial(std::string& reply, platform::SerialPort* port, std::string_view end_mark,
                     std::string_view text, uint32_t time_limit_ms, int* cancelled,
                     platform::Event* cancel);
bool HandshakeUsb(std::string& reply, std::string_view end_mark, std::string_view text,
                  uint32_t time_limit_ms, int* cancelled, platform::Event* cancel);

// One data line in (end mark cut), answered with "?". On failure `line` holds what arrived.
bool ReceiveDataLineSerial(platform::SerialPort* port, std::string_view end_mark, std::string& line,
                           int* cancelled, platform::Event* cancel);
bool ReceiveDataLineUsb(std::string& line, std::string_view end_mark, int* cancelled,
                        platform::Event* cancel);

// One data line out (with its CR LF already), its reply in `reply`, not judged.
bool SendDataLineSerial(platform::SerialPort* port, std::string_view end_mark,
                        std::string_view line, std::string& reply, int* cancelled,
                        platform::Event* cancel);
bool SendDataLineUsb(std::string_view end_mark, std::string_view line, std::string& reply,
                     int* cancelled, platform::Event* cancel);

// "c" and the end mark `count` times, 100 ms apart; then the serial port is purged (a null
// port: the USB form, which drains). Always true.
bool K7SendClearCommand(int count, std::string_view end_mark, platform::SerialPort* port);
// Reads and drops USB input until nothing is pending (true) or a read fails (false).
bool DrainUsbInput();

// The link of one transfer, as the workers use it: the serial forms over `port`, the USB
// forms when it is null.
struct K7Line {
    platform::SerialPort* port = nullptr;
    std::string_view endMark;

    int Exchange(std::string_view request, std::string& reply, uint32_t time_limit_ms) const;
    bool SendLine(std::string_view text, uint32_t delay_ms) const;
    bool Handshake(std::string& reply, std::string_view text, uint32_t time_limit_ms,
                   int* cancelled, platform::Event* cancel) const;
    bool ReceiveDataLine(std::string& line, int* cancelled, platform::Event* cancel) const;
    bool SendDataLine(std::string_view line, std::string& reply, int* cancelled,
                      platform::Event* cancel) const;
    bool Clear(int count) const { return K7SendClearCommand(count, endMark, port); }
};

}  // namespace travan
