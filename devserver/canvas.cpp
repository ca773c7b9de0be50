/*
 * Draws filled rectangles and text labels into an RGB picture in memory and derives matching
 * colours. FillRect is the one method that writes pixels, and it clips; labels are turned into
 * plain capitals, positioned and handed to DrawLine, which paints each lit font pixel as a small
 * square through FillRect.
 */
#include "devserver/canvas.hpp"

#include <algorithm>
#include <cstring>

#include "devserver/bitmap_font.hpp"
#include "devserver/text_fold.hpp"

namespace devserver {

Canvas::Canvas(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 3) {
  FillRect(0, 0, width, height, background);
}

void Canvas::FillRect(int x, int y, int w, int h, Rgb colour) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
  // A rectangle wholly outside the canvas, or without width or height, must stop here, before a
  // pointer to its first pixel is formed.
  if (x0 >= x1 || y0 >= y1) return;
  const size_t stride = static_cast<size_t>(width_) * 3;
  uint8_t* first = pixels_.data() + y0 * stride + x0 * 3;
  for (int i = 0; i < x1 - x0; ++i) {
    first[i * 3] = colour.r;
    first[i * 3 + 1] = colour.g;
    first[i * 3 + 2] = colour.b;
  }
  const size_t bytes = static_cast<size_t>(x1 - x0) * 3;
  for (int row = y0 + 1; row < y1; ++row) std::memcpy(first + (row - y0) * stride, first, bytes);
}

void Canvas::DrawLine(const std::string& line, int x, int y, int scale, Rgb colour) {
  for (char c : line) {
    const auto rows = GlyphRows(c);
    for (int gy = 0; gy < kGlyphHeight; ++gy) {
      for (int gx = 0; gx < kGlyphWidth; ++gx) {
        if (rows[gy] & (0x10 >> gx)) FillRect(x + gx * scale, y + gy * scale, scale, scale, colour);
      }
    }
    x += (kGlyphWidth + 1) * scale;
  }
}

void Canvas::DrawLabel(std::string_view text, int cx, int cy, int scale, Rgb colour) {
  const std::string plain = PlainUpper(text);
  const int advance = (kGlyphWidth + 1) * scale;
  // Width 100 at scale 2 gives (100 - 4) / 12 = 8 characters. The minimum of 1 keeps the cutting
  // loop below finite: erasing 0 characters would never shorten the word.
  const size_t per_line = std::max<size_t>(1, static_cast<size_t>((width_ - 2 * scale) / advance));
  std::vector<std::string> lines;
  std::string current;
  size_t i = 0;
  while (i < plain.size()) {
    size_t end = plain.find(' ', i);
    if (end == std::string::npos) end = plain.size();
    std::string word = plain.substr(i, end - i);
    i = end + 1;
    while (word.size() > per_line) {  // a word longer than the line is cut
      if (!current.empty()) lines.push_back(std::move(current)), current.clear();
      lines.push_back(word.substr(0, per_line));
      word.erase(0, per_line);
    }
    // With 8 characters per line, "HOTEL" and "SOL" need 5 + 1 + 3 = 9 and go on separate lines.
    if (current.empty()) {
      current = word;
    } else if (current.size() + 1 + word.size() <= per_line) {
      current += ' ' + word;
    } else {
      lines.push_back(std::move(current));
      current = word;
    }
  }
  if (!current.empty()) lines.push_back(current);
  const int line_height = (kGlyphHeight + 3) * scale;
  int y = cy - static_cast<int>(lines.size()) * line_height / 2;
  for (const auto& line : lines) {
    // The blank column after the last character does not count: 5 characters at scale 2 are 5 * 12
    // - 2 = 58 wide.
    const int w = static_cast<int>(line.size()) * advance - scale;
    DrawLine(line, cx - w / 2, y, scale, colour);
    y += line_height;
  }
}

void Canvas::DrawLabelLine(std::string_view text, int cx, int y, int scale, Rgb colour) {
  const std::string plain = PlainUpper(text);
  const int w = static_cast<int>(plain.size()) * (kGlyphWidth + 1) * scale - scale;
  DrawLine(plain, cx - w / 2, y, scale, colour);
}

Rgb Darker(Rgb base, int percent) {
  // Needs a percent from 0 to 100; 200 at 25 percent becomes 150.
  auto scale = [&](uint8_t v) { return static_cast<uint8_t>(v * (100 - percent) / 100); };
  return {scale(base.r), scale(base.g), scale(base.b)};
}

Rgb Contrasting(Rgb base) {
  // The weights add up to 1000, so luma stays within 0 to 255: pure green gives 149 and a dark
  // shade, pure red 76 and a light one.
  const int luma = (base.r * 299 + base.g * 587 + base.b * 114) / 1000;
  return luma > 140 ? Rgb{20, 20, 30} : Rgb{250, 250, 245};
}

}  // namespace devserver
