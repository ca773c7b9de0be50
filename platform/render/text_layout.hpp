#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace render {

struct TextLine {
  std::string text;
  int width = 0;  // pixels, as measured
};

// Width in pixels of a run of UTF-8 text in the font being laid out.
using MeasureText = std::function<int(std::string_view)>;

// Breaks text into lines: at every '\n', and when `wrap` is set, between words so that no line is
// wider than `max_width`; a single word wider than the box is broken between characters.
std::vector<TextLine> LayOutText(std::string_view text, int max_width, bool wrap,
                                 const MeasureText& measure);

}  // namespace render
