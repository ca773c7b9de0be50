#pragma once
// The tourist-information screens with their categories and entries from the backend.

#include <vector>

#include "screens/catalogue/category_filler.hpp"
#include "screens/catalogue/place_filler.hpp"
#include "screens/content/information_categories_controller.hpp"
#include "screens/content/information_controller.hpp"
#include "tests/screens/content_fixture.hpp"

namespace screens_test {

class InfoTest : public ContentTest {
 protected:
  screens::InformationCategoriesController& Categories() const {
    return *Get<screens::InformationCategoriesController>("Canvas/InformationCategories");
  }
  screens::InformationController& List() const {
    return *Get<screens::InformationController>("Canvas/Information");
  }
  // Signs in and opens the categories screen; true once its tiles are built.
  bool OpenCategories() {
    if (!SignIn()) return false;
    Send("TabInfo");
    return RunUntil([&] {
      return !DM().infoTouristCategorias.empty() &&
             Categories().categoryInstances.size() == DM().infoTouristCategorias.size();
    });
  }
  // Waits until every entries request has ended.
  bool EntriesArrived() {
    return RunUntil([&] { return RS().query == 0; });
  }
  // A category that has entries, once they all arrived.
  core::CategoriaRef WithEntries() {
    if (!EntriesArrived()) return nullptr;
    for (auto& c : DM().infoTouristCategorias)
      if (c->lugares.size() >= 2) return c;
    return nullptr;
  }
  // The tile of the category, as laid out.
  engine::SceneObject* TileOf(const core::CategoriaRef& c) const {
    for (auto& tile : Categories().categoryInstances)
      if (tile->GetComponent<screens::CategoryFiller>()->categoria == c) return tile.get();
    return nullptr;
  }
  std::vector<core::LugarRef> CardPlaces() const {
    std::vector<core::LugarRef> shown;
    for (auto& card : List().instancias)
      shown.push_back(card->GetComponentInChildren<screens::PlaceFiller>(true)->lugar);
    return shown;
  }
  float ContentHeight(std::string_view path) const { return Find(path)->rect().size().y; }
};

}  // namespace screens_test
