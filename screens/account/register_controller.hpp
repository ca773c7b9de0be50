#pragma once
// The registration screen. Its message line shows what the backend said about the last try.

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/input_field.hpp"

namespace screens {

class RegisterController : public engine::Component {
 public:
  engine::Ref<engine::Button> endBtn;
  engine::Ref<engine::InputField> Name;
  engine::Ref<engine::InputField> LastName;
  engine::Ref<engine::InputField> Correo;
  engine::Ref<engine::InputField> Password;
  engine::Ref<engine::InputField> ConfirmPassword;
  engine::Ref<engine::InputField> Phone;
  engine::Ref<engine::SceneObject> dataCheck;  // the message line, with a text widget

  PASEO_COMPONENT(RegisterController, PASEO_FIELD(endBtn), PASEO_FIELD(Name), PASEO_FIELD(LastName),
                  PASEO_FIELD(Correo), PASEO_FIELD(Password), PASEO_FIELD(ConfirmPassword),
                  PASEO_FIELD(Phone), PASEO_FIELD(dataCheck))

 protected:
  void OnShow() override;
  void OnFirstFrame() override;

 private:
  void Send();
  void SetWaiting(bool waiting);

  bool waiting_ = false;  // a registration is on its way
};

}  // namespace screens
