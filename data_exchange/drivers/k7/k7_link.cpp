// The VK70 link: its settings, opening (COM port or USB), identification, the format selection
// before a transfer, and closing.
#include <cstdlib>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/k7/k7.h"
#include "hosting/active_bracket.h"
#include "outside/usb_connection/pordex.h"
#include "platform/c_locale.h"
#include "platform/message_box.h"

namespace travan {
namespace {

constexpr char kUsbPortName[] = "USB";
// The attempts follow one another without a pause, so this is a count and not a waiting time.
constexpr int kUsbAttempts = 30;
constexpr char kIdentificationRequest[] = "%K7Q,5004:";
constexpr uint32_t kIdentificationMs = 3000;
constexpr uint32_t kFormatSetMs = 1000;
// Over USB the exchange triples this, so a transfer command may wait up to 150 seconds there.
constexpr uint32_t kTransferCommandMs = 50000;
// A write the instrument does not take returns after this, so the exchanges' own rules (ten
// empty writes, their time limits) decide instead of a write that waits for ever.
constexpr uint32_t kWriteSliceMs = 250;

// The text must match one of the rates exactly: "09600" or a trailing blank fails. `rate` is left
// alone on failure.
bool BaudRateOf(const std::string& text, uint32_t& rate) {
    for (const uint32_t known : {115200u, 38400u, 19200u, 9600u, 4800u, 2400u}) {
        if (text == std::to_string(known)) {
            rate = known;
            return true;
        }
    }
    return false;
}

// Takes the codes OpenPort stores in m_parity, which are not the numbers of the settings: setting
// 3 becomes code 1 and thus odd parity.
platform::Parity ParityOf(int code) {
    switch (code) {
        case 1:
            return platform::Parity::Odd;
        case 2:
            return platform::Parity::Even;
        default:
            return platform::Parity::None;
    }
}

platform::StopBits StopBitsOf(int code) {
    switch (code) {
        case 1:
            return platform::StopBits::OnePointFive;
        case 2:
            return platform::StopBits::Two;
        default:
            return platform::StopBits::One;
    }
}

}  // namespace

CK7::CK7() = default;

CK7::~CK7() {
    // The worker uses this class's members: it ends before they go.
    ClosePort();
    m_jobs.clear();
    m_formats.clear();
    m_uploadFormats.clear();
    m_codeLists.clear();
    if (m_usb) {
        m_linkOpen = false;
        DeletePordexConnection();
    } else {
        m_port.Close();
        m_linkOpen = false;
    }
    // fclose must not be given a null pointer, hence the test.
    if (m_outputStream) {
        std::fclose(m_outputStream);
        m_outputStream = nullptr;
    }
    ReleaseDriveK7();
    m_progressWindow.reset();
}

// Takes over the settings first, then opens the base class, the link and the instrument's name in
// that order. A false return can leave members such as the port name already changed.
bool CK7::OpenPort(const std::string& port_name, const SETTINGS& settings) {
    m_strPortName = port_name;
    if (!BaudRateOf(settings.baudRate, m_baudRate)) return false;
    m_dataBits = int(platform::LeadingInt(settings.dataBits));
    // A text that is none of the three leaves m_stopBits as it was; the parity below works the
    // same way.
    if (settings.stopBits == "1") {
        m_stopBits = 0;
    } else if (settings.stopBits == "1.5") {
        m_stopBits = 1;
    } else if (settings.stopBits == "2") {
        m_stopBits = 2;
    }
    if (settings.parity == 1) {
        m_parity = 0;
    } else if (settings.parity == 2) {
        m_parity = 2;
    } else if (settings.parity == 3) {
        m_parity = 1;
    }
    // This one has no fallback: without a known end mark the port is not opened, as every line
    // sent needs it.
    if (settings.endMark == "CRLF") {
        m_endMark = "\r\n";
    } else if (settings.endMark == "CR") {
        m_endMark = "\r";
    } else {
        return false;
    }
    if (!CKRV::OpenPort(port_name, settings)) return false;
    // No closing here, since CheckInstrument has already gone through CloseLink when it fails.
    if (!CheckInstrument()) return false;
    if (!ReadInstrumentName()) {
        // ReadInstrumentName closed what it could; make sure nothing stays open.
        if (m_pInitComDlg) m_pInitComDlg->Hide();
        if (m_usb) {
            m_linkOpen = false;
            DeletePordexConnection();
        } else {
            CloseSerialHandle();
        }
        return false;
    }
    return true;
}

// Makes the waiting window once and uses it again on a reconnect. Without a host there is none, so
// each use tests the pointer. On success the window stays up, and SelectFormat or CloseLink hides
// it.
bool CK7::CheckInstrument(int) {
    if (!m_pInitComDlg) {
        if (DriverHost* host = CurrentDriverHost()) m_pInitComDlg = host->MakeInitComWindow();
    }
    if (m_pInitComDlg) m_pInitComDlg->Show(IDS_INIT_COMMUNICATION, IDS_PLEASE_WAIT);
    if (!OpenLink()) {
        {
            const ActiveBracket active;
            platform::MessageBox(DriverStrings(), IDS_CONNECTION_FAILED, {},
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
        }
        return CloseLink();
    }
    return true;
}

// Does nothing to a link that is already open, so it can be called again. m_usb is set before the
// connection is tried, so that CloseLink takes the USB branch after a failure as well.
bool CK7::OpenLink() {
    if (m_strPortName == kUsbPortName) {
        m_usb = true;
        if (m_linkOpen) return true;
        for (int attempt = 0; attempt < kUsbAttempts && !m_linkOpen; ++attempt) {
            // The status is asked first, and a connection is created only when it is not 0.
            if (GetPordexStatus() != 0 && CreatePordexConnection() != 0) m_linkOpen = true;
        }
        return m_linkOpen;
    }
    // An object that has gone over to USB does not open a COM port afterwards.
    if (m_usb) return false;
    if (m_linkOpen && m_port.IsOpen()) return true;  // reopening would drop what is on the line
    // Every port name, COM10 and up included, reaches its device through the port map.
    std::string why;
    if (!m_port.Open(m_strPortName, &why)) {
        const ActiveBracket active;
        ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_OPEN_PORT);
        return false;
    }
    platform::SerialLineSettings line;
    line.baud = m_baudRate;
    line.data_bits = uint8_t(m_dataBits);
    line.parity = ParityOf(m_parity);
    line.stop_bits = StopBitsOf(m_stopBits);
    if (!m_port.SetLine(line)) {
        // m_linkOpen is still false at this point, so CloseLink would pass over the port; it has
        // to be closed here.
        m_port.Close();
        const ActiveBracket active;
        ShowError(0, IDS_COMM_ERROR, IDS_CANNOT_SET_PORT);
        return false;
    }
    platform::SerialTimeouts timeouts;
    timeouts.read_interval_ms = 5;
    timeouts.read_total_multiplier_ms = 0;
    timeouts.read_total_constant_ms = 5;
    timeouts.write_total_multiplier_ms = 0;
    timeouts.write_total_constant_ms = kWriteSliceMs;
    m_port.SetTimeouts(timeouts);
    m_linkOpen = true;
    return true;
}

// The reply must contain "%K7P" somewhere, and the name is what follows its last comma: "%K7P,A,B"
// gives "B". A reply without a comma becomes the name as a whole.
bool CK7::ReadInstrumentName() {
    std::string reply;
    if (Exchange(kIdentificationRequest, reply, kIdentificationMs) != kK7Ok) return CloseLink();
    if (reply.find("%K7P") == std::string::npos) return CloseLink();
    const size_t comma = reply.rfind(',');
    m_strName = comma == std::string::npos ? reply : reply.substr(comma + 1);
    return true;
}

// m_command, m_direction and the data kind must be set before. The format is chosen ahead of the
// transfer command, and code lists and format files skip that step.
bool CK7::SelectFormat() {
    std::string reply;
    if (m_nDataKind != kK7CodeList && m_nDataKind != kK7FormatFiles) {
        m_formatNumber = 2;
        const char* form = m_targetFormat == kK7Qxf ? "FORM/SET/0" : "FORM/SET/2";
        if (!ExchangeOrClose(form, reply, kFormatSetMs)) return false;
    }
    if (!ExchangeOrClose(m_command, reply, kTransferCommandMs)) return false;
    if (m_direction == kK7Send) {
        m_sendMarker = 100;
    } else {
        // Asks the instrument for its first line when receiving. SendQuery leaves the link open
        // when it fails, unlike ExchangeOrClose, so it is closed here.
        if (!SendQuery()) return CloseLink();
        m_sendMarker = 0;
    }
    m_lineCounterStart = 1;
    if (m_pInitComDlg) m_pInitComDlg->Hide();
    return true;
}

// Returns false in every case, so that a failing method can close and report in one statement. A
// second call is harmless on the serial side, where m_linkOpen guards the close.
bool CK7::CloseLink() {
    if (m_usb) {
        m_linkOpen = false;
        DeletePordexConnection();
    } else if (m_linkOpen) {
        m_port.Close();
        m_linkOpen = false;
    }
    if (m_pInitComDlg) m_pInitComDlg->Hide();
    if (m_progressWindow) m_progressWindow->Hide();
    ReleaseDriveK7();
    // A running worker signals its own done; without one, a waiter may go on.
    if (m_pEvents && !IsWorkerRunning()) m_pEvents->done.Set();
    return false;
}

// Closes the serial port alone and leaves the windows, the held drive and the done event as they
// are.
bool CK7::CloseSerialHandle() {
    if (m_linkOpen && !m_usb) {
        m_port.Close();
        m_linkOpen = false;
    }
    return true;
}

int CK7::Exchange(const std::string& request, std::string& reply, uint32_t time_limit_ms) {
    // An end mark first ends the data line a cut left half sent, so that the clear is a line.
    // A dead connection keeps the flag for the link that replaces it.
    if ((m_usb || m_port.IsOpen()) && m_clearBeforeNext) {
        const K7Line line{m_usb ? nullptr : &m_port, m_endMark};
        // The flag is dropped only once the end mark went out. If that fails, the request is still
        // tried, and the next exchange tries the clear again.
        if (line.SendLine("", 0)) {
            line.Clear(1);
            m_clearBeforeNext = false;
        }
    }
    const int result = m_usb ? ExchangeUsb(m_endMark, request, reply, time_limit_ms)
                             : ExchangeSerial(&m_port, m_endMark, request, reply, time_limit_ms);
    // Kept after failures too, when it may be empty.
    m_reply = reply;
    return result;
}

// A failed USB write gets one new connection and one repeat, whose result stands. CheckInstrument
// opens the link but does not ask for the name again. Every other code but success closes the link
// at once.
bool CK7::ExchangeOrClose(const std::string& request, std::string& reply, uint32_t time_limit_ms) {
    int result = Exchange(request, reply, time_limit_ms);
    if (result == kK7UsbWriteFailed && m_usb) {
        m_linkOpen = false;
        DeletePordexConnection();
        if (!CheckInstrument()) return false;
        result = Exchange(request, reply, time_limit_ms);
    }
    // An instrument that stopped answering gets the main window's time-out box.
    if (result == kK7Timeout || result == kK7UsbReadFailed || result == kK7UsbWriteFailed)
        PostToMain(WM_INSTRUMENT_SILENT, 0);
    // An echo, a refusal, a stall or a missing port gets here without the time-out message.
    if (result != kK7Ok) return CloseLink();
    return true;
}

bool CK7::SendQuery() {
    return K7Line{m_usb ? nullptr : &m_port, m_endMark}.SendLine("?", 1000);
}

// The swap gives the old index in one step, so each held drive is released once. Going from drive
// 2 to 3 posts a release of 2 and then a hold of 3; asking for 3 again posts nothing.
void CK7::HoldDriveK7(int drive_index) {
    if (drive_index < 0) return;
    const int previous = m_driveIndex.exchange(drive_index);
    if (previous == drive_index) return;
    if (previous >= 0) PostToMain(WM_DRIVE_RELEASE, uintptr_t(previous));
    PostToMain(WM_DRIVE_HOLD, uintptr_t(drive_index));
}

// A second call finds -1 and posts nothing, so CloseLink and the destructor can both call it.
void CK7::ReleaseDriveK7() {
    const int previous = m_driveIndex.exchange(-1);
    if (previous >= 0) PostToMain(WM_DRIVE_RELEASE, uintptr_t(previous));
}

// Without a current host the message is dropped, and the caller is not told.
void CK7::PostToMain(unsigned message, uintptr_t wparam) {
    if (DriverHost* host = CurrentDriverHost()) host->PostToMainFrame(message, wparam);
}

}  // namespace travan
