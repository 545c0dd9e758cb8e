// Step benchmarks: the library's plain and memory steps for both automata, against reference
// steps written the way the rules read, at a small and a large lattice. Ends with the ratios
// we hold the steps to: plain steps well ahead of the reference, and a memory step whose cost
// does not grow with tau.

#include "Lattice.h"
#include "LatticeLife.h"
#include "LatticeLifeWMemory.h"
#include "LatticeWMemory.h"
#include "Limits.h"
#include "QuietStdout.h"
#include "ReferenceAutomata.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Thresholds 1..8 keep an excitable medium started at random busy with waves for as long as
// the benchmark runs; B3/S23 from 30 % living cells stays busy on these sizes too.
constexpr int kTheta1 = 1;
constexpr int kTheta2 = 8;
constexpr double kRest = 0.6;
constexpr double kExcited = 0.2;
constexpr double kRefractory = 0.2;
constexpr double kDeath = 0.7;
constexpr const char* kBirth = "3";
constexpr const char* kSurvival = "23";
constexpr int kFunctionType = 0;
// Every case starts from the same draws, so a fast case and its reference start alike.
constexpr unsigned kSeed = 20240611;

constexpr int kSides[] = {256, 2048};
constexpr int kTaus[] = {2, automata::kMaxTau};

// ---- Starting lattices -------------------------------------------------------------------

std::unique_ptr<Lattice> excitable(int columns, int rows) {
    std::srand(kSeed);
    auto lattice = std::make_unique<Lattice>();
    lattice->setTheta1(kTheta1);
    lattice->setTheta2(kTheta2);
    lattice->setDimensions(columns, rows);
    lattice->setRandomCondition(kRest, kExcited, kRefractory);
    return lattice;
}

std::unique_ptr<LatticeLife> life(int columns, int rows) {
    std::srand(kSeed);
    auto lattice = std::make_unique<LatticeLife>();
    lattice->setupRule(kBirth, kSurvival);
    lattice->setDimensions(columns, rows);
    lattice->setRandomCondition(kDeath, 1.0 - kDeath);
    return lattice;
}

/// Random start with a history holding only the start grid; the next tau-1 steps fill it.
std::unique_ptr<LatticeWMemory> excitableMemory(int columns, int rows, int tau) {
    std::srand(kSeed);
    auto lattice = std::make_unique<LatticeWMemory>();
    lattice->setTheta1(kTheta1);
    lattice->setTheta2(kTheta2);
    lattice->setFunctionType(kFunctionType);
    lattice->setDimensions(columns, rows, tau);
    lattice->setRandomCondition(kRest, kExcited, kRefractory);
    return lattice;
}

std::unique_ptr<LatticeLifeWMemory> lifeMemory(int columns, int rows, int tau) {
    std::srand(kSeed);
    auto lattice = std::make_unique<LatticeLifeWMemory>();
    lattice->setupRule(kBirth, kSurvival);
    lattice->setFunctionType(kFunctionType);
    lattice->setDimensions(columns, rows, tau);
    lattice->setRandomCondition(kDeath, 1.0 - kDeath);
    return lattice;
}

reference::Rows rowsOf(const automata::Grid& grid) {
    reference::Rows rows(static_cast<std::size_t>(grid.rows()));
    for (int r = 0; r < grid.rows(); ++r) rows[static_cast<std::size_t>(r)].assign(grid[r], grid[r] + grid.columns());
    return rows;
}

bool same(const automata::Grid& grid, const reference::Rows& rows) {
    return rowsOf(grid) == rows;
}

// ---- Agreement check ---------------------------------------------------------------------

bool failed(const char* what, int step) {
    std::cerr << "lattice_bench: the fast and reference " << what << " differ after step " << step
              << "; the timings would compare different work\n";
    return false;
}

