// Tolvika's simulation starting from arbitrary files: a file is loaded whole, saved back
// unchanged and stepped, or refused with the simulation left as it was.
#include "FuzzSupport.h"
#include "simulation/Automata.h"

#include <cstddef>
#include <cstdint>

namespace {

using simulation::LifeSimulation;

const LifeSimulation::Rule kPlainRule{"3", "23"};
const LifeSimulation::Rule kMemoryRule{"36", "23"};
constexpr int kFunctionType = 2;  // parity: the history decides every cell

// Paints every cell of the active lattice: both states present, sizes that are no file's favourite.
void paintPattern(LifeSimulation& simulation, int columns, int rows, int shift) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) simulation.setCell(c, r, (r * 5 + c * 3 + r * c + shift) % 3 == 0);
}

// A simulation with a state in both lattices, once with each of them active: a file start
// switches from the other lattice, and a refused one must not.
struct Starts {
    LifeSimulation plainActive{simulation::kLifeLike};
    LifeSimulation memoryActive{simulation::kLifeLike};

    Starts() {
        LifeSimulation& s = memoryActive;
        s.startRandom(7, 5, kPlainRule, {1, 0});  // every cell dead, whatever the draws
        paintPattern(s, 7, 5, 0);
        s.step();
        s.startRandomWithMemory(7, 5, 3, kFunctionType, kMemoryRule, {1, 0});
        paintPattern(s, 7, 5, 1);
        // Past the filling of the history, so that its ring has turned.
        for (int k = 0; k < 5; ++k) s.step();
        plainActive = memoryActive;
        plainActive.setLatticeType(simulation::kPlain);
    }
};

const Starts* starts = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietDiagnostics();
    static const Starts built;
    starts = &built;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& input = fuzz::Scratch::instance().input(data, size);
    const automata::FileCheck check = automata::checkConfigFile(input, automata::kLifeFormat);
    fuzz::startOrKeep(starts->memoryActive, input, automata::kLifeFormat, check, automata::kPlainFile, kPlainRule, 0);
    fuzz::startOrKeep(starts->plainActive, input, automata::kLifeFormat, check, automata::kMemoryFile, kMemoryRule,
                      kFunctionType);
    return 0;
}
