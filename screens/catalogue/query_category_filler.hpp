#pragma once
// One category chip under the search results; choosing it narrows the results to its category.

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/texture.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/text.hpp"

namespace screens {

class QueryPlace;

class QueryCategoryFiller : public engine::Component {
 public:
  core::CategoriaRef categoria;
  engine::Ref<engine::Text> categoriaNombre;
  engine::Ref<engine::Button> btn;
  engine::Ref<QueryPlace> QP;
  engine::Sprite activesprite;
  engine::Sprite deactivesprite;
  engine::Ref<engine::Image> background;

  // Sets the screen's filter to this chip's category and filters the results.
  void Click();

  PASEO_COMPONENT(QueryCategoryFiller, PASEO_FIELD(categoriaNombre), PASEO_FIELD(btn),
                  PASEO_FIELD(QP), PASEO_FIELD(activesprite), PASEO_FIELD(deactivesprite),
                  PASEO_FIELD(background))

 protected:
  void OnFirstFrame() override;
  void OnFixedStep() override;
};

}  // namespace screens
