#pragma once
// The login screen: mail and password, Facebook (bound in the layout), create account,
// forgotten password and the city maps. At its first frame it signs in again with the stored
// sign-in, if there is one.

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/input_field.hpp"

namespace screens {

class LoginController : public engine::Component {
 public:
  engine::Ref<engine::InputField> username;
  engine::Ref<engine::InputField> password;
  engine::Ref<engine::Button> login;
  engine::Ref<engine::Button> loginFB;      // reaches FacebookManager through FacebookLoginButton
  engine::Ref<engine::Button> loginGoogle;  // present; does nothing
  engine::Ref<engine::Button> loginApple;   // present; does nothing
  engine::Ref<engine::Button> Register;
  engine::Ref<engine::Button> RecoverPassword;
  engine::Ref<engine::Button> showMaps;

  PASEO_COMPONENT(LoginController, PASEO_FIELD(username), PASEO_FIELD(password), PASEO_FIELD(login),
                  PASEO_FIELD(loginFB), PASEO_FIELD(loginGoogle), PASEO_FIELD(loginApple),
                  PASEO_FIELD(Register), PASEO_FIELD(RecoverPassword), PASEO_FIELD(showMaps))

 protected:
  void OnShow() override;
  void OnFirstFrame() override;

 private:
  void SignIn();
  void ShowMaps();
};

}  // namespace screens
