#pragma once

#include <vector>

#include "engine/draw.hpp"
#include "engine/math.hpp"
#include "platform/render/painter.hpp"

namespace engine {
class World;
}

namespace render {

// Draws the world's shown widgets, in the engine's draw order, into the painter's frame.
// `scale` is frame pixels per logical screen pixel.
class SceneRenderer {
 public:
  explicit SceneRenderer(float scale) : scale_(scale) {}

  // True when the frame's picture changed (the painter painted it).
  bool Draw(const engine::World& world, Painter& painter) const;
  void DrawItem(const engine::DrawItem& item, Painter& painter) const;

  Box ToPixels(const engine::Rect& screen_rect) const;
  float scale() const { return scale_; }
  void set_scale(float scale) { scale_ = scale; }

  engine::Color background = engine::Color::Black();
  engine::Color focus_ring_outer{0.04f, 0.09f, 0.17f, 1};
  engine::Color focus_ring_inner = engine::Color::White();

 private:
  void DrawImage(const engine::DrawItem& item, const Box& box, Painter& painter) const;
  void DrawRawImage(const engine::DrawItem& item, const Box& box, Painter& painter) const;
  void DrawText(const engine::DrawItem& item, const Box& box, Painter& painter) const;
  void DrawInputField(const engine::DrawItem& item, const Box& box, Painter& painter) const;
  int FontPixels(const engine::DrawItem& item, int font_size) const;
  void DrawFocusRing(const engine::World& world, const std::vector<engine::DrawItem>& items,
                     Painter& painter) const;

  float scale_;
};

}  // namespace render
