/*
 * Fills the menu's sliders for the category selected in the data store. Showing the menu, or a
 * raised needUpdateSubategories flag on a later frame, runs updateUI, which requests
 * recommendations, hands the category to the subcategory slider and redraws the other two sliders
 * with their lists cleared. The recommendations come back through the request's callback, which
 * redraws their slider alone.
 */
#include "screens/shell/menu_category_controller.hpp"

#include "backend/request_system.hpp"
#include "backend/screen_call.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "localization/lenguaje_manager.hpp"
#include "screens/catalogue/subcategory_slider_filler.hpp"
#include "screens/content/promotions_slider_filler.hpp"

namespace screens {

void MenuCategoryController::OnShow() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM) return;
  updateUI();
  // Leaves one origin flag set of the three. DetailBackEvent tests home first, so a leftover
  // commingFromHome would win over this one.
  services->DM->commingFromSub = true;
  services->DM->commingFromHome = false;
  services->DM->commingFromQuery = false;
}

void MenuCategoryController::OnFrame() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM || !services->DM->needUpdateSubategories) return;
  updateUI();
  services->DM->needUpdateSubategories = false;
}

void MenuCategoryController::updateUI() {
  auto& services = core::SingletonManager::singleton;
  if (!services || !services->DM) return;
  categoria = services->DM->selectedCategoria;
  if (services->RS && recomendationSlider) {
    // The slider, not this menu, is given to the call as its component, since the reply fills and
    // redraws the slider.
    PromotionsSliderFiller* slider = recomendationSlider.get();
    services->RS->GetRecommended(
        std::to_string(categoria->id),
        backend::HeldList<core::LugarList>(slider, slider->lugaresPromocion),
        backend::ScreenCall<>(slider, [slider] { slider->UpdateUI(); }));
  }
  if (SSF) SSF->categoria = categoria;
  // Only Spanish goes through GetText; another language, or no language manager, shows the key
  // itself.
  const bool spanish =
      services->LM && services->LM->currentLenguage == localization::LENGUAJE::SPANISH;
  if (promotionSlider) promotionSlider->segmentName = "PROMOTIONS";
  if (recomendationSlider)
    recomendationSlider->segmentName =
        spanish ? services->LM->GetText("RECOMMENDATIONS") : std::string("RECOMMENDATIONS");
  // Places of the category shown before must not stay under the new one.
  for (PromotionsSliderFiller* slider : {promotionSlider.get(), recomendationSlider.get()})
    if (slider) slider->lugaresPromocion.clear();
  if (promotionSlider) promotionSlider->UpdateUI();
  if (recomendationSlider) recomendationSlider->UpdateUI();
}

}  // namespace screens
