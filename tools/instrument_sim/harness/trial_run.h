#pragma once
// One trial of a transfer on a line that fails (trials.h), the same for every transfer kind:
// the kind's test says how its transfer starts, runs, is cancelled and is checked; this runs
// the plan. The line is cut (or Cancel pressed) when the plan's byte has crossed; once the
// line is cut, the trial's clock runs fast, so that the time-outs of a dead line pass at once;
// the transfer must end by itself within its time-outs; then the line is mended, the kind's
// checks run, and the next transfer on the same port must succeed.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/trial_clock.h"
#include "tools/instrument_sim/harness/simulated_line.h"
#include "tools/instrument_sim/harness/trials.h"

namespace instrument_sim {

struct TrialOutcome {
    bool started = false;    // the transfer got going
    bool cancelled = false;  // Cancel was pressed while it ran
    bool cut = false;        // the line was cut while it ran
    uint64_t clock_ms = 0;   // how long it ran on the trial's clock
};

struct TrialKind {
    // The PC's and the instrument's state before the run (an older destination or not).
    std::function<void(const TrialPlan&)> prepare;
    // Starts the transfer as the user does, on the test's thread (the user-interface thread):
    // false when it did not start, which fails the trial unless the line was cut by then.
    std::function<bool()> start;
    // Whether it still runs.
    std::function<bool()> running;
    // Presses Cancel, on the test's thread.
    std::function<void()> cancel;
    // The checks after the run: "" when everything holds, else what did not.
    std::function<std::string(const TrialPlan&, const TrialOutcome&)> check;
    // A clean transfer on the mended line: "" when it succeeded, else what went wrong.
    std::function<std::string()> next;
    // The longest the transfer may run on the trial's clock: its time-outs, added up. Real
    // work after the cut counts `fast_factor` times on that clock, so a tenth more and a
    // minute (120 ms of work) are allowed on top.
    uint64_t limit_ms = 60000;
    // The trial clock's factor while the line works, and after the cut.
    int normal_factor = 4;
    int fast_factor = 500;
};

// For its lifetime, the clock waits for the line's instrument to take in what the PC sent
// (TrialClock::SetFarEnd). Declared after both.
class FarEndOfClock {
public:
    FarEndOfClock(platform::testing::TrialClock& clock, const SimulatedLine& line) : clock_(clock) {
        clock_.SetFarEnd([&line] { return line.FarEndCaughtUp(); });
    }
    ~FarEndOfClock() { clock_.SetFarEnd(nullptr); }
    FarEndOfClock(const FarEndOfClock&) = delete;
    FarEndOfClock& operator=(const FarEndOfClock&) = delete;

private:
    platform::testing::TrialClock& clock_;
};

// Runs one plan; "" when it held, else what failed.
std::string RunTrial(SimulatedLine& line, platform::testing::TrialClock& clock,
                     const TrialPlan& plan, const TrialKind& kind);
// Runs the plans one after the other on the same line, counting them.
TrialTally RunTrials(SimulatedLine& line, platform::testing::TrialClock& clock,
                     const std::vector<TrialPlan>& plans, const TrialKind& kind);

}  // namespace instrument_sim
