#pragma once
// Reaching the cards of a recycled list in tests: only the cards in view exist, so a test that
// looks at one card scrolls it into view first.

#include <cstddef>
#include <vector>

#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "screens/catalogue/place_cards.hpp"
#include "screens/catalogue/place_filler.hpp"

namespace screens_test {

// Scrolls a vertical list so the top of `slot` meets the top of the view, as far as the list's
// ends allow; the list's next frame gives it its entry.
inline void ScrollToSlot(const screens::RecycledList& list, std::size_t slot) {
  engine::ScrollRect* scroll = list.scroll();
  engine::SceneObject* container = list.container();
  if (!scroll || !container || !scroll->content || slot >= list.size()) return;
  const engine::RectTransform& box = container->rect();
  const float slot_top = box.LocalToWorld({0, box.LocalRect().top() - list.slots()[slot].start}).y;
  const float view_top = scroll->ViewportRect().WorldRect().top();
  const engine::Vec3 at = scroll->content->position();
  scroll->content->SetPosition({at.x, at.y + view_top - slot_top, at.z});
  scroll->UpdateBounds();
}

// The ids of the places laid out, in card order, in view or not.
inline std::vector<int> LaidOutIds(const screens::PlaceCards& cards) {
  std::vector<int> ids;
  for (const core::LugarRef& place : cards.places()) ids.push_back(place ? place->id : -1);
  return ids;
}

// The card in use that shows the place with `id`, or null.
inline engine::SceneObject* ShownCard(const std::vector<engine::Ref<engine::SceneObject>>& shown,
                                      int id) {
  for (const auto& card : shown) {
    const auto* filler = card ? card->GetComponentInChildren<screens::PlaceFiller>(true) : nullptr;
    if (filler && filler->lugar && filler->lugar->id == id) return card.get();
  }
  return nullptr;
}

}  // namespace screens_test
