// What the fuzz targets share: the input handed over as a file, a scratch folder for saves, and
// the checks that stop a run so that libFuzzer reports the input.
#pragma once

#include "automata/ConfigFile.h"
#include "automata/Grid.h"
#include "simulation/Simulation.h"
#include "support/Trace.h"
#include "support/Result.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fuzz {

/// Stops the run with a message; libFuzzer reports the abort with the input that caused it.
[[noreturn]] inline void fail(const char* why) {
    std::fprintf(stderr, "fuzz check failed: %s\n", why);
    std::abort();
}

inline void require(bool ok, const char* why) {
    if (!ok) fail(why);
}

/// Silences the diagnostic lines the readers write for every file: at millions of inputs they
/// would bury libFuzzer's own report.
inline void quietDiagnostics() {
    support::setTraceEnabled(false);
    support::setSystemLogEnabled(false);
}

/// The files of one fuzzing process. The input lives in a memory file reached through
/// /proc/self/fd, so that handing it over costs no disk write; saves go to a folder of this
/// process (under TMPDIR, else /dev/shm, else the system's temporary folder), removed at exit.
class Scratch {
public:
    static Scratch& instance() {
        static Scratch scratch;
        return scratch;
    }

    /// Replaces the input file's contents by `data` and returns its path.
    const std::filesystem::path& input(const std::uint8_t* data, std::size_t size) {
        require(::ftruncate(inputFd_, 0) == 0, "cannot empty the input file");
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(inputFd_, data + done, size - done, static_cast<off_t>(done));
            require(n > 0, "cannot write the input file");
            done += static_cast<std::size_t>(n);
        }
        return inputPath_;
    }

    /// A path in the scratch folder for the given name.
    std::filesystem::path file(const char* name) const { return folder_ / name; }

