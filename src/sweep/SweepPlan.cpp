/*
 * Numbers the runs of a sweep and turns a number back into its parameter values. A run number is
 * combination × starts + start, and the combination is itself a mixed-radix number with one digit
 * per parameter list. combinationCount and runAt must use the same axis sizes, or numbers would
 * map to wrong values.
 */
#include "sweep/SweepPlan.h"

#include <cassert>

namespace sweep {

namespace {

// An empty list counts as one value, so it neither zeroes the product nor divides by zero in
// runAt.
std::int64_t axis(std::size_t values) { return values == 0 ? 1 : static_cast<std::int64_t>(values); }

std::int64_t ruleAxis(const SweepPlan& plan) {
    return plan.simulator == Simulator::Quendra ? axis(plan.thresholds.size()) : axis(plan.rules.size());
}

// Value `index` of a list, or none for an axis without values.
template <class T>
std::optional<T> pick(const std::vector<T>& values, std::int64_t index) {
    if (values.empty()) return std::nullopt;
    return values[static_cast<std::size_t>(index)];
}

}  // namespace

std::int64_t combinationCount(const SweepPlan& plan) {
    return ruleAxis(plan) * axis(plan.taus.size()) * axis(plan.functionTypes.size()) * axis(plan.densities.size());
}

std::int64_t runCount(const SweepPlan& plan) { return combinationCount(plan) * plan.starts; }

RunSetup runAt(const SweepPlan& plan, std::int64_t run) {
    assert(run >= 0 && run < runCount(plan) && "a run of the sweep");
    RunSetup setup;
    setup.run = run;
    setup.combination = run / plan.starts;
    setup.start = static_cast<int>(run % plan.starts);
    // The seed depends on the start alone, so start 2 has the same seed in every combination.
    if (!plan.config) setup.seed = plan.seedBase + static_cast<unsigned>(setup.start);

    // Peels off digits, fastest first. With 3 densities, 2 function types, no taus and 4 rules,
    // combination 17 gives density 2 (rest 5), type 1 (rest 2), tau index 0, and rule 2.
    std::int64_t rest = setup.combination;
    const std::int64_t densityIndex = rest % axis(plan.densities.size());
    rest /= axis(plan.densities.size());
    const std::int64_t typeIndex = rest % axis(plan.functionTypes.size());
    rest /= axis(plan.functionTypes.size());
    const std::int64_t tauIndex = rest % axis(plan.taus.size());
    rest /= axis(plan.taus.size());

    setup.densities = pick(plan.densities, densityIndex);
    setup.functionType = pick(plan.functionTypes, typeIndex);
    setup.tau = pick(plan.taus, tauIndex);
    if (plan.simulator == Simulator::Quendra)
        setup.thresholds = pick(plan.thresholds, rest);
    else
        setup.rule = pick(plan.rules, rest);
    return setup;
}

std::int64_t shardRunCount(const SweepPlan& plan) {
    const std::int64_t runs = runCount(plan);
    if (plan.shard.index >= runs) return 0;
    // Division rounded up: 10 runs in 3 shards give 4, 3 and 3.
    return (runs - plan.shard.index + plan.shard.count - 1) / plan.shard.count;
}

}  // namespace sweep
