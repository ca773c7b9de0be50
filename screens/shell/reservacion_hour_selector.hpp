#pragma once
// The reservation form's row of twelve hour buttons; the hours themselves are layout data.

#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/texture.hpp"

namespace screens {

class HourSelector : public engine::Component {
 public:
  engine::Sprite activeSprite;
  engine::Sprite deactiveSprite;
  std::vector<engine::Ref<engine::SceneObject>> hourBtns;
  engine::Ref<engine::SceneObject> Btn1, Btn2, Btn3, Btn4, Btn5, Btn6, Btn7, Btn8, Btn9, Btn10,
      Btn11, Btn12;
  std::string selectedHour;  // the chosen button's text; empty until one is chosen

  // Every button of hourBtns gets the inactive look.
  void disableAll();
  // Button `index` (1 to 12) becomes the chosen hour.
  void Choose(int index);

  PASEO_COMPONENT(HourSelector, PASEO_FIELD(activeSprite), PASEO_FIELD(deactiveSprite),
                  PASEO_FIELD(hourBtns), PASEO_FIELD(Btn1), PASEO_FIELD(Btn2), PASEO_FIELD(Btn3),
                  PASEO_FIELD(Btn4), PASEO_FIELD(Btn5), PASEO_FIELD(Btn6), PASEO_FIELD(Btn7),
                  PASEO_FIELD(Btn8), PASEO_FIELD(Btn9), PASEO_FIELD(Btn10), PASEO_FIELD(Btn11),
                  PASEO_FIELD(Btn12))

 protected:
  void OnFirstFrame() override;

 private:
  engine::SceneObject* Button(int index) const;
};

}  // namespace screens
