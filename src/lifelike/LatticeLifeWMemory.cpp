#include "LatticeLifeWMemory.h"

#include "Trace.h"

#include <cassert>

namespace {

int chooseState(int type, int dead, int alive) {
    switch (type) {
    case 0: return dead == alive ? -1 : (alive > dead ? 1 : 0);
    case 1: return dead == alive ? -1 : (alive < dead ? 1 : 0);
    case 2: return alive % 2 == 0 ? 1 : 0;
    default: return -1;
    }
}

}  // namespace

void LatticeLifeWMemory::setDimensions(int columns, int rows, int tau) {
    LatticeLife::setDimensions(columns, rows);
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
            memoryFunction_[static_cast<std::size_t>(i * side + j)] = entry;
            support::trace("%d %d -> %d\n", i, j, entry);
        }
    }
    // A step reads only histories of exactly tau entries: the living count decides.
    choice_.resize(static_cast<std::size_t>(side));
    for (int j = 0; j < side; ++j)
        choice_[static_cast<std::size_t>(j)] = static_cast<automata::Cell>(memoryFunction(getTau() - j, j));
}

int LatticeLifeWMemory::memoryFunction(int dead, int alive) const {
    const int side = getTau() + 1;
    assert(dead >= 0 && dead < side && alive >= 0 && alive < side);
    return memoryFunction_[static_cast<std::size_t>(dead * side + alive)];
}

void LatticeLifeWMemory::evolution() {
    history_.evolve(evolutionSpace_, times_, choice_, [this] { plainEvolution(); });
}

void LatticeLifeWMemory::changeTau(int tau) {
    computeMemoryFunction();
    if (tau == getTau()) return;
    times_ = 0;
    history_.reset(tau, evolutionSpace_);
    computeMemoryFunction();
}

void LatticeLifeWMemory::restartHistory() {
    times_ = 0;
    history_.reset(getTau(), evolutionSpace_);
}

bool LatticeLifeWMemory::save(const std::filesystem::path& path) const {
    return saveMemory(path, automata::kLifeFormat, history_);
}

bool LatticeLifeWMemory::loadSpaceFromFile(const std::filesystem::path& path) {
    const bool loaded = loadMemory(path, automata::kLifeFormat, history_,
                                   [this](int columns, int rows) {
                                       LatticeLife::setDimensions(columns, rows);
                                       computeMemoryFunction();
                                   });
    if (loaded) computeMemoryFunction();
    return loaded;
}
