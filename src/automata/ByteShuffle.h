// ByteShuffle: which vector instructions of the row steps this processor has: the SSSE3 byte
// shuffle, with which a row step looks up sixteen cells' next states in one instruction, and
// AVX2, which does the same for 32 cells.
#pragma once

namespace automata {

/// True when the row steps may run their SSSE3 versions. Each such version has a portable twin
/// that gives the same cells, for other processors (and for the tests that compare the two).
bool canShuffleBytes();

/// True when the row steps may run their AVX2 versions, which handle 32 cells per vector. The
/// program is built for processors without AVX2 too, so only those versions are compiled for
/// it, and each has a portable twin that gives the same cells.
bool canShuffleWideBytes();

}  // namespace automata
