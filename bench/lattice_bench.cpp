// Step benchmarks: the library's plain and memory steps for both automata, against reference
// steps written the way the rules read and against the ceiling of this grid layout (a B3/S23
// step written into the code on a padded copy), at a small and a large lattice; then the memory
// step beside the plain step at every depth 1..32 and every function type. Ends with a summary
// that puts every figure beside its target and its reference.

#include "BenchSummary.h"
#include "CeilingStep.h"
#include "excitable/Lattice.h"
#include "lifelike/LatticeLife.h"
#include "lifelike/LatticeLifeWMemory.h"
#include "excitable/LatticeWMemory.h"
#include "automata/PackedLattice.h"
#include "automata/Limits.h"
#include "QuietStdout.h"
#include "ReferenceAutomata.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

// ---- Allocation count ----------------------------------------------------------------------
// Every allocation of the program goes through here, so a case can tell how many bytes its
// automaton holds (the bytes allocated while it is built and still held after) and whether a
// step allocates at all.

namespace {
std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::int64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    liveBytes += static_cast<std::int64_t>(malloc_usable_size(p));
    ++allocations;
    return p;
}
// Not inlined: GCC would then see free() take a block from operator new, and warn.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (!p) return;
    liveBytes -= static_cast<std::int64_t>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
// The grids and history planes ask for blocks aligned to a cache line.
void* operator new(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    void* p = std::aligned_alloc(align, (std::max<std::size_t>(size, 1) + align - 1) / align * align);
    if (!p) throw std::bad_alloc();
    liveBytes += static_cast<std::int64_t>(malloc_usable_size(p));
    ++allocations;
    return p;
}
void operator delete(void* p, std::align_val_t) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { operator delete(p); }

