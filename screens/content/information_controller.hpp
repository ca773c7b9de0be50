#pragma once
// The entries of the chosen tourist-information category, as place cards under a header with
// the category's name.

#include <vector>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/text.hpp"
#include "screens/catalogue/place_cards.hpp"

namespace screens {

class InformationController : public engine::Component {
 public:
  core::CategoriaList categorias;  // the store's tourist-information categories
  engine::Ref<engine::SceneObject> prefabElement;
  engine::Ref<engine::SceneObject> prefabSliderCategory;  // not used
  engine::Ref<engine::SceneObject> sliderCategoriesParent;
  std::vector<engine::Ref<engine::SceneObject>> instancias;  // the cards in view, in order
  float sizeElem2 = 0;
  float padd = 0;
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::ScrollRect> scrollRect;  // not used
  int amount = 0;                              // the cards laid out, in view or not
  engine::Ref<engine::Text> header;

  // One card per entry of the chosen category.
  void UpdatePlaces();
  // Sizes the content by the number of categories.
  void UpdateCategories();
  // The cards laid out, in view or not.
  const PlaceCards& cards() const { return cards_; }

  PASEO_COMPONENT(InformationController, PASEO_FIELD(prefabElement),
                  PASEO_FIELD(prefabSliderCategory), PASEO_FIELD(sliderCategoriesParent),
                  PASEO_FIELD(padd), PASEO_FIELD(content), PASEO_FIELD(scrollRect),
                  PASEO_FIELD(header))

 protected:
  void OnShow() override;
  void OnFrame() override;
  void OnFixedStep() override;

 private:
  core::LugarList shown_;  // the entries the cards were made for
  PlaceCards cards_{instancias};
};

// The category of `categorias` that `chosen` stands for: the very record, or else the first
// with its id, since a reload of the categories replaces the records (matching the very record
// alone, a reload while the list is shown would leave it without cards).
core::CategoriaRef ChosenCategory(const core::CategoriaList& categorias,
                                  const core::CategoriaRef& chosen);

}  // namespace screens
