#pragma once
// The button of a tourist-information category tile: it chooses the tile's category and opens
// its list of entries.

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"

namespace screens {

class ITButton : public engine::Component {
 public:
  core::CategoriaRef cat;  // the category of the CategoryFiller on the same object

  void Click();

  PASEO_COMPONENT(ITButton)

 protected:
  void OnFirstFrame() override;
};

}  // namespace screens