// A fast step is only worth timing against the reference if both compute the same lattice.
// A small non-square torus catches rows and columns swapped and wrap-around slips.
bool fastMatchesReference() {
    constexpr int kColumns = 37;
    constexpr int kRows = 23;
    constexpr int kSteps = 12;
    QuietStdout quiet;

    {
        auto fast = excitable(kColumns, kRows);
        reference::Excitable slow(rowsOf(fast->evolutionSpace()), kTheta1, kTheta2);
        for (int step = 1; step <= kSteps; ++step) {
            fast->evolution();
            slow.step();
            if (!same(fast->evolutionSpace(), slow.grid) || fast->counterRest() != slow.counters[0] ||
                fast->counterExcited() != slow.counters[1] || fast->counterRefractory() != slow.counters[2])
                return failed("excitable steps", step);
        }
    }
    {
        auto fast = life(kColumns, kRows);
        reference::Life slow(rowsOf(fast->evolutionSpace()), kBirth, kSurvival);
        for (int step = 1; step <= kSteps; ++step) {
            fast->evolution();
            slow.step();
            if (!same(fast->evolutionSpace(), slow.grid) || fast->counterDeath() != slow.counters[0] ||
                fast->counterAlive() != slow.counters[1])
                return failed("life steps", step);
        }
    }
    for (const int tau : kTaus) {
        auto fast = excitableMemory(kColumns, kRows, tau);
        reference::ExcitableMemory slow(rowsOf(fast->evolutionSpace()), kTheta1, kTheta2, tau);
        for (int step = 1; step < tau; ++step) fast->evolution();
        if (!same(fast->evolutionSpace(), slow.lattice.grid)) return failed("excitable memory fills", tau - 1);
        for (int step = tau; step < tau + kSteps; ++step) {
            fast->evolution();
            slow.step();
            if (!same(fast->evolutionSpace(), slow.lattice.grid)) return failed("excitable memory steps", step);
        }
    }
    for (const int tau : kTaus) {
        auto fast = lifeMemory(kColumns, kRows, tau);
        reference::LifeMemory slow(rowsOf(fast->evolutionSpace()), kBirth, kSurvival, tau);
        for (int step = 1; step < tau; ++step) fast->evolution();
        if (!same(fast->evolutionSpace(), slow.lattice.grid)) return failed("life memory fills", tau - 1);
        for (int step = tau; step < tau + kSteps; ++step) {
            fast->evolution();
            slow.step();
            if (!same(fast->evolutionSpace(), slow.lattice.grid)) return failed("life memory steps", step);
        }
    }
    return true;
}

// ---- Cases -------------------------------------------------------------------------------

// The benchmark library calls a case once per trial iteration count. Building a 2048 lattice
// with a deep history takes longer than timing it, so the last case's lattice is kept for its
// next call; only one is kept, since the deep ones take over a hundred megabytes each.
struct KeptCase {
    std::string name;
    std::shared_ptr<void> automaton;
};
KeptCase kept;

template <class Make>
auto& keptFor(const std::string& name, Make make) {
    using Automaton = typename decltype(make())::element_type;
    if (kept.name != name || !kept.automaton) {
        kept = {};
        QuietStdout quiet;
        std::shared_ptr<Automaton> made = make();
        kept = {name, std::move(made)};
    }
    return *static_cast<Automaton*>(kept.automaton.get());
}

/// Registers `name`: `step` timed on the automaton `make` builds, reporting cell updates per
/// second and, as `active`, the share of cells excited, refractory or alive at the end, which
/// shows the timed lattice was not a dead one.
template <class Make, class Step, class Active>
void registerCase(const std::string& name, int side, Make make, Step step, Active active) {
    const std::int64_t cells = std::int64_t{side} * side;
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
        auto& automaton = keptFor(name, make);
        for (auto _ : state) {
            step(automaton);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * cells);
        state.counters["active"] = static_cast<double>(active(automaton)) / static_cast<double>(cells);
    })->Unit(side >= 1024 ? benchmark::kMillisecond : benchmark::kMicrosecond);
}

std::string caseName(const std::string& automaton, const std::string& variant, int side) {
    return automaton + "/" + variant + "/" + std::to_string(side);
}

std::string tauName(const char* prefix, int tau) { return prefix + std::to_string(tau); }

void registerCases() {
    for (const int side : kSides) {
        registerCase(caseName("Excitable", "plain", side), side,
                     [side] { return excitable(side, side); },
                     [](Lattice& l) { l.evolution(); },
                     [](const Lattice& l) { return l.counterExcited() + l.counterRefractory(); });
        registerCase(caseName("Excitable", "reference", side), side,
                     [side] { return std::make_unique<reference::Excitable>(rowsOf(excitable(side, side)->evolutionSpace()), kTheta1, kTheta2); },
                     [](reference::Excitable& r) { r.step(); },
                     [](const reference::Excitable& r) { return r.counters[1] + r.counters[2]; });
    }
    for (const int side : kSides) {
        registerCase(caseName("Life", "plain", side), side,
                     [side] { return life(side, side); },
                     [](LatticeLife& l) { l.evolution(); },
                     [](const LatticeLife& l) { return l.counterAlive(); });
        registerCase(caseName("Life", "reference", side), side,
                     [side] { return std::make_unique<reference::Life>(rowsOf(life(side, side)->evolutionSpace()), kBirth, kSurvival); },
                     [](reference::Life& r) { r.step(); },
                     [](const reference::Life& r) { return r.counters[1]; });
    }
    // Memory cases start past the filling steps, so every timed step is a step with memory.
    for (const int side : kSides) {
        for (const int tau : kTaus)
            registerCase(caseName("ExcitableMemory", tauName("tau", tau), side), side,
                         [side, tau] {
                             auto lattice = excitableMemory(side, side, tau);
                             for (int t = 0; t < tau; ++t) lattice->evolution();
                             return lattice;
                         },
                         [](LatticeWMemory& l) { l.evolution(); },
                         [](const LatticeWMemory& l) { return l.counterExcited() + l.counterRefractory(); });
        for (const int tau : kTaus)
            registerCase(caseName("ExcitableMemory", tauName("reference_tau", tau), side), side,
                         [side, tau] {
                             return std::make_unique<reference::ExcitableMemory>(
                                 rowsOf(excitable(side, side)->evolutionSpace()), kTheta1, kTheta2, tau);
                         },
                         [](reference::ExcitableMemory& r) { r.step(); },
                         [](const reference::ExcitableMemory& r) {
                             return r.lattice.counters[1] + r.lattice.counters[2];
                         });
    }
    for (const int side : kSides) {
        for (const int tau : kTaus)
            registerCase(caseName("LifeMemory", tauName("tau", tau), side), side,
                         [side, tau] {
                             auto lattice = lifeMemory(side, side, tau);
                             for (int t = 0; t < tau; ++t) lattice->evolution();
                             return lattice;
                         },
                         [](LatticeLifeWMemory& l) { l.evolution(); },
                         [](const LatticeLifeWMemory& l) { return l.counterAlive(); });
        for (const int tau : kTaus)
            registerCase(caseName("LifeMemory", tauName("reference_tau", tau), side), side,
                         [side, tau] {
                             return std::make_unique<reference::LifeMemory>(
                                 rowsOf(life(side, side)->evolutionSpace()), kBirth, kSurvival, tau);
                         },
                         [](reference::LifeMemory& r) { r.step(); },
                         [](const reference::LifeMemory& r) { return r.lattice.counters[1]; });
    }
}

