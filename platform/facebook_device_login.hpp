#pragma once
// Facebook sign-in with the visitor's own account, by the provider's sign-in for devices: the
// app asks for a code, shows it with the address to enter it at (and opens that address in the
// desktop's browser), polls at the interval the provider gives until the visitor approves or
// refuses or the code expires, then reads the user's id from the profile endpoint. The access
// token is kept in the protected storage only, so that the next start is signed in already;
// it is never written to the log.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/facebook_sdk.hpp"
#include "platform/http.hpp"

namespace platform {

class Links;
class Log;
class ProtectedStorage;

// The app's registration with the provider.
struct FacebookProvider {
  std::string app_id;
  std::string client_token;
  std::string graph_url;  // without a trailing "/"
};

// The provider's error subcodes for a device code.
inline constexpr std::int64_t kDeviceLoginPending = 1349174;
inline constexpr std::int64_t kDeviceLoginSlowDown = 1349172;
inline constexpr std::int64_t kDeviceLoginExpired = 1349152;
inline constexpr std::int64_t kDeviceLoginRefused = 1349175;

namespace facebook_key {
inline constexpr std::string_view kAccessToken = "FacebookAccessToken";
inline constexpr std::string_view kUserId = "FacebookUserId";
inline constexpr std::string_view kPermissions = "FacebookPermissions";
}  // namespace facebook_key

class DeviceLoginFacebookSdk final : public FacebookSdk {
 public:
  using Clock = std::chrono::steady_clock;

  // `storage` may be null: the sign-in then lasts for the session only.
  DeviceLoginFacebookSdk(Http& http, Links& links, Log& log, ProtectedStorage* storage,
                         FacebookProvider provider);

  bool Available() const override { return true; }
  void Init(std::function<void()> on_init_complete = {}) override;
  bool IsInitialized() const override { return initialized_; }
  bool IsLoggedIn() const override { return token_.has_value(); }
  void LogInWithReadPermissions(std::vector<std::string> permissions,
                                std::function<void(const FacebookLoginResult&)> on_result) override;
  void LogOut() override;
  const FacebookAccessToken& CurrentAccessToken() const override { return *token_; }
  void Api(std::string query, std::function<void(const FacebookGraphResult&)> on_result) override;
  void Poll() override;
  const FacebookDevicePrompt* DevicePrompt() const override {
    return prompt_ ? &*prompt_ : nullptr;
  }
  void CancelLogIn() override;

  // Polls made for the code in hand, and the interval they keep to now.
  int status_polls() const { return status_polls_; }
  Clock::duration interval() const { return interval_; }

 private:
  enum class Step { kIdle, kAskingCode, kWaiting, kReadingId };
  struct GraphCall {
    HttpHandle exchange;
    std::function<void(const FacebookGraphResult&)> on_result;
  };

  std::string ClientToken() const { return provider_.app_id + "|" + provider_.client_token; }
  void Advance();
  void ReadCode(HttpExchange& reply);
  void ReadStatus(HttpExchange& reply);
  void ReadId(HttpExchange& reply);
  void Finish(FacebookLoginResult result);
  void Fail(const std::string& why);
  void Remember();

  Http& http_;
  Links& links_;
  Log& log_;
  ProtectedStorage* storage_;
  FacebookProvider provider_;

  bool initialized_ = false;
  int init_requests_ = 0;
  std::optional<FacebookAccessToken> token_;
  std::vector<std::function<void()>> pending_;
  std::vector<GraphCall> calls_;

  Step step_ = Step::kIdle;
  std::vector<std::string> asked_;
  std::function<void(const FacebookLoginResult&)> on_login_;
  HttpHandle exchange_;
  std::optional<FacebookDevicePrompt> prompt_;
  std::string device_code_;
  std::string new_token_;
  Clock::duration interval_{};
  Clock::time_point next_poll_;
  Clock::time_point expires_;
  int status_polls_ = 0;
  bool poll_failed_ = false;
};

}  // namespace platform
