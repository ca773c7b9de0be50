#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/text.hpp"

namespace localization {

// Placed on a text widget authored in English: shows the Spanish text each time the widget is
// shown while Spanish is current. A translated text is not a key, so it stays as it is later.
class ChangeLenguaje : public engine::Component {
 public:
  engine::Ref<engine::Text> texto;  // the text widget on the same object, found at creation

  PASEO_COMPONENT(ChangeLenguaje)

 protected:
  void OnCreate() override;
  void OnShow() override;
};

}  // namespace localization
