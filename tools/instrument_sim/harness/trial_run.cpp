#include "tools/instrument_sim/harness/trial_run.h"

#include <atomic>
#include <thread>

namespace instrument_sim {
namespace {

// However slowly a machine runs, a transfer that has not ended after this long hangs.
constexpr std::chrono::seconds kHang(120);
// How long mending a cut line takes the user, on the trial's clock.
constexpr uint32_t kReplugMs = 5000;

}  // namespace

std::string RunTrial(SimulatedLine& line, platform::testing::TrialClock& clock,
                     const TrialPlan& plan, const TrialKind& kind) {
    clock.SetFactor(kind.normal_factor);
    kind.prepare(plan);
    std::atomic<bool> reached{false};
    line.Arm(plan, [&] {
        if (plan.IsCut()) clock.SetFactor(kind.fast_factor);
        reached = true;
    });
    TrialOutcome outcome;
    const uint64_t start_ms = clock.NowMs();
    const uint64_t limit_ms = kind.limit_ms + kind.limit_ms / 10 + 60000;
    const auto start = std::chrono::steady_clock::now();
    outcome.started = kind.start();
    std::string failure;
    bool overran = false;
    while (outcome.started && kind.running()) {
        if (reached && plan.fault == TrialFault::Cancel && !outcome.cancelled) {
            kind.cancel();
            outcome.cancelled = true;
        }
        // Past its time-outs the user would press Cancel; a transfer that ignores it hangs.
        // Peeked: the watch must not move the clock while the transfer's thread is starved.
        if (!overran && clock.PeekMs() - start_ms > limit_ms) {
            overran = true;
            failure =
                "the transfer ran beyond its " + std::to_string(kind.limit_ms) + " ms of time-outs";
            kind.cancel();
        }
        if (std::chrono::steady_clock::now() - start > kHang) {
            failure = "the transfer did not end (it hangs)";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    outcome.clock_ms = clock.PeekMs() - start_ms;
    outcome.cut = plan.IsCut() && reached;
    clock.SetFactor(kind.normal_factor);
    // The user takes a few seconds to plug the line in again, time in which the instrument
    // gives up what it had half received.
    if (outcome.cut) clock.Advance(kReplugMs);
    // The line is mended even after a failure, so that the next trials start clean.
    if (!line.Mend()) return "the line could not be plugged in again";
    // A cut while the transfer is prepared may stop it before it runs; the checks still hold.
    if (!outcome.started && !outcome.cut) return "the transfer did not start";
    if (!failure.empty()) return failure;
    failure = kind.check(plan, outcome);
    if (!failure.empty()) return failure;
    failure = kind.next();
    if (!failure.empty()) return "the next transfer: " + failure;
    return {};
}

TrialTally RunTrials(SimulatedLine& line, platform::testing::TrialClock& clock,
                     const std::vector<TrialPlan>& plans, const TrialKind& kind) {
    TrialTally tally;
    for (const TrialPlan& plan : plans) tally.Count(plan, RunTrial(line, clock, plan, kind));
    return tally;
}

}  // namespace instrument_sim
