/*
 * Finds where a press should land: one function takes the middle of an object's rectangle on
 * screen, the other walks a subtree, parents before children, and gathers usable buttons whose
 * label matches exactly.
 */
#include "app/scene_lookup.hpp"

#include "engine/draw.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/text.hpp"

namespace app {

engine::Vec2 ScreenCentre(const engine::World& world, const engine::SceneObject& object) {
  engine::Rect r = engine::ScreenFromWorld(world, object.rect().WorldRect());
  return {r.x + r.width / 2, r.y + r.height / 2};
}

void CollectButtons(engine::SceneObject& object, const std::string& text,
                    std::vector<engine::SceneObject*>& out) {
  // An inactive object ends the walk here, so nothing beneath it is gathered.
  if (!object.active_in_hierarchy()) return;
  if (auto* button = object.GetComponent<engine::Button>();
      button != nullptr && button->interactable && button->enabled()) {
    auto* label = object.GetComponentInChildren<engine::Text>();
    if (label != nullptr && label->text == text) out.push_back(&object);
  }
  for (std::size_t i = 0; i < object.child_count(); ++i) CollectButtons(object.child(i), text, out);
}

}  // namespace app