private:
    Scratch() {
        inputFd_ = ::memfd_create("fuzz-input", 0);
        require(inputFd_ >= 0, "memfd_create failed");
        inputPath_ = "/proc/self/fd/" + std::to_string(inputFd_);

        std::string pattern = (root() / ("vorlane-fuzz-" + std::to_string(::getpid()) + "-XXXXXX")).string();
        require(::mkdtemp(pattern.data()) != nullptr, "cannot make the scratch folder");
        folder_ = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        ::close(inputFd_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    static std::filesystem::path root() {
        if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return tmp;
        // Saves are synced to disk; on a memory file system that costs nothing.
        std::error_code error;
        if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
        return std::filesystem::temp_directory_path();
    }

    int inputFd_ = -1;
    std::filesystem::path inputPath_;
    std::filesystem::path folder_;
};

/// Cells of each state in `grid` (whose cells must lie in 0 .. states - 1), state 0 first.
inline std::vector<int> countCells(const automata::Grid& grid, int states) {
    std::vector<int> counts(static_cast<std::size_t>(states), 0);
    for (const automata::Cell cell : grid.cells()) {
        require(cell >= 0 && cell < states, "a cell outside the automaton's states");
        ++counts[static_cast<std::size_t>(cell)];
    }
    return counts;
}

/// Checks a lattice that has just loaded the file whose content is `read` (as readConfigFile gave
/// it): same grid, depth, step count and counters.
template <int States, class LatticeT>
void checkLoaded(const LatticeT& lattice, const automata::ConfigContent& read) {
    require(lattice.evolutionSpace() == read.grid, "the loaded grid differs from the file's");
    require(lattice.getLines() == read.grid.rows() && lattice.getRing() == read.grid.columns(),
            "the lattice's sizes differ from the file's");
    const std::vector<int> counts = countCells(read.grid, States);
    for (int s = 0; s < States; ++s)
        require(lattice.counter(s) == counts[static_cast<std::size_t>(s)], "a counter differs from the loaded cells");
    if constexpr (requires { lattice.getTau(); }) {
        require(lattice.getTau() == static_cast<int>(read.layers.size()), "the loaded depth differs from the file's");
        require(lattice.times() == lattice.getTau(), "the step count after a memory load is not tau");
    } else {
        require(read.layers.empty(), "a plain file came with history layers");
        require(lattice.times() == 0, "the step count after a plain load is not 0");
    }
}

/// Checks that the file a loaded lattice was saved to, `saved`, reads back as exactly the cells
/// of `read`, every history layer included.
inline void checkSavedBack(const std::filesystem::path& saved, const automata::ConfigContent& read,
                           const automata::FileFormat& format, int fileType) {
    const support::Result<automata::ConfigContent> back = automata::readConfigFile(saved, format, fileType);
    require(back.ok(), "a saved lattice does not read back");
    require(back->grid == read.grid, "the saved grid reads back differently");
    require(back->layers == read.layers, "the saved history reads back differently");
}

/// What a refused load must leave as it was, of one lattice: the grid, step count, counters and
/// depth (-1 for a lattice without memory). The history itself is replaced only after a whole
/// file has been read, so the depth stands in for it.
struct Snapshot {
    automata::Grid grid;
    int times = 0;
    std::vector<int> counters;
    int tau = -1;

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

template <int States, class LatticeT>
Snapshot snapshotOf(const LatticeT& lattice) {
    Snapshot shot{lattice.evolutionSpace(), lattice.times(), {}, -1};
    for (int s = 0; s < States; ++s) shot.counters.push_back(lattice.counter(s));
    if constexpr (requires { lattice.getTau(); }) shot.tau = lattice.getTau();
    return shot;
}

/// The same of a whole simulation: which lattice is active, and both lattices.
struct SimulationSnapshot {
    int latticeType = 0;
    Snapshot plain;
    Snapshot memory;

    friend bool operator==(const SimulationSnapshot&, const SimulationSnapshot&) = default;
};

template <class Sim>
SimulationSnapshot snapshotOf(const Sim& simulation) {
    return {simulation.latticeType(), snapshotOf<Sim::kStates>(simulation.plainLattice()),
            snapshotOf<Sim::kStates>(simulation.memoryLattice())};
}

/// A file start of `input`, whose check for `format` is `check`, as a window makes it: on a copy
/// of `start` (a simulation whose lattices both hold a state), as a file of kind `fileType`, with
/// `rule` and `functionType`. The start must succeed exactly when the check accepts the file as
/// that kind. A started simulation must have made the loaded lattice active, hold the file's
/// cells there, leave the other lattice alone, save the cells back unchanged and then step; a
/// refused file must leave everything as it was, down to which lattice is active.
template <class Sim>
void startOrKeep(const Sim& start, const std::filesystem::path& input, const automata::FileFormat& format,
                 const automata::FileCheck& check, int fileType, const typename Sim::Rule& rule, int functionType) {
    constexpr int States = Sim::kStates;
    const SimulationSnapshot before = snapshotOf(start);
    Sim simulation = start;
    const bool started = simulation.startFromFile(input, fileType, rule, functionType).ok();
    require(started == (check.valid() && check.fileType == fileType), "the file start disagrees with the check");
    if (!started) {
        require(snapshotOf(simulation) == before, "a refused file changed the simulation");
        return;
    }
    const support::Result<automata::ConfigContent> read = automata::readConfigFile(input, format, fileType);
    require(read.ok(), "a file a simulation started from does not read");
    require(simulation.latticeType() == fileType, "a file start left the other lattice active");
    if (fileType == automata::kMemoryFile) {
        checkLoaded<States>(simulation.memoryLattice(), *read);
        require(snapshotOf<States>(simulation.plainLattice()) == before.plain, "a memory file start changed the plain lattice");
    } else {
        checkLoaded<States>(simulation.plainLattice(), *read);
        require(snapshotOf<States>(simulation.memoryLattice()) == before.memory, "a plain file start changed the memory lattice");
    }
    const std::filesystem::path saved = Scratch::instance().file("saved.txt");
    require(simulation.save(saved).ok(), "saving a loaded simulation failed");
    checkSavedBack(saved, *read, format, fileType);

    // Loaded sizes reach the row steps and, for memory files, the loaded history too.
    const int loadedTimes = fileType == automata::kMemoryFile ? static_cast<int>(read->layers.size()) : 0;
    for (int k = 1; k <= 2; ++k) {
        simulation.step();
        long long total = 0;
        for (int s = 0; s < States; ++s) total += simulation.counter(s);
        require(total == static_cast<long long>(read->grid.size()), "the counters after a step miss cells");
        require(simulation.times() == loadedTimes + k, "a step after a file start did not count");
    }
}

/// One automaton's fuzz target for file starts: two simulations with a state in both lattices,
/// one with each lattice active, so that a file start switches from the other lattice and a
/// refused one must not. `paint(simulation, columns, rows, shift)` sets every cell of the active
/// lattice to a pattern holding every state.
template <class Sim>
class FileStartTarget {
public:
    template <class Paint>
    FileStartTarget(const automata::FileFormat& format, simulation::CallOrder order, typename Sim::Rule plainRule,
                    typename Sim::Rule memoryRule, int functionType, Paint paint)
        : format_(format), plainActive_(order), memoryActive_(order), plainRule_(std::move(plainRule)),
          memoryRule_(std::move(memoryRule)), functionType_(functionType) {
        typename Sim::Densities allZero{};
        allZero[0] = 1;  // every cell in state 0, whatever the draws
        Sim& s = memoryActive_;
        s.startRandom(7, 5, plainRule_, allZero);
        paint(s, 7, 5, 0);
        s.step();
        s.startRandomWithMemory(7, 5, 3, functionType_, memoryRule_, allZero);
        paint(s, 7, 5, 1);
        // Past the filling of the history, so that its ring has turned.
        for (int k = 0; k < 5; ++k) s.step();
        plainActive_ = memoryActive_;
        plainActive_.setLatticeType(simulation::kPlain);
    }

    /// Starts from `data` as a plain file over the memory lattice, and as a memory file over the
    /// plain one.
    void run(const std::uint8_t* data, std::size_t size) const {
        const std::filesystem::path& input = Scratch::instance().input(data, size);
        const automata::FileCheck check = automata::checkConfigFile(input, format_);
        startOrKeep(memoryActive_, input, format_, check, automata::kPlainFile, plainRule_, 0);
        startOrKeep(plainActive_, input, format_, check, automata::kMemoryFile, memoryRule_, functionType_);
    }

private:
    const automata::FileFormat& format_;
    Sim plainActive_;
    Sim memoryActive_;
    typename Sim::Rule plainRule_;
    typename Sim::Rule memoryRule_;
    int functionType_;
};

}  // namespace fuzz
