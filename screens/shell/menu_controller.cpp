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
  const float rows = std::ceil(static_cast<float>(tiles) / 3.0f);
  return rows * (y_space * 1.25f);
}

void MenuController::OnFirstFrame() {
  auto& services = core::SingletonManager::singleton;
  if (services && services->RS) services->RS->GetCategories(false);
}

void MenuController::OnShow() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM) return;
  core::DataManager& dm = *services->DM;
  dm.commingFromHome = true;
  dm.commingFromSub = false;
  dm.commingFromQuery = false;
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
  services->DM->needUpdateCategories = false;
}

void MenuController::UpdateCategories() {
  DestroyEntries(categoryInstances);
  auto& services = core::SingletonManager::singleton;
  if (services && services->DM) categorias = services->DM->categorias;
  if (prefabCategory && categoriesParent)
    RebuildList(categoryInstances, *prefabCategory, *categoriesParent, OrderByPriority(categorias),
                [](engine::SceneObject& tile, const core::CategoriaRef& c) {
                  if (auto* filler = tile.GetComponent<CategoryFiller>()) filler->categoria = c;
                });
  sizeElem1 = TileRowsHeight(categoryInstances.size(), SG ? SG->y_space : 0);
  sizeElem2 = kSlidersHeight;
  if (content)
    content->SetSizeWithCurrentAnchors(engine::Axis::kVertical, sizeElem1 + sizeElem2 + padd);
  if (sliderCategoriesParent) {
    engine::RectTransform& r = sliderCategoriesParent->rect();
    engine::Vec3 p = r.localPosition();
    p.y = -sizeElem1;
    r.SetLocalPosition(p);
  }
}

void MenuController::UpdateFavs() {
  if (!favoritosSlider) return;
  auto& services = core::SingletonManager::singleton;
  PromotionsSliderFiller& slider = *favoritosSlider;
  slider.segmentName = "MY FAVORITES";
  if (services && services->LM && services->LM->currentLenguage == localization::LENGUAJE::SPANISH)
    slider.segmentName = services->LM->GetText("MY FAVORITES");
  slider.lugaresPromocion.clear();
  if (services && services->DM) slider.lugaresPromocion = services->DM->LugaresFavoritos;
  slider.UpdateUI();
}

void MenuController::UpdatePlaces() {
  RebuildCategoryStrips(slidersInstances, prefabSliderCategory, sliderCategoriesParent, categorias,
                        scrollRect);
}

}  // namespace screens
