/*
 * Gives rendering tests a world, a painter and a scene renderer that share one off-screen display.
 * A test builds objects under root_, calls Render() to step the world and draw it, and then reads
 * the frame through Pixel() or Marked(). Reading before Render() would not show the objects just
 * placed.
 */
#pragma once
// A headless 360 x 640 frame with a white background, and pixel reading helpers.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/world.hpp"
#include "platform/render/display.hpp"
#include "platform/render/fonts.hpp"
#include "platform/render/painter.hpp"
#include "platform/render/scene_renderer.hpp"

namespace render {

// The channels are int so that they print as numbers and can be subtracted without wrapping; a
// Uint8 would be streamed as a character.
struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};

class RenderTest : public testing::Test {
 protected:
  void SetUp() override {
    DisplayConfig config;
    config.headless = true;
    std::string error;
    display_ = Display::Open(config, error);
    // Stops SetUp() before the painter is built from a display that did not open.
    ASSERT_NE(display_, nullptr) << error;
    painter_ = std::make_unique<Painter>(display_->renderer(), fonts_);
    // Marked() counts whatever differs from white, so the background must stay this colour.
    renderer_.background = engine::Color::White();
    world_.SetScreenSize({360, 640});
    root_ = &world_.CreateObject("Screen");
    root_->rect().StretchToParent();
  }

  // An object under `parent` placed by anchors, pivot, position and size.
  engine::SceneObject& Place(const char* name, engine::SceneObject& parent, engine::Vec2 anchor_min,
                             engine::Vec2 anchor_max, engine::Vec2 pivot, engine::Vec2 position,
                             engine::Vec2 size) {
    engine::SceneObject& o = world_.CreateObject(name, &parent);
    o.rect().Place(anchor_min, anchor_max, pivot, position, size);
    return o;
  }
  // A plain colour rectangle at a top-left screen position.
  engine::Image& Block(const char* name, engine::SceneObject& parent, float x, float y, float w,
                       float h, engine::Color color) {
    // Positions grow upwards in the engine and downwards in the frame, hence -y. With anchor and
    // pivot both at the top left, y = 50 puts the top edge 50 pixels below the parent's top.
    engine::SceneObject& o = Place(name, parent, {0, 1}, {0, 1}, {0, 1}, {x, -y}, {w, h});
    auto& image = o.AddComponent<engine::Image>();
    image.color = color;
    return image;
  }

  void Render() {
    world_.Frame(1.0 / 60);
    renderer_.Draw(world_, *painter_);
  }

  Rgb Pixel(int x, int y) const {
    SDL_Surface* s = display_->frame();
    // The pitch is a row's length in bytes and may include padding, so the row is found with a
    // byte pointer and only then read as 32-bit pixels. x and y are not checked and must lie
    // inside the frame.
    auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return {r, g, b};
  }
  // Pixels in [x0, x1) x [y0, y1) that differ from the background.
  int Marked(int x0, int y0, int x1, int y1) const {
    // The ranges are clamped to the frame, so callers may pass a box that reaches past it; an x1
    // of 400 counts as 360.
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(640, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(360, x1); ++x)
        if (Pixel(x, y) != kWhite) ++n;
    return n;
  }

  engine::World world_;
  engine::SceneObject* root_ = nullptr;
  // Declared before the painter, which uses its renderer. Members are destroyed in reverse order,
  // so the painter goes first.
  std::unique_ptr<Display> display_;
  FontCache fonts_;
  std::unique_ptr<Painter> painter_;
  SceneRenderer renderer_{1.0f};
};

}  // namespace render
