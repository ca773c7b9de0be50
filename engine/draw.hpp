#pragma once
// What the shell needs to draw a frame: the shown widgets in draw order (later on top), with
// their rectangles and clip rectangles in screen pixels.

#include <vector>

#include "engine/math.hpp"

namespace engine {

class Component;
class Graphic;
class SceneObject;
class World;

struct DrawItem {
  enum class Kind { kImage, kRawImage, kText, kInputField };
  Kind kind;
  const Graphic* widget;  // cast to the widget type named by `kind`
  const SceneObject* object;
  Rect rect;        // screen pixels, origin top-left, y down
  Rect clip;        // the part of the screen the item may paint; the whole screen if none
  Rect world_rect;  // the same rectangle in UI space (origin bottom-left, y up)
  Rect world_clip;  // the clip rectangle in UI space
  Vec2 scale;       // world scale, to size fonts
};

std::vector<DrawItem> CollectDrawList(const World& world);

// Screen (y down) from UI space (y up) and back.
Rect ScreenFromWorld(const World& world, const Rect& r);
Vec2 WorldFromScreen(const World& world, Vec2 screen_position);

}  // namespace engine
