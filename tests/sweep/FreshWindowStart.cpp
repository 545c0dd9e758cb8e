// Stands in for a freshly launched simulator window: the drawers' calls for a random start with
// the generator never seeded, then steps. Prints one line per history entry: the step and the
// count of every state. The sweep's seed 1 must give the same lines.
//
//   sweep_fresh_window_start quendra COLUMNS ROWS STEPS TAU TYPE THETA1 THETA2 REST EXCITED REFRACTORY
//   sweep_fresh_window_start tolvika COLUMNS ROWS STEPS TAU TYPE BIRTH SURVIVAL DEATH ALIVE
// TAU 0 means the plain lattice; a rule text "-" is the empty text.
#include "Lattice.h"
#include "LatticeLife.h"
#include "LatticeLifeWMemory.h"
#include "LatticeWMemory.h"
#include "Trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <int States, class L>
void printHistory(L& lattice, int steps) {
    for (int step = 0; step <= steps; ++step) {
        if (step > 0) lattice.evolution();
        std::printf("%d", step);
        for (int s = 0; s < States; ++s) std::printf(",%d", lattice.counter(s));
        std::printf("\n");
    }
}

std::string ruleText(const char* arg) { return std::strcmp(arg, "-") == 0 ? "" : arg; }

}  // namespace

int main(int argc, char** argv) {
    support::setTraceEnabled(false);
    const bool quendra = argc == 12 && std::strcmp(argv[1], "quendra") == 0;
    const bool tolvika = argc == 11 && std::strcmp(argv[1], "tolvika") == 0;
    if (!quendra && !tolvika) {
        std::fprintf(stderr, "usage: see the top of FreshWindowStart.cpp\n");
        return 2;
    }
    const int columns = std::atoi(argv[2]);
    const int rows = std::atoi(argv[3]);
    const int steps = std::atoi(argv[4]);
    const int tau = std::atoi(argv[5]);
    const int type = std::atoi(argv[6]);
    if (quendra) {
        const int theta1 = std::atoi(argv[7]);
        const int theta2 = std::atoi(argv[8]);
        const double rest = std::atof(argv[9]), excited = std::atof(argv[10]), refractory = std::atof(argv[11]);
        if (tau == 0) {
            Lattice lattice;
            lattice.setTheta1(theta1);
            lattice.setTheta2(theta2);
            lattice.setDimensions(columns, rows);
            lattice.setRandomCondition(rest, excited, refractory);
            printHistory<3>(lattice, steps);
        } else {
            LatticeWMemory lattice;
            lattice.setTheta1(theta1);
            lattice.setTheta2(theta2);
            lattice.setFunctionType(type);
            lattice.setDimensions(columns, rows, tau);
            lattice.setRandomCondition(rest, excited, refractory);
            printHistory<3>(lattice, steps);
        }
        return 0;
    }
    const std::string birth = ruleText(argv[7]);
    const std::string survival = ruleText(argv[8]);
    const double death = std::atof(argv[9]), alive = std::atof(argv[10]);
    if (tau == 0) {
        LatticeLife lattice;
        lattice.setupRule(birth, survival);
        lattice.setDimensions(columns, rows);
        lattice.setRandomCondition(death, alive);
        printHistory<2>(lattice, steps);
    } else {
        LatticeLifeWMemory lattice;
        lattice.setupRule(birth, survival);
        lattice.setFunctionType(type);
        lattice.setDimensions(columns, rows, tau);
        lattice.setRandomCondition(death, alive);
        printHistory<2>(lattice, steps);
    }
    return 0;
}
