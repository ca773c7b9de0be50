#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/text.hpp"

namespace app {

// The stand-in start screen while the real screens are written: greets the typed name and
// moves on with a navigation event, so the shell, its input and the driver have something to
// work with.
class DemoForm : public engine::Component {
 public:
  engine::Ref<engine::InputField> nameField;
  engine::Ref<engine::Button> okButton;
  engine::Ref<engine::Button> backButton;  // sends "Back"
  engine::Ref<engine::Text> greeting;
  std::string greetingPrefix = "Hola, ";
  std::string event;  // sent after greeting; nothing when empty

  std::string emptyTitle = "Paseo";
  std::string emptyMessage = "Escribe tu nombre.";  // shown in an alert when no name was typed

  // Set by the wiring: how a named navigation event is sent and an alert is shown.
  std::function<void(std::string_view)> send_event;
  std::function<void(const std::string& title, const std::string& text)> show_alert;

  void Greet();

  PASEO_COMPONENT(DemoForm, PASEO_FIELD(nameField), PASEO_FIELD(okButton), PASEO_FIELD(backButton),
                  PASEO_FIELD(greeting), PASEO_FIELD(greetingPrefix), PASEO_FIELD(event),
                  PASEO_FIELD(emptyTitle), PASEO_FIELD(emptyMessage))

 protected:
  void OnFirstFrame() override;
};

class Shell;

// Loads the test layout and its navigation graph from the assets and shows the start view;
// empty on success, else the loader's reason.
std::string LoadDemoScreens(Shell& shell, const std::string& assets_dir);

}  // namespace app
