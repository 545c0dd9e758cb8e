// The state colours the drawer tests paint with, each far from the others, so that a pixel
// tells which state its cell is in.
#pragma once

#include "graphics/Color.h"

namespace testing_support {

inline constexpr graphics::Color kRest{1, 1, 1, 1};
inline constexpr graphics::Color kExcited{1, 0, 0, 1};
inline constexpr graphics::Color kRefractory{0, 0, 1, 1};

}  // namespace testing_support
