/*
 * Turns seeds into repeatable fault plans for transfer trials and tallies how the trials end. The
 * seeds come from the environment or run from 1 up to a count, and each one starts its own
 * generator that yields a cut plan and a cancel plan. The same seed and byte count give the same
 * plans, so a failure text needs to name only the seed.
 */
#include "tools/instrument_sim/harness/trials.h"

#include <cstdlib>
#include <optional>
#include <random>

#include "platform/c_locale.h"

namespace instrument_sim {
namespace {

std::optional<long long> EnvNumber(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return platform::ParseInt(value);
}

}  // namespace

std::string TrialPlan::Describe() const {
    std::string what;
    switch (fault) {
        case TrialFault::HangUp:
            what = "hang-up at byte ";
            break;
        case TrialFault::Silence:
            what = "silence from byte ";
            break;
        case TrialFault::Cancel:
            what = "Cancel at byte ";
            break;
    }
    return "seed " + std::to_string(seed) + ": " + what + std::to_string(at_byte) +
           (old_destination ? " (an older destination)" : " (a new destination)") +
           "; run again with SUITE_TRIAL_SEED=" + std::to_string(seed);
}

std::vector<uint64_t> TrialSeeds(size_t fallback) {
    // Seed 0 may be run alone; a negative number is passed over and the count below decides.
    if (const auto one = EnvNumber("SUITE_TRIAL_SEED"); one && *one >= 0) return {uint64_t(*one)};
    size_t count = fallback;
    if (const auto n = EnvNumber("SUITE_TRIAL_SEEDS"); n && *n > 0) count = size_t(*n);
    std::vector<uint64_t> seeds;
    for (size_t i = 1; i <= count; ++i) seeds.push_back(i);
    return seeds;
}

std::vector<TrialPlan> PlansOf(uint64_t seed, uint64_t bytes) {
    std::mt19937_64 random(seed * 0x9E3779B97F4A7C15ull + 1);
    // Keeps the remainders below from dividing by zero; with no bytes both plans strike at byte 0.
    const uint64_t span = bytes > 0 ? bytes : 1;
    TrialPlan cut;
    cut.seed = seed;
    // The order of the draws is part of what a seed means: one more draw here would shift all
    // later ones, and a seed from an earlier failure would give another trial.
    cut.fault = random() % 2 ? TrialFault::HangUp : TrialFault::Silence;
    cut.at_byte = random() % span;
    cut.old_destination = random() % 2 != 0;
    cut.draw = random();
    TrialPlan cancel;
    cancel.seed = seed;
    cancel.fault = TrialFault::Cancel;
    cancel.at_byte = random() % span;
    cancel.old_destination = random() % 2 != 0;
    cancel.draw = random();
    return {cut, cancel};
}

std::vector<TrialPlan> AllPlans(uint64_t bytes, size_t fallback) {
    std::vector<TrialPlan> plans;
    for (const uint64_t seed : TrialSeeds(fallback))
        for (const TrialPlan& plan : PlansOf(seed, bytes)) plans.push_back(plan);
    return plans;
}

void TrialTally::Count(const TrialPlan& plan, const std::string& failure) {
    ++trials;
    (plan.IsCut() ? cuts : cancels) += 1;
    if (!failure.empty()) failures.push_back(plan.Describe() + ": " + failure);
}

std::string TrialTally::Row(const std::string& kind) const {
    return kind + " | " + std::to_string(trials) + " | " + std::to_string(cuts) + " | " +
           std::to_string(cancels) + " | " + std::to_string(failures.size());
}

}  // namespace instrument_sim
