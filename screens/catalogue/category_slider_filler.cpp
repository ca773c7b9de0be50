#include "screens/catalogue/category_slider_filler.hpp"

#include "backend/request_system.hpp"
#include "backend/screen_call.hpp"
#include "core/singleton_manager.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/world.hpp"
#include "screens/shell/layout_helpers.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

engine::Vec2 StripSize(engine::Vec2 screen) {
  const float width = 1920.0f / screen.y * screen.x;
  return {width, 600.0f};
}

void RebuildCategoryStrips(std::vector<engine::Ref<engine::SceneObject>>& instances,
                           const engine::Ref<engine::SceneObject>& prefab,
                           const engine::Ref<engine::SceneObject>& parent,
                           const core::CategoriaList& categorias,
                           const engine::Ref<engine::ScrollRect>& scroll) {
  DestroyEntries(instances);
  if (!prefab || !parent) return;
  RebuildList(instances, *prefab, *parent, categorias,
              [&scroll](engine::SceneObject& strip, const core::CategoriaRef& c) {
                if (auto* forward = strip.GetComponentInChildren<HandlerNoBlocker>(true))
                  forward->verticalScroll = scroll;
                if (auto* filler = strip.GetComponent<CategorySliderFiller>())
                  filler->categoria = c;
              });
}

void CategorySliderFiller::OnFirstFrame() {
  if (!isInfoTourist || !categoria) return;
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->RS) return;
  services->RS->GetPlacesByCategoryInfoTourist(
      std::to_string(categoria->id),
      backend::HeldList<core::LugarList>(categoria, categoria->lugares),
      backend::ScreenCall<>(this, [this] { UpdateUI(); }));
}

void CategorySliderFiller::OnFixedStep() {
  if (!categoria) return;
  if (categoriaTxt) categoriaTxt->text = categoria->name.str();
  if (instancias.size() != categoria->lugares.size()) UpdateUI();
  if (noelementsTxt) noelementsTxt->object().SetActive(instancias.empty());
  rect().SetSize(StripSize(world().screen_size()));
}

void CategorySliderFiller::UpdateUI() {
  DestroyEntries(instancias);
  if (!categoria || !sliderPrefab || !sliderPrefabParent) return;
  RebuildList(instancias, *sliderPrefab, *sliderPrefabParent, categoria->lugares,
              [](engine::SceneObject& tile, const core::LugarRef& place) {
                if (auto* filler = tile.GetComponent<SliderCategoryElementFiller>())
                  filler->sliderLugar = place;
              });
  adjustSize = sliderPrefabParent->GetComponent<AdjustSize>();
  if (adjustSize) adjustSize->amountElements = static_cast<int>(instancias.size());
}

void SliderCategoryElementFiller::OnFirstFrame() {
  if (!sliderLugar) return;
  if (placeName) placeName->text = sliderLugar->name.str();
  auto& services = core::SingletonManager::singleton;
  if (services && services->RS && placeImg)
    StartTask(services->RS->setImage(sliderLugar->url_photo.str(), placeImg));
  if (btn) btn->AddListener([this] { Click(); });
}

void SliderCategoryElementFiller::Click() {
  if (sliderLugar) OpenPlace(sliderLugar);
}

}  // namespace screens
