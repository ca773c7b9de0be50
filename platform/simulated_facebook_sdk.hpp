#pragma once
// The simulated Facebook SDK, for tests and driver scripts only (`paseo --simulate-facebook`):
// they choose how initialisation, sign-in and the profile request turn out, and it records what
// it was asked. Every sign-in it gives is a made-up account, so the shipped program never uses it
// unless told to.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/facebook_sdk.hpp"

namespace platform {

// How the next sign-in turns out.
struct FacebookLoginScript {
  enum class Outcome { Success, Cancel, Error } outcome = Outcome::Success;
  std::string user_id = "10150000000000001";
  std::string token = "simulated-access-token";
  std::vector<std::string> declined;  // permissions the visitor refuses
  std::string error = "simulated sign-in error";
};

class SimulatedFacebookSdk final : public FacebookSdk {
 public:
  bool Available() const override { return true; }
  void Init(std::function<void()> on_init_complete = {}) override;
  bool IsInitialized() const override { return initialized_; }
  bool IsLoggedIn() const override { return token_.has_value(); }
  void LogInWithReadPermissions(std::vector<std::string> permissions,
                                std::function<void(const FacebookLoginResult&)> on_result) override;
  void LogOut() override { token_.reset(); }
  const FacebookAccessToken& CurrentAccessToken() const override { return *token_; }
  void Api(std::string query, std::function<void(const FacebookGraphResult&)> on_result) override;

  void Poll() override;

  // How the simulated SDK behaves.
  void set_init_succeeds(bool succeeds) { init_succeeds_ = succeeds; }
  void set_next_login(FacebookLoginScript script) { next_login_ = std::move(script); }
  void set_profile(std::map<std::string, std::string> profile) { profile_ = std::move(profile); }
  void set_graph_error(std::string error) { graph_error_ = std::move(error); }
  // A user already signed in when the app starts.
  void SignInBeforehand(FacebookAccessToken token) { token_ = std::move(token); }

  // What it was asked.
  int init_requests() const { return init_requests_; }
  const std::vector<std::vector<std::string>>& login_requests() const { return login_requests_; }
  const std::vector<std::string>& graph_queries() const { return graph_queries_; }

 private:
  FacebookGraphResult Answer(const std::string& query) const;

  bool init_succeeds_ = true;
  bool initialized_ = false;
  int init_requests_ = 0;
  std::optional<FacebookAccessToken> token_;
  FacebookLoginScript next_login_;
  std::map<std::string, std::string> profile_ = {{"name", "Ana Pérez"},
                                                 {"first_name", "Ana"},
                                                 {"last_name", "Pérez"},
                                                 {"email", "ana@example.com"}};
  std::string graph_error_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::vector<std::string>> login_requests_;
  std::vector<std::string> graph_queries_;
};

}  // namespace platform
