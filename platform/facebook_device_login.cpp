#include "platform/facebook_device_login.hpp"

#include <algorithm>
#include <cmath>

#include "platform/json.hpp"
#include "platform/links.hpp"
#include "platform/log.hpp"
#include "platform/percent_encoding.hpp"
#include "platform/protected_storage.hpp"

namespace platform {

namespace {

constexpr std::chrono::milliseconds kExchangeTimeout{15000};
// The provider's interval when it names none, and the bounds one it names is held to.
constexpr double kDefaultIntervalSeconds = 5;
constexpr double kShortestIntervalSeconds = 0.01;
constexpr double kLongestIntervalSeconds = 300;

std::string Text(const JsonValue& value) {
  auto text = value.string();
  return text.ok() ? std::string(*text) : std::string();
}

std::optional<double> Seconds(const JsonValue& value) {
  auto number = value.number();
  if (!number.ok() || !std::isfinite(*number) || *number <= 0) return std::nullopt;
  return *number;
}

DeviceLoginFacebookSdk::Clock::duration Duration(double seconds) {
  return std::chrono::duration_cast<DeviceLoginFacebookSdk::Clock::duration>(
      std::chrono::duration<double>(seconds));
}

// The reply's JSON object; none for a transport failure or anything that is not one.
std::optional<JsonDocument> ReplyObject(HttpExchange& reply) {
  if (reply.outcome() != HttpOutcome::Success && reply.outcome() != HttpOutcome::HttpError)
    return std::nullopt;
  auto document = JsonDocument::Parse(reply.text());
  if (!document.ok() || !document->root().is_object()) return std::nullopt;
  return std::move(*document);
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ",") + part;
  return joined;
}

std::vector<std::string> Split(const std::string& joined) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start < joined.size();) {
    std::size_t comma = std::min(joined.find(',', start), joined.size());
    if (comma > start) parts.push_back(joined.substr(start, comma - start));
    start = comma + 1;
  }
  return parts;
}

// What went wrong, in a line for the log: the provider's message, never the address asked
// (it may carry the token).
std::string Trouble(HttpExchange& reply, const std::optional<JsonDocument>& object) {
  if (object) {
    std::string message = Text(object->root()["error"]["message"]);
    if (!message.empty()) return "the provider says: " + message;
  }
  if (reply.outcome() == HttpOutcome::NetworkError) return "no reply from the provider";
  if (reply.outcome() == HttpOutcome::HttpError)
    return "the provider answered HTTP " + std::to_string(reply.status());
  return "the provider's reply cannot be read";
}

}  // namespace

DeviceLoginFacebookSdk::DeviceLoginFacebookSdk(Http& http, Links& links, Log& log,
                                               ProtectedStorage* storage, FacebookProvider provider)
    : http_(http), links_(links), log_(log), storage_(storage), provider_(std::move(provider)) {
  while (!provider_.graph_url.empty() && provider_.graph_url.back() == '/')
    provider_.graph_url.pop_back();
  if (!storage_) return;
  std::optional<std::string> token = storage_->Get(facebook_key::kAccessToken);
  std::optional<std::string> id = storage_->Get(facebook_key::kUserId);
  if (token && id && !token->empty() && !id->empty()) {
    token_ = FacebookAccessToken{*id, *token,
                                 Split(storage_->Get(facebook_key::kPermissions).value_or(""))};
  }
}

void DeviceLoginFacebookSdk::Init(std::function<void()> on_init_complete) {
  if (++init_requests_ > 1) return;
  // Nothing to reach before a sign-in: the provider is asked only then.
  pending_.push_back([this, done = std::move(on_init_complete)] {
    initialized_ = true;
    if (done) done();
  });
}

void DeviceLoginFacebookSdk::LogInWithReadPermissions(
    std::vector<std::string> permissions,
    std::function<void(const FacebookLoginResult&)> on_result) {
  if (step_ != Step::kIdle) {
    pending_.push_back([done = std::move(on_result)] {
      FacebookLoginResult result;
      result.error = "a Facebook sign-in is already waiting for the visitor";
      if (done) done(result);
    });
    return;
  }
  asked_ = std::move(permissions);
  on_login_ = std::move(on_result);
  status_polls_ = 0;
  poll_failed_ = false;
  step_ = Step::kAskingCode;
  exchange_ =
      http_.Post(provider_.graph_url + "/device/login",
                 {{"access_token", ClientToken()}, {"scope", Joined(asked_)}}, kExchangeTimeout);
  log_.Write("<facebook> asking the provider for a sign-in code");
}

