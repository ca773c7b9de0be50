/*
 * Averages a rectangle of RGBA pixels down to a given size in two passes. Taps works out, for one
 * direction, which source cells feed each output cell and with what weight. ShrinkByArea applies
 * one such table along the rows and then another down the columns, so the work per pixel grows
 * with the sum of the two spans rather than their product. Between the passes, colours stay
 * multiplied by alpha as floats.
 */
#include "platform/render/picture_filter.hpp"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

// For each output cell along one direction, the source cells it covers and how much of each.
struct Tap {
  int first = 0;
  std::vector<float> weights;  // of source cells first, first + 1, ...; they sum to 1
};

std::vector<Tap> Taps(int source, int out) {
  std::vector<Tap> taps(static_cast<std::size_t>(out));
  const double step = static_cast<double>(source) / out;
  for (int i = 0; i < out; ++i) {
    const double from = i * step, to = (i + 1) * step;
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.first = std::min(source - 1, static_cast<int>(std::floor(from)));
    // Never below `first`, so each tap has at least one weight even when rounding puts `to` on a
    // cell edge.
    const int last = std::max(tap.first, std::min(source - 1, static_cast<int>(std::ceil(to)) - 1));
    for (int s = tap.first; s <= last; ++s) {
      const double covered = std::min<double>(to, s + 1) - std::max<double>(from, s);
      tap.weights.push_back(static_cast<float>(std::max(0.0, covered) / step));
    }
  }
  return taps;
}

}  // namespace

std::vector<std::uint8_t> ShrinkByArea(const std::uint8_t* rgba, int width, engine::PixelRect area,
                                       int out_w, int out_h) {
  const std::vector<Tap> across = Taps(area.width, out_w);
  const std::vector<Tap> down = Taps(area.height, out_h);
  // Across first, alpha-weighted: (r*a, g*a, b*a, a) per pixel of each source row.
  std::vector<float> rows(static_cast<std::size_t>(area.height) * out_w * 4, 0.f);
  for (int y = 0; y < area.height; ++y) {
    // Rows are stepped by the whole picture's width, not the area's.
    const std::uint8_t* row =
        rgba +
        (static_cast<std::size_t>(area.y + y) * width + static_cast<std::size_t>(area.x)) * 4;
    float* out = &rows[static_cast<std::size_t>(y) * out_w * 4];
    for (int x = 0; x < out_w; ++x) {
      const Tap& tap = across[static_cast<std::size_t>(x)];
      float sum[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < tap.weights.size(); ++k) {
        const std::uint8_t* p = row + (static_cast<std::size_t>(tap.first) + k) * 4;
        const float a = p[3] * tap.weights[k];
        sum[0] += p[0] * a;
        sum[1] += p[1] * a;
        sum[2] += p[2] * a;
        sum[3] += a;
      }
      std::copy(sum, sum + 4, out + static_cast<std::size_t>(x) * 4);
    }
  }
  std::vector<std::uint8_t> result(static_cast<std::size_t>(out_w) * out_h * 4);
  for (int y = 0; y < out_h; ++y) {
    const Tap& tap = down[static_cast<std::size_t>(y)];
    for (int x = 0; x < out_w; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < tap.weights.size(); ++k) {
        const float* p = &rows[((static_cast<std::size_t>(tap.first) + k) * out_w +
                                static_cast<std::size_t>(x)) *
                               4];
        for (int c = 0; c < 4; ++c) sum[c] += p[c] * tap.weights[k];
      }
      std::uint8_t* o =
          &result[(static_cast<std::size_t>(y) * out_w + static_cast<std::size_t>(x)) * 4];
      // Dividing by the summed alpha undoes the weighting. Opaque red averaged equally with
      // transparent green gives alpha 127.5 and red 32512.5 / 127.5 = 255, with no green. Where
      // alpha is zero the colour becomes black, which avoids dividing by zero.
      const float alpha = sum[3];
      for (int c = 0; c < 3; ++c)
        o[c] = alpha > 0
                   ? static_cast<std::uint8_t>(std::clamp(std::lround(sum[c] / alpha), 0L, 255L))
                   : 0;
      o[3] = static_cast<std::uint8_t>(std::clamp(std::lround(alpha), 0L, 255L));
    }
  }
  return result;
}

}  // namespace render
