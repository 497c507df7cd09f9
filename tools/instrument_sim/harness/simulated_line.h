#pragma once
// A simulated instrument's line for trials: a pseudo-terminal pair with its runner, mapped in
// ports.ini under the port names the PC opens, that a trial can cut and mend again. After a
// silent cut the cable goes back in (Restore); after a hang-up the line is plugged in anew: a
// new pair for the same instrument (the device name changes, as a USB adapter's does), the
// port names mapped to it. The instrument keeps its memory throughout.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/harness/trials.h"

namespace instrument_sim {

class SimulatedLine {
public:
    SimulatedLine(Instrument& instrument, std::vector<std::string> port_names, Pacing pacing = {},
                  int idle_tick_ms = 5);
    // Unmaps the port names.
    ~SimulatedLine();
    SimulatedLine(const SimulatedLine&) = delete;
    SimulatedLine& operator=(const SimulatedLine&) = delete;

    bool Ok() const { return ok_; }
    PtyPair& Pty() { return *pty_; }
    InstrumentRunner& Runner() { return *runner_; }

    // Arms the plan's fault `plan.at_byte` bytes from now: a cut of its kind, or for a cancel
    // only the hook. `hook` runs on the runner's thread when that byte has crossed.
    void Arm(const TrialPlan& plan, std::function<void()> hook);
    // Disarms what Arm left and mends the line: a silent one carries bytes again, a hung-up
    // one is plugged in anew. False when the new pair cannot be made.
    bool Mend();
    // Whether the instrument has taken in all the PC wrote (InstrumentRunner::TookAllFromPc);
    // any thread, also while the line is plugged in anew.
    bool FarEndCaughtUp() const;

private:
    bool Plug();
    void Unplug();

    Instrument& instrument_;
    const std::vector<std::string> port_names_;
    const Pacing pacing_;
    const int idle_tick_ms_;
    std::unique_ptr<PtyPair> pty_;
    mutable std::mutex runner_mutex_;  // the runner is replaced while other threads look at it
    std::unique_ptr<InstrumentRunner> runner_;
    bool ok_ = false;
};

}  // namespace instrument_sim
