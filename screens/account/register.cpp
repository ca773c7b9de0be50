/*
 * Adds the component types of the entry and account screens to the registry its caller passes in,
 * all in one function.
 */
#include "screens/account/register.hpp"

#include "engine/registry.hpp"
#include "screens/account/facebook_code_panel.hpp"
#include "screens/account/facebook_login_button.hpp"
#include "screens/account/legales_controller.hpp"
#include "screens/account/login_controller.hpp"
#include "screens/account/new_login_controller.hpp"
#include "screens/account/recover_password_controller.hpp"
#include "screens/account/register_controller.hpp"
#include "screens/account/splash_controller.hpp"

namespace screens {

// A new component for these screens needs its own Add line here, with its header included above,
// before a layout can name it.
void RegisterAccountComponents(engine::ComponentRegistry& registry) {
  registry.Add<SplashController>();
  registry.Add<NewLoginController>();
  registry.Add<LoginController>();
  registry.Add<FacebookLoginButton>();
  registry.Add<FacebookCodePanel>();
  registry.Add<RegisterController>();
  registry.Add<RecoverPasswordController>();
  registry.Add<LegalesController>();
}

}  // namespace screens