void DeviceLoginFacebookSdk::CancelLogIn() {
  if (step_ == Step::kIdle) return;
  log_.Write("<facebook> the sign-in was left before the visitor answered");
  FacebookLoginResult result;
  result.cancelled = true;
  Finish(result);
}

void DeviceLoginFacebookSdk::LogOut() {
  token_.reset();
  if (storage_) {
    if (Status s = storage_->SetAll({{facebook_key::kAccessToken, ""},
                                     {facebook_key::kUserId, ""},
                                     {facebook_key::kPermissions, ""}});
        !s)
      log_.WriteError("<facebook> the Facebook sign-in could not be forgotten: " +
                      s.error().message);
  }
}

void DeviceLoginFacebookSdk::Api(std::string query,
                                 std::function<void(const FacebookGraphResult&)> on_result) {
  if (!token_) {
    pending_.push_back([done = std::move(on_result)] {
      FacebookGraphResult result;
      result.error = "no signed-in user";
      if (done) done(result);
    });
    return;
  }
  query += query.find('?') == std::string::npos ? "?" : "&";
  query += "access_token=" + PercentEncode(token_->token);
  HttpOptions options;
  options.timeout = kExchangeTimeout;
  calls_.push_back({http_.Get(provider_.graph_url + query, options), std::move(on_result)});
}

void DeviceLoginFacebookSdk::Poll() {
  std::vector<std::function<void()>> ready = std::move(pending_);
  pending_.clear();
  for (auto& deliver : ready) deliver();

  // Each call answered in the order asked.
  while (!calls_.empty() && calls_.front().exchange->done()) {
    GraphCall call = std::move(calls_.front());
    calls_.erase(calls_.begin());
    FacebookGraphResult result;
    std::optional<JsonDocument> object = ReplyObject(*call.exchange);
    if (call.exchange->outcome() != HttpOutcome::Success || !object) {
      result.error = Trouble(*call.exchange, object);
    } else {
      for (const auto& member : object->root().members()) {
        std::string value = Text(member.value);
        if (!value.empty()) result.fields.emplace(std::string(member.key), std::move(value));
      }
    }
    if (call.on_result) call.on_result(result);
  }
  Advance();
}

void DeviceLoginFacebookSdk::Advance() {
  if (step_ == Step::kIdle) return;
  if (exchange_) {
    if (!exchange_->done()) return;
    HttpHandle reply = std::move(exchange_);
    switch (step_) {
      case Step::kAskingCode:
        return ReadCode(*reply);
      case Step::kWaiting:
        return ReadStatus(*reply);
      case Step::kReadingId:
        return ReadId(*reply);
      case Step::kIdle:
        return;
    }
  }
  if (step_ != Step::kWaiting) return;
  const Clock::time_point now = Clock::now();
  if (now >= expires_) return Fail("the sign-in code expired before the visitor approved it");
  if (now < next_poll_) return;
  ++status_polls_;
  exchange_ =
      http_.Post(provider_.graph_url + "/device/login_status",
                 {{"access_token", ClientToken()}, {"code", device_code_}}, kExchangeTimeout);
}

void DeviceLoginFacebookSdk::ReadCode(HttpExchange& reply) {
  std::optional<JsonDocument> object = ReplyObject(reply);
  if (reply.outcome() != HttpOutcome::Success || !object)
    return Fail("no sign-in code: " + Trouble(reply, object));
  const JsonValue root = object->root();
  FacebookDevicePrompt prompt{Text(root["user_code"]), Text(root["verification_uri"])};
  device_code_ = Text(root["code"]);
  std::optional<double> lifetime = Seconds(root["expires_in"]);
  const bool web_address = prompt.verification_uri.rfind("https://", 0) == 0 ||
                           prompt.verification_uri.rfind("http://", 0) == 0;
  if (prompt.user_code.empty() || device_code_.empty() || !lifetime || !web_address)
    return Fail("no sign-in code: the provider's reply lacks a code, its address or its lifetime");
  const double interval = std::clamp(Seconds(root["interval"]).value_or(kDefaultIntervalSeconds),
                                     kShortestIntervalSeconds, kLongestIntervalSeconds);
  interval_ = Duration(interval);
  const Clock::time_point now = Clock::now();
  next_poll_ = now + interval_;
  expires_ = now + Duration(*lifetime);
  step_ = Step::kWaiting;
  prompt_ = prompt;
  log_.Write("<facebook> waiting for the visitor to enter the code at " + prompt.verification_uri);
  if (!links_.OpenURL(prompt.verification_uri))
    log_.WriteWarning("<facebook> no browser took the sign-in address");
}

