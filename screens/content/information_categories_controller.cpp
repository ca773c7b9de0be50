/*
 * Shows the tourist-information categories as tiles with the favourites slider below. Showing the
 * screen requests the categories and redraws the tiles when the reply comes, while the favourites
 * are filled at once from the data store. The screen also resets selections in that store, which
 * other screens share: the subcategory on show, the category on hide.
 */
#include "screens/content/information_categories_controller.hpp"

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "platform/device.hpp"
#include "screens/catalogue/category_slider_filler.hpp"
#include "screens/content/promotions_slider_filler.hpp"
#include "screens/shell/layout_helpers.hpp"
#include "screens/shell/menu_controller.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

constexpr float kGridExtra = 600;  // added to the tile rows' height
constexpr float kSlidersHeight = 1000;

}  // namespace

void InformationCategoriesController::OnShow() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM) return;
  core::DataManager& dm = *services->DM;
  if (services->RS)
    services->RS->GetCategoriesInfoTourist(
        backend::ScreenCall<>(this, [this] { UpdateCategories(); }));
  // The three flags are set together so that a value left by an earlier route does not remain
  // beside commingFromHome.
  dm.commingFromHome = true;
  dm.commingFromSub = false;
  dm.commingFromQuery = false;
  UpdateFavs();
  if (services->UTL && services->UTL->platform)
    services->UTL->platform->device.RequestMemoryCollection();
  // A fresh "none" record: the chosen subcategory itself stays intact in its list.
  dm.selectedSubcategoria = std::make_shared<core::Subcategoria>();
}

void InformationCategoriesController::OnHide() {
  // Likewise the chosen category: place cards elsewhere must no longer see it.
  auto& services = core::SingletonManager::singleton;
  // Replaced by a new empty record, not cleared in place, since the category object may still be
  // in the list.
  if (services && services->DM)
    services->DM->infoTorusitSelectedCategory = std::make_shared<core::Categoria>();
}

void InformationCategoriesController::UpdateCategories() {
  auto& services = core::SingletonManager::singleton;
  // Without a store the last drawn categories are used again.
  if (services && services->DM) categorias = services->DM->infoTouristCategorias;
  RebuildCategoryTiles(categoryInstances, prefabCategory, categoriesParent, categorias);
  // Without a grid the row spacing counts as 0. Rows 900 high give 900 + 600 = 1500 for the tiles'
  // part.
  sizeElem1 = TileRowsHeight(categoryInstances.size(), SG ? SG->y_space : 0) + kGridExtra;
  sizeElem2 = kSlidersHeight;
  StackSlidersBelowTiles(content, sliderCategoriesParent, sizeElem1, sizeElem2, padd);
}

void InformationCategoriesController::UpdateFavs() {
  if (!favoritosSlider) return;
  PromotionsSliderFiller& slider = *favoritosSlider;
  slider.segmentName = "MY FAVORITES";
  // Emptied first, so that without a store the slider shows no favourites instead of old ones.
  slider.lugaresPromocion.clear();
  auto& services = core::SingletonManager::singleton;
  if (services && services->DM) slider.lugaresPromocion = services->DM->LugaresFavoritos;
  slider.UpdateUI();
}

// Works from categorias as UpdateCategories last left it and does not read the store itself.
void InformationCategoriesController::UpdatePlaces() {
  RebuildCategoryStrips(slidersInstances, prefabSliderCategory, sliderCategoriesParent, categorias,
                        scrollRect);
}

}  // namespace screens
