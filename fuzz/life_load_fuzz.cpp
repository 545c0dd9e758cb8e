// Tolvika's lattices loading arbitrary files: a file is loaded whole, saved back unchanged and
// stepped, or refused with the lattice left as it was.
#include "FuzzSupport.h"
#include "LatticeLife.h"
#include "LatticeLifeWMemory.h"

#include <cstddef>
#include <cstdint>

namespace {

// A state for the lattice to lose: both states present, sizes that are no file's favourite.
void fillPattern(LatticeLife& lattice) {
    automata::Grid grid(lattice.getRing(), lattice.getLines());
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.columns(); ++c) grid[r][c] = static_cast<automata::Cell>((r * 5 + c * 3 + r * c) % 3 == 0);
    lattice.changeSpace(grid);
}

struct Starts {
    LatticeLife plain;
    LatticeLifeWMemory memory;
    fuzz::Snapshot plainBefore;
    fuzz::Snapshot memoryBefore;

    Starts() {
        plain.setupRule("3", "23");
        plain.setDimensions(7, 5);
        fillPattern(plain);
        plain.evolution();

        memory.setupRule("36", "23");
        memory.setFunctionType(2);  // parity: the history decides every cell
        memory.setDimensions(7, 5, 3);
        fillPattern(memory);
        memory.restartHistory();
        // Past the filling of the history, so that its ring has turned.
        for (int k = 0; k < 5; ++k) memory.evolution();

        plainBefore = fuzz::snapshotOf<2>(plain);
        memoryBefore = fuzz::snapshotOf<2>(memory);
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
    fuzz::loadOrKeep<2>(starts->plain, starts->plainBefore, input, automata::kLifeFormat, check, automata::kPlainFile);
    fuzz::loadOrKeep<2>(starts->memory, starts->memoryBefore, input, automata::kLifeFormat, check, automata::kMemoryFile);
    return 0;
}