namespace {

// Thresholds 1..8 keep an excitable medium started at random busy with waves for as long as
// the benchmark runs; the Life rules stay busy from 30 % living cells on these sizes too.
constexpr double kRest = 0.6;
constexpr double kExcited = 0.2;
constexpr double kRefractory = 0.2;
constexpr double kDeath = 0.7;
constexpr int kFunctionType = 0;
// Every case starts from the same draws, so a fast case and its reference start alike.
constexpr unsigned kSeed = 20240611;

struct Thresholds {
    int theta1;
    int theta2;
    std::string name() const { return "theta" + std::to_string(theta1) + "-" + std::to_string(theta2); }
};
struct Rule {
    const char* birth;
    const char* survival;
    std::string name() const { return std::string("B") + birth + "-S" + survival; }
};

// A plain step costs the same for every rule; these show it. The first of each is the one the
// references and the memory cases use.
const Thresholds kThresholds[] = {{1, 8}, {2, 3}};
const Rule kRules[] = {{"3", "23"}, {"36", "23"}, {"1357", "02468"}};

constexpr int kSides[] = {256, 2048};
constexpr int kLargeSide = 2048;
constexpr int kTaus[] = {2, automata::kMaxTau};

// Targets of the issue this summary reports on.
constexpr double kPlainTarget = 6e9;         // cell updates per second, any rule
constexpr double kCeilingShareTarget = 0.4;  // of the ceiling run beside it
constexpr double kMemoryTarget = 1e9;        // cell updates per second at every tau
constexpr double kExtraBytesPerCell = 8;     // the memory lattice's own bytes: at most tau + this
// Figures the issue quotes for a popular optimised Life simulator on a 2048 × 2048 soup,
// measured on this machine but not run by this benchmark.
constexpr double kQuotedSimulatorLife = 2e9;
constexpr double kQuotedSimulatorExcitable = 5e7;

// ---- Starting lattices -------------------------------------------------------------------

std::unique_ptr<excitable::Lattice> excitable(int side, Thresholds t = kThresholds[0]) {
    std::srand(kSeed);
    auto lattice = std::make_unique<excitable::Lattice>();
    lattice->setTheta1(t.theta1);
    lattice->setTheta2(t.theta2);
    lattice->setDimensions(side, side);
    lattice->setRandomCondition(kRest, kExcited, kRefractory);
    return lattice;
}

std::unique_ptr<lifelike::LatticeLife> life(int side, Rule rule = kRules[0]) {
    std::srand(kSeed);
    auto lattice = std::make_unique<lifelike::LatticeLife>();
    lattice->setupRule(rule.birth, rule.survival);
    lattice->setDimensions(side, side);
    lattice->setRandomCondition(kDeath, 1.0 - kDeath);
    return lattice;
}

/// Random start with a history holding only the start grid; the next tau-1 steps fill it.
std::unique_ptr<excitable::LatticeWMemory> excitableMemory(int columns, int rows, int tau) {
    std::srand(kSeed);
    auto lattice = std::make_unique<excitable::LatticeWMemory>();
    lattice->setTheta1(kThresholds[0].theta1);
    lattice->setTheta2(kThresholds[0].theta2);
    lattice->setFunctionType(kFunctionType);
    lattice->setDimensions(columns, rows, tau);
    lattice->setRandomCondition(kRest, kExcited, kRefractory);
    return lattice;
}

std::unique_ptr<lifelike::LatticeLifeWMemory> lifeMemory(int columns, int rows, int tau) {
    std::srand(kSeed);
    auto lattice = std::make_unique<lifelike::LatticeLifeWMemory>();
    lattice->setupRule(kRules[0].birth, kRules[0].survival);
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

// A fast step is only worth timing against a reference if both compute the same lattice. The
// tests check this cell for cell on many more lattices; this keeps the benchmark honest about
// the very cases it times. A small non-square torus catches rows and columns swapped and
// wrap-around slips.
bool fastMatchesReference() {
    constexpr int kColumns = 37;
    constexpr int kRows = 23;
    constexpr int kSteps = 12;
    QuietStdout quiet;
    const Thresholds t = kThresholds[0];
    const Rule rule = kRules[0];

    {
        std::srand(kSeed);
        excitable::Lattice fast;
        fast.setTheta1(t.theta1);
        fast.setTheta2(t.theta2);
        fast.setDimensions(kColumns, kRows);
        fast.setRandomCondition(kRest, kExcited, kRefractory);
        reference::Excitable slow(rowsOf(fast.evolutionSpace()), t.theta1, t.theta2);
        for (int step = 1; step <= kSteps; ++step) {
            fast.evolution();
            slow.step();
            if (!same(fast.evolutionSpace(), slow.grid) || fast.counterRest() != slow.counters[0] ||
                fast.counterExcited() != slow.counters[1] || fast.counterRefractory() != slow.counters[2])
                return failed("excitable steps", step);
        }
    }
    {
        std::srand(kSeed);
        lifelike::LatticeLife fast;
        fast.setupRule(rule.birth, rule.survival);
        fast.setDimensions(kColumns, kRows);
        fast.setRandomCondition(kDeath, 1.0 - kDeath);
        reference::Life slow(rowsOf(fast.evolutionSpace()), rule.birth, rule.survival);
        reference::CeilingLife ceiling(fast.evolutionSpace());
        for (int step = 1; step <= kSteps; ++step) {
            fast.evolution();
            slow.step();
            ceiling.step();
            if (!same(fast.evolutionSpace(), slow.grid) || fast.counterDeath() != slow.counters[0] ||
                fast.counterAlive() != slow.counters[1])
                return failed("life steps", step);
            if (!(ceiling.grid() == fast.evolutionSpace())) return failed("ceiling and library life steps", step);
        }
    }
    for (const int tau : kTaus) {
        auto fast = excitableMemory(kColumns, kRows, tau);
        reference::ExcitableMemory slow(rowsOf(fast->evolutionSpace()), t.theta1, t.theta2, tau);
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
        reference::LifeMemory slow(rowsOf(fast->evolutionSpace()), rule.birth, rule.survival, tau);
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
// with a deep history takes longer than timing it, so the last case's automaton is kept for
// its next call; only one is kept, since the deep ones take over a hundred megabytes each.
struct KeptCase {
    std::string name;
    std::shared_ptr<void> automaton;
    std::int64_t bytes = 0;  // held by the automaton since it was built
};
KeptCase kept;

template <class Make>
auto& keptFor(const std::string& name, Make make) {
    using Automaton = typename decltype(make())::element_type;
    if (kept.name != name || !kept.automaton) {
        kept = {};
        QuietStdout quiet;
        const std::int64_t before = liveBytes;
        std::shared_ptr<Automaton> made = make();
        const std::int64_t bytes = liveBytes - before;
        kept = {name, std::move(made), bytes};
    }
    return *static_cast<Automaton*>(kept.automaton.get());
}

// Repetitions of the cases the summary holds to targets; the summary quotes the best.
constexpr int kRepetitions = 3;

/// Registers `name`: `step` timed on the automaton `make` builds, `repetitions` times,
/// reporting cell updates per second; as `active`, the share of cells excited, refractory or
/// alive at the end, which shows the timed lattice was not a dead one; the bytes per cell the
/// automaton holds; and the allocations per step.
template <class Make, class Step, class Active>
void registerCase(const std::string& name, int side, Make make, Step step, Active active,
                  int repetitions = kRepetitions) {
    const std::int64_t cells = std::int64_t{side} * side;
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
        auto& automaton = keptFor(name, make);
        const std::int64_t allocationsBefore = allocations;
        for (auto _ : state) {
            step(automaton);
            benchmark::ClobberMemory();
        }
        const std::int64_t stepAllocations = allocations - allocationsBefore;
        state.SetItemsProcessed(state.iterations() * cells);
        state.counters["active"] = static_cast<double>(active(automaton)) / static_cast<double>(cells);
        state.counters["bytes/cell"] = static_cast<double>(kept.bytes) / static_cast<double>(cells);
        state.counters["news/step"] =
            static_cast<double>(stepAllocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    })->Unit(side >= 1024 ? benchmark::kMillisecond : benchmark::kMicrosecond)->Repetitions(repetitions);
}

std::string caseName(const std::string& automaton, const std::string& variant, int side) {
    return automaton + "/" + variant + "/" + std::to_string(side);
}

std::string tauName(const char* prefix, int tau) { return prefix + std::to_string(tau); }

std::string plainName(const Thresholds& t) { return "plain_" + t.name(); }
std::string plainName(const Rule& r) { return "plain_" + r.name(); }

void registerSweep();
void registerPacked();

void registerCases() {
    for (const int side : kSides) {
        for (const Thresholds& t : kThresholds)
            registerCase(caseName("Excitable", plainName(t), side), side, [side, t] { return excitable(side, t); },
                         [](excitable::Lattice& l) { l.evolution(); },
                         [](const excitable::Lattice& l) { return l.counterExcited() + l.counterRefractory(); });
        registerCase(caseName("Excitable", "reference", side), side,
                     [side] {
                         return std::make_unique<reference::Excitable>(rowsOf(excitable(side)->evolutionSpace()),
                                                                       kThresholds[0].theta1, kThresholds[0].theta2);
                     },
                     [](reference::Excitable& r) { r.step(); },
                     [](const reference::Excitable& r) { return r.counters[1] + r.counters[2]; }, 1);
    }
    for (const int side : kSides) {
        // The ceiling first, then the library's steps right after it.
        registerCase(caseName("Life", "ceiling", side), side,
                     [side] { return std::make_unique<reference::CeilingLife>(life(side)->evolutionSpace()); },
                     [](reference::CeilingLife& c) { c.step(); },
                     [](const reference::CeilingLife& c) { return c.alive(); });
        for (const Rule& rule : kRules)
            registerCase(caseName("Life", plainName(rule), side), side, [side, rule] { return life(side, rule); },
                         [](lifelike::LatticeLife& l) { l.evolution(); },
                         [](const lifelike::LatticeLife& l) { return l.counterAlive(); });
        registerCase(caseName("Life", "reference", side), side,
                     [side] {
                         return std::make_unique<reference::Life>(rowsOf(life(side)->evolutionSpace()),
                                                                  kRules[0].birth, kRules[0].survival);
                     },
                     [](reference::Life& r) { r.step(); },
                     [](const reference::Life& r) { return r.counters[1]; }, 1);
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
                         [](excitable::LatticeWMemory& l) { l.evolution(); },
                         [](const excitable::LatticeWMemory& l) { return l.counterExcited() + l.counterRefractory(); });
        for (const int tau : kTaus)
            registerCase(caseName("ExcitableMemory", tauName("reference_tau", tau), side), side,
                         [side, tau] {
                             return std::make_unique<reference::ExcitableMemory>(
                                 rowsOf(excitable(side)->evolutionSpace()), kThresholds[0].theta1,
                                 kThresholds[0].theta2, tau);
                         },
                         [](reference::ExcitableMemory& r) { r.step(); },
                         [](const reference::ExcitableMemory& r) {
                             return r.lattice.counters[1] + r.lattice.counters[2];
                         },
                         1);
    }
    for (const int side : kSides) {
        for (const int tau : kTaus)
            registerCase(caseName("LifeMemory", tauName("tau", tau), side), side,
                         [side, tau] {
                             auto lattice = lifeMemory(side, side, tau);
                             for (int t = 0; t < tau; ++t) lattice->evolution();
                             return lattice;
                         },
                         [](lifelike::LatticeLifeWMemory& l) { l.evolution(); },
                         [](const lifelike::LatticeLifeWMemory& l) { return l.counterAlive(); });
        for (const int tau : kTaus)
            registerCase(caseName("LifeMemory", tauName("reference_tau", tau), side), side,
                         [side, tau] {
                             return std::make_unique<reference::LifeMemory>(rowsOf(life(side)->evolutionSpace()),
                                                                            kRules[0].birth, kRules[0].survival, tau);
                         },
                         [](reference::LifeMemory& r) { r.step(); },
                         [](const reference::LifeMemory& r) { return r.lattice.counters[1]; }, 1);
    }
    registerSweep();
    registerPacked();
}

// ---- Memory step against plain step, every depth and function type ------------------------
// Each case times a memory lattice of one depth and function type and the plain lattice of the
// same rule in turns, a few steps of each, so that both see the same load from the other
// programs on this machine. The first step after each switch is not timed: it only brings its
// own lattice back into the caches. As elsewhere in this summary, other programs only ever slow
// a turn down, so each rate is that of its best turn.

constexpr int kSweepSide = kLargeSide;
constexpr int kSweepTimedSteps = 3;
constexpr double kSweepMinTime = 0.2;  // seconds of timed memory steps per case: enough turns for a quiet one
constexpr double kSweepShareTarget = 0.5;     // memory step rate over plain step rate
constexpr double kSweepExtraBytesPerCell = 4;  // the memory lattice's own bytes: at most tau + this
// Function types: the two frequency choices and every other type's choice (excitable: rest
// unless undecided; Life: parity, and keeping the newest state).
constexpr int kExcitableTypes[] = {0, 1, 2};
constexpr int kLifeTypes[] = {0, 1, 2, 3};

double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One turn of a memory-against-plain case: a step to warm up, then kSweepTimedSteps steps
// timed on this thread's clock; `best` keeps the fastest turn. Answers the turn's seconds.
template <class StepOnce>
double timedTurn(StepOnce stepOnce, double& best) {
    stepOnce();
    const double start = threadSeconds();
    for (int k = 0; k < kSweepTimedSteps; ++k) stepOnce();
    benchmark::ClobberMemory();
    const double seconds = threadSeconds() - start;
    if (best == 0 || seconds < best) best = seconds;
    return seconds;
}

std::string sweepName(const char* automaton, int type, int tau) {
    return std::string("MemoryVsPlain/") + automaton + "/type" + std::to_string(type) + "/tau" + std::to_string(tau);
}

// The plain lattice each automaton's sweep compares against, built once.
struct KeptPlain {
    std::string name;
    std::shared_ptr<void> lattice;
};
KeptPlain keptPlain;

template <class Make>
auto& plainFor(const std::string& name, Make make) {
    using Lattice = typename decltype(make())::element_type;
    if (keptPlain.name != name || !keptPlain.lattice) {
        keptPlain = {};
        QuietStdout quiet;
        keptPlain = {name, std::shared_ptr<Lattice>(make())};
    }
    return *static_cast<Lattice*>(keptPlain.lattice.get());
}

void setType(excitable::LatticeWMemory& lattice, int type) { lattice.setFunctionType(type); }
void setType(lifelike::LatticeLifeWMemory& lattice, int type) {
    // The Life table takes a new type at its next rebuild, which a change to the current
    // depth makes without touching the history.
    lattice.setFunctionType(type);
    lattice.changeTau(lattice.getTau());
}

/// Registers the case of `automaton` at depth `tau` and function type `type`. The memory lattice
/// (`makeMemory(tau)`, past its filling steps) is kept for the other types of the same depth,
/// which only change its table; its bytes are those held since it was built.
template <class MakeMemory, class MakePlain, class Active>
void registerSweepCase(const char* automaton, int type, int tau, MakeMemory makeMemory, MakePlain makePlain,
                       Active active) {
    const std::int64_t cells = std::int64_t{kSweepSide} * kSweepSide;
    const std::string name = sweepName(automaton, type, tau);
    const std::string keptName = std::string("MemoryVsPlain/") + automaton + "/tau" + std::to_string(tau);
    const std::string plainName = std::string("MemoryVsPlain/") + automaton + "/plain";
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
        auto& memory = keptFor(keptName, [&] { return makeMemory(tau); });
        auto& plain = plainFor(plainName, makePlain);
        {
            QuietStdout quiet;
            setType(memory, type);
        }
        double memoryBest = 0;
        double plainBest = 0;
        for (auto _ : state) {
            state.SetIterationTime(timedTurn([&] { memory.evolution(); }, memoryBest));
            timedTurn([&] { plain.evolution(); }, plainBest);
        }
        const double turnCells = static_cast<double>(kSweepTimedSteps) * static_cast<double>(cells);
        state.SetItemsProcessed(state.iterations() * kSweepTimedSteps * cells);
        state.counters["memory/s"] = memoryBest > 0 ? turnCells / memoryBest : 0;
        state.counters["plain/s"] = plainBest > 0 ? turnCells / plainBest : 0;
        state.counters["share"] = memoryBest > 0 ? plainBest / memoryBest : 0;
        state.counters["active"] = static_cast<double>(active(memory)) / static_cast<double>(cells);
        state.counters["bytes/cell"] = static_cast<double>(kept.bytes) / static_cast<double>(cells);
    })->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(kSweepMinTime)->Repetitions(1);
}

