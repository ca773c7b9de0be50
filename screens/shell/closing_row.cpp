#include "screens/shell/closing_row.hpp"

#include <algorithm>
#include <limits>

#include "engine/widgets/rect_transform.hpp"

namespace screens {

void ClosingRow::Take(engine::SceneObject& container) {
  taken_ = true;
  height_ = container.rect().size().y;
  for (std::size_t i = 0; i < container.child_count(); ++i) {
    engine::SceneObject& child = container.child(i);
    const engine::RectTransform& r = child.rect();
    const float height = r.size().y;
    places_.push_back({engine::Ref<engine::SceneObject>(child), r.anchoredPosition.y,
                       r.anchoredPosition.y + (1 - r.pivot.y) * height, height,
                       r.anchorMin.y == 1 && r.anchorMax.y == 1});
  }
}

void ClosingRow::PutBack(engine::SceneObject& container) const {
  for (const Place& p : places_)
    if (p.child) p.child->rect().anchoredPosition.y = p.y;
  if (container_ == Container::kShrinks)
    container.rect().SetSizeWithCurrentAnchors(engine::Axis::kVertical, height_);
}

float ClosingRow::Apply(std::initializer_list<engine::SceneObject*> row) {
  engine::SceneObject* parent = nullptr;
  bool shown = false;
  for (engine::SceneObject* o : row) {
    if (!o) continue;
    parent = o->parent();
    shown = shown || o->active_self();
  }
  if (!parent) return 0;
  if (!taken_) Take(*parent);
  PutBack(*parent);
  if (shown) return 0;

  float top = std::numeric_limits<float>::lowest();
  float bottom = std::numeric_limits<float>::max();
  for (const Place& p : places_) {
    if (!p.child || std::find(row.begin(), row.end(), p.child.get()) == row.end()) continue;
    top = std::max(top, p.top);
    bottom = std::min(bottom, p.top - p.height);
  }
  if (top < bottom) return 0;
  // The row's top down to the next row's top, as laid out; the last row gives its own height.
  float next_top = bottom;
  bool below = false;
  for (const Place& p : places_) {
    if (!p.child || !p.top_anchored) continue;
    if (p.top <= bottom) {
      if (!below || p.top > next_top) next_top = p.top;
      below = true;
    } else if (p.top <= top && p.top - p.height >= bottom && p.child->active_self()) {
      return 0;  // something else standing on the row is shown
    }
  }
  const float step = top - next_top;
  for (const Place& p : places_)
    if (p.child && p.top_anchored && p.top <= bottom) p.child->rect().anchoredPosition.y += step;
  if (container_ == Container::kShrinks)
    parent->rect().SetSizeWithCurrentAnchors(engine::Axis::kVertical, height_ - step);
  return step;
}

}  // namespace screens
