#pragma once
// A titled row of place tiles filled by its owner (the home's favourites, the subcategory
// menu's promotions and recommendations) or by the recommended-places request.

#include <string>
#include <vector>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/text.hpp"

namespace screens {

class AdjustSize;

class PromotionsSliderFiller : public engine::Component {
 public:
  core::LugarList lugaresPromocion;
  std::string segmentName;  // the row's title, set by the owner
  engine::Ref<engine::Text> categoriaTxt;
  engine::Ref<engine::SceneObject> sliderPrefab;
  engine::Ref<engine::SceneObject> sliderPrefabParent;
  engine::Ref<AdjustSize> adjustSize;
  std::vector<engine::Ref<engine::SceneObject>> instancias;

  // The title and one tile per place, in order.
  void UpdateUI();

  PASEO_COMPONENT(PromotionsSliderFiller, PASEO_FIELD(segmentName), PASEO_FIELD(categoriaTxt),
                  PASEO_FIELD(sliderPrefab), PASEO_FIELD(sliderPrefabParent))

 protected:
  void OnShow() override;
  void OnHide() override;
};

}  // namespace screens
