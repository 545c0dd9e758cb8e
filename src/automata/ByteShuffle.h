// ByteShuffle: which vector instructions of the row steps this processor has: the SSSE3 byte
// shuffle, with which a row step looks up sixteen cells' next states in one instruction, and
// AVX2, which does the same for 32 cells; and which of the versions the row steps run.
#pragma once

namespace automata {

/// True when the row steps may run their SSSE3 versions. Each such version has a portable twin
/// that gives the same cells, for other processors (and for the tests that compare the two).
bool canShuffleBytes();

/// True when the row steps may run their AVX2 versions, which handle 32 cells per vector. The
/// program is built for processors without AVX2 too, so only those versions are compiled for
/// it, and each has a portable twin that gives the same cells.
bool canShuffleWideBytes();

/// The versions of the row steps, narrowest first.
enum class VectorPath { kPortable, kSsse3, kAvx2 };

/// Whether this processor can run `path`.
bool canRun(VectorPath path);

/// The version every row step runs: the widest this processor has, unless a VectorPathLimit
/// holds the steps to a narrower one. Read once per row, so a limit takes effect at once.
VectorPath vectorPath();

/// While it lives, the row steps run no wider than `path`, so that a test can hold each
/// version of a whole lattice step against the reference step on any processor that has it.
/// Process-wide: not for use while another thread steps a lattice.
class VectorPathLimit {
public:
    explicit VectorPathLimit(VectorPath path);
    ~VectorPathLimit();
    VectorPathLimit(const VectorPathLimit&) = delete;
    VectorPathLimit& operator=(const VectorPathLimit&) = delete;

private:
    VectorPath previous_;
};

}  // namespace automata
