// The packed engine against the byte lattices on small random lattices: the input chooses the
// automaton, its size, rule, memory (depth, function type), the kernel path and the cells; both
// engines step and must agree on every cell, counter and history entry after every step.
#include "automata/PackedLattice.h"
#include "excitable/Lattice.h"
#include "excitable/LatticeWMemory.h"
#include "lifelike/LatticeLife.h"
#include "lifelike/LatticeLifeWMemory.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Reads the input a byte at a time; 0 once it runs out.
class Bytes {
public:
    // Keeps only the pointer, so the buffer must outlive the reader.
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int next() { return at_ < size_ ? data_[at_++] : 0; }
    // Both ends are inclusive and one byte is spent per call, so a span above 256 values could not
    // be covered. in(2, 140) maps byte 0 to 2, byte 138 to 140 and byte 139 back to 2; exhausted
    // input gives low.
    int in(int low, int high) { return low + next() % (high - low + 1); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Trapping ends the process, which is how the fuzzer learns of a mismatch. The message goes to
// stderr because stdout is redirected at start-up.
[[noreturn]] void differ(const char* what, int step) {
    std::fprintf(stderr, "packed and byte engines differ in %s after step %d\n", what, step);
    __builtin_trap();
}

// Unpacks into a fresh grid of the byte lattice's size, so both engines are compared in the byte
// form. The first mismatch ends the run.
template <int States, class Lattice>
void compare(const automata::PackedLattice<States>& packed, const Lattice& lattice, int step) {
    automata::Grid cells(lattice.getRing(), lattice.getLines());
    packed.unpackGrid(cells);
    if (!(cells == lattice.evolutionSpace())) differ("the cells", step);
    if (packed.times() != lattice.times()) differ("the step count", step);
    for (int s = 0; s < States; ++s)
        if (packed.counter(s) != lattice.counter(s)) differ("a counter", step);
}

template <int States, class Lattice>
void compareHistory(const automata::PackedLattice<States>& packed, const Lattice& lattice, int step) {
    compare(packed, lattice, step);
    automata::Grid layer(lattice.getRing(), lattice.getLines());
    // Entries are matched index by index, so both engines must also store each state in the same
    // history slot.
    for (int entry = 0; entry < lattice.getTau(); ++entry) {
        packed.unpackEntry(entry, layer);
        if (!(layer == lattice.history().layer(entry))) differ("a history entry", step);
    }
}

automata::Grid cellsFrom(Bytes& in, int columns, int rows, int states) {
    automata::Grid grid(columns, rows);
    // Eight cells a byte for two states, four for three.
    int bits = 0;
    int left = 0;
    for (automata::Cell& cell : grid.cells()) {
        // Both cell widths divide 8, so a byte is used up exactly before the next is read and no
        // cell straddles two.
        if (left == 0) {
            bits = in.next();
            left = 8;
        }
        if (states == 2) {
            cell = static_cast<automata::Cell>(bits & 1);
            bits >>= 1;
            left -= 1;
        } else {
            // Two bits give 0 to 3 and the remainder folds 3 onto 0: byte 0xE4 yields the cells 0,
            // 1, 2, 0.
            cell = static_cast<automata::Cell>((bits & 3) % 3);
            bits >>= 2;
            left -= 2;
        }
    }
    return grid;
}

template <class Plain, class Memory, class Rule>
void run(Bytes& in, int states, Rule rule) {
    // Every parameter is read whether or not the chosen lattice uses it, so tau and type take up
    // their bytes in plain runs too. Changing the order of reads changes what saved inputs mean.
    const int columns = in.in(2, 140);
    const int rows = in.in(2, 9);
    const bool memory = in.next() & 1;
    const int tau = in.in(1, automata::kMaxTau);
    const int type = in.in(0, 4);
    const int steps = in.in(1, 2 * automata::kMaxTau + 4);
    const auto path = static_cast<automata::PackedPath>(in.in(0, 2));
    if (!automata::canRunPacked(path)) return;
    // A named local, so it lives until run returns, through packing and every step.
    automata::PackedPathLimit limit(path);
    // The cells are read before the rule. An input that ends among them leaves the remaining cells
    // 0 and the rule built from zero bytes.
    const automata::Grid cells = cellsFrom(in, columns, rows, states);
    if (!memory) {
        Plain lattice;
        rule(lattice, in);
        lattice.setDimensions(columns, rows);
        lattice.changeSpace(cells);
        automata::PackedLattice<Plain::kStates> packed;
        // Packing comes after the rule, size and cells are set, and a refusal counts as a
        // mismatch, reported as step 0.
        if (!automata::packPlain(packed, lattice)) differ("whether the lattice packs", 0);
        for (int step = 1; step <= steps; ++step) {
            lattice.evolution();
            packed.step();
            compare(packed, lattice, step);
        }
        return;
    }
    Memory lattice;
    rule(lattice, in);
    lattice.setFunctionType(type);
    lattice.setDimensions(columns, rows, tau);
    lattice.changeSpace(cells);
    lattice.restartHistory();
    automata::PackedLattice<Memory::kStates> packed;
    if (!automata::packWithMemory(packed, lattice)) differ("whether the lattice packs", 0);
    for (int step = 1; step <= steps; ++step) {
        lattice.evolution();
        packed.step();
        compareHistory(packed, lattice, step);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The lattices trace their sizes and tables on standard output, which the fuzzer does not need.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    if (in.next() & 1) {
        run<lifelike::LatticeLife, lifelike::LatticeLifeWMemory>(in, 2, [](lifelike::LatticeLife& lattice, Bytes& bytes) {
            const int born = bytes.next() | (bytes.next() & 1) << 8;
            const int survives = bytes.next() | (bytes.next() & 1) << 8;
            std::string b, s;
            // Bit n of each mask puts the digit n in its string: born 8 gives "3" and survives 12
            // gives "23".
            for (int n = 0; n <= 8; ++n) {
                if (born >> n & 1) b += static_cast<char>('0' + n);
                if (survives >> n & 1) s += static_cast<char>('0' + n);
            }
            lattice.setupRule(b, s);
        });
    } else {
        run<excitable::Lattice, excitable::LatticeWMemory>(in, 3, [](excitable::Lattice& lattice, Bytes& bytes) {
            // The range runs past both ends of the possible neighbour counts, 0 to 8, so
            // thresholds that no count or every count meets are tried too.
            lattice.setTheta1(bytes.in(-1, 10));
            lattice.setTheta2(bytes.in(-1, 10));
        });
    }
    return 0;
}
