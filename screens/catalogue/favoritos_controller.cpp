/*
 * Shows the favourites as one strip per category. Each showing makes fresh copies of the
 * categories and requests the favourites of each into its copy. The strips are not built at that
 * point: the fixed step builds them once the data manager's update flag is set, and each strip
 * then lays out its own tiles from the copy it was given.
 */
#include "screens/catalogue/favoritos_controller.hpp"

#include <memory>

#include "backend/request_system.hpp"
#include "backend/screen_call.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "screens/catalogue/category_slider_filler.hpp"
#include "screens/shell/layout_helpers.hpp"
#include "screens/shell/navigation.hpp"
#include "screens/shell/offline_states.hpp"

namespace screens {

void FavoritosController::OnShow() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM) return;
  if (services->DM->selectedEstado)
    starts_.Show(services->DM->selectedEstado->name.str(), object());
  categorias.clear();
  for (const core::CategoriaRef& c : services->DM->categorias) {
    if (!c) continue;
    // The places are not copied: the list starts empty and receives only favourites, while the
    // shared category keeps its own places.
    auto copy = std::make_shared<core::Categoria>();
    copy->name = c->name;
    copy->id = c->id;
    copy->url_photo = c->url_photo;
    categorias.push_back(copy);
    // The request holds the copy, so a reply that comes after the next showing has nowhere
    // stale to write.
    if (services->RS)
      services->RS->GetFavoritos(std::to_string(copy->id),
                                 backend::HeldList<core::LugarList>(copy, copy->lugares), {});
  }
}

void FavoritosController::OnFixedStep() {
  auto& services = core::SingletonManager::singleton;
  // The flag stays set while this screen gets no fixed steps, so an update asked for meanwhile is
  // drawn later.
  if (!services || !services->DM || !services->DM->needUpdateFavoritos) return;
  UpdateUI();
  services->DM->needUpdateFavoritos = false;
}

void FavoritosController::UpdateUI() {
  DestroyEntries(instancias);
  if (!prefabSliderCategory || !sliderCategoriesParent) return;
  // A copy's places may still be on their way; its strip notices the changed count at its own
  // fixed step, so no second rebuild is needed here.
  RebuildList(instancias, *prefabSliderCategory, *sliderCategoriesParent, categorias,
              [this](engine::SceneObject& strip, const core::CategoriaRef& copy) {
                if (auto* filler = strip.GetComponent<CategorySliderFiller>())
                  filler->categoria = copy;
                // Each strip shows the failure of its own category's request.
                if (auto* retry = strip.GetComponent<RetryMessage>())
                  retry->part = std::to_string(copy->id);
                if (auto* forward = strip.GetComponentInChildren<HandlerNoBlocker>(true))
                  forward->verticalScroll = scroller;
              });
  // The strips stack in a column that grows with them.
  if (auto* column = sliderCategoriesParent->GetComponent<AdjustSize>())
    column->amountElements = static_cast<int>(instancias.size());
}

}  // namespace screens
