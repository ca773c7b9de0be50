#pragma once
// The subcategory menu of a category with subcategories: the promotions, recommendations and
// subcategory sliders.

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace screens {

class PromotionsSliderFiller;
class SubcategorySliderFiller;

class MenuCategoryController : public engine::Component {
 public:
  core::CategoriaRef categoria;
  engine::Ref<SubcategorySliderFiller> SSF;
  engine::Ref<PromotionsSliderFiller> promotionSlider;
  engine::Ref<PromotionsSliderFiller> recomendationSlider;

  // Redraws the menu for the selected category and asks for its recommendations.
  void updateUI();

  PASEO_COMPONENT(MenuCategoryController, PASEO_FIELD(SSF), PASEO_FIELD(promotionSlider),
                  PASEO_FIELD(recomendationSlider))

 protected:
  void OnShow() override;
  void OnFrame() override;
};

}  // namespace screens
