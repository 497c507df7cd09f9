/*
 * Opens and identifies instruments over a serial port, in two ways: one family exchanges text
 * lines byte by byte, the other goes through the COM_ and CSV_ calls of the instrument library. In
 * the line-based family, opening checks the settings, wakes the instrument twice and then asks for
 * its name and number, and each of these steps goes through one command routine that handles
 * retries and error replies. Most steps answer 1 for success and 0 for failure. A table at the end
 * turns a model name into the matching object and its kind.
 */
#include "upload/engine/models/krv_models.h"

#include <cctype>
#include <utility>

#include "instrument_rpc/garvik107.h"
#include "platform/c_locale.h"
#include "platform/clock.h"
#include "upload/engine/engine_strings.h"
#include "upload/engine/vocabulary.h"

namespace ulmar {
namespace {

// Replies are short lines; a longer one is no reply.
constexpr size_t kReplyCapacity = 256;
// Counts the first try too, so a command is sent at most three times.
constexpr int kAttempts = 3;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Returns a view into the caller's text, valid only as long as that text is unchanged. The cast
// matters because isspace is undefined for negative char values.
std::string_view TrimmedView(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// ---- CKRV ----

int CKRV::Open(int port_index, const SETTINGS*) {
    // Port indexes start at 0 and port numbers at 1: index 0 is port 1, and index -1 gives 0 and
    // is refused.
    m_nPort = port_index + 1;
    if (m_nPort < 1) return 0;
    m_pPortEvents = NewPortEvents(m_nPort);
    return m_pPortEvents ? 1 : 0;
}

// ---- CKRV100 ----

int CKRV100::Open(int port_index, const SETTINGS* settings) {
    if (!settings) return 0;
    m_strPortName = platform::CFormat("COM%d", port_index + 1);
    static constexpr unsigned kRates[] = {115200, 38400, 19200, 9600, 4800, 2400};
    bool known_rate = false;
    // The text must equal the number exactly: "9600" matches, "9600 " does not.
    for (unsigned rate : kRates)
        if (settings->baudRate == std::to_string(rate)) {
            m_nBaudRate = rate;
            known_rate = true;
        }
    if (!known_rate) return 0;
    m_nDataBits = static_cast<uint8_t>(platform::LeadingInt(settings->dataBits));
    const double stop = platform::LeadingDouble(settings->stopBits);
    if (stop == 1.0)
        m_nStopBits = platform::StopBits::One;
    else if (stop == 1.5)
        m_nStopBits = platform::StopBits::OnePointFive;
    else if (stop == 2.0)
        m_nStopBits = platform::StopBits::Two;
    m_nParity = settings->parity == 2   ? platform::Parity::Even
                : settings->parity == 3 ? platform::Parity::Odd
                                        : platform::Parity::None;
    if (settings->endMark == "CRLF")
        m_strEndMark = "\r\n";
    else if (settings->endMark == "CR")
        m_strEndMark = "\r";
    else
        return 0;
    // The port events are made here, before the first WakeUp, because Close signals them when a
    // step fails.
    if (!CKRV::Open(port_index, settings)) return 0;
    // Woken twice, the port reopened in between: an instrument that slept through the first
    // sequence answers the second.
    if (!WakeUp(true)) return 0;
    CloseComPort();
    if (!WakeUp(true)) return 0;
    if (Identify()) return 1;
    HideInitCom();
    CloseComPort();
    return 0;
}

// Reads setting 137 first to learn how the name can be fetched. A failure there or in fetching the
// name ends in Close, whose 0 is passed on as the result; a missing number only leaves m_strNumber
// empty.
int CKRV100::Identify() {
    platform::Sleep(500);
    std::string reply;
    if (!SendCommand("CONF/137", reply, 1000, true)) return Close();
    const std::string_view setting = TrimmedView(reply);
    // The search starts at index 1, so a slash at the very front is not taken for the separator.
    // In "137/1" the slash is at 3 and the value is 1.
    const size_t slash = setting.find('/', 1);
    if (slash == std::string_view::npos) return Close();
    // setting points into reply, so the value has to be taken out before the next command
    // overwrites that string.
    const int value = int(platform::LeadingInt(std::string(setting.substr(slash + 1))));

    m_strName.clear();
    if (value != 0) {
        if (!SendCommand("GET//WI13", reply, 1000, true)) return Close();
        m_strName = CutReply(reply);
    } else {
        // The name answers only while setting 137 is 1; it goes back to 0 afterwards.
        if (!SendCommand("SET/137/1", reply, 1000, true)) return Close();
        platform::Sleep(500);
        // The result is ignored; the name query that follows decides whether this worked.
        SendCommand("c", reply, 1000, true);
        if (!SendCommand("GET//WI13", reply, 1000, true)) return Close();
        m_strName = CutReply(reply);
        if (!SendCommand("SET/137/0", reply, 1000, false)) return Close();
    }

    platform::Sleep(500);
    SendCommand("c", reply, 100, true);
    m_strNumber = SendCommand("GET//WI12", reply, 500, true) ? CutReply(reply) : std::string();
    return 1;
}

// Returns 0 in each case, so that a failing step can write "return Close()" to clean up and report
// failure in one go.
int CKRV100::Close() {
    CloseComPort();
    HideInitCom();
    if (m_pPortEvents) m_pPortEvents->done.Set();
    return 0;
}

int CKRV100::OpenComPort() {
    // On Linux the port map names every port, so COM10 and above need no device prefix.
    m_port.Close();
    if (!m_port.Open(m_strPortName)) return 0;
    platform::SerialLineSettings line = m_port.Line();
    line.baud = m_nBaudRate;
    line.data_bits = m_nDataBits;
    line.parity = m_nParity;
    line.parity_check = m_nParity != platform::Parity::None;
    line.stop_bits = m_nStopBits;
    // A port that refuses the line settings is closed again, so a return of 0 leaves no port open.
    if (!m_port.SetLine(line)) {
        m_port.Close();
        return 0;
    }
    platform::SerialTimeouts timeouts;
    // ReadReply asks for one byte at a time, so the total limit applies to each byte anew: 4000 +
    // 2 x 1 = 4002 ms, not 4 seconds for the whole reply.
    timeouts.read_interval_ms = 100;
    timeouts.read_total_multiplier_ms = 2;
    timeouts.read_total_constant_ms = 4000;
    timeouts.write_total_multiplier_ms = 1;
    timeouts.write_total_constant_ms = 4000;
    m_port.SetTimeouts(timeouts);
    return 1;
}

void CKRV100::CloseComPort() {
    m_port.Close();
}

// One byte per write with a pause after each, so a line of 10 characters takes at least 10 ms. A
// byte not taken ends the line at once with false.
bool CKRV100::WriteSlowly(const std::string& line) {
    for (char c : line) {
        if (m_port.Write(&c, 1) != 1) return false;
        platform::Sleep(1);
    }
    return true;
}

// Collects bytes until the end mark, a timeout or an error. The end mark is still part of reply on
// return, and after Silence or Error reply holds whatever had arrived.
CKRV100::ReadEnd CKRV100::ReadReply(std::string& reply) {
    reply.clear();
    while (reply.size() < kReplyCapacity) {
        char c = 0;
        const long n = m_port.Read(&c, 1);
        if (n < 0) return ReadEnd::Error;
        if (n == 0) return ReadEnd::Silence;
        reply += c;
        // The size test comes first because compare would throw if the start position wrapped
        // below 0, as it would after one byte with a two-byte mark.
        if (reply.size() >= m_strEndMark.size() &&
            reply.compare(reply.size() - m_strEndMark.size(), m_strEndMark.size(), m_strEndMark) ==
                0)
            return ReadEnd::EndMark;
    }
    return ReadEnd::Silence;  // a line that fills the buffer never ends as a reply
}

// Write results are ignored, since this is only called when a command has already gone wrong. The
// purge comes last, after both pauses.
void CKRV100::ClearLine() {
    for (int i = 0; i < 2; ++i) {
        WriteSlowly("c" + m_strEndMark);
        platform::Sleep(100);
    }
    m_port.Purge(true, false);
}

// Returns 1 only for a line closed by the end mark that is neither an echo nor an error reply,
// with the mark cut off. Replies starting with @W1 or @E1 are tried again; silence, a port error
// or an echo fail at once. no_clear affects silence alone: error replies clear the line in any
// case.
int CKRV100::SendCommand(const std::string& command, std::string& reply, uint32_t wait_ms,
                         bool no_clear) {
    // An empty command counts as done, and reply keeps its old content.
    if (command.empty()) return 1;
    reply.clear();
    const std::string line = command + m_strEndMark;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (!WriteSlowly(line)) return 0;
        platform::Sleep(wait_ms);
        const ReadEnd end = ReadReply(reply);
        if (end == ReadEnd::Error) return 0;
        // A line that comes back as it went is an echo (a loop-back cable): no instrument.
        if (StartsWith(reply, line)) return 0;
        if (end == ReadEnd::EndMark) reply.resize(reply.size() - m_strEndMark.size());
        if (StartsWith(reply, "@W1") || StartsWith(reply, "@E1")) {
            // For @E174 the command is simply sent again, and the line is cleared only when the
            // last attempt fails too. Other error replies clear the line before each retry.
            if (StartsWith(reply, "@E174")) {
                if (attempt == kAttempts) {
                    ClearLine();
                    return 0;
                }
                continue;
            }
            ClearLine();
            if (attempt == kAttempts) return 0;
            continue;
        }
        if (end == ReadEnd::EndMark) {
            m_strReply = reply;
            return 1;
        }
        if (!no_clear) ClearLine();
        return 0;
    }
    return 0;
}

// Takes the value after the first plus sign, without leading zeros and trailing blanks: "12+00345
// " becomes "345", and a value of zeros only becomes empty. Without a plus the reply is returned
// unchanged.
std::string CKRV100::CutReply(std::string_view reply) {
    const size_t plus = reply.find('+');
    std::string_view value = reply;
    if (plus != std::string_view::npos) {
        value = reply.substr(plus + 1);
        while (!value.empty() && value.front() == '0') value.remove_prefix(1);
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
            value.remove_suffix(1);
    }
    return std::string(value);
}

// The window is made on first use and kept, so the second WakeUp shows the same one. The host may
// supply none, hence the second test.
void CKRV100::ShowInitCom() {
    if (!m_pInitComDlg)
        m_pInitComDlg = CurrentEngineHost()->MakeInitComWindow(m_owner == Owner::MainWindow);
    if (m_pInitComDlg)
        m_pInitComDlg->ShowMessage(IDS_INITIALIZE_COMMUNICATIONS, IDS_PLEASE_WAIT, false);
}

void CKRV100::HideInitCom() {
    if (m_pInitComDlg) m_pInitComDlg->Hide();
}

// ---- CKRV100new, CKRV100old ----

int CKRV100new::WakeUp(bool no_clear) {
    ShowInitCom();
    if (!OpenComPort()) {
        HideInitCom();
        return 0;
    }
    std::string reply;
    // The first two answers do not count; only the third command decides whether the instrument is
    // awake.
    SendCommand("c", reply, 100, no_clear);
    SendCommand("c", reply, 100, no_clear);
    if (!SendCommand("c", reply, 100, no_clear)) return Close();
    return 1;
}

int CKRV100old::WakeUp(bool no_clear) {
    ShowInitCom();
    if (!OpenComPort()) {
        HideInitCom();
        return 0;
    }
    std::string reply;
    // Here each step must be answered before the next is sent, and a single failure closes the
    // port.
    if (!SendCommand("b", reply, 0, no_clear)) return Close();
    platform::Sleep(1000);
    if (!SendCommand("a", reply, 2000, no_clear)) return Close();
    if (!SendCommand("SET/177/0", reply, 100, no_clear)) return Close();
    return 1;
}

// ---- CKRV1000 ----

int CKRV1000::Open(int port_index, const SETTINGS* settings) {
    if (!m_pInitComDlg)
        m_pInitComDlg = CurrentEngineHost()->MakeInitComWindow(m_owner == Owner::MainWindow);
    if (m_pInitComDlg) m_pInitComDlg->ShowMessage(IDS_INITIALIZE_TEKVOR, IDS_PLEASE_WAIT, false);
    const auto hide = [this] {
        if (m_pInitComDlg) m_pInitComDlg->Hide();
    };

    m_nPortIndex = port_index;
    static const std::pair<const char*, int> kCodes[] = {
        {"38400", 0}, {"19200", 1}, {"9600", 2}, {"4800", 3}, {"2400", 4}};
    bool known_rate = false;
    for (const auto& [text, code] : kCodes)
        if (settings && settings->baudRate == text) {
            m_nBaudCode = code;
            known_rate = true;
        }
    if (!known_rate) return 0;  // the window stays shown
    if (COM_Init(INIT_MODE(2)) != 0) {
        hide();
        return 0;
    }
    COM_SetConnDlgFlag(FALSE);
    COM_ShowDialogs(FALSE);
    COM_BAUD_RATE baud = COM_BAUD_RATE(m_nBaudCode);
    if (COM_OpenConnection(m_nPortIndex, baud, 0) != 0) {
        hide();
        COM_End();
        return 0;
    }
    char name[kRpcTextSize] = {};
    if (CSV_GetInstrumentName(name, sizeof name) == 0)
        m_strName = name;
    else
        m_strName.clear();
    return CKRV::Open(port_index, settings);
}

// The connection is closed before the library is ended, the reverse of Open. Here 1 means success,
// whereas CKRV100::Close returns 0 in each case.
int CKRV1000::Close() {
    if (COM_CloseConnection() != 0) return 0;
    if (COM_End() != 0) return 0;
    return 1;
}

// ---- the view's table ----

ModelChoice ModelFor(std::string_view name, CKRV::Owner owner) {
    ModelChoice choice;
    if (name == g_strVKS600) {
        choice = {std::make_unique<CKRV100new>(owner), kKindVKS600};
    } else if (name == g_strKX600_800) {
        choice = {std::make_unique<CKRV100old>(owner), kKindKX600_800};
    } else if (name == g_strKRV1000) {
        choice = {std::make_unique<CKRV1000>(owner), kKindKRV1000};
    } else if (name == g_strKRV1100) {
        choice = {std::make_unique<CKRV1000E>(owner), kKindKRV1100};
    } else if (name == g_strWMC1100) {
        choice = {std::make_unique<CKRV1000E>(owner), kKindWMC1100};
    } else if (name == g_strLVQ) {
        choice = {std::make_unique<CKRV100new>(owner), kKindLVQ};
    } else if (name == g_strVK70) {
        choice = {std::make_unique<CK7>(owner), kKindVK70};
    }
    return choice;
}

}  // namespace ulmar
