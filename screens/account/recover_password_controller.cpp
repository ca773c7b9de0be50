/*
 * Checks the mail and the twice-typed password on a press, then either shows the refusal alert or
 * hands mail and password to the client; a field the layout left out reads as empty and is
 * refused.
 */
#include "screens/account/recover_password_controller.hpp"

#include <string>

#include "backend/request_system.hpp"
#include "screens/account/account_services.hpp"
#include "screens/account/form_checks.hpp"

namespace screens {

void RecoverPasswordController::OnFirstFrame() {
  if (btn) btn->AddListener([this] { Send(); });
}

void RecoverPasswordController::Send() {
  const std::string mail = TextOf(mailIF), password = TextOf(pass1IF);
  if (!RecoverFormValid(mail, password, TextOf(pass2IF))) {
    ShowAlert(RecoverRefusedAlert(CurrentLenguaje()));
    return;
  }
  if (backend::RequestSystem* rs = Client()) rs->RecoverPassword(mail, password);
}

}  // namespace screens
