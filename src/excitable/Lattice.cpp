#include "Lattice.h"

#include "ExcitableStep.h"

void Lattice::setRandomCondition(double rest, double excited, [[maybe_unused]] double refractory) {
    randomFill({rest, rest + excited});
}

void Lattice::evolution() { plainEvolution(); }

void Lattice::plainEvolution() { stepGrids(excitable::RowRule(theta1_, theta2_)); }

bool Lattice::save(const std::filesystem::path& path) const {
    return savePlain(path, automata::kExcitableFormat);
}

bool Lattice::loadSpaceFromFile(const std::filesystem::path& path) {
    return loadPlain(path, automata::kExcitableFormat);
}
