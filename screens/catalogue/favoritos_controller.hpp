#pragma once
// The favourites screen: one place strip per destination category, holding the visitor's
// favourites of that category.

#include <vector>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "screens/shell/scroll_start.hpp"

namespace screens {

class FavoritosController : public engine::Component {
 public:
  core::CategoriaList categorias;  // copies of the destination's categories, favourites inside
  std::vector<engine::Ref<engine::SceneObject>> instancias;
  engine::Ref<engine::SceneObject> prefabSliderCategory;
  engine::Ref<engine::SceneObject> sliderCategoriesParent;
  engine::Ref<engine::ScrollRect> scroller;

  // One strip per category copy, in order.
  void UpdateUI();

  PASEO_COMPONENT(FavoritosController, PASEO_FIELD(prefabSliderCategory),
                  PASEO_FIELD(sliderCategoriesParent), PASEO_FIELD(scroller))

 protected:
  void OnShow() override;
  void OnFixedStep() override;

 private:
  ScrollStart starts_;
};

}  // namespace screens
