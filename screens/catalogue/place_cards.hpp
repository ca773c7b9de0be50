#pragma once
// The cards of a place list, shared by the place list screen and the search results: which
// places get a card, with which template, in which order, and how a card is stacked.

#include <cstddef>
#include <functional>
#include <vector>

#include "core/catalogue_records.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"

namespace screens {

enum class CardKind { kGold, kSilver, kBronze };

// Grouped: every ORO place, then every PLATA place, then every BRONCE place, each group in list
// order; NONE places get no card. Not grouped: every place, with the bronze card, in list order.
// `keep`, when given, drops the places it refuses.
using PlaceTest = std::function<bool(const core::Lugar&)>;
void ForEachCard(const core::LugarList& lugares, bool grouped,
                 const std::function<void(const core::LugarRef&, CardKind)>& visit,
                 const PlaceTest& keep = {});

// How many cards ForEachCard makes, without making them.
std::size_t CardCount(const core::LugarList& lugares, bool grouped);

struct CardTemplates {
  engine::Ref<engine::SceneObject> gold;
  engine::Ref<engine::SceneObject> silver;
  engine::Ref<engine::SceneObject> bronze;

  engine::SceneObject* For(CardKind kind) const;
};

enum class CardPlacement {
  kStacked,   // moved down by the height of the cards before it
  kByParent,  // left where the container's own layout puts it
};

// Makes one card for `place` under `parent` from its template, records it in `instancias`, and
// adds its height plus a gap of 50 to `sizeY`. Null when the template is missing.
engine::SceneObject* AddPlaceCard(const engine::SceneObject& card_template,
                                  engine::SceneObject& parent, const core::LugarRef& place,
                                  CardPlacement placement, float& sizeY,
                                  std::vector<engine::Ref<engine::SceneObject>>& instancias);

inline constexpr float kCardGap = 50;

}  // namespace screens
