#pragma once
// Trials of a transfer on a line that fails, for the link tests: per seed, one run with the
// line cut at a byte the seed picks (hung up, or silent from there on) and one with Cancel
// pressed when a byte the seed picks has crossed. The byte is drawn below the byte count of a
// clean run, so every cut and cancel falls inside the transfer.
//
// SUITE_TRIAL_SEEDS sets how many seeds run (default 50); SUITE_TRIAL_SEED=n runs seed n alone,
// which is what a failing trial's message says to do.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace instrument_sim {

enum class TrialFault { HangUp, Silence, Cancel };

struct TrialPlan {
    uint64_t seed = 0;
    TrialFault fault = TrialFault::Cancel;
    uint64_t at_byte = 0;          // counted from the transfer's first byte, both ways together
    bool old_destination = false;  // something older is where the transfer writes
    uint64_t draw = 0;             // a further number of the seed's, for a kind's own choices

    bool IsCut() const { return fault != TrialFault::Cancel; }
    // "seed 12: silence from byte 345 (an older destination)".
    std::string Describe() const;
};

// The seeds to run: SUITE_TRIAL_SEED alone, else 1 to SUITE_TRIAL_SEEDS (default `fallback`).
std::vector<uint64_t> TrialSeeds(size_t fallback = 50);

// The cut and the cancel of one seed, each at a byte below `bytes` (at least 1).
std::vector<TrialPlan> PlansOf(uint64_t seed, uint64_t bytes);
// The plans of every seed of TrialSeeds().
std::vector<TrialPlan> AllPlans(uint64_t bytes, size_t fallback = 50);

// The counts of one transfer kind's trials and the failures found, for its table row.
struct TrialTally {
    size_t trials = 0;
    size_t cuts = 0;
    size_t cancels = 0;
    std::vector<std::string> failures;  // each with its plan, so that it can be run again

    // Counts a trial; an empty `failure` is a trial that held.
    void Count(const TrialPlan& plan, const std::string& failure);
    // "transfer kind | trials | cuts | cancels | failures".
    std::string Row(const std::string& kind) const;
};

}  // namespace instrument_sim
