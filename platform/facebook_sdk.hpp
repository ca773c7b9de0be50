#pragma once
// What the app asks of a Facebook SDK. As with the real SDK, results arrive later: callbacks run
// in Poll(), which the frame loop calls, in the order asked. The simulated SDK
// (simulated_facebook_sdk.hpp) serves tests and driver scripts; the visitor's own account goes
// through the provider's sign-in for devices (facebook_device_login.hpp); without a provider
// configured, UnavailableFacebookSdk signs nobody in.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

struct FacebookAccessToken {
  std::string user_id;
  std::string token;
  std::vector<std::string> permissions;  // granted, in the order they were asked
};

struct FacebookLoginResult {
  std::string error;  // empty unless the sign-in failed
  bool cancelled = false;
};

// What a sign-in for devices asks of the visitor: to enter `user_code` at `verification_uri`.
struct FacebookDevicePrompt {
  std::string user_code;
  std::string verification_uri;
};

struct FacebookGraphResult {
  std::string error;  // empty on success
  std::map<std::string, std::string> fields;
};

class FacebookSdk {
 public:
  virtual ~FacebookSdk() = default;

  // False when this build has no Facebook provider: nothing asked of it reaches anyone.
  virtual bool Available() const = 0;
  // Only the first request initialises; later ones, and their callbacks, are ignored.
  virtual void Init(std::function<void()> on_init_complete = {}) = 0;
  virtual bool IsInitialized() const = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual void LogInWithReadPermissions(
      std::vector<std::string> permissions,
      std::function<void(const FacebookLoginResult&)> on_result) = 0;
  virtual void LogOut() = 0;
  // The signed-in user's token; only while IsLoggedIn().
  virtual const FacebookAccessToken& CurrentAccessToken() const = 0;
  // A graph query such as "/me?fields=email,name": the profile's fields named in it.
  virtual void Api(std::string query,
                   std::function<void(const FacebookGraphResult&)> on_result) = 0;
  // Delivers the pending results. Call once per frame.
  virtual void Poll() = 0;
  // While a sign-in for devices waits for the visitor: what to show them. None otherwise, and
  // never for an SDK that signs in by itself.
  virtual const FacebookDevicePrompt* DevicePrompt() const { return nullptr; }
  // The visitor left a sign-in still waiting for them: it ends as cancelled.
  virtual void CancelLogIn() {}
};

// No Facebook provider in this build: never initialised, never signed in, and asking to sign in
// or for the profile gets no answer.
class UnavailableFacebookSdk final : public FacebookSdk {
 public:
  bool Available() const override { return false; }
  void Init(std::function<void()>) override {}
  bool IsInitialized() const override { return false; }
  bool IsLoggedIn() const override { return false; }
  void LogInWithReadPermissions(std::vector<std::string>,
                                std::function<void(const FacebookLoginResult&)>) override {}
  void LogOut() override {}
  const FacebookAccessToken& CurrentAccessToken() const override { return none_; }
  void Api(std::string, std::function<void(const FacebookGraphResult&)>) override {}
  void Poll() override {}

 private:
  FacebookAccessToken none_;
};

}  // namespace platform
