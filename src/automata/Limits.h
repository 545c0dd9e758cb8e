// Limits shared by the automata, their files and the windows that size them.
#pragma once

#include <cstdint>

namespace automata {

/// Deepest cell memory the suite supports; it bounds the memory function tables and the
/// history planes, and is the top of the windows' tau slider.
inline constexpr int kMaxTau = 32;

/// Most cells a lattice may have: more than any screen shows at one pixel per cell, and a
/// bound on what a configuration file can make the program allocate.
inline constexpr std::int64_t kMaxCells = std::int64_t{1} << 26;

/// Fewest rows and columns a torus step is defined for.
inline constexpr int kMinSide = 2;

}  // namespace automata