// ---- Report and summary ------------------------------------------------------------------

/// The console report, plus the cell updates per second of every case run, by registered name
/// (without the suffixes the library adds for options such as min_time), averaged over
/// repetitions.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto found = run.counters.find("items_per_second");
            if (found == run.counters.end()) continue;
            Rate& rate = rates_[run.run_name.function_name];
            rate.sum += found->second.value;
            ++rate.runs;
        }
    }

    std::optional<double> rate(const std::string& name) const {
        const auto found = rates_.find(name);
        if (found == rates_.end() || found->second.runs == 0 || found->second.sum <= 0) return std::nullopt;
        return found->second.sum / found->second.runs;
    }

private:
    struct Rate {
        double sum = 0;
        int runs = 0;
    };
    std::map<std::string, Rate> rates_;
};

void printSummary(const CollectingReporter& reporter) {
    std::vector<std::string> lines;
    char line[200];
    // The ratio of `faster` to `slower` cell rates, when both ran.
    auto ratio = [&reporter](const std::string& faster, const std::string& slower) -> std::optional<double> {
        const auto a = reporter.rate(faster);
        const auto b = reporter.rate(slower);
        if (!a || !b) return std::nullopt;
        return *a / *b;
    };
    for (const char* automaton : {"Excitable", "Life"}) {
        for (const int side : kSides) {
            if (const auto speedUp = ratio(caseName(automaton, "plain", side), caseName(automaton, "reference", side))) {
                std::snprintf(line, sizeof line, "%-22s plain speed-up vs reference: %.1fx (target >= 5x, %s)",
                              (std::string(automaton) + "/" + std::to_string(side)).c_str(), *speedUp,
                              *speedUp >= 5.0 ? "met" : "MISSED");
                lines.emplace_back(line);
            }
        }
    }
    for (const char* automaton : {"ExcitableMemory", "LifeMemory"}) {
        for (const int side : kSides) {
            const std::string label = std::string(automaton) + "/" + std::to_string(side);
            // Same cells per step, so the time per step goes as the inverse of the rate.
            if (const auto timeRatio = ratio(caseName(automaton, tauName("tau", kTaus[0]), side),
                                             caseName(automaton, tauName("tau", kTaus[1]), side))) {
                std::snprintf(line, sizeof line, "%-22s memory step tau %d / tau %d time: %.2f (target <= 1.5, %s)",
                              label.c_str(), kTaus[1], kTaus[0], *timeRatio, *timeRatio <= 1.5 ? "met" : "MISSED");
                lines.emplace_back(line);
            }
            for (const int tau : kTaus) {
                if (const auto speedUp = ratio(caseName(automaton, tauName("tau", tau), side),
                                               caseName(automaton, tauName("reference_tau", tau), side))) {
                    std::snprintf(line, sizeof line, "%-22s memory speed-up vs reference at tau %d: %.1fx",
                                  label.c_str(), tau, *speedUp);
                    lines.emplace_back(line);
                }
            }
        }
    }
    if (lines.empty()) return;
    std::cout << "\nSummary (ratios of cell updates per second in this run):\n";
    for (const std::string& l : lines) std::cout << "  " << l << '\n';
    std::cout.flush();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!fastMatchesReference()) return 1;
    registerCases();

    CollectingReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                        : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    kept = {};
    printSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
