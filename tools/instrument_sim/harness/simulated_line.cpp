/*
 * Builds a pseudo-terminal pair and its runner, publishes the slave path under each port name, and
 * swaps both for new ones after a hang-up. Faults are armed relative to the bytes already crossed.
 * The mutex covers only the runner pointer, which FarEndCaughtUp may read from another thread
 * during a swap.
 */
#include "tools/instrument_sim/harness/simulated_line.h"

#include <optional>
#include <utility>

#include "platform/profile.h"

namespace instrument_sim {

SimulatedLine::SimulatedLine(Instrument& instrument, std::vector<std::string> port_names,
                             Pacing pacing, int idle_tick_ms)
    : instrument_(instrument),
      port_names_(std::move(port_names)),
      pacing_(pacing),
      idle_tick_ms_(idle_tick_ms) {
    ok_ = Plug();
}

SimulatedLine::~SimulatedLine() {
    Unplug();
    for (const std::string& name : port_names_)
        platform::WriteProfileString("ports.ini", "Ports", name, std::nullopt);
}

void SimulatedLine::Unplug() {
    std::unique_ptr<InstrumentRunner> old;
    {
        const std::lock_guard lock(runner_mutex_);
        old = std::move(runner_);
    }
    // Stopped outside the lock: the runner's thread may ask the clock, which asks the line.
    if (old) old->Stop();
}

bool SimulatedLine::Plug() {
    Unplug();
    // Unplug comes first because the old runner works on the pair this assignment destroys.
    pty_ = std::make_unique<PtyPair>();
    if (!pty_->Ok()) return false;
    auto runner = std::make_unique<InstrumentRunner>(*pty_, instrument_, idle_tick_ms_);
    runner->SetPacing(pacing_);
    const bool started = runner->Start();
    {
        const std::lock_guard lock(runner_mutex_);
        runner_ = std::move(runner);
    }
    for (const std::string& name : port_names_)
        if (!platform::WriteProfileString("ports.ini", "Ports", name, pty_->SlavePath()))
            return false;
    return started;
}

void SimulatedLine::Arm(const TrialPlan& plan, std::function<void()> hook) {
    // Bytes of both directions count: with 8 crossed, at_byte 6 gives 14.
    const uint64_t at = runner_->BytesCrossed() + plan.at_byte;
    if (plan.IsCut())
        runner_->CutAt(at, plan.fault == TrialFault::HangUp ? LineCut::HangUp : LineCut::Silence);
    runner_->AtByte(at, std::move(hook));
}

bool SimulatedLine::Mend() {
    // RunTrial's hook captures its locals by reference, so it must be replaced before RunTrial
    // returns.
    runner_->AtByte(UINT64_MAX, nullptr);
    if (runner_->LineGone()) return ok_ = Plug();
    runner_->Restore();
    return ok_;
}

bool SimulatedLine::FarEndCaughtUp() const {
    const std::lock_guard lock(runner_mutex_);
    // Between Unplug and the new runner there is nothing to wait for, so this is true.
    return !runner_ || runner_->TookAllFromPc();
}

}  // namespace instrument_sim
