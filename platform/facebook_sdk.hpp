#pragma once
// The simulated Facebook SDK. Tests and the shell choose how initialisation, sign-in and the
// profile request turn out; the SDK records what it was asked. As with the real SDK, results
// arrive later: callbacks run in Poll(), which the frame loop calls, in the order asked.

#include <functional>
#include <map>
#include <optional>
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

struct FacebookGraphResult {
  std::string error;  // empty on success
  std::map<std::string, std::string> fields;
};

// How the next sign-in turns out.
struct FacebookLoginScript {
  enum class Outcome { Success, Cancel, Error } outcome = Outcome::Success;
  std::string user_id = "10150000000000001";
  std::string token = "simulated-access-token";
  std::vector<std::string> declined;  // permissions the visitor refuses
  std::string error = "simulated sign-in error";
};

class FacebookSdk {
 public:
  // Only the first request initialises; later ones, and their callbacks, are ignored.
  void Init(std::function<void()> on_init_complete = {});
  bool IsInitialized() const { return initialized_; }
  bool IsLoggedIn() const { return token_.has_value(); }
  void LogInWithReadPermissions(std::vector<std::string> permissions,
                                std::function<void(const FacebookLoginResult&)> on_result);
  void LogOut() { token_.reset(); }
  // The signed-in user's token; only while IsLoggedIn().
  const FacebookAccessToken& CurrentAccessToken() const { return *token_; }
  // A graph query such as "/me?fields=email,name": the profile's fields named in it.
  void Api(std::string query, std::function<void(const FacebookGraphResult&)> on_result);

  // Delivers the pending results. Call once per frame.
  void Poll();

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
