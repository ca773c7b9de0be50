/*
 * Makes a press of the button on this object start a Facebook sign-in, through the wired manager
 * or else the shared instance.
 */
#include "screens/account/facebook_login_button.hpp"

#include "engine/widgets/button.hpp"

namespace screens {

void FacebookLoginButton::OnFirstFrame() {
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  button->AddListener([this] {
    backend::FacebookManager* manager =
        facebook ? facebook.get() : backend::FacebookManager::Instance();
    if (manager) manager->LogIn(true);
  });
}

}  // namespace screens
