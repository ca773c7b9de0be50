#include "screens/account/register_controller.hpp"

#include <string>

#include "backend/request_system.hpp"
#include "screens/account/account_services.hpp"
#include "screens/account/form_checks.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

void RegisterController::OnShow() {
  if (dataCheck) dataCheck->SetActive(false);
}

void RegisterController::OnFirstFrame() {
  if (endBtn) endBtn->AddListener([this] { Send(); });
}

void RegisterController::Send() {
  // A second tap while the first is on its way would register twice (or be told the address is
  // taken by the first one).
  if (waiting_) return;
  const std::string name = TextOf(Name), lastname = TextOf(LastName), mail = TextOf(Correo),
                    password = TextOf(Password), phone = TextOf(Phone);
  if (!RegisterFormValid({name, lastname, mail, password, TextOf(ConfirmPassword), phone})) {
    LogLine("");
    ShowAlert(RegisterRefusedAlert(CurrentLenguaje()));
    return;
  }
  backend::RequestSystem* rs = Client();
  if (!rs) return;
  SetWaiting(true);
  rs->Register(mail, password, name, lastname, phone, dataCheck,
               backend::ScreenCall<>(this, [this] { SetWaiting(false); }));
}

void RegisterController::SetWaiting(bool waiting) {
  waiting_ = waiting;
  if (endBtn) endBtn->interactable = !waiting;
}

}  // namespace screens
