#pragma once

#include <vector>

#include "engine/math.hpp"

namespace render {

// The part of a unit square (0..1, y down) that a radial fill of `amount` covers, as a fan
// around its first point (the centre): it starts at the top and runs clockwise. Empty for
// amounts of 0 or less.
std::vector<engine::Vec2> RadialFillFan(float amount);

}  // namespace render
