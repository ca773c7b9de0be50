#pragma once
// Binds the button on its own object to the Facebook sign-in: a press is FacebookManager's
// LogIn(true). The login screen itself binds nothing to its Facebook button.

#include "backend/facebook_manager.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace screens {

class FacebookLoginButton : public engine::Component {
 public:
  engine::Ref<backend::FacebookManager> facebook;  // empty: the one placed in the layouts

  PASEO_COMPONENT(FacebookLoginButton, PASEO_FIELD(facebook))

 protected:
  void OnFirstFrame() override;
};

}  // namespace screens
