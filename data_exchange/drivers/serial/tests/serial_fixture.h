#pragma once
// A simulated serial-command instrument on the far end of a pseudo-terminal that the port map
// names as a COM port, so the drivers' real port code runs against it. Shared by the tests of
// the protocol, the driver base and the models.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "data_exchange/drivers/krv.h"
#include "data_exchange/drivers/tests/port_mapping.h"
#include "data_exchange/drivers/tests/worker_wait.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/serial/serial_instrument.h"

namespace travan::testing {

struct SimulatedSerialInstrument {
    explicit SimulatedSerialInstrument(instrument_sim::SerialModel model, std::string port = "COM3")
        : instrument(model, memory.path()),
          runner(pty, instrument),
          mapping(std::move(port), pty.SlavePath()) {
        runner.Start();
    }
    ~SimulatedSerialInstrument() { runner.Stop(); }

    // Every line the instrument got, without end marks.
    std::vector<std::string> Lines() const { return instrument.Snapshot().lines; }
    // The lines from index `from` on.
    std::vector<std::string> LinesFrom(size_t from) const {
        const auto all = Lines();
        return from < all.size() ? std::vector<std::string>(all.begin() + long(from), all.end())
                                 : std::vector<std::string>{};
    }

    platform::testing::ScopedTempDir memory;
    instrument_sim::PtyPair pty;
    instrument_sim::SerialCommandInstrument instrument;
    instrument_sim::InstrumentRunner runner;
    ScopedPortMapping mapping;  // unmapped once the runner has stopped
};

}  // namespace travan::testing
