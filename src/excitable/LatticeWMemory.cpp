/*
 * Steps the excitable rule on cells whose state can first be chosen from their recorded history. A
 * table over all count triples states that choice, while evolution() works it out from the counts
 * themselves. Building the table also copies the type and tau into choiceType_ and choiceTau_,
 * which evolution() reads, so a change of either must be followed by a rebuild.
 */
#include "LatticeWMemory.h"

#include "ExcitableStep.h"
#include "Trace.h"

#include <cassert>

void LatticeWMemory::setDimensions(int columns, int rows, int tau) {
    Lattice::setDimensions(columns, rows);
    // The history is shaped after the space, so the base class resizes first; the table is sized
    // from getTau(), so it comes last.
    history_.reset(tau, evolutionSpace_);
    computeMemoryFunction();
}

void LatticeWMemory::clear() {
    Lattice::clear();
    history_.clear();
}

void LatticeWMemory::setRandomCondition(double rest, double excited, double refractory) {
    Lattice::setRandomCondition(rest, excited, refractory);
    history_.reset(getTau(), evolutionSpace_);
}

void LatticeWMemory::computeMemoryFunction() {
    support::trace("Calculando funcion de memoria\n");
    const int side = getTau() + 1;
    // Each count runs 0..tau, so tau 2 gives 27 entries, including triples that do not sum to tau.
    memoryFunction_.assign(static_cast<std::size_t>(side * side * side), -1);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            for (int k = 0; k < side; ++k) {
                const int counts[3] = {i, j, k};
                int chosen = 0;
                int best = i;
                for (int state = 1; state < 3; ++state) {
                    // Strict comparisons leave ties with the lower state: for type 0, counts 1, 2,
                    // 2 choose state 1. Types other than 0 and 1 stay at rest.
                    const bool wins = functionType_ == 0   ? counts[state] > best
                                      : functionType_ == 1 ? counts[state] < best
                                                           : false;
                    if (wins) {
                        chosen = state;
                        best = counts[state];
                    }
                }
                // All three equal best only when the counts are equal, as in 1, 1, 1 for tau 3; -1
                // then means no state is chosen.
                const int entry = (i == best && j == best && k == best) ? -1 : chosen;
                memoryFunction_[static_cast<std::size_t>((i * side + j) * side + k)] = entry;
                support::trace("%d %d %d -> %d\n", i, j, k, entry);
            }
        }
    }
    // The step works each entry it reads out from the counts (excitable::chooseFromHistory);
    // the table it matches is the one just built.
    choiceType_ = functionType_;
    choiceTau_ = getTau();
}

int LatticeWMemory::memoryFunction(int rest, int excited, int refractory) const {
    const int side = getTau() + 1;
    assert(rest >= 0 && rest < side && excited >= 0 && excited < side && refractory >= 0 && refractory < side);
    // Same index order as the build: with tau 3, counts 1, 2, 0 read entry (1 * 4 + 2) * 4 + 0 =
    // 24.
    return memoryFunction_[static_cast<std::size_t>((rest * side + excited) * side + refractory)];
}

void LatticeWMemory::evolution() {
    const excitable::RowRule rule(theta1(), theta2());
    history_.evolve(
        evolutionSpace_, times_, choiceTau_,
        [this](automata::Cell* out, const std::array<const std::uint8_t*, 2>& counts, const automata::Cell* newest,
               int columns) {
            excitable::chooseFromHistory(out, counts[0], counts[1], newest, columns, choiceType_, choiceTau_);
        },
        [this, &rule](auto before, auto after) { stepGrids(rule, before, after); });
}

void LatticeWMemory::changeTau(int tau) {
    // An unchanged tau keeps the recorded history and the step count.
    if (tau == getTau()) return;
    times_ = 0;
    history_.reset(tau, evolutionSpace_);
    computeMemoryFunction();
}

void LatticeWMemory::setFunctionType(int type) {
    const bool changed = type != functionType_;
    functionType_ = type;
    // With no table built yet the type is only stored, and the first build picks it up.
    if (changed && !memoryFunction_.empty()) computeMemoryFunction();
}

void LatticeWMemory::restartHistory() {
    times_ = 0;
    history_.reset(getTau(), evolutionSpace_);
}

bool LatticeWMemory::save(const std::filesystem::path& path) const {
    return saveMemory(path, automata::kExcitableFormat, history_);
}

bool LatticeWMemory::loadSpaceFromFile(const std::filesystem::path& path) {
    const bool loaded = loadMemory(path, automata::kExcitableFormat, history_,
                                   [this](int columns, int rows) {
                                       Lattice::setDimensions(columns, rows);
                                       computeMemoryFunction();
                                   });
    if (loaded) computeMemoryFunction();
    return loaded;
}

bool LatticeWMemory::setCell(int column, int row, int state) {
    if (!Lattice::setCell(column, row, state)) return false;
    // The current step's entry must follow the edit, or later choices would count the old state.
    // Without a history of matching shape only the space changes.
    if (history_.tau() > 0 && history_.layer(0).sameShape(evolutionSpace_))
        history_.setEntry(history_.entryOfStep(times_), column, row, static_cast<automata::Cell>(state));
    return true;
}
