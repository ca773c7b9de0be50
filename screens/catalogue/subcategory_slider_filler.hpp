#pragma once
// The subcategories of the selected category in a row of tiles, on the subcategory menu.

#include <string>
#include <vector>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/text.hpp"

namespace screens {

class AdjustSize;

class SubcategorySliderFiller : public engine::Component {
 public:
  core::CategoriaRef categoria;
  engine::Ref<engine::Text> categoriaTxt;
  engine::Ref<engine::SceneObject> sliderPrefab;
  engine::Ref<engine::SceneObject> sliderPrefabParent;
  engine::Ref<AdjustSize> adjustSize;
  std::vector<engine::Ref<engine::SceneObject>> instancias;

  // One tile per subcategory, by ascending priority.
  void UpdateUI();

  PASEO_COMPONENT(SubcategorySliderFiller, PASEO_FIELD(categoriaTxt), PASEO_FIELD(sliderPrefab),
                  PASEO_FIELD(sliderPrefabParent))

 protected:
  void OnShow() override;
  void OnFixedStep() override;
  void OnHide() override;
};

// One subcategory tile; choosing it selects the subcategory and sends `event_name`.
class SliderSubcategoriaElementFiller : public engine::Component {
 public:
  core::SubcategoriaRef subcategoria;
  engine::Ref<engine::Text> subcategoriaName;
  engine::Ref<engine::RawImage> subcategoriaImg;
  engine::Ref<engine::Button> btn;
  std::string event_name;

  void Click();

  PASEO_COMPONENT(SliderSubcategoriaElementFiller, PASEO_FIELD(subcategoriaName),
                  PASEO_FIELD(subcategoriaImg), PASEO_FIELD(btn), PASEO_FIELD(event_name))

 protected:
  void OnFirstFrame() override;
};

}  // namespace screens
