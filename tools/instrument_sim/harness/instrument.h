#pragma once
// What a simulated instrument implements: it gets the bytes the PC sent and answers with the
// bytes to send back. Protocol simulators (each in its own sub-folder of tools/instrument_sim)
// derive from it; InstrumentRunner drives them on the master side of a PtyPair.
#include <string>
#include <string_view>

#include "tools/instrument_sim/harness/pty_pair.h"

namespace instrument_sim {

class Instrument {
public:
    virtual ~Instrument() = default;
    // Bytes that arrived from the PC (as many as one read brought, not a whole message), with
    // the line settings the PC has set now. Returns the bytes to send to the PC.
    virtual std::string OnBytes(std::string_view from_pc, const MasterLine& line) = 0;
    // Called when the line has been idle for the runner's tick; for instruments that send on
    // their own. Returns the bytes to send to the PC.
    virtual std::string OnIdle(const MasterLine& /*line*/) { return {}; }
    // Asked after every answer went out: true hangs the line up (the runner closes the master,
    // as an unplugged instrument would, and stops).
    virtual bool HangUpNow() { return false; }
};

// The trivial instrument: sends back every byte it gets.
class EchoInstrument : public Instrument {
public:
    std::string OnBytes(std::string_view from_pc, const MasterLine&) override {
        return std::string(from_pc);
    }
};

}  // namespace instrument_sim
