/*
 * Opens a web page for each link button and logs the visitor out. Each link pairs a button with a
 * pointer to an AppSettings member, so the address is read from the settings at the press, not
 * when the listener is bound.
 */
#include "screens/account/legales_controller.hpp"

#include <string>

#include "backend/request_system.hpp"
#include "core/app_settings.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "screens/account/account_services.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

using Page = std::string core::AppSettings::*;

void Open(Page page) {
  const auto& services = core::SingletonManager::singleton;
  core::Platform* p = PlatformInUse();
  // Without the platform or the utilities a press does nothing.
  if (!p || !services || !services->UTL) return;
  services->UTL->OpenWeb(p->settings.*page);
}

}  // namespace

void LegalesController::OnFirstFrame() {
  const struct {
    engine::Ref<engine::Button>& button;
    Page page;
  } links[] = {{anunciateBtn, &core::AppSettings::legal_advertise_url},
               {TycBtn, &core::AppSettings::legal_terms_url},
               {privacidadBtn, &core::AppSettings::legal_privacy_url},
               {facebookBtn, &core::AppSettings::legal_facebook_url},
               {instagramBtn, &core::AppSettings::legal_instagram_url}};
  for (const auto& link : links) {
    // The page is captured by value because the links array is gone once this method returns.
    if (link.button) link.button->AddListener([page = link.page] { Open(page); });
  }
  if (logoutBtn) logoutBtn->AddListener([this] { Logout(); });
}

void LegalesController::Logout() {
  // Forgets the stored sign-in and who was signed in, so nothing of the visitor stays behind.
  if (backend::RequestSystem* rs = Client()) rs->SignOut();
  // Sent after the sign-out, so the login screen opens with the sign-in already cleared.
  SendEvent(event::kGoToLogin);
  if (menu) menu->SetActive(false);
}

}  // namespace screens
