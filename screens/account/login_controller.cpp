/*
 * Ties the login form and its side exits to the backend client and to navigation events. The
 * requests run only when the client exists, while the events are sent regardless. The
 * returnToLogin flag in the shared store is set when the maps are opened from here and cleared
 * whenever this screen shows again.
 */
#include "screens/account/login_controller.hpp"

#include <string>

#include "backend/account_requests.hpp"
#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "screens/account/account_services.hpp"
#include "screens/account/form_checks.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

void LoginController::OnShow() {
  if (backend::RequestSystem* rs = Client()) rs->GetStates();
  if (core::DataManager* dm = Store()) dm->returnToLogin = false;
}

void LoginController::OnFirstFrame() {
  // A mail sign-in goes through LOGIN again, a Facebook one through the SDK and LOGINFB.
  if (backend::RequestSystem* rs = Client()) rs->SignInAgain();
  if (login) login->AddListener([this] { SignIn(); });
  if (RecoverPassword) RecoverPassword->AddListener([] { SendEvent(event::kRecoverPassword); });
  if (Register) Register->AddListener([] { SendEvent(event::kRegister); });
  if (showMaps) showMaps->AddListener([this] { ShowMaps(); });
}

void LoginController::SignIn() {
  const std::string mail = TextOf(username), secret = TextOf(password);
  // An empty mail or password is refused here, so no request goes out for it.
  if (!LoginFormComplete(mail, secret)) {
    ShowAlert(backend::LoginRefusedAlert(CurrentLenguaje()));
    return;
  }
  if (backend::RequestSystem* rs = Client()) rs->Login(mail, secret);
}

void LoginController::ShowMaps() {
  // Set before the event, so it already holds when the maps open.
  if (core::DataManager* dm = Store()) dm->returnToLogin = true;
  SendEvent(event::kGoToMaps);
}

}  // namespace screens
