#pragma once
// CQVL, the driver base of the LVQ digital levels: the serial link with the level's own
// commands. It is the serial command driver base (port, exchanges with their retries and
// messages, the receive and send workers, the end of a transfer) and keeps beside it what the
// memory card's remote calls take of the port: its index and the baud code. CQVLnew, the
// driver the factory makes, adds the instrument tree, the data transfers and the card.
#include <string>

#include "data_exchange/drivers/serial/krv100.h"

namespace travan {

class CQVL : public CKRV100 {
public:
    CQVL();
    ~CQVL() override;

    // Refuses a baud rate the level has no code for (38400, 19200, 9600, 4800, 2400 only) and
    // keeps the port index (the number behind "COM" less one) and the baud code (0 for 38400
    // to 4 for 2400); then the serial base opens, wakes and identifies the level.
    bool OpenPort(const std::string& port_name, const SETTINGS& settings) override;

    int PortIndex() const { return m_nPortIndex; }
    int BaudCode() const { return m_nBaudCode; }

protected:
    int m_nPortIndex = -1;
    int m_nBaudCode = -1;
};

}  // namespace travan
