/*
 * Lays out the places of a category as a horizontal row of tiles and keeps that row in step with
 * the category's list. A strip either requests its places itself or waits for its creator's
 * requests to fill the category it was given. A fixed-step check on the number of places triggers
 * the layout, and the per-frame update lets tiles be handed to other places as the row moves. Each
 * tile remembers which place it last drew, so hidden tiles can catch up when shown.
 */
#include "screens/catalogue/category_slider_filler.hpp"

#include "backend/request_system.hpp"
#include "backend/screen_call.hpp"
#include "core/singleton_manager.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/world.hpp"
#include "screens/shell/layout_helpers.hpp"
#include "screens/shell/navigation.hpp"
#include "screens/shell/offline_states.hpp"

namespace screens {

// Scales the width to a height of 1920: a 1080 x 2400 screen gives 1920 / 2400 * 1080 = 864, so
// the strip is 864 by 600. The screen height must not be zero.
engine::Vec2 StripSize(engine::Vec2 screen) {
  const float width = 1920.0f / screen.y * screen.x;
  return {width, 600.0f};
}

void RebuildCategoryStrips(std::vector<engine::Ref<engine::SceneObject>>& instances,
                           const engine::Ref<engine::SceneObject>& prefab,
                           const engine::Ref<engine::SceneObject>& parent,
                           const core::CategoriaList& categorias,
                           const engine::Ref<engine::ScrollRect>& scroll) {
  // Comes before the check, so the old strips go even when there is no prefab or parent to build
  // new ones.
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
  // Other strips make no request here; whoever created them fills the category's list.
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
  // Also catches places that arrive without a callback to this strip, as the favourites requests
  // do.
  if (tiles_.size() != categoria->lugares.size()) UpdateUI();
  // A strip whose request failed shows its retry message, not "no items".
  const auto* retry = GetComponent<RetryMessage>();
  if (noelementsTxt)
    noelementsTxt->object().SetActive(tiles_.size() == 0 && !(retry && retry->Showing()));
  rect().SetSize(StripSize(world().screen_size()));
}

void CategorySliderFiller::OnFrame() {
  tiles_.Update();
}

void CategorySliderFiller::UpdateUI() {
  places_.clear();
  if (!categoria || !sliderPrefab || !sliderPrefabParent) {
    tiles_.Clear();
    return;
  }
  // A copy, because the callback below looks places up by slot whenever a tile comes into view,
  // and the category's own list may have changed by then.
  places_ = categoria->lugares;
  // Along the row, where its grid puts the cells, or side by side.
  const std::vector<std::pair<const engine::SceneObject*, float>> widths(
      places_.size(), {sliderPrefab.get(), sliderPrefab->rect().size().x});
  tiles_.Reset(*sliderPrefabParent, engine::Axis::kHorizontal,
               SlotsIn(*sliderPrefabParent, engine::Axis::kHorizontal, widths, 0),
               [this](engine::SceneObject& tile, std::size_t slot) {
                 if (auto* filler = tile.GetComponent<SliderCategoryElementFiller>())
                   filler->Show(places_[slot]);
               });
  adjustSize = sliderPrefabParent->GetComponent<AdjustSize>();
  // Counts every tile laid out, not just those in view.
  if (adjustSize) adjustSize->amountElements = static_cast<int>(tiles_.size());
}

void SliderCategoryElementFiller::OnFirstFrame() {
  if (btn) btn->AddListener([this] { Click(); });
  // Show may have filled the tile already; a second fill would load the picture again.
  if (sliderLugar && !drawn_) Fill();
}

// A tile given another place while its strip was hidden draws it when shown again.
void SliderCategoryElementFiller::OnShow() {
  if (drawn_ && sliderLugar && sliderLugar != drawn_) Fill();
}

void SliderCategoryElementFiller::Show(const core::LugarRef& place) {
  sliderLugar = place;
  if (sliderLugar && object().active_in_hierarchy()) Fill();
}

// Everything is set whatever the tile showed before: the name, and the picture, which the
// loader tints black until it has the new one.
void SliderCategoryElementFiller::Fill() {
  drawn_ = sliderLugar;
  // A load still running for the previous place could otherwise put its picture on this one.
  if (picture_ != 0) StopTask(picture_);
  picture_ = 0;
  if (placeName) placeName->text = sliderLugar->name.str();
  auto& services = core::SingletonManager::singleton;
  if (services && services->RS && placeImg)
    picture_ = StartTask(services->RS->setImage(sliderLugar->url_photo.str(), placeImg));
}

void SliderCategoryElementFiller::Click() {
  if (sliderLugar) OpenPlace(sliderLugar);
}

}  // namespace screens
