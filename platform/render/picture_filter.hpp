#pragma once
// Shrinking a picture by averaging: each output pixel is the mean of the source pixels it
// covers (edge pixels weighted by how much of them it covers), so fine detail such as the
// letters in a category picture keeps its shape where point or two-tap sampling drops pixels.

#include <cstdint>
#include <vector>

#include "engine/texture.hpp"

namespace render {

// `area` of an RGBA picture `width` pixels wide (4 bytes a pixel, rows packed) shrunk to `out_w`
// x `out_h` RGBA. Colours are averaged weighted by their alpha, so a transparent pixel's colour
// never tints its neighbours. `area` must lie inside the picture and both sizes be positive;
// an output larger than the area in a direction repeats pixels in that direction.
std::vector<std::uint8_t> ShrinkByArea(const std::uint8_t* rgba, int width, engine::PixelRect area,
                                       int out_w, int out_h);

}  // namespace render
