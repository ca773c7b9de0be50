/*
 * Makes the panel follow the FacebookManager's device prompt, which OnFrame asks for anew each
 * frame. The Cancel button only tells the manager to leave the sign-in; the panel closes at the
 * first frame that finds no prompt. OnHide does both itself.
 */
#include "screens/account/facebook_code_panel.hpp"

#include "backend/facebook_manager.hpp"
#include "platform/facebook_sdk.hpp"
#include "screens/account/account_services.hpp"

namespace screens {

std::string FacebookCodeLine(localization::LENGUAJE lenguaje, const std::string& address) {
  if (lenguaje == localization::LENGUAJE::SPANISH)
    return "Para entrar con Facebook, escribe este código en " + address;
  return "To sign in with Facebook, enter this code at " + address;
}

void FacebookCodePanel::OnFirstFrame() {
  if (!cancel) return;
  cancel->AddListener([] {
    // Looked up at each press rather than captured, so a press without a manager does nothing.
    if (backend::FacebookManager* manager = backend::FacebookManager::Instance())
      manager->LeaveSignIn();
  });
}

void FacebookCodePanel::OnFrame() {
  backend::FacebookManager* manager = backend::FacebookManager::Instance();
  const platform::FacebookDevicePrompt* prompt = manager ? manager->DevicePrompt() : nullptr;
  waiting_ = prompt != nullptr;
  // SetActive is called only on a change, not every frame.
  if (panel && panel->active_self() != waiting_) panel->SetActive(waiting_);
  if (!prompt) return;
  if (code) code->text = prompt->user_code;
  const localization::LENGUAJE lenguaje = CurrentLenguaje();
  if (message) message->text = FacebookCodeLine(lenguaje, prompt->verification_uri);
  if (engine::Text* label =
          cancel ? cancel->object().GetComponentInChildren<engine::Text>(true) : nullptr)
    label->text = lenguaje == localization::LENGUAJE::SPANISH ? "CANCELAR" : "CANCEL";
}

void FacebookCodePanel::OnHide() {
  // The visitor went elsewhere: the code would otherwise be polled for with nobody shown it.
  // Only then: a scene taken down hides everything, its services going first.
  if (!waiting_) return;
  // Cleared first, so a second OnHide returns at the check above.
  waiting_ = false;
  if (backend::FacebookManager* manager = backend::FacebookManager::Instance())
    manager->LeaveSignIn();
  if (panel) panel->SetActive(false);
}

}  // namespace screens
