#pragma once
// The tourist-information categories: a grid of category tiles, three to a row, with the
// visitor's favourites in a slider below.

#include <vector>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"

namespace screens {

class PromotionsSliderFiller;
class ScaleGrid;

class InformationCategoriesController : public engine::Component {
 public:
  core::CategoriaList categorias;  // the categories last drawn
  engine::Ref<engine::SceneObject> prefabCategory;
  engine::Ref<engine::SceneObject> categoriesParent;
  std::vector<engine::Ref<engine::SceneObject>> categoryInstances;
  engine::Ref<engine::SceneObject> prefabSliderCategory;
  engine::Ref<engine::SceneObject> sliderCategoriesParent;
  std::vector<engine::Ref<engine::SceneObject>> slidersInstances;
  float sizeElem1 = 0;
  float sizeElem2 = 0;
  float padd = 0;
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<PromotionsSliderFiller> favoritosSlider;
  engine::Ref<ScaleGrid> SG;

  // The tiles of the stored categories, and the content resized to hold them.
  void UpdateCategories();
  // The favourites slider, refilled from the store's favourites.
  void UpdateFavs();
  // One place strip per category.
  void UpdatePlaces();

  PASEO_COMPONENT(InformationCategoriesController, PASEO_FIELD(prefabCategory),
                  PASEO_FIELD(categoriesParent), PASEO_FIELD(prefabSliderCategory),
                  PASEO_FIELD(sliderCategoriesParent), PASEO_FIELD(padd), PASEO_FIELD(content),
                  PASEO_FIELD(scrollRect), PASEO_FIELD(favoritosSlider), PASEO_FIELD(SG))

 protected:
  void OnShow() override;
  void OnHide() override;
};

}  // namespace screens
