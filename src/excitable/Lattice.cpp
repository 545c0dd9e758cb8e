#include "Lattice.h"

#include <algorithm>

using automata::Cell;

void Lattice::setRandomCondition(double rest, double excited, [[maybe_unused]] double refractory) {
    randomFill({rest, rest + excited});
}

void Lattice::evolution() { plainEvolution(); }

void Lattice::plainEvolution() {
    // Only counts 0..8 occur, so the thresholds are clamped to that range plus one on either
    // side, which keeps the comparisons in bytes and the loop vectorisable.
    const auto low = static_cast<std::int8_t>(std::clamp(theta1_, 0, 9));
    const auto high = static_cast<std::int8_t>(std::clamp(theta2_, -1, 8));
    stepGrids([low, high](Cell cell, std::uint8_t n) -> Cell {
        const auto count = static_cast<std::int8_t>(n);
        const Cell fires = (count >= low) & (count <= high);
        return cell == 1 ? Cell{2} : (cell == 0 ? fires : Cell{0});
    });
}

bool Lattice::save(const std::filesystem::path& path) const {
    return savePlain(path, automata::kExcitableFormat);
}

bool Lattice::loadSpaceFromFile(const std::filesystem::path& path) {
    return loadPlain(path, automata::kExcitableFormat);
}
