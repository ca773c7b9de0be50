#pragma once
// The destination home: the category tiles, by priority, and the visitor's favourites slider.

#include <vector>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "screens/shell/scroll_start.hpp"

namespace screens {

class PromotionsSliderFiller;
class ScaleGrid;

class MenuController : public engine::Component {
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

  // The tiles of the destination's categories, and the home resized to hold them.
  void UpdateCategories();
  // The favourites slider, refilled from the store's favourites.
  void UpdateFavs();
  // One place strip per category below the tiles.
  void UpdatePlaces();

  PASEO_COMPONENT(MenuController, PASEO_FIELD(prefabCategory), PASEO_FIELD(categoriesParent),
                  PASEO_FIELD(prefabSliderCategory), PASEO_FIELD(sliderCategoriesParent),
                  PASEO_FIELD(padd), PASEO_FIELD(content), PASEO_FIELD(scrollRect),
                  PASEO_FIELD(favoritosSlider), PASEO_FIELD(SG))

 protected:
  void OnFirstFrame() override;
  void OnShow() override;
  void OnFixedStep() override;

 private:
  // The page and its strips start at their beginning for another destination (destinations
  // are known by their names).
  void StartAtTopForDestination();
  ScrollStart starts_;
};

// Height the tile grid takes: three tiles a row, each row 1.25 times the grid's row height.
float TileRowsHeight(std::size_t tiles, float y_space);

// The category tiles under `parent`, made anew from `prefab` in priority order.
void RebuildCategoryTiles(std::vector<engine::Ref<engine::SceneObject>>& instances,
                          const engine::Ref<engine::SceneObject>& prefab,
                          const engine::Ref<engine::SceneObject>& parent,
                          const core::CategoriaList& categorias);

// The sliders put below a tile grid `tiles_height` tall, and `content` sized to hold both.
void StackSlidersBelowTiles(const engine::Ref<engine::RectTransform>& content,
                            const engine::Ref<engine::SceneObject>& sliders, float tiles_height,
                            float sliders_height, float padd);

}  // namespace screens
