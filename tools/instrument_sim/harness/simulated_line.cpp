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
    {
        const std::lock_guard lock(runner_mutex_);
        if (runner_) runner_->Stop();
    }
    for (const std::string& name : port_names_)
        platform::WriteProfileString("ports.ini", "Ports", name, std::nullopt);
}

bool SimulatedLine::Plug() {
    const std::lock_guard lock(runner_mutex_);
    if (runner_) runner_->Stop();
    runner_.reset();
    pty_ = std::make_unique<PtyPair>();
    if (!pty_->Ok()) return false;
    runner_ = std::make_unique<InstrumentRunner>(*pty_, instrument_, idle_tick_ms_);
    runner_->SetPacing(pacing_);
    for (const std::string& name : port_names_)
        if (!platform::WriteProfileString("ports.ini", "Ports", name, pty_->SlavePath()))
            return false;
    return runner_->Start();
}

void SimulatedLine::Arm(const TrialPlan& plan, std::function<void()> hook) {
    const uint64_t at = runner_->BytesCrossed() + plan.at_byte;
    if (plan.IsCut())
        runner_->CutAt(at, plan.fault == TrialFault::HangUp ? LineCut::HangUp : LineCut::Silence);
    runner_->AtByte(at, std::move(hook));
}

bool SimulatedLine::Mend() {
    runner_->AtByte(UINT64_MAX, nullptr);
    if (runner_->LineGone()) return ok_ = Plug();
    runner_->Restore();
    return ok_;
}

bool SimulatedLine::FarEndCaughtUp() const {
    const std::lock_guard lock(runner_mutex_);
    return !runner_ || runner_->TookAllFromPc();
}

}  // namespace instrument_sim
