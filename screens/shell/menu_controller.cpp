/*
 * Draws the home from the data store: a grid of category tiles, the sliders stacked below it and
 * the favourites slider. Asking and drawing are apart: the first frame requests the categories,
 * and a fixed step redraws once the store's needUpdateCategories is set. Showing the screen marks
 * it as the origin for Back and requests the favourites, whose callback refills their slider. The
 * services may be missing, so the methods that use them look them up again and check.
 */
#include "screens/shell/menu_controller.hpp"

#include <cmath>

#include "backend/request_system.hpp"
#include "backend/screen_call.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "localization/lenguaje_manager.hpp"
#include "platform/device.hpp"
#include "screens/catalogue/category_filler.hpp"
#include "screens/catalogue/category_slider_filler.hpp"
#include "screens/catalogue/priority_order.hpp"
#include "screens/content/promotions_slider_filler.hpp"
#include "screens/shell/layout_helpers.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

constexpr float kSlidersHeight = 600;

}  // namespace

float TileRowsHeight(std::size_t tiles, float y_space) {
  // The cast keeps the fraction for ceil, so a part row takes a full one: 7 tiles give 2.33, then
  // 3 rows, and with y_space 100 a height of 375; no tiles give 0.
  const float rows = std::ceil(static_cast<float>(tiles) / 3.0f);
  return rows * (y_space * 1.25f);
}

void RebuildCategoryTiles(std::vector<engine::Ref<engine::SceneObject>>& instances,
                          const engine::Ref<engine::SceneObject>& prefab,
                          const engine::Ref<engine::SceneObject>& parent,
                          const core::CategoriaList& categorias) {
  // Cleared before the check, so a missing prefab or parent leaves an empty list, not the tiles of
  // the previous categories.
  DestroyEntries(instances);
  if (!prefab || !parent) return;
  RebuildList(instances, *prefab, *parent, OrderByPriority(categorias),
              [](engine::SceneObject& tile, const core::CategoriaRef& c) {
                if (auto* filler = tile.GetComponent<CategoryFiller>()) filler->categoria = c;
              });
}

void StackSlidersBelowTiles(const engine::Ref<engine::RectTransform>& content,
                            const engine::Ref<engine::SceneObject>& sliders, float tiles_height,
                            float sliders_height, float padd) {
  if (content)
    content->SetSizeWithCurrentAnchors(engine::Axis::kVertical,
                                       tiles_height + sliders_height + padd);
  if (sliders) {
    engine::RectTransform& r = sliders->rect();
    engine::Vec3 p = r.localPosition();
    // Offset by the tiles alone: 375 of tiles puts the sliders at y -375, while x and z stay as
    // they were.
    p.y = -tiles_height;
    r.SetLocalPosition(p);
  }
}

void MenuController::OnFirstFrame() {
  auto& services = core::SingletonManager::singleton;
  if (services && services->RS) services->RS->GetCategories(false);
}

void MenuController::OnShow() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM) return;
  core::DataManager& dm = *services->DM;
  // DetailBackEvent reads these flags, home first; the other two are cleared so that no earlier
  // origin stays set.
  dm.commingFromHome = true;
  dm.commingFromSub = false;
  dm.commingFromQuery = false;
  StartAtTopForDestination();
  if (services->RS)
    services->RS->GetFavoritos("0", backend::HeldList<core::LugarList>(&dm, dm.LugaresFavoritos),
                               backend::ScreenCall<>(this, [this] { UpdateFavs(); }));
  if (services->UTL && services->UTL->platform)
    services->UTL->platform->device.RequestMemoryCollection();
}

void MenuController::OnFixedStep() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM || !services->DM->needUpdateCategories) return;
  UpdateCategories();
  UpdateFavs();
  StartAtTopForDestination();
  // Cleared after the redraw; left set, it would have the tiles destroyed and made again at the
  // next fixed step.
  services->DM->needUpdateCategories = false;
}

void MenuController::StartAtTopForDestination() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM || !services->DM->selectedEstado) return;
  starts_.Show(services->DM->selectedEstado->name.str(), object());
}

void MenuController::UpdateCategories() {
  auto& services = core::SingletonManager::singleton;
  if (services && services->DM) categorias = services->DM->categorias;
  RebuildCategoryTiles(categoryInstances, prefabCategory, categoriesParent, categorias);
  // Counts the tiles made, not the categories: with no prefab or parent the height is 0 and the
  // sliders move up to y 0. A missing SG gives 0 as well.
  sizeElem1 = TileRowsHeight(categoryInstances.size(), SG ? SG->y_space : 0);
  sizeElem2 = kSlidersHeight;
  StackSlidersBelowTiles(content, sliderCategoriesParent, sizeElem1, sizeElem2, padd);
}

void MenuController::UpdateFavs() {
  if (!favoritosSlider) return;
  auto& services = core::SingletonManager::singleton;
  PromotionsSliderFiller& slider = *favoritosSlider;
  slider.segmentName = "MY FAVORITES";
  if (services && services->LM && services->LM->currentLenguage == localization::LENGUAJE::SPANISH)
    slider.segmentName = services->LM->GetText("MY FAVORITES");
  // Emptied first, so without a data store the slider gets no places instead of the previous ones.
  slider.lugaresPromocion.clear();
  if (services && services->DM) slider.lugaresPromocion = services->DM->LugaresFavoritos;
  slider.UpdateUI();
}

void MenuController::UpdatePlaces() {
  RebuildCategoryStrips(slidersInstances, prefabSliderCategory, sliderCategoriesParent, categorias,
                        scrollRect);
}

}  // namespace screens
