/*
 * Rebuilds a titled row of place tiles from lugaresPromocion, on showing or when UpdateUI is
 * called, and empties it on hiding. Whoever fills the places and the title has to call UpdateUI
 * afterwards if the row is already shown.
 */
#include "screens/content/promotions_slider_filler.hpp"

#include "core/singleton_manager.hpp"
#include "screens/catalogue/category_slider_filler.hpp"
#include "screens/shell/layout_helpers.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

void PromotionsSliderFiller::OnShow() {
  if (core::SingletonManager::singleton) UpdateUI();
}

void PromotionsSliderFiller::OnHide() {
  DestroyEntries(instancias);
  // The places go along with the tiles, so the next showing has only a title unless the list has
  // been filled again.
  lugaresPromocion.clear();
}

void PromotionsSliderFiller::UpdateUI() {
  LogLine("UpdateUI");
  DestroyEntries(instancias);
  if (categoriaTxt) categoriaTxt->text = segmentName;
  if (!sliderPrefab || !sliderPrefabParent) return;
  std::size_t position = 0;
  RebuildList(instancias, *sliderPrefab, *sliderPrefabParent, lugaresPromocion,
              [&position](engine::SceneObject& tile, const core::LugarRef& place) {
                LogLine(std::to_string(position++));
                if (auto* filler = tile.GetComponent<SliderCategoryElementFiller>())
                  filler->sliderLugar = place;
              });
  adjustSize = sliderPrefabParent->GetComponent<AdjustSize>();
  // Set after the rebuild, so the count is that of the new tiles.
  if (adjustSize) adjustSize->amountElements = static_cast<int>(instancias.size());
}

}  // namespace screens