void registerSweep() {
    for (int tau = 1; tau <= automata::kMaxTau; ++tau)
        for (const int type : kExcitableTypes)
            registerSweepCase(
                "Excitable", type, tau,
                [](int depth) {
                    auto lattice = excitableMemory(kSweepSide, kSweepSide, depth);
                    for (int t = 0; t < depth; ++t) lattice->evolution();
                    return lattice;
                },
                [] { return excitable(kSweepSide); },
                [](const excitable::LatticeWMemory& l) { return l.counterExcited() + l.counterRefractory(); });
    for (int tau = 1; tau <= automata::kMaxTau; ++tau)
        for (const int type : kLifeTypes)
            registerSweepCase(
                "Life", type, tau,
                [](int depth) {
                    auto lattice = lifeMemory(kSweepSide, kSweepSide, depth);
                    for (int t = 0; t < depth; ++t) lattice->evolution();
                    return lattice;
                },
                [] { return life(kSweepSide); }, [](const lifelike::LatticeLifeWMemory& l) { return l.counterAlive(); });
}

// ---- The packed engine beside the byte lattices ---------------------------------------------
// The same starting lattices packed one bit per cell and state: the plain steps beside the byte
// steps above, and the packed memory step beside the packed plain step at every depth and
// function type, timed in turns as the byte sweep is.

