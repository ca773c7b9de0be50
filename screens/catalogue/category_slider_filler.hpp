#pragma once
// The places of one category in a horizontal row of tiles: the favourites screen's strips, and
// the tourist-information strips that fetch their own places.

#include <string>
#include <vector>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/text.hpp"
#include "screens/catalogue/recycled_list.hpp"

namespace screens {

class AdjustSize;

class CategorySliderFiller : public engine::Component {
 public:
  core::CategoriaRef categoria;  // given by the screen that creates the strip
  engine::Ref<engine::Text> categoriaTxt;
  engine::Ref<engine::SceneObject> sliderPrefab;
  engine::Ref<engine::SceneObject> sliderPrefabParent;
  std::vector<engine::Ref<engine::SceneObject>> instancias;  // the tiles in view, in order
  engine::Ref<AdjustSize> adjustSize;
  engine::Ref<engine::Text> noelementsTxt;
  bool isInfoTourist = false;

  // One tile per place of the category, in list order; made only for those in view.
  void UpdateUI();
  // The tiles laid out, in view or not.
  const RecycledList& tiles() const { return tiles_; }

  PASEO_COMPONENT(CategorySliderFiller, PASEO_FIELD(categoriaTxt), PASEO_FIELD(sliderPrefab),
                  PASEO_FIELD(sliderPrefabParent), PASEO_FIELD(noelementsTxt),
                  PASEO_FIELD(isInfoTourist))

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnFixedStep() override;

 private:
  core::LugarList places_;  // the places laid out, in tile order
  RecycledList tiles_{instancias};
};

// One place tile of a strip or slider; choosing it opens the place.
class SliderCategoryElementFiller : public engine::Component {
 public:
  core::LugarRef sliderLugar;
  engine::Ref<engine::Text> placeName;
  engine::Ref<engine::RawImage> placeImg;
  engine::Ref<engine::Button> btn;
  std::string event_name;  // not used

  void Click();
  // The tile drawn for `place`: at once while shown, else at its first frame.
  void Show(const core::LugarRef& place);

  PASEO_COMPONENT(SliderCategoryElementFiller, PASEO_FIELD(placeName), PASEO_FIELD(placeImg),
                  PASEO_FIELD(btn), PASEO_FIELD(event_name))

 protected:
  void OnFirstFrame() override;
  void OnShow() override;

 private:
  void Fill();
  core::LugarRef drawn_;  // the place the tile shows; none until the first fill
  engine::TaskId picture_ = 0;
};

// A strip spans the screen's width in a layout 1920 units high, and is 600 units tall.
engine::Vec2 StripSize(engine::Vec2 screen);

// Rebuilds one place strip per category under `parent` from `prefab`; each strip's drag
// forwarder hands vertical drags to `scroll`.
void RebuildCategoryStrips(std::vector<engine::Ref<engine::SceneObject>>& instances,
                           const engine::Ref<engine::SceneObject>& prefab,
                           const engine::Ref<engine::SceneObject>& parent,
                           const core::CategoriaList& categorias,
                           const engine::Ref<engine::ScrollRect>& scroll);

}  // namespace screens
