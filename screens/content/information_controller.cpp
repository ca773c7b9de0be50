/*
 * Lays out the chosen category's entries as cards and derives the scroll content's height from
 * their number. Showing the screen copies the store's categories and builds the cards. Later the
 * fixed step copies them again when the store's update flag is up, but rebuilds only if the chosen
 * entries differ from shown_. ChosenCategory maps the store's selection onto the current records,
 * and Store gives null while the services are not up, which its callers test.
 */
#include "screens/content/information_controller.hpp"

#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "screens/catalogue/place_filler.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

constexpr int kCardHeight = 300;
constexpr int kContentBase = 1900;
constexpr float kCategoryHeight = 750;

core::DataManager* Store() {
  auto& services = core::SingletonManager::singleton;
  return services ? services->DM.get() : nullptr;
}

}  // namespace

core::CategoriaRef ChosenCategory(const core::CategoriaList& categorias,
                                  const core::CategoriaRef& chosen) {
  if (!chosen) return nullptr;
  // The identity pass runs first, so the chosen record wins over an earlier one that shares its
  // id.
  for (const core::CategoriaRef& c : categorias)
    if (c == chosen) return c;
  if (chosen->id == -1) return nullptr;  // nothing chosen
  for (const core::CategoriaRef& c : categorias)
    if (c && c->id == chosen->id) return c;
  return nullptr;
}

void InformationController::OnShow() {
  core::DataManager* dm = Store();
  if (!dm) return;
  categorias = dm->infoTouristCategorias;
  UpdatePlaces();
}

void InformationController::OnFrame() {
  cards_.Update();
}

void InformationController::OnFixedStep() {
  core::DataManager* dm = Store();
  if (!dm) return;
  // Entries arrive after the screen opened: show them. The flag is raised for every
  // category's reply, so the cards are made again only when the chosen one's changed.
  if (dm->needUpdateCategoriesInfoTourist) {
    categorias = dm->infoTouristCategorias;
    const core::CategoriaRef chosen = ChosenCategory(categorias, dm->infoTorusitSelectedCategory);
    // With no category matched, the empty list is compared, so a category that vanished while its
    // entries were displayed also leads to a new layout.
    if ((chosen ? chosen->lugares : core::LugarList{}) != shown_) UpdatePlaces();
    dm->needUpdateCategoriesInfoTourist = false;
  }
  if (header) header->text = dm->infoTorusitSelectedCategory->name.str();
}

void InformationController::UpdatePlaces() {
  core::DataManager* dm = Store();
  const core::CategoriaRef chosen =
      dm ? ChosenCategory(categorias, dm->infoTorusitSelectedCategory) : nullptr;
  shown_ = chosen ? chosen->lugares : core::LugarList{};
  // Every entry, in list order, on the one card template.
  if (sliderCategoriesParent)
    cards_.Lay(*sliderCategoriesParent, shown_, false, {nullptr, nullptr, prefabElement});
  amount = static_cast<int>(cards_.size());
  // Two cards give 2 * 300 + 1900 = 2500; with no cards the height is still 1900.
  if (content)
    content->SetSizeWithCurrentAnchors(engine::Axis::kVertical,
                                       static_cast<float>(amount * kCardHeight + kContentBase));
}

void InformationController::UpdateCategories() {
  core::DataManager* dm = Store();
  if (dm) categorias = dm->infoTouristCategorias;
  // Three categories give 3 * 750 = 2250, and padd comes on top for the content height.
  sizeElem2 = static_cast<float>(categorias.size()) * kCategoryHeight;
  if (content) content->SetSizeWithCurrentAnchors(engine::Axis::kVertical, sizeElem2 + padd);
}

}  // namespace screens