constexpr double kPackedLifeTarget = 2.0;       // packed plain Life step over the byte step
constexpr double kPackedExcitableTarget = 1.5;  // the same for the excitable medium
constexpr double kPackedShareTarget = 0.7;      // packed memory step over packed plain step

template <class Lattice>
std::unique_ptr<automata::PackedLattice<Lattice::kStates>> packedPlain(std::unique_ptr<Lattice> lattice) {
    auto packed = std::make_unique<automata::PackedLattice<Lattice::kStates>>();
    if (!automata::packPlain(*packed, *lattice)) std::abort();
    return packed;
}

std::string packedName(const std::string& plain) { return "packed_" + plain; }

const char* pathName(automata::PackedPath path) {
    return path == automata::PackedPath::kAvx512 ? "avx512" : path == automata::PackedPath::kAvx2 ? "avx2" : "portable";
}

template <int States>
int activeOf(const automata::PackedLattice<States>& p) {
    int active = 0;
    for (int s = 1; s < States; ++s) active += p.counter(s);
    return active;
}

template <int States>
struct PackedTurns {
    std::unique_ptr<automata::PackedLattice<States>> memory = std::make_unique<automata::PackedLattice<States>>();
    std::unique_ptr<automata::PackedLattice<States>> plain;
};
PackedTurns<2> packedLife;
PackedTurns<3> packedExcitable;

