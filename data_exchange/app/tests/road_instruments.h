#pragma once
// The simulated instruments the roads run against, behind one face: what the program has sent
// each, whether its tree is listed, what it holds. Each starts on the far end of the test's
// pseudo-terminal over a memory folder with its sample, and stops when it goes.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/k7/k7_instrument.h"
#include "tools/instrument_sim/k7/k7_memory.h"

namespace road_test {

// The simulated instrument on the port's far end, whichever protocol it speaks.
class RoadInstrument {
public:
    virtual ~RoadInstrument() = default;
    // What the program has sent it so far, for telling when the connection has ended.
    virtual size_t Heard() = 0;
    virtual bool Sent(const std::string& line) = 0;
    // Whether the driver has read every list the port's tree shows.
    virtual bool Listed() = 0;
    // Its first code list as it holds it.
    virtual std::string FirstList() = 0;
};

using MakeInstrument =
    std::function<std::unique_ptr<RoadInstrument>(instrument_sim::PtyPair&, const std::string&)>;

class K7Side : public RoadInstrument {
public:
    K7Side(instrument_sim::PtyPair& pty, const std::string& memory) : memory_(memory) {
        instrument_sim::K7Memory(memory).AddSamplesIfEmpty();
        sim_.SetMemoryFolder(memory);
        runner_.emplace(pty, sim_);
        runner_->Start();
    }
    size_t Heard() override { return sim_.Snapshot().commands.size(); }
    bool Sent(const std::string& command) override {
        const auto commands = sim_.Snapshot().commands;
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }
    bool Listed() override { return Sent("CODE/CONF/LIST"); }
    std::string FirstList() override {
        return instrument_sim::K7Memory(memory_)
            .Read(instrument_sim::K7Memory::Part::Codes, 1, 1)
            .value_or("");
    }

private:
    std::string memory_;
    instrument_sim::K7Instrument sim_;
    std::optional<instrument_sim::InstrumentRunner> runner_;  // last: stops first
};

}  // namespace road_test
