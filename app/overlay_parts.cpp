/*
 * Makes the pieces the overlays are built from: an object placed under a parent, an image on it or
 * a text on it, each handed back by reference so the caller can set the rest or keep it.
 */
#include "app/overlay_parts.hpp"

#include "engine/widgets/rect_transform.hpp"
#include "engine/world.hpp"

namespace app {

engine::SceneObject& Child(engine::World& world, engine::SceneObject& parent, const char* name,
                           engine::Vec2 anchor_min, engine::Vec2 anchor_max, engine::Vec2 pivot,
                           engine::Vec2 position, engine::Vec2 size) {
  engine::SceneObject& o = world.CreateObject(name, &parent);
  o.rect().Place(anchor_min, anchor_max, pivot, position, size);
  return o;
}

engine::Image& Fill(engine::SceneObject& o, engine::Color color, bool blocks_touches) {
  auto& image = o.AddComponent<engine::Image>();
  image.color = color;
  image.raycastTarget = blocks_touches;
  return image;
}

engine::Text& Label(engine::SceneObject& o, int size, engine::Color color,
                    engine::Alignment alignment, bool bold) {
  auto& text = o.AddComponent<engine::Text>();
  text.fontSize = size;
  text.color = color;
  text.alignment = alignment;
  text.bold = bold;
  // Touches pass through the text, so a label on a button leaves the tap to the button.
  text.raycastTarget = false;
  return text;
}

}  // namespace app