template <class MakeMemory, class MakePlain, class Turns>
void registerPackedSweepCase(const char* automaton, int type, int tau, MakeMemory makeMemory, MakePlain makePlain,
                             Turns& turns) {
    const std::int64_t cells = std::int64_t{kSweepSide} * kSweepSide;
    const std::string name = std::string("Packed") + sweepName(automaton, type, tau);
    const std::string keptName = std::string("MemoryVsPlain/") + automaton + "/tau" + std::to_string(tau);
    benchmark::RegisterBenchmark(name.c_str(), [=, &turns](benchmark::State& state) {
        auto& memory = keptFor(keptName, [&] { return makeMemory(tau); });
        {
            QuietStdout quiet;
            if (!turns.plain) turns.plain = makePlain();
            setType(memory, type);
            if (!automata::packWithMemory(*turns.memory, memory)) std::abort();
        }
        double memoryBest = 0;
        double plainBest = 0;
        for (auto _ : state) {
            state.SetIterationTime(timedTurn([&] { turns.memory->step(); }, memoryBest));
            timedTurn([&] { turns.plain->step(); }, plainBest);
        }
        const double turnCells = static_cast<double>(kSweepTimedSteps) * static_cast<double>(cells);
        state.SetItemsProcessed(state.iterations() * kSweepTimedSteps * cells);
        state.counters["memory/s"] = memoryBest > 0 ? turnCells / memoryBest : 0;
        state.counters["plain/s"] = plainBest > 0 ? turnCells / plainBest : 0;
        state.counters["share"] = memoryBest > 0 ? plainBest / memoryBest : 0;
        state.counters["active"] = static_cast<double>(activeOf(*turns.memory)) / static_cast<double>(cells);
        state.counters["bytes/cell"] = static_cast<double>(turns.memory->bytes()) / static_cast<double>(cells);
    })->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(kSweepMinTime)->Repetitions(1);
}

void registerPacked() {
    const int side = kLargeSide;
    for (const Thresholds& t : kThresholds)
        registerCase(caseName("Excitable", packedName(plainName(t)), side), side,
                     [side, t] { return packedPlain(excitable(side, t)); },
                     [](automata::PackedLattice<3>& p) { p.step(); }, activeOf<3>);
    for (const Rule& rule : kRules)
        registerCase(caseName("Life", packedName(plainName(rule)), side), side,
                     [side, rule] { return packedPlain(life(side, rule)); },
                     [](automata::PackedLattice<2>& p) { p.step(); }, activeOf<2>);
    // The narrower kernels of this processor on the first rule of each, held to their path.
    for (const automata::PackedPath path : {automata::PackedPath::kAvx2, automata::PackedPath::kPortable}) {
        if (path >= automata::packedPath()) continue;
        const std::string variant = std::string(pathName(path)) + "_";
        registerCase(caseName("Excitable", packedName(variant + plainName(kThresholds[0])), side), side,
                     [side] { return packedPlain(excitable(side)); },
                     [path](automata::PackedLattice<3>& p) {
                         automata::PackedPathLimit limit(path);
                         p.step();
                     },
                     activeOf<3>);
        registerCase(caseName("Life", packedName(variant + plainName(kRules[0])), side), side,
                     [side] { return packedPlain(life(side)); },
                     [path](automata::PackedLattice<2>& p) {
                         automata::PackedPathLimit limit(path);
                         p.step();
                     },
                     activeOf<2>);
    }
    for (int tau = 1; tau <= automata::kMaxTau; ++tau)
        for (const int type : kExcitableTypes)
            registerPackedSweepCase(
                "Excitable", type, tau,
                [](int depth) {
                    auto lattice = excitableMemory(kSweepSide, kSweepSide, depth);
                    for (int t = 0; t < depth; ++t) lattice->evolution();
                    return lattice;
                },
                [] { return packedPlain(excitable(kSweepSide)); }, packedExcitable);
    for (int tau = 1; tau <= automata::kMaxTau; ++tau)
        for (const int type : kLifeTypes)
            registerPackedSweepCase(
                "Life", type, tau,
                [](int depth) {
                    auto lattice = lifeMemory(kSweepSide, kSweepSide, depth);
                    for (int t = 0; t < depth; ++t) lattice->evolution();
                    return lattice;
                },
                [] { return packedPlain(life(kSweepSide)); }, packedLife);
}

