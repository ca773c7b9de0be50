#include "screens/catalogue/place_cards.hpp"

#include "engine/widgets/rect_transform.hpp"
#include "screens/catalogue/place_filler.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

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

engine::SceneObject* AddPlaceCard(const engine::SceneObject& card_template,
                                  engine::SceneObject& parent, const core::LugarRef& place,
                                  CardPlacement placement, float& sizeY,
                                  std::vector<engine::Ref<engine::SceneObject>>& instancias) {
  engine::SceneObject& card = MakeEntry(card_template, parent, [&](engine::SceneObject& entry) {
    if (auto* filler = entry.GetComponent<PlaceFiller>()) filler->lugar = place;
  });
  if (placement == CardPlacement::kStacked) {
    engine::RectTransform& r = card.rect();
    r.anchoredPosition.y -= sizeY;
  }
  const PlaceFiller* filler = card.GetComponent<PlaceFiller>();
  sizeY += (filler ? filler->sizeY : 0) + kCardGap;
  instancias.emplace_back(card);
  return &card;
}

}  // namespace screens
