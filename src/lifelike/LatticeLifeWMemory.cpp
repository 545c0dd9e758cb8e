/*
 * Runs the Life-like step behind a memory of each cell's last tau states. A new size, depth or
 * random start resets the history and then rebuilds the choice table, while evolution() uses the
 * function type and depth recorded at the last rebuild. Single-cell edits go into both grid and
 * history.
 */
#include "LatticeLifeWMemory.h"

#include "Trace.h"

#include <cassert>

namespace {

int chooseState(int type, int dead, int alive) {
    switch (type) {
    case 0: return dead == alive ? -1 : (alive > dead ? 1 : 0);
    case 1: return dead == alive ? -1 : (alive < dead ? 1 : 0);
    // Zero is even, so a history of only dead entries chooses alive.
    case 2: return alive % 2 == 0 ? 1 : 0;
    default: return -1;
    }
}

}  // namespace

void LatticeLifeWMemory::setDimensions(int columns, int rows, int tau) {
    LatticeLife::setDimensions(columns, rows);
    // The grid is resized first because the history is reset from it.
    history_.reset(tau, evolutionSpace_);
    computeMemoryFunction();
}

void LatticeLifeWMemory::clear() {
    LatticeLife::clear();
    history_.clear();
}

void LatticeLifeWMemory::setRandomCondition(double death, double alive) {
    LatticeLife::setRandomCondition(death, alive);
    history_.reset(getTau(), evolutionSpace_);
    computeMemoryFunction();
}

void LatticeLifeWMemory::computeMemoryFunction() {
    support::trace("Calculando funcion de memoria\n");
    const int side = getTau() + 1;
    memoryFunction_.assign(static_cast<std::size_t>(side * side), -1);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const int entry = chooseState(functionType_, i, j);
            // Dead counts pick the row: at tau 3 the side is 4, so dead 1, alive 2 lands at 1 * 4
            // + 2 = 6.
            memoryFunction_[static_cast<std::size_t>(i * side + j)] = entry;
            support::trace("%d %d -> %d\n", i, j, entry);
        }
    }
    // The step works each entry it reads out from the living count (lifelike::chooseFromHistory);
    // the table it matches is the one just built.
    choiceType_ = functionType_;
    // evolution() reads these copies, so a later change of functionType_ waits for the next
    // rebuild.
    choiceTau_ = getTau();
}

int LatticeLifeWMemory::memoryFunction(int dead, int alive) const {
    const int side = getTau() + 1;
    assert(dead >= 0 && dead < side && alive >= 0 && alive < side);
    return memoryFunction_[static_cast<std::size_t>(dead * side + alive)];
}

void LatticeLifeWMemory::evolution() {
    const lifelike::RowRule rule(ruleTables());
    history_.evolve(
        evolutionSpace_, times_, choiceTau_,
        [this](automata::Cell* out, const std::array<const std::uint8_t*, 1>& counts, const automata::Cell* newest,
               int columns) { lifelike::chooseFromHistory(out, counts[0], newest, columns, choiceType_, choiceTau_); },
        [this, &rule](auto before, auto after) { stepGrids(rule, before, after); });
}

void LatticeLifeWMemory::changeTau(int tau) {
    // Runs even when the depth stays the same, so a newly set function type takes effect without
    // losing the history.
    computeMemoryFunction();
    if (tau == getTau()) return;
    times_ = 0;
    history_.reset(tau, evolutionSpace_);
    computeMemoryFunction();
}

void LatticeLifeWMemory::restartHistory() {
    // setCell() finds the newest entry from this count, so it restarts together with the history.
    times_ = 0;
    history_.reset(getTau(), evolutionSpace_);
}

bool LatticeLifeWMemory::save(const std::filesystem::path& path) const {
    return saveMemory(path, automata::kLifeFormat, history_);
}

bool LatticeLifeWMemory::loadSpaceFromFile(const std::filesystem::path& path) {
    const bool loaded = loadMemory(path, automata::kLifeFormat, history_,
                                   [this](int columns, int rows) {
                                       // The base version, as this class's own would also reset
                                       // the history being loaded.
                                       LatticeLife::setDimensions(columns, rows);
                                       computeMemoryFunction();
                                   });
    if (loaded) computeMemoryFunction();
    return loaded;
}

bool LatticeLifeWMemory::setCell(int column, int row, int state) {
    if (!LatticeLife::setCell(column, row, state)) return false;
    // Depth is tested first, so layer 0 is asked for only when tau is above 0.
    if (history_.tau() > 0 && history_.layer(0).sameShape(evolutionSpace_))
        history_.setEntry(history_.entryOfStep(times_), column, row, static_cast<automata::Cell>(state));
    return true;
}