// The packed steps beside the byte steps of the same run, and the packed memory beside the
// packed plain step at every depth and type with the bytes its planes hold.
void packedSummary(const bench::SummaryReporter& reporter, std::vector<std::string>& lines) {
    char line[320];
    const int side = kLargeSide;
    const char* path = pathName(automata::packedPath());
    bool header = false;
    auto plainLine = [&](const std::string& automaton, const std::string& variant, const std::string& label,
                         double target) {
        const std::optional<double> bytes = reporter.rate(caseName(automaton, variant, side));
        const std::optional<double> packed = reporter.rate(caseName(automaton, packedName(variant), side));
        if (!bytes || !packed) return;
        if (!header) {
            std::snprintf(line, sizeof line, "Packed engine (%s kernels) %dx%d, beside the byte step of this run:",
                          path, side, side);
            lines.emplace_back(line);
            header = true;
        }
        std::snprintf(line, sizeof line, "  %-26s packed %6.2fe9 vs byte %6.2fe9 cells/s = %4.2fx (target >= %.1fx, %s)",
                      label.c_str(), *packed / 1e9, *bytes / 1e9, *packed / *bytes, target,
                      bench::verdict(*packed / *bytes >= target));
        lines.emplace_back(line);
    };
    for (const Thresholds& t : kThresholds)
        plainLine("Excitable", plainName(t), "Excitable " + std::to_string(t.theta1) + ".." + std::to_string(t.theta2),
                  kPackedExcitableTarget);
    for (const Rule& rule : kRules)
        plainLine("Life", plainName(rule), "Life B" + std::string(rule.birth) + "/S" + rule.survival, kPackedLifeTarget);
    for (const automata::PackedPath narrower : {automata::PackedPath::kAvx2, automata::PackedPath::kPortable}) {
        const std::string variant = std::string(pathName(narrower)) + "_";
        for (const char* automaton : {"Excitable", "Life"}) {
            const bool isLife = std::string(automaton) == "Life";
            const std::string plain = isLife ? plainName(kRules[0]) : plainName(kThresholds[0]);
            const std::optional<double> bytes = reporter.rate(caseName(automaton, plain, side));
            const std::optional<double> packed = reporter.rate(caseName(automaton, packedName(variant + plain), side));
            if (!bytes || !packed) continue;
            std::snprintf(line, sizeof line, "  %-26s packed %6.2fe9 vs byte %6.2fe9 cells/s = %4.2fx (%s kernels)",
                          (std::string(automaton) + (isLife ? " B3/S23" : " 1..8")).c_str(), *packed / 1e9,
                          *bytes / 1e9, *packed / *bytes, pathName(narrower));
            lines.emplace_back(line);
        }
    }

    int cases = 0;
    int missed = 0;
    for (const char* automaton : {"Excitable", "Life"}) {
        const bool isLife = std::string(automaton) == "Life";
        const int planes = isLife ? 1 : 2;
        const std::vector<int> types = isLife ? std::vector<int>(std::begin(kLifeTypes), std::end(kLifeTypes))
                                              : std::vector<int>(std::begin(kExcitableTypes), std::end(kExcitableTypes));
        for (const int type : types) {
            double worstShare = 0;
            int worstTau = 0;
            for (int tau = 1; tau <= automata::kMaxTau; ++tau) {
                const std::string name = "Packed" + sweepName(automaton, type, tau);
                const std::optional<double> memory = reporter.figure(name, "memory/s");
                const std::optional<double> plain = reporter.figure(name, "plain/s");
                const std::optional<double> bytes = reporter.figure(name, "bytes/cell");
                if (!memory || !plain || !bytes || *plain <= 0 || *memory <= 0) continue;
                if (cases == 0) {
                    std::snprintf(line, sizeof line, "Packed memory step against the packed plain step %dx%d: target "
                                  ">= %.0f%% at every tau and type, <= %d x (tau + 8) / 8 bytes per cell",
                                  kSweepSide, kSweepSide, kPackedShareTarget * 100, planes);
                    lines.emplace_back(line);
                }
                const double share = *memory / *plain;
                const double limit = planes * (tau + 8) / 8.0;
                const bool fast = share >= kPackedShareTarget;
                const bool small = *bytes <= limit;
                ++cases;
                missed += !(fast && small);
                if (worstTau == 0 || share < worstShare) {
                    worstShare = share;
                    worstTau = tau;
                }
                std::snprintf(line, sizeof line, "  %-9s type %d tau %2d  %6.2fe9 vs packed plain %6.2fe9 cells/s = "
                              "%5.1f%% (%s), %5.2f bytes per cell <= %5.2f (%s)", automaton, type, tau, *memory / 1e9,
                              *plain / 1e9, share * 100, fast ? "met" : "MISSED", *bytes, limit,
                              small ? "met" : "MISSED");
                lines.emplace_back(line);
            }
            if (worstTau > 0) {
                std::snprintf(line, sizeof line, "  %-9s type %d  least share %5.1f%% at tau %d (%s)", automaton, type,
                              worstShare * 100, worstTau, bench::verdict(worstShare >= kPackedShareTarget));
                lines.emplace_back(line);
            }
        }
    }
    if (cases > 0) {
        std::snprintf(line, sizeof line, "  %d of %d packed depth and type cases meet both targets", cases - missed,
                      cases);
        lines.emplace_back(line);
    }
}

