#include "engine/widgets/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/widgets/rect_transform.hpp"
#include "engine/world.hpp"

namespace engine {

// Blends width and height matching in log space, so a screen twice as wide and half as tall
// as the design scales by 1 at matchHeight 0.5.
float Canvas::ScaleFactor() const {
  Vec2 screen = world().screen_size();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1;
  float log_w = std::log2(screen.x / referenceResolution.x);
  float log_h = std::log2(screen.y / referenceResolution.y);
  float m = std::clamp(matchHeight, 0.f, 1.f);
  return std::exp2(log_w + (log_h - log_w) * m);
}

void Canvas::Apply() {
  RectTransform& r = rect();
  float scale = ScaleFactor();
  Vec2 screen = world().screen_size();
  r.anchorMin = {0, 0};
  r.anchorMax = {0, 0};
  r.pivot = {0, 0};
  r.anchoredPosition = {0, 0};
  r.sizeDelta = {screen.x / scale, screen.y / scale};
  r.localScale = {scale, scale, 1};
}

}  // namespace engine
