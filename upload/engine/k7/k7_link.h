#pragma once
// The link of a K7 transfer: a serial port or the USB connection, with the exchange of one
// request (or data block frame) and its one reply line. The engines own one link each.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/event.h"
#include "platform/serial_port.h"
#include "settings/settings_record.h"
#include "upload/engine/k7/transfer_log.h"

namespace ulmar::k7 {

// The settings mapped for the port; nullopt-like `ok` false when a text is not one the link
// knows (a baud rate other than the six, an end mark other than "CRLF" and "CR").
struct MappedLineSettings {
    bool ok = false;
    uint32_t baud = 0;
    platform::SerialLineSettings line;
    std::string end_mark;
};
MappedLineSettings ApplyLineSettings(const SETTINGS& record);

// The port name of a port index (0 for "COM1"). Windows needs "\\.\" before names from COM10
// on; the port map of this system takes the plain name for every port.
std::string ComPortName(int port_index);

class K7Link {
public:
    explicit K7Link(TransferLog log = {}) : log_(std::move(log)) {}
    ~K7Link() = default;
    K7Link(const K7Link&) = delete;
    K7Link& operator=(const K7Link&) = delete;

    // The transfer's cancel event and abort flag; an exchange polls the event without waiting
    // and, on seeing it, sets the flag and fails. Both may be null (no transfer running).
    void SetCancelSource(platform::Event* cancel, std::atomic<bool>* abort) {
        cancel_ = cancel;
        abort_ = abort;
    }
    // Shows the message "no file!" when a serial exchange finds no open port. The owner shows
    // it on the user-interface thread, bracketed by "Active"; without a notice nothing is shown.
    void SetNoPortNotice(std::function<void(const std::string&)> notice) {
        no_port_notice_ = std::move(notice);
    }

    bool IsUsb() const { return usb_; }
    void SetUsb(bool usb) { usb_ = usb; }
    bool IsConnected() const { return connected_; }
    // The USB connection is made by the engine's connect loop, which reports it here.
    void SetConnected(bool connected) { connected_ = connected; }
    const std::string& EndMark() const { return end_mark_; }
    const TransferLog& Log() const { return log_; }
    void SetLog(TransferLog log) { log_ = std::move(log); }
    platform::SerialPort& Port() { return port_; }

    // Opens and configures COM<index+1> with the framing of the named instrument's current
    // settings (from the settings library) and the document's baud rate: 0 on success, 8 on
    // failure.
    int OpenComPort(int port_index, const std::string& instrument, uint32_t baud);
    // Ends the USB connection or closes the port; the link is no longer connected.
    void CloseLink();

    // Sends a request line or data block frame and reads one reply line of at most 64 bytes:
    // 1 when a reply arrived (in `reply`, the end mark cut), else 0 after a line in the log.
    // With `timeouts_on` false the exchange waits without limit (only a cancel ends it).
    int Exchange(std::string_view request, std::string* reply, uint32_t timeout_ms,
                 bool timeouts_on = true);
    int ExchangeCom(std::string_view request, std::string* reply, uint32_t timeout_ms,
                    bool timeouts_on);
    int ExchangeUsb(std::string_view request, std::string* reply, uint32_t timeout_ms,
                    bool timeouts_on);

    // Three wake-up lines "c" CR LF with 100 ms each; 1 when the third is answered, else the
    // link is closed and the result is 0.
    int WakeUp(bool timeouts_on = true);
    const std::string& WakeUpReply() const { return wake_reply_; }

private:
    struct Io;
    int Run(Io& io, std::string_view request, std::string* reply, uint32_t timeout_ms,
            bool timeouts_on, std::string_view end_mark);
    bool CancelSeen();

    TransferLog log_;
    bool usb_ = true;
    bool connected_ = false;
    platform::SerialPort port_;
    std::string end_mark_;
    platform::Event* cancel_ = nullptr;
    std::atomic<bool>* abort_ = nullptr;
    std::function<void(const std::string&)> no_port_notice_;
    std::string wake_reply_;
};

}  // namespace ulmar::k7
