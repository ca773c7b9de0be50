#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace devserver {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// A plain RGB raster for the generated demo pictures.
class Canvas {
 public:
  Canvas(int width, int height, Rgb background);

  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t* pixels() const { return pixels_.data(); }

  void FillRect(int x, int y, int w, int h, Rgb colour);  // clipped to the canvas
  // Draws `text` (upper-cased, accents dropped) centred on (cx, cy) with pixels `scale` wide;
  // lines break at blanks to stay inside the canvas.
  void DrawLabel(std::string_view text, int cx, int cy, int scale, Rgb colour);
  // The same on one line whose top is at `y`, never broken: the parts outside are clipped, so
  // neighbouring pictures can each draw their part of it.
  void DrawLabelLine(std::string_view text, int cx, int y, int scale, Rgb colour);

 private:
  void DrawLine(const std::string& line, int x, int y, int scale, Rgb colour);
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

// A darker or lighter shade that stays readable on `base`.
Rgb Contrasting(Rgb base);
Rgb Darker(Rgb base, int percent);

}  // namespace devserver
