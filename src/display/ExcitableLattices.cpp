/*
 * Starts, switches and loads a plain and a memory lattice, and keeps the population history of the
 * active one. Set-ups and loads mark their lattice active and leave the other's cells alone;
 * switches carry the cells across before they change `latticeType_`. The counters are read through
 * that same flag, so after a switch the lists go on with the other lattice's counts.
 */
#include "ExcitableLattices.h"

#include "ConfigFile.h"
#include "Trace.h"

namespace display {

void ExcitableLattices::setupLattice(int columns, int rows, double rest, double excited, double refractory,
                                     int theta1, int theta2) {
    latticeType_ = 0;
    plain_.setTheta1(theta1);
    plain_.setTheta2(theta2);
    support::trace("Dimensions %d %d\n", columns, rows);
    plain_.setDimensions(columns, rows);
    plain_.setRandomCondition(rest, excited, refractory);
}

void ExcitableLattices::setupLatticeWM(int columns, int rows, int tau, int functionType, double rest,
                                       double excited, double refractory, int theta1, int theta2) {
    latticeType_ = 1;
    memory_.setTheta1(theta1);
    memory_.setTheta2(theta2);
    memory_.setFunctionType(functionType);
    memory_.setDimensions(columns, rows, tau);
    memory_.setRandomCondition(rest, excited, refractory);
}

void ExcitableLattices::changeToLattice(int theta1, int theta2) {
    // Has to run while `latticeType_` still names the old lattice: with 0 already set,
    // carryToPlain returns at once and the memory lattice's cells are not carried.
    carryToPlain();
    plain_.setTheta1(theta1);
    plain_.setTheta2(theta2);
    latticeType_ = 0;
}

void ExcitableLattices::switchToMemory(int tau, int functionType, int theta1, int theta2, bool typeFirst) {
    carryToMemory(tau);
    if (typeFirst) memory_.setFunctionType(functionType);
    // Matters when memory was already active: carryToMemory then does nothing, and this call alone
    // passes on the new `tau`.
    memory_.changeTau(tau);
    memory_.setTheta1(theta1);
    memory_.setTheta2(theta2);
    if (!typeFirst) memory_.setFunctionType(functionType);
    latticeType_ = 1;
}

// A file that cannot be loaded changes nothing, not even which lattice is active: it is read
// whole before the drawer touches anything.
bool ExcitableLattices::loadPlain(int theta1, int theta2, const std::filesystem::path& path) {
    // The content read here is dropped; the call only tests the file before the flag and
    // thresholds change.
    if (!automata::readConfigFile(path, automata::kExcitableFormat, automata::kPlainFile)) return false;
    latticeType_ = 0;
    plain_.setTheta1(theta1);
    plain_.setTheta2(theta2);
    return plain_.loadSpaceFromFile(path);
}

bool ExcitableLattices::loadMemory(int functionType, int theta1, int theta2, const std::filesystem::path& path) {
    if (!automata::readConfigFile(path, automata::kExcitableFormat, automata::kMemoryFile)) return false;
    latticeType_ = 1;
    memory_.setTheta1(theta1);
    memory_.setTheta2(theta2);
    memory_.setFunctionType(functionType);
    return memory_.loadSpaceFromFile(path);
}

void ExcitableLattices::clearHistory() {
    densityRest_.clear();
    densityExcited_.clear();
    densityRefractory_.clear();
}

// Each call adds one entry to all three lists, so equal indexes belong to the same picture.
void ExcitableLattices::recordCounters() {
    densityRest_.push_back(getCounterRest());
    densityExcited_.push_back(getCounterExcited());
    densityRefractory_.push_back(getCounterRefractory());
}

}  // namespace display
