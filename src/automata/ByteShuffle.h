// ByteShuffle: whether this processor has the SSSE3 byte shuffle, with which a row step looks up
// sixteen cells' next states in one instruction.
#pragma once

namespace automata {

/// True when the row steps may run their SSSE3 versions. Each such version has a portable twin
/// that gives the same cells, for other processors (and for the tests that compare the two).
bool canShuffleBytes();

}  // namespace automata
