#pragma once
// One category on a grid of tiles (the destination home, the tourist-information categories).

#include <string_view>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/text.hpp"

namespace screens {

class CategoryFiller : public engine::Component {
 public:
  core::CategoriaRef categoria;  // given by the screen that creates the tile
  engine::Ref<engine::Text> nameTxt;
  engine::Ref<engine::RawImage> photo;
  engine::Ref<engine::Button> btn;

  // Stores the category as the selected one and opens it.
  void Click();

  PASEO_COMPONENT(CategoryFiller, PASEO_FIELD(nameTxt), PASEO_FIELD(photo), PASEO_FIELD(btn))

 protected:
  void OnFirstFrame() override;
  void OnShow() override;

 private:
  void LoadPhoto();
  engine::TaskId loading_ = 0;
  bool tried_ = false;
};

// Where a category leads: the city maps, its subcategories, or straight to its places.
std::string_view CategoryEvent(const core::Categoria& categoria);

}  // namespace screens
