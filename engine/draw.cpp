/*
 * Flattens the scene into draw items by walking each root depth first, parents before children and
 * siblings in order, so later items paint over earlier ones. The clip starts as the whole screen
 * and is passed down by value, so a scroll view narrows it for its descendants but not for its
 * siblings. Rectangles are compared in UI space and stored in both spaces.
 */
#include "engine/draw.hpp"

#include "engine/scene.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/text.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {

// Returns false for any other Graphic and leaves kind unset, so the caller must test the result
// before reading kind.
bool KindOf(const Graphic& g, DrawItem::Kind& kind) {
  if (dynamic_cast<const Image*>(&g))
    kind = DrawItem::Kind::kImage;
  else if (dynamic_cast<const RawImage*>(&g))
    kind = DrawItem::Kind::kRawImage;
  else if (dynamic_cast<const Text*>(&g))
    kind = DrawItem::Kind::kText;
  else if (dynamic_cast<const InputField*>(&g))
    kind = DrawItem::Kind::kInputField;
  else
    return false;
  return true;
}

void Collect(const World& world, const SceneObject& o, Rect clip, std::vector<DrawItem>& out) {
  // Returning here leaves out the whole subtree, not just this object.
  if (!o.active_in_hierarchy()) return;
  const RectTransform& r = o.rect();
  Rect world_rect = r.WorldRect();
  for (std::size_t i = 0; i < o.component_count(); ++i) {
    auto* g = dynamic_cast<const Graphic*>(&o.component(i));
    DrawItem::Kind kind;
    if (!g || !g->shown() || !KindOf(*g, kind)) continue;
    Rect visible = world_rect.Intersect(clip);
    if (visible.width <= 0 || visible.height <= 0) continue;
    out.push_back({kind, g, &o, ScreenFromWorld(world, world_rect), ScreenFromWorld(world, clip),
                   world_rect, clip, r.WorldScale()});
  }
  // A scroll view shows its descendants only inside its viewport.
  for (std::size_t i = 0; i < o.component_count(); ++i)
    if (auto* s = dynamic_cast<const ScrollRect*>(&o.component(i)); s && s->shown())
      clip = clip.Intersect(s->ViewportRect().WorldRect());
  // The object's own graphics were stored before the clip was narrowed, so a scroll view's
  // background keeps the outer clip.
  for (std::size_t i = 0; i < o.child_count(); ++i) Collect(world, o.child(i), clip, out);
}

}  // namespace

std::vector<DrawItem> CollectDrawList(const World& world) {
  std::vector<DrawItem> out;
  Vec2 screen = world.screen_size();
  Rect all{0, 0, screen.x, screen.y};
  for (std::size_t i = 0; i < world.root_count(); ++i) Collect(world, world.root(i), all, out);
  return out;
}

// The top edge becomes the screen y: on a screen 600 high, a rectangle at y 100 with height 50 has
// its top at 150 and lands at 450.
Rect ScreenFromWorld(const World& world, const Rect& r) {
  return {r.x, world.screen_size().y - r.top(), r.width, r.height};
}

Vec2 WorldFromScreen(const World& world, Vec2 p) {
  return {p.x, world.screen_size().y - p.y};
}

}  // namespace engine
