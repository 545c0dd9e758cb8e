// Quendra's lattices loading arbitrary files: a file is loaded whole, saved back unchanged and
// stepped, or refused with the lattice left as it was.
#include "FuzzSupport.h"
#include "Lattice.h"
#include "LatticeWMemory.h"

#include <cstddef>
#include <cstdint>

namespace {

// A state for the lattice to lose: every state present, sizes that are no file's favourite.
void fillPattern(Lattice& lattice) {
    automata::Grid grid(lattice.getRing(), lattice.getLines());
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.columns(); ++c) grid[r][c] = static_cast<automata::Cell>((r * 7 + c * 3 + r * c) % 3);
    lattice.changeSpace(grid);
}

struct Starts {
    Lattice plain;
    LatticeWMemory memory;
    fuzz::Snapshot plainBefore;
    fuzz::Snapshot memoryBefore;

    Starts() {
        plain.setDimensions(7, 5);
        plain.setTheta1(1);
        plain.setTheta2(3);
        fillPattern(plain);
        plain.evolution();

        memory.setFunctionType(1);  // the least frequent state: the other table than the default
        memory.setDimensions(7, 5, 3);
        memory.setTheta1(2);
        memory.setTheta2(5);
        fillPattern(memory);
        memory.restartHistory();
        // Past the filling of the history, so that its ring has turned.
        for (int k = 0; k < 5; ++k) memory.evolution();

        plainBefore = fuzz::snapshotOf<3>(plain);
        memoryBefore = fuzz::snapshotOf<3>(memory);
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
    const automata::FileCheck check = automata::checkConfigFile(input, automata::kExcitableFormat);
    fuzz::loadOrKeep<3>(starts->plain, starts->plainBefore, input, automata::kExcitableFormat, check, automata::kPlainFile);
    fuzz::loadOrKeep<3>(starts->memory, starts->memoryBefore, input, automata::kExcitableFormat, check, automata::kMemoryFile);
    return 0;
}
