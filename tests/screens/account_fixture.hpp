#pragma once
// The app from its first screen, for the entry and account screens: what the backend was asked,
// what the stored sign-in holds, and a second start on the same data directory.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "backend/stored_signin.hpp"
#include "devserver/settings.hpp"
#include "platform/alert_dialog.hpp"
#include "platform/reply_reader.hpp"
#include "tests/screens/runtime_fixture.hpp"

namespace screens_test {

class AccountTest : public RuntimeTest {
 protected:
  // Starts the app and runs until `view` is shown and has had its first frame.
  bool StartUntilShown(std::string_view view) {
    if (!Start()) return false;
    return WaitForView(view);
  }
  bool WaitForView(std::string_view view) {
    if (!RunUntil([&] { return Shown(view); })) {
      ADD_FAILURE() << "never shown: " << view;
      return false;
    }
    // The requests its showing sent are answered and read, then applied in the next frames.
    RunUntil([&] {
      return runtime->http().in_flight() == 0 && platform::ReplyReader::Shared().pending() == 0;
    }, 3);
    RunFrames(2);
    return true;
  }
  // The next start of the app, on the same data directory.
  bool Restart() {
    RunUntil([&] { return runtime->http().in_flight() == 0; }, 3);
    runtime.reset();
    shell.reset();
    return Start();
  }
  // Enters anonymously (the entry screen's own sign-in), then goes to the login screen.
  bool OpenLoginScreen() {
    if (!StartUntilShown("MenuPrincipal")) return false;
    Send("GoToLogin");
    return WaitForView("Login");
  }

  // The backend's requests for `action`, oldest first.
  std::vector<devserver::LoggedRequest> Requests(std::string_view action) const {
    std::vector<devserver::LoggedRequest> found;
    for (const auto& r : backend().RequestLog()) {
      if (r.path.ends_with("/" + std::string(action))) found.push_back(r);
    }
    return found;
  }
  static std::string Field(const devserver::LoggedRequest& r, std::string_view name) {
    for (const auto& f : r.fields)
      if (f.name == name) return f.value;
    return "(missing)";
  }
  void Fail(const std::string& action, devserver::FaultKind kind, int count = -1) {
    devserver::Fault fault;
    fault.kind = kind;
    fault.remaining = count;
    backend().SetFault(action, fault);
  }

  backend::StoredSignIn Stored() { return backend::ReadStoredSignIn(runtime->protected_storage()); }
  const platform::AlertDialogs& Alerts() const { return shell->phone().alerts; }
  // The text of the last alert shown, or empty.
  std::string LastAlert() const {
    const auto& shown = Alerts().shown();
    return shown.empty() ? std::string() : shown.back().title + ": " + shown.back().text;
  }
};

}  // namespace screens_test