// ---- Report and summary ------------------------------------------------------------------

// The memory step beside the plain step at every depth and function type, and the bytes the
// memory lattice holds beside tau + 4 per cell. A short line says which part missed.
void sweepSummary(const bench::SummaryReporter& reporter, std::vector<std::string>& lines) {
    char line[320];
    bool header = false;
    int cases = 0;
    int missed = 0;
    for (const char* automaton : {"Excitable", "Life"}) {
        const bool isLife = std::string(automaton) == "Life";
        const std::vector<int> types = isLife ? std::vector<int>(std::begin(kLifeTypes), std::end(kLifeTypes))
                                              : std::vector<int>(std::begin(kExcitableTypes), std::end(kExcitableTypes));
        for (const int type : types) {
            double worstShare = 0;
            int worstTau = 0;
            for (int tau = 1; tau <= automata::kMaxTau; ++tau) {
                const std::string name = sweepName(automaton, type, tau);
                const std::optional<double> memory = reporter.figure(name, "memory/s");
                const std::optional<double> plain = reporter.figure(name, "plain/s");
                const std::optional<double> bytes = reporter.figure(name, "bytes/cell");
                if (!memory || !plain || !bytes || *plain <= 0 || *memory <= 0) continue;
                if (!header) {
                    std::snprintf(line, sizeof line, "Memory step against the plain step %dx%d, in turns of %d steps "
                                  "in each case, best turn of each: target >= %.0f%% of plain at every tau 1..%d and "
                                  "every function type, <= tau + %.0f bytes per cell", kSweepSide, kSweepSide,
                                  kSweepTimedSteps, kSweepShareTarget * 100, automata::kMaxTau,
                                  kSweepExtraBytesPerCell);
                    lines.emplace_back(line);
                    header = true;
                }
                const double share = *memory / *plain;
                const bool fast = share >= kSweepShareTarget;
                const bool small = *bytes <= tau + kSweepExtraBytesPerCell;
                ++cases;
                missed += !(fast && small);
                if (worstTau == 0 || share < worstShare) {
                    worstShare = share;
                    worstTau = tau;
                }
                std::snprintf(line, sizeof line, "  %-9s type %d tau %2d  %5.2fe9 vs plain %5.2fe9 cells/s = %4.1f%% "
                              "(%s), %5.2f bytes per cell <= %2d (%s)", automaton, type, tau, *memory / 1e9,
                              *plain / 1e9, share * 100, fast ? "PASS" : "short", *bytes,
                              tau + static_cast<int>(kSweepExtraBytesPerCell), small ? "PASS" : "short");
                lines.emplace_back(line);
            }
            if (worstTau > 0) {
                std::snprintf(line, sizeof line, "  %-9s type %d  least share %4.1f%% at tau %d (%s)", automaton, type,
                              worstShare * 100, worstTau, worstShare >= kSweepShareTarget ? "PASS" : "short");
                lines.emplace_back(line);
            }
        }
    }
    if (cases > 0) {
        std::snprintf(line, sizeof line, "  %d of %d depth and type cases meet both targets", cases - missed, cases);
        lines.emplace_back(line);
    }
}

}  // namespace

