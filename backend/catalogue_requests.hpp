#pragma once
// The catalogue requests (categories, subcategories, places, favourites, search, one place) are
// operations of RequestSystem, defined in catalogue_requests.cpp. This header holds what they
// share with their callers.

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "localization/lenguaje.hpp"

namespace backend {

// A list that a request refills when its reply arrives, held so that the request never writes
// into a list that is gone: shared with the record that owns it (a category's places), or
// weakly through the scene component that owns it (a screen, the data store), in which case the
// refill is skipped once that component has been destroyed.
//
//   rs.GetPlacesByCategory(id, {this, lugares}, call);            // the screen's own list
//   rs.GetSubcategories(id, {categoria, categoria->subcategorias});  // a record's list
template <class List>
class HeldList {
 public:
  HeldList() = default;  // none: nothing is refilled
  HeldList(std::shared_ptr<List> list) : shared_(std::move(list)) {}
  template <class Owner>
  HeldList(const std::shared_ptr<Owner>& owner, List& list) : shared_(owner, &list) {}
  HeldList(engine::Component* owner, List& list) : owner_(owner), list_(&list) {}

  // The list, or null when none was given or its owner is gone.
  List* get() const {
    if (shared_) return shared_.get();
    return owner_.raw() != nullptr ? list_ : nullptr;
  }

 private:
  std::shared_ptr<List> shared_;
  engine::RefBase owner_;
  List* list_ = nullptr;
};

// The navigation event that opens the detail screen for the place's type: tour first, then
// restaurant, then the basic details.
std::string_view DetailEventFor(const core::Lugar& lugar);

struct FavoritoAlert {
  std::string_view title;
  std::string_view text;
};
// What the visitor is told when a favourite change could not be saved.
FavoritoAlert FavoritoNotSaved(localization::LENGUAJE lenguaje);

// Marks (true) or clears (false) a place in the favourites list. Marking adds it, at `at` or at
// the end, unless a place with its id is there already; clearing removes every place with its
// id. Returns where the first place with its id was before the change (the list's size if none).
std::size_t SetFavorito(core::LugarList& favoritos, const core::LugarRef& lugar, bool favorito,
                        std::size_t at = static_cast<std::size_t>(-1));

}  // namespace backend
