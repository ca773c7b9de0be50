#pragma once
// While the Facebook sign-in waits for the visitor to enter a code at the provider, shows the
// code and the address, in the screen's language. Leaving the screen, or its Cancel button,
// gives that sign-in up.

#include <string>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/text.hpp"
#include "localization/lenguaje.hpp"

namespace screens {

// The line under the code: where to enter it.
std::string FacebookCodeLine(localization::LENGUAJE lenguaje, const std::string& address);

class FacebookCodePanel : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> panel;  // shown only while a code waits
  engine::Ref<engine::Text> code;
  engine::Ref<engine::Text> message;
  engine::Ref<engine::Button> cancel;

  PASEO_COMPONENT(FacebookCodePanel, PASEO_FIELD(panel), PASEO_FIELD(code), PASEO_FIELD(message),
                  PASEO_FIELD(cancel))

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnHide() override;

 private:
  bool waiting_ = false;  // a code was on show at the last frame
};

}  // namespace screens
