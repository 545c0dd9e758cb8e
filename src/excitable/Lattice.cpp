/*
 * Fills the space at random from cumulative shares and steps it by rowRule().
 */
#include "Lattice.h"

#include "ExcitableStep.h"

void Lattice::setRandomCondition(double rest, double excited, [[maybe_unused]] double refractory) {
    randomFill({rest, rest + excited});
    randomStarted();
}

void Lattice::evolution() { stepGrids(rowRule()); }
