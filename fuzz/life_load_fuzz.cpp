// Tolvika's simulation starting from arbitrary files: a file is loaded whole, saved back
// unchanged and stepped, or refused with the simulation left as it was.
#include "FuzzSupport.h"
#include "simulation/Automata.h"

#include <cstddef>
#include <cstdint>

namespace {

using simulation::LifeSimulation;

const fuzz::FileStartTarget<LifeSimulation>* target = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietDiagnostics();
    // Paints every cell of the active lattice: both states present, sizes that are no file's favourite.
    auto paint = [](LifeSimulation& simulation, int columns, int rows, int shift) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) simulation.setCell(c, r, (r * 5 + c * 3 + r * c + shift) % 3 == 0);
    };
    constexpr int kFunctionType = 2;  // parity: the history decides every cell
    static const fuzz::FileStartTarget<LifeSimulation> built(automata::kLifeFormat, simulation::kLifeLike, {"3", "23"}, {"36", "23"},
                                                       kFunctionType, paint);
    target = &built;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    target->run(data, size);
    return 0;
}
