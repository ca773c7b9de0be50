/*
 * Runs the splash as a task: the minimum time, then a check of the client once a frame, then one
 * event chosen by the stored sign-in.
 */
#include "screens/account/splash_controller.hpp"

#include "backend/request_system.hpp"
#include "backend/stored_signin.hpp"
#include "core/platform.hpp"
#include "screens/account/account_services.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

// The client drops every request but the version check during its first second.
constexpr float kClientWarmUpSeconds = 1.0f;

bool ClientTakesRequests() {
  backend::RequestSystem* rs = Client();
  // A missing client counts as ready, or the splash would wait without end.
  return !rs || rs->timer >= kClientWarmUpSeconds;
}

engine::Task MoveOn(engine::Ref<SplashController> splash) {
  co_await engine::WaitSeconds{splash->seconds};
  while (!ClientTakesRequests()) co_await engine::NextFrame{};
  // The splash may have been destroyed during the waits, and its event names are read next.
  if (!splash) co_return;
  SendEvent(HasStoredSignIn() ? splash->signInAgainEvent : splash->entryEvent);
}

}  // namespace

bool HasStoredSignIn() {
  core::Platform* p = PlatformInUse();
  if (!p || !p->protected_storage) return false;
  const backend::StoredSignIn stored = backend::ReadStoredSignIn(*p->protected_storage);
  return backend::HowToSignInAgain(stored) != backend::SignInAgain::Nothing;
}

void SplashController::OnShow() {
  StartTask(MoveOn(engine::Ref<SplashController>(this)));
}

}  // namespace screens
