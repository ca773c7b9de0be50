/*
 * Plays a sign-in service whose answers arrive later. Init, LogInWithReadPermissions and Api
 * record the request and queue a closure in `pending_`; Poll runs the queue in order on the
 * caller's thread. A login needs an initialisation delivered before it, and a profile query needs
 * a token, but all three may be queued ahead of the same Poll.
 */
#include "platform/simulated_facebook_sdk.hpp"

#include <algorithm>

namespace platform {

void SimulatedFacebookSdk::Init(std::function<void()> on_init_complete) {
  // Later requests are counted but queue nothing, so their callbacks do not run.
  if (++init_requests_ > 1) return;
  pending_.push_back([this, done = std::move(on_init_complete)] {
    // The outcome is read at delivery, so set_init_succeeds still counts between Init and Poll.
    // The callback runs on failure too; IsInitialized tells which it was.
    initialized_ = init_succeeds_;
    if (done) done();
  });
}

void SimulatedFacebookSdk::LogInWithReadPermissions(
    std::vector<std::string> permissions,
    std::function<void(const FacebookLoginResult&)> on_result) {
  login_requests_.push_back(permissions);
  // The script is copied when asked, so changing it afterwards affects the next login and not this
  // one.
  FacebookLoginScript script = next_login_;
  pending_.push_back(
      [this, script, permissions = std::move(permissions), done = std::move(on_result)] {
        FacebookLoginResult result;
        if (!initialized_) {
          result.error = "the Facebook SDK is not initialised";
        } else if (script.outcome == FacebookLoginScript::Outcome::Error) {
          result.error = script.error;
        } else if (script.outcome == FacebookLoginScript::Outcome::Cancel) {
          result.cancelled = true;
        } else {
          FacebookAccessToken token{script.user_id, script.token, {}};
          for (const std::string& permission : permissions) {
            bool declined = std::find(script.declined.begin(), script.declined.end(), permission) !=
                            script.declined.end();
            if (!declined) token.permissions.push_back(permission);
          }
          // Stored before the callback runs, so the callback can already read CurrentAccessToken.
          // Cancelling or failing leaves an earlier token in place.
          token_ = std::move(token);
        }
        if (done) done(result);
      });
}

void SimulatedFacebookSdk::Api(std::string query,
                               std::function<void(const FacebookGraphResult&)> on_result) {
  graph_queries_.push_back(query);
  pending_.push_back([this, query = std::move(query), done = std::move(on_result)] {
    if (done) done(Answer(query));
  });
}

// Runs at delivery, so it sees the token, profile and scripted error of that moment. The scripted
// error outranks the other checks.
FacebookGraphResult SimulatedFacebookSdk::Answer(const std::string& query) const {
  FacebookGraphResult result;
  if (!graph_error_.empty()) {
    result.error = graph_error_;
    return result;
  }
  if (!IsLoggedIn()) {
    result.error = "no signed-in user";
    return result;
  }
  const std::string prefix = "/me?fields=";
  if (query.rfind(prefix, 0) != 0) {
    result.error = "unsupported query: " + query;
    return result;
  }
  std::string fields = query.substr(prefix.size());
  // "name,email" has size 10: commas are taken at 4 and 10, start goes 0, 5, 11, and the loop
  // ends. Unknown or ungranted fields are left out without an error.
  for (std::size_t start = 0; start <= fields.size();) {
    std::size_t comma = std::min(fields.find(',', start), fields.size());
    std::string field = fields.substr(start, comma - start);
    auto found = profile_.find(field);
    const std::vector<std::string>& granted = token_->permissions;
    // The mail address needs its own permission, as on the real service.
    bool allowed =
        field != "email" || std::find(granted.begin(), granted.end(), "email") != granted.end();
    if (found != profile_.end() && allowed) result.fields.insert(*found);
    start = comma + 1;
  }
  return result;
}

void SimulatedFacebookSdk::Poll() {
  // Results asked for by a callback wait for the next Poll().
  std::vector<std::function<void()>> ready = std::move(pending_);
  // A moved-from vector has unspecified contents, so it is emptied explicitly before callbacks add
  // to it.
  pending_.clear();
  for (auto& deliver : ready) deliver();
}

}  // namespace platform
