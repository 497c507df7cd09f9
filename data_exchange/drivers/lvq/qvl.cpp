#include "data_exchange/drivers/lvq/qvl.h"

#include "platform/c_locale.h"

namespace travan {

CQVL::CQVL() {
    // The level takes its time: a byte is waited for up to four seconds (read interval 100,
    // read total 2/4000, write total 1/4000 ms).
    m_portTimeouts = platform::SerialTimeouts{100, 2, 4000, 1, 4000};
    m_bBoxBeforeClearing = true;
    m_nSilenceClears = 1;
}

CQVL::~CQVL() {
    // The worker uses the driver's members: it ends before they go.
    ClosePort();
}

bool CQVL::OpenPort(const std::string& port_name, const SETTINGS& settings) {
    static constexpr const char* kBaudTexts[] = {"38400", "19200", "9600", "4800", "2400"};
    int code = -1;
    for (int i = 0; i < 5; ++i)
        if (settings.baudRate == kBaudTexts[i]) code = i;
    if (code < 0) return false;
    m_nBaudCode = code;
    m_nPortIndex = port_name.size() > 3 ? int(platform::LeadingInt(port_name.substr(3))) - 1 : -1;
    return CKRV100::OpenPort(port_name, settings);
}

}  // namespace travan
