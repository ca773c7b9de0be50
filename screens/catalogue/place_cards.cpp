/*
 * Turns a list of places into a stack of cards. ForEachCard decides which places get a card, of
 * which kind and in what order; Lay matches each with its template, adds up the heights and hands
 * the slots to the recycled list. That list asks for a place by slot number when it fills a card,
 * so places_ has to match the slots.
 */
#include "screens/catalogue/place_cards.hpp"

#include "screens/catalogue/place_filler.hpp"

namespace screens {

namespace {

// The order here is the order on screen, and each entry pairs with the one at the same index in
// kPassKinds.
constexpr core::PAQUETE kPasses[] = {core::PAQUETE::ORO, core::PAQUETE::PLATA,
                                     core::PAQUETE::BRONCE};
constexpr CardKind kPassKinds[] = {CardKind::kGold, CardKind::kSilver, CardKind::kBronze};

}  // namespace

void ForEachCard(const core::LugarList& lugares, bool grouped,
                 const std::function<void(const core::LugarRef&, CardKind)>& visit,
                 const PlaceTest& keep) {
  if (!grouped) {
    for (const core::LugarRef& l : lugares)
      if (l && (!keep || keep(*l))) visit(l, CardKind::kBronze);
    return;
  }
  // One walk over the whole list per package: BRONCE a, ORO b, BRONCE c gives b, a, c.
  for (std::size_t pass = 0; pass < std::size(kPasses); ++pass)
    for (const core::LugarRef& l : lugares)
      if (l && l->paquete == kPasses[pass] && (!keep || keep(*l))) visit(l, kPassKinds[pass]);
}

std::size_t CardCount(const core::LugarList& lugares, bool grouped) {
  if (!grouped) return lugares.size();
  std::size_t n = 0;
  for (const core::LugarRef& l : lugares)
    if (l && l->paquete != core::PAQUETE::NONE) ++n;
  return n;
}

engine::SceneObject* CardTemplates::For(CardKind kind) const {
  switch (kind) {
    case CardKind::kGold:
      return gold.get();
    case CardKind::kSilver:
      return silver.get();
    case CardKind::kBronze:
      break;
  }
  return bronze.get();
}

namespace {

PlaceFiller* FillerOf(const engine::SceneObject& card) {
  return card.GetComponentInChildren<PlaceFiller>(true);
}

}  // namespace

float PlaceCards::Lay(engine::SceneObject& parent, const core::LugarList& lugares, bool grouped,
                      const CardTemplates& templates, const PlaceTest& keep) {
  places_.clear();
  std::vector<std::pair<const engine::SceneObject*, float>> heights;
  float height = 0;
  ForEachCard(
      lugares, grouped,
      [&](const core::LugarRef& place, CardKind kind) {
        // A place and its height are added together or not at all, which keeps slot numbers and
        // places_ in step.
        if (const engine::SceneObject* card = templates.For(kind)) {
          places_.push_back(place);
          const PlaceFiller* filler = FillerOf(*card);
          // The height is read from the template, since the cards themselves need not exist yet; a
          // template without a filler counts as 0 high.
          heights.emplace_back(card, filler ? filler->sizeY : 0);
          // The gap follows the last card too: cards of 300 and 200 with a gap of 50 give 600.
          height += heights.back().second + kCardGap;
        }
      },
      keep);
  cards_.Reset(parent, engine::Axis::kVertical,
               SlotsIn(parent, engine::Axis::kVertical, heights, kCardGap),
               [this](engine::SceneObject& card, std::size_t slot) {
                 if (PlaceFiller* filler = FillerOf(card)) filler->Show(places_[slot]);
               });
  return height;
}

}  // namespace screens