void bench::printSummary(const bench::SummaryReporter& reporter) {
    std::vector<std::string> lines;
    char line[240];
    auto add = [&lines, &line] { lines.emplace_back(line); };
    const int side = kLargeSide;

    // Plain steps: the absolute target and the share of the ceiling run in the same program.
    const std::optional<double> ceiling = reporter.rate(caseName("Life", "ceiling", side));
    if (ceiling) {
        std::snprintf(line, sizeof line, "Plain step %dx%d: target >= %.1fe9 cells/s and >= %.0f%% of the ceiling "
                      "(B3/S23 on a padded copy, run here: %.2fe9)", side, side, kPlainTarget / 1e9,
                      kCeilingShareTarget * 100, *ceiling / 1e9);
        add();
    }
    auto plainLine = [&](const std::string& automaton, const std::string& variant, const std::string& label) {
        const std::optional<double> r = reporter.rate(caseName(automaton, variant, side));
        if (!r) return;
        const double share = ceiling ? *r / *ceiling : 0;
        std::snprintf(line, sizeof line, "  %-26s %.2fe9 cells/s (%s), %3.0f%% of the ceiling (%s)", label.c_str(),
                      *r / 1e9, bench::verdict(*r >= kPlainTarget), share * 100,
                      ceiling ? bench::verdict(share >= kCeilingShareTarget) : "no ceiling run");
        add();
    };
    for (const Thresholds& t : kThresholds)
        plainLine("Excitable", plainName(t), "Excitable " + std::to_string(t.theta1) + ".." + std::to_string(t.theta2));
    for (const Rule& rule : kRules) plainLine("Life", plainName(rule), "Life B" + std::string(rule.birth) + "/S" + rule.survival);

    // Against the straightforward step run here and the simulator figures the issue quotes.
    for (const char* automaton : {"Excitable", "Life"}) {
        const bool isLife = std::string(automaton) == "Life";
        const std::string fast = isLife ? plainName(kRules[0]) : plainName(kThresholds[0]);
        const std::optional<double> r = reporter.rate(caseName(automaton, fast, side));
        const std::optional<double> slow = reporter.rate(caseName(automaton, "reference", side));
        if (r && slow) {
            std::snprintf(line, sizeof line, "  %-26s %.1fx the straightforward modulo-indexed step (run here: %.2fe8)",
                          automaton, *r / *slow, *slow / 1e8);
            add();
        }
        if (r) {
            const double quoted = isLife ? kQuotedSimulatorLife : kQuotedSimulatorExcitable;
            std::snprintf(line, sizeof line, "  %-26s %.1fx the optimised Life simulator's %.0e quoted in the issue "
                          "(not run here)", automaton, *r / quoted, quoted);
            add();
        }
    }

    // Memory steps: rate at every tau, the lattice's own bytes per cell, and the cost of depth.
    std::snprintf(line, sizeof line, "Memory step %dx%d: target >= %.1fe9 cells/s at every tau, lattice bytes per "
                  "cell <= tau + %.0f", side, side, kMemoryTarget / 1e9, kExtraBytesPerCell);
    add();
    for (const char* automaton : {"ExcitableMemory", "LifeMemory"}) {
        for (const int tau : kTaus) {
            const std::string name = caseName(automaton, tauName("tau", tau), side);
            const std::optional<double> r = reporter.rate(name);
            const std::optional<double> bytes = reporter.figure(name, "bytes/cell");
            const std::optional<double> slow = reporter.rate(caseName(automaton, tauName("reference_tau", tau), side));
            if (!r || !bytes) continue;
            std::snprintf(line, sizeof line, "  %-15s tau %2d  %.2fe9 cells/s (%s), %.2f bytes per cell (%s)",
                          automaton, tau, *r / 1e9, bench::verdict(*r >= kMemoryTarget), *bytes,
                          bench::verdict(*bytes <= tau + kExtraBytesPerCell));
            add();
            if (slow) {
                std::snprintf(line, sizeof line, "  %-15s tau %2d  %.1fx the straightforward step with memory",
                              automaton, tau, *r / *slow);
                add();
            }
        }
    }
    for (const char* automaton : {"ExcitableMemory", "LifeMemory"}) {
        // Same cells per step, so the time per step goes as the inverse of the rate.
        const std::optional<double> shallow = reporter.rate(caseName(automaton, tauName("tau", kTaus[0]), side));
        const std::optional<double> deep = reporter.rate(caseName(automaton, tauName("tau", kTaus[1]), side));
        if (!shallow || !deep) continue;
        std::snprintf(line, sizeof line, "  %-15s step time tau %d / tau %d: %.2f (target <= 1.5, %s)", automaton,
                      kTaus[1], kTaus[0], *shallow / *deep, bench::verdict(*shallow / *deep <= 1.5));
        add();
    }
    sweepSummary(reporter, lines);
    packedSummary(reporter, lines);
    if (lines.empty()) return;
    std::cout << "\nSummary (best of " << kRepetitions
              << " repetitions where a case repeats; ratios between cases of this run):\n";
    for (const std::string& l : lines) std::cout << "  " << l << '\n';
    std::cout.flush();
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!fastMatchesReference()) return 1;
    registerCases();

    bench::SummaryReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                        : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    kept = {};
    bench::printSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
