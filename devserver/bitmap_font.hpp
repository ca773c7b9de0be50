#pragma once

#include <array>
#include <cstdint>

namespace devserver {

// A 5 by 7 pixel font for picture labels: digits, upper-case letters and a little punctuation.
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Row bits of a character, bit 4 the leftmost pixel; unknown characters draw as a box.
std::array<uint8_t, kGlyphHeight> GlyphRows(char c);

}  // namespace devserver
