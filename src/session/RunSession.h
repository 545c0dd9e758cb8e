// RunSession: what a window asks of its session whatever the automaton: the run state, the
// sides and their grids, stepping, going back, and the texts of exports. Qt-free.
#pragma once

#include "session/Outcome.h"
#include "session/RunState.h"
#include "session/Words.h"
#include "automata/Grid.h"
#include "support/Result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace session {

/// What long work asks as it goes: whether to stop after the whole step just made, with the
/// steps made and to make so far (in the spirit of Golly's lifepoll).
class Poll {
public:
    virtual bool stopAfter(int made, int total) = 0;

protected:
    ~Poll() = default;
};

/// How the last start was made, for Same start and the headers of exported files.
struct StartRecord {
    bool fromFile = false;
    std::optional<unsigned> seed;
    std::string file;      ///< the file's name, for a file start
    std::string settings;  ///< the lattice's size, medium, rule and (random) densities then
    std::string compared;  ///< the second medium's settings then, when comparing
};

/// The most pictures a run's population history keeps: about 1.2 GB of lists for an excitable
/// side, 400 MB for a Life-like one. At the fastest speed a small lattice makes millions of
/// steps a second, and memory would otherwise run out in minutes.
inline constexpr std::size_t kMostHistory = 50'000'000;

/// One run of either automaton, as Session<A> keeps it.
class RunSession {
public:
    virtual ~RunSession() = default;

    virtual RunState state() const = 0;
    virtual void enter(RunState state) = 0;
    virtual bool backOffered() const = 0;

    virtual View view() const = 0;
    virtual void chooseView(View view) = 0;
    virtual bool comparing() const = 0;
    virtual int sides() const = 0;
    virtual bool hasLattice() const = 0;
    virtual int step() const = 0;
    /// The cells of side `side`'s active lattice.
    virtual const automata::Grid& grid(int side) const = 0;
    virtual const std::vector<double>& damage() const = 0;
    virtual std::size_t differingCells() const = 0;
    virtual const std::optional<StartRecord>& lastStart() const = 0;
    virtual bool canStartAgain() const = 0;

    /// Whether the population history holds as many pictures as a run keeps (kMostHistory):
    /// a run goes no further, since every step adds to it.
    virtual bool historyFull() const = 0;
    virtual void advance() = 0;
    virtual void clear() = 0;
    virtual bool setCell(int column, int row, int state) = 0;
    /// After the cells of a pattern were set: see Session::patternPlaced.
    virtual void patternPlaced() = 0;
    virtual int earliestBack() const = 0;
    virtual void restoreTo(int drawFrom) = 0;
    virtual int run(int steps, int undrawn, Poll& poll, const std::function<void()>& drawn) = 0;

    virtual void watchRepeats(bool on) = 0;
    virtual bool watchingRepeats() const = 0;
    /// The line the window shows under side `side`'s counters while watching for repeats.
    virtual std::string repeatWords(int side) const = 0;

    /// Writes the window's own lattice to `path`: a plain or a memory file.
    virtual support::Result<> save(const std::filesystem::path& path) const = 0;

    virtual std::string counterWords(int side) const = 0;
    virtual std::string settings(int side, bool brief) const = 0;
    virtual std::string startLines(std::string_view prefix) const = 0;
    virtual std::vector<std::string> patternComments() const = 0;
    virtual std::string historyCsv() const = 0;
};

}  // namespace session
