#pragma once
// The request fixture with protected storage for the stored sign-in, a device identifier, and
// views that the sign-in and registration events switch, so a test can see where they went.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backend/stored_signin.hpp"
#include "engine/navigation.hpp"
#include "platform/device.hpp"
#include "platform/json.hpp"
#include "platform/log.hpp"
#include "platform/protected_storage.hpp"
#include "tests/backend/request_fixture.hpp"

namespace backend_test {

class AccountTest : public RequestTest {
 public:
  AccountTest() {
    const std::string dir = phone.dir / "protected";
    std::filesystem::create_directory(dir);
    auto opened = platform::ProtectedStorage::Open(dir);
    EXPECT_TRUE(opened.ok());
    if (opened.ok()) storage.emplace(std::move(opened.value()));
    phone.platform.protected_storage = storage ? &*storage : nullptr;
    phone.device.unique_identifier = "device-" + std::to_string(++serial_);

    engine::Navigator& nav = phone.navigator;
    for (const char* view : {"Entry", "Home", "Login"})
      nav.AddView(view, phone.world.CreateObject(view));
    nav.AddTransition("Start", {{}, {"Entry"}, {"Home", "Login"}});
    nav.AddTransition("LoginSuccess", {{}, {"Home"}, {"Entry"}});
    nav.AddTransition("RegisterSuccess", {{}, {"Login"}, {"Entry"}});
    nav.SendEvent("Start");
    phone.log.Clear();
  }

  // The view the events left showing.
  std::string Showing() const {
    for (const char* view : {"Home", "Login"})
      if (phone.world.Find(view)->active_self()) return view;
    return "Entry";
  }

  backend::StoredSignIn Stored() const { return backend::ReadStoredSignIn(*storage); }

  // A fresh mail address for this test process.
  static std::string NewMail() { return "visitor" + std::to_string(++serial_) + "@example.com"; }

  // Registers a mail account straight with the backend; its user number.
  int RegisterMail(const std::string& mail, const std::string& password) {
    PostNow("REGISTER", {{"USERNAME", mail},
                         {"PASSWORD", password},
                         {"NAME", "Ana"},
                         {"LASTNAME", "Ruiz"},
                         {"PHONE", "9841234567"}});
    return IdOf(PostNow("LOGIN", {{"USERNAME", mail}, {"PASSWORD", password}}));
  }
  // The "ID" of a sign-in reply; -1 without one.
  static int IdOf(const std::string& reply) {
    auto doc = platform::JsonDocument::Parse(reply);
    if (!doc.ok()) return -1;
    return static_cast<int>(doc->root()["ID"].int64().value_or(-1));
  }

  // Frames, delivering the Facebook SDK's results as the app's loop does, until the client
  // runs no task and the SDK has nothing pending.
  bool SettleWithFacebook() {
    for (int i = 0; i < 10; ++i) {
      phone.facebook.Poll();
      if (!Settle()) return false;
    }
    return true;
  }

  // Whether any line of the device log holds `text`.
  bool LogHolds(const std::string& text) const {
    for (const platform::LogLine& line : phone.log.lines())
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }

  std::optional<platform::ProtectedStorage> storage;

 private:
  static inline int serial_ = 0;
};

}  // namespace backend_test
