#pragma once
// The "Cerca de mí" / "Near me" chip of the place list and the search results. While it is on,
// the list shows its places nearest first within each package group (gold still first, places
// without a position last); tapped again, in the backend's order. It is shown only while the
// device's position counts (place_marks.hpp), and turns itself off when that ends.

#include <functional>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/texture.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/text.hpp"

namespace screens {

class NearMeChip : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> chip;  // the chip itself, shown or hidden
  engine::Ref<engine::Button> btn;
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Image> background;
  engine::Sprite activesprite;
  engine::Sprite deactivesprite;
  bool on = false;
  // Set by the list that owns the chip: redraws its cards in the new order.
  std::function<void()> changed;

  void Toggle();

  PASEO_COMPONENT(NearMeChip, PASEO_FIELD(chip), PASEO_FIELD(btn), PASEO_FIELD(label),
                  PASEO_FIELD(background), PASEO_FIELD(activesprite), PASEO_FIELD(deactivesprite))

 protected:
  void OnFirstFrame() override;
  void OnFixedStep() override;

 private:
  void SetOn(bool value);
};

// The places in the order to show them: `lugares` itself unless `near_me` is on, else a copy
// in `sorted`, nearest first, places without a readable position after them in list order.
const core::LugarList& InShownOrder(const engine::Ref<NearMeChip>& near_me,
                                    const core::LugarList& lugares, core::LugarList& sorted);

}  // namespace screens
