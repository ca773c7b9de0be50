#pragma once
// The cards of a place list, shared by the place list screen and the search results: which
// places get a card, with which template, in which order, and how a card is stacked.

#include <cstddef>
#include <functional>
#include <vector>

#include "core/catalogue_records.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "screens/catalogue/recycled_list.hpp"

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

// The cards of one list, recycled (screens/catalogue/recycled_list.hpp): made only for the
// places in view, each drawn by its PlaceFiller. Cards stack `kCardGap` apart, or stand where
// the container's grid puts them.
class PlaceCards {
 public:
  // `instancias`: the screen's list of the cards in use, in order.
  explicit PlaceCards(std::vector<engine::Ref<engine::SceneObject>>& instancias)
      : cards_(instancias) {}

  // Lays out the cards ForEachCard gives (a place whose template is missing gets none) and
  // returns their height: each card's `sizeY` plus the gap.
  float Lay(engine::SceneObject& parent, const core::LugarList& lugares, bool grouped,
            const CardTemplates& templates, const PlaceTest& keep = {});
  void Update() { cards_.Update(); }
  // The places laid out, in card order.
  const core::LugarList& places() const { return places_; }
  std::size_t size() const { return places_.size(); }
  const RecycledList& list() const { return cards_; }

 private:
  RecycledList cards_;
  core::LugarList places_;
};

inline constexpr float kCardGap = 50;

}  // namespace screens
