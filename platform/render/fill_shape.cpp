#include "platform/render/fill_shape.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace render {
namespace {

// Where the ray from the centre at `turns` (clockwise from up) leaves the square.
engine::Vec2 BoundaryPoint(double turns) {
  double angle = turns * 2 * std::numbers::pi;
  double dx = std::sin(angle), dy = -std::cos(angle);
  double reach = 0.5 / std::max(std::fabs(dx), std::fabs(dy));
  return {static_cast<float>(0.5 + dx * reach), static_cast<float>(0.5 + dy * reach)};
}

}  // namespace

std::vector<engine::Vec2> RadialFillFan(float amount) {
  if (!(amount > 0.f)) return {};
  amount = std::min(amount, 1.f);
  std::vector<engine::Vec2> fan = {{0.5f, 0.5f}, {0.5f, 0.f}};
  // The square's corners, clockwise from the top-right, at 1/8, 3/8, 5/8 and 7/8 of a turn.
  const engine::Vec2 corners[] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (int i = 0; i < 4; ++i)
    if ((2 * i + 1) / 8.0 < amount) fan.push_back(corners[i]);
  fan.push_back(BoundaryPoint(amount));
  return fan;
}

}  // namespace render
