#pragma once
// The splash screen, shown at start. It moves on once the backend client takes requests, so the
// next screen's first requests are not dropped: to the login screen when a sign-in is stored
// (which signs in again there), else to the anonymous-entry screen. The events are layout data.

#include <string>

#include "engine/component.hpp"

namespace screens {

class SplashController : public engine::Component {
 public:
  double seconds = 1.5;          // how long it shows at least
  std::string entryEvent;        // no stored sign-in
  std::string signInAgainEvent;  // a stored mail or Facebook sign-in

  PASEO_COMPONENT(SplashController, PASEO_FIELD(seconds), PASEO_FIELD(entryEvent),
                  PASEO_FIELD(signInAgainEvent))

 protected:
  void OnShow() override;
};

// True when the platform's protected storage holds a sign-in the login screen can use again.
bool HasStoredSignIn();

}  // namespace screens
