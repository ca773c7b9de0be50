#include "screens/account/new_login_controller.hpp"

#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "platform/device.hpp"
#include "screens/account/account_services.hpp"
#include "screens/account/form_checks.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

// Asks for the permission when the app lacks it; the answer is not waited for.
engine::Task AskLocationPermission(core::Platform* platform) {
  platform::Permissions& permissions = platform->device.permissions;
  if (!permissions.HasPermission(kFineLocation)) permissions.RequestPermission(kFineLocation);
  co_return;
}

// The view whose failed requests the screen's no-connection message shows.
constexpr std::string_view kEntryView = "NewLogin";

}  // namespace

void NewLoginController::OnShow() {
  if (core::Platform* p = PlatformInUse()) StartTask(AskLocationPermission(p));
}

void NewLoginController::StartEntry() {
  backend::RequestSystem* rs = Client();
  if (!rs) return;
  rs->GetActualLocation();
  // At once: the home shows the first destination until the detection ends, and the header
  // then moves to the detected one. Again after a start without network only when no sign-in
  // went through nor is on its way, so the visitor is never signed in twice.
  const core::DataManager* dm = Store();
  if (rs->SignInPending() || (dm && dm->user->id != -1)) return;
  rs->NewLogin("-1", "-1", "-1");
}

// No destinations, and the request for them failed with nothing kept.
static bool NoDestinations() {
  backend::RequestSystem* rs = Client();
  core::DataManager* dm = Store();
  return rs && dm && dm->allEstados.empty() && rs->offline.HasFailed(kEntryView);
}

void NewLoginController::OnFrame() {
  // The destinations could not be loaded (the screen says so); once a retry or the network's
  // return brings them, the entry goes on as it does online.
  if (NoDestinations()) {
    waiting_for_connection_ = true;
  } else if (waiting_for_connection_ && Store() && !Store()->allEstados.empty()) {
    waiting_for_connection_ = false;
    StartEntry();
  }
}

void NewLoginController::OnFirstFrame() {
  if (backend::RequestSystem* rs = Client()) rs->GetStates();
  StartEntry();
  if (maleBtn) maleBtn->AddListener([this] { ChooseGender(maleImg, "Male"); });
  if (femaleBtn) femaleBtn->AddListener([this] { ChooseGender(femaleImg, "Female"); });
  if (otherBtn) otherBtn->AddListener([this] { ChooseGender(otherImg, "Other"); });
  if (btn) btn->AddListener([this] { Send(); });
  if (loginAsGuest) loginAsGuest->AddListener([this] { EnterAsGuest(); });
}

void NewLoginController::ChooseGender(const engine::Ref<engine::Image>& chosen,
                                      const char* gender) {
  for (engine::Image* img : {maleImg.get(), femaleImg.get(), otherImg.get()}) {
    if (img) img->sprite = img == chosen.get() ? on : off;
  }
  selectedGender = gender;
}

void NewLoginController::Send() {
  const std::string age = TextOf(Age), nation = TextOf(Nation);
  if (!EntryFormComplete(age, nation, selectedGender)) return;
  if (backend::RequestSystem* rs = Client()) rs->NewLogin(age, nation, selectedGender);
  ShowMenu();
}

void NewLoginController::EnterAsGuest() {
  // Without destinations the home would be a home of none: the screen says there is no
  // connection instead.
  if (NoDestinations()) return;
  ShowMenu();
  SendEvent(event::kLoginSuccess);
}

void NewLoginController::ShowMenu() {
  if (menu) menu->SetActive(true);
}

}  // namespace screens
