// Quendra's simulation starting from arbitrary files: a file is loaded whole, saved back
// unchanged and stepped, or refused with the simulation left as it was.
#include "FuzzSupport.h"
#include "simulation/Automata.h"

#include <cstddef>
#include <cstdint>

namespace {

using simulation::ExcitableSimulation;

const fuzz::FileStartTarget<ExcitableSimulation>* target = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietDiagnostics();
    // Paints every cell of the active lattice: every state present, sizes that are no file's favourite.
    auto paint = [](ExcitableSimulation& simulation, int columns, int rows, int shift) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) simulation.setCell(c, r, (r * 7 + c * 3 + r * c + shift) % 3);
    };
    constexpr int kFunctionType = 1;  // the least frequent state: the other table than the default
    static const fuzz::FileStartTarget<ExcitableSimulation> built(automata::kExcitableFormat, simulation::kExcitableFlat, {1, 3}, {2, 5},
                                                       kFunctionType, paint);
    target = &built;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    target->run(data, size);
    return 0;
}