void DeviceLoginFacebookSdk::ReadStatus(HttpExchange& reply) {
  std::optional<JsonDocument> object = ReplyObject(reply);
  next_poll_ = Clock::now() + interval_;
  if (reply.outcome() == HttpOutcome::Success && object) {
    new_token_ = Text(object->root()["access_token"]);
    if (new_token_.empty()) return Fail("the provider's approval carries no token");
    step_ = Step::kReadingId;
    HttpOptions options;
    options.timeout = kExchangeTimeout;
    exchange_ = http_.Get(
        provider_.graph_url + "/me?fields=id,name,email&access_token=" + PercentEncode(new_token_),
        options);
    return;
  }
  // No reply, or a server's error page: the provider may answer the next poll; the code's
  // expiry ends the wait all the same.
  const bool transient = reply.outcome() == HttpOutcome::NetworkError ||
                         (reply.outcome() == HttpOutcome::HttpError && reply.status() >= 500);
  if (transient) {
    if (!poll_failed_) log_.WriteWarning("<facebook> polling again: " + Trouble(reply, object));
    poll_failed_ = true;
    return;
  }
  if (reply.outcome() == HttpOutcome::HttpError && object) {
    auto subcode = object->root()["error"]["error_subcode"].int64();
    if (subcode.ok() && *subcode == kDeviceLoginPending) return;
    if (subcode.ok() && *subcode == kDeviceLoginSlowDown) {
      // Twice as long keeps us clear of however much the provider added.
      interval_ = std::min(interval_ * 2, Duration(kLongestIntervalSeconds));
      next_poll_ = Clock::now() + interval_;
      return;
    }
    if (subcode.ok() && *subcode == kDeviceLoginExpired)
      return Fail("the sign-in code expired before the visitor approved it");
    if (subcode.ok() && *subcode == kDeviceLoginRefused) {
      log_.Write("<facebook> the visitor refused the sign-in");
      FacebookLoginResult result;
      result.cancelled = true;
      return Finish(result);
    }
    return Fail("the sign-in failed: " + Trouble(reply, object));
  }
  Fail("the sign-in failed: " + Trouble(reply, object));
}

void DeviceLoginFacebookSdk::ReadId(HttpExchange& reply) {
  std::optional<JsonDocument> object = ReplyObject(reply);
  if (reply.outcome() != HttpOutcome::Success || !object)
    return Fail("the profile cannot be read: " + Trouble(reply, object));
  const JsonValue root = object->root();
  const std::string id = Text(root["id"]);
  const bool digits =
      !id.empty() && id.size() <= 32 &&
      std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return Fail("the profile cannot be read: it carries no user id");
  FacebookAccessToken token{id, std::move(new_token_), {}};
  // The mail address is granted only if the profile shows it.
  const bool mail = !Text(root["email"]).empty();
  for (const std::string& permission : asked_)
    if (permission != "email" || mail) token.permissions.push_back(permission);
  token_ = std::move(token);
  Remember();
  log_.Write("<facebook> signed in with the provider");
  Finish({});
}

void DeviceLoginFacebookSdk::Remember() {
  if (!storage_) return;
  if (Status s = storage_->SetAll({{facebook_key::kAccessToken, token_->token},
                                   {facebook_key::kUserId, token_->user_id},
                                   {facebook_key::kPermissions, Joined(token_->permissions)}});
      !s)
    log_.WriteError("<facebook> the Facebook sign-in is not remembered: " + s.error().message);
}

void DeviceLoginFacebookSdk::Fail(const std::string& why) {
  log_.WriteError("<facebook> " + why);
  FacebookLoginResult result;
  result.error = why;
  Finish(result);
}

void DeviceLoginFacebookSdk::Finish(FacebookLoginResult result) {
  step_ = Step::kIdle;
  exchange_.reset();  // a reply still on its way is let go
  prompt_.reset();
  device_code_.clear();
  new_token_.clear();
  auto done = std::move(on_login_);
  on_login_ = {};
  pending_.push_back([done = std::move(done), result = std::move(result)] {
    if (done) done(result);
  });
}

}  // namespace platform
