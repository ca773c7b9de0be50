#include "devserver/facebook_provider.hpp"

#include <sodium.h>

#include <httplib.h>

#include "devserver/form_reader.hpp"
#include "devserver/json_writer.hpp"
#include "devserver/query_fields.hpp"
#include "devserver/server_state.hpp"

namespace devserver {

namespace {

using Seconds = std::chrono::duration<double>;

// Letters that cannot be mistaken for one another when typed from a screen.
std::string RandomText(const char* alphabet, size_t alphabet_size, size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i)
    text += alphabet[randombytes_uniform(static_cast<uint32_t>(alphabet_size))];
  return text;
}

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
  hex.pop_back();
  return hex;
}

}  // namespace

IssuedDeviceCode DeviceLogins::Issue(std::string verification_uri, Clock::time_point now) {
  static constexpr char kUserLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::lock_guard<std::mutex> lock(mutex_);
  const auto lifetime = std::chrono::duration_cast<Clock::duration>(Seconds(lifetime_s_));
  for (auto it = codes_.begin(); it != codes_.end();)
    it = it->second.expires <= now ? codes_.erase(it) : std::next(it);
  IssuedDeviceCode issued{RandomHex(16), RandomText(kUserLetters, sizeof kUserLetters - 1, 8),
                          interval_s_, lifetime_s_};
  codes_[issued.code] = Entry{issued.user_code,
                              std::move(verification_uri),
                              now + lifetime,
                              now,
                              interval_s_,
                              Answer::kNone,
                              {}};
  return issued;
}

DevicePollResult DeviceLogins::Poll(const std::string& code, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = codes_.find(code);
  if (it == codes_.end()) return {DevicePoll::kUnknown, {}};
  Entry& entry = it->second;
  if (entry.answer == Answer::kRefused) {
    codes_.erase(it);
    return {DevicePoll::kRefused, {}};
  }
  if (entry.answer == Answer::kApproved) {
    std::string token = RandomHex(24);
    tokens_[token] = entry.profile;
    codes_.erase(it);
    return {DevicePoll::kApproved, token};
  }
  if (entry.expires <= now) {
    codes_.erase(it);
    return {DevicePoll::kExpired, {}};
  }
  // A little slack for timers that fire a hair early.
  const bool too_soon = Seconds(now - entry.last_poll).count() < entry.interval_s * 0.9;
  entry.last_poll = now;
  if (too_soon) {
    entry.interval_s += interval_s_;
    return {DevicePoll::kSlowDown, {}};
  }
  return {DevicePoll::kPending, {}};
}

DeviceLogins::Entry* DeviceLogins::Waiting(const std::string& user_code, Clock::time_point now) {
  for (auto& [code, entry] : codes_)
    if (entry.user_code == user_code && entry.answer == Answer::kNone && entry.expires > now)
      return &entry;
  return nullptr;
}

bool DeviceLogins::Approve(const std::string& user_code, FacebookProfile profile,
                           Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Entry* entry = Waiting(user_code, now);
  if (!entry) return false;
  if (profile.id.empty()) {
    // A made-up user of this backend, the same for the same user code.
    profile.id = "1015";
    for (unsigned char c : user_code) profile.id += std::to_string(c % 10);
  }
  entry->profile = std::move(profile);
  entry->answer = Answer::kApproved;
  return true;
}

bool DeviceLogins::Refuse(const std::string& user_code, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Entry* entry = Waiting(user_code, now);
  if (!entry) return false;
  entry->answer = Answer::kRefused;
  return true;
}

std::vector<PendingFacebookCode> DeviceLogins::Pending(Clock::time_point now) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<PendingFacebookCode> pending;
  for (const auto& [code, entry] : codes_)
    if (entry.answer == Answer::kNone && entry.expires > now)
      pending.push_back({entry.user_code, entry.verification_uri});
  return pending;
}

std::optional<FacebookProfile> DeviceLogins::ProfileOf(const std::string& access_token) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = tokens_.find(access_token);
  if (it == tokens_.end()) return std::nullopt;
  return it->second;
}

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

void ProviderError(httplib::Response& res, int status, const std::string& message, int code,
                   int subcode = 0) {
  JsonWriter json;
  json.BeginObject()
      .Key("error")
      .BeginObject()
      .Member("message", message)
      .Member("type", "OAuthException");
  json.Member("code", code);
  if (subcode != 0) json.Member("error_subcode", subcode);
  json.EndObject().EndObject();
  res.status = status;
  res.set_content(json.Take(), kJson);
}

// The fields of a form the app sends as multipart, or of a query string.
std::vector<FormField> FieldsOf(const httplib::Request& req) {
  std::vector<FormField> fields = QueryFields(req.target);
  const std::string type = req.get_header_value(kFormTypeHeader);
  std::vector<FormField> body;
  if (type.rfind("application/x-www-form-urlencoded", 0) == 0) {
    body = QueryFields("?" + req.body);
  } else if (const Result<Form> form = ReadMultipartForm(type, req.body); form.ok()) {
    body = form.value().fields;
  }
  fields.insert(fields.end(), body.begin(), body.end());
  return fields;
}

std::string Field(const std::vector<FormField>& fields, const char* name) {
  return FindField(fields, name).value_or(std::string());
}

// The app's own token, "APP_ID|CLIENT_TOKEN": both parts present.
bool ClientTokenWellFormed(const std::string& token) {
  const size_t bar = token.find('|');
  return bar != std::string::npos && bar > 0 && bar + 1 < token.size() &&
         token.find('|', bar + 1) == std::string::npos;
}

// Tokens are secrets: the request log keeps that a field came, not its value.
std::vector<FormField> Logged(std::vector<FormField> fields) {
  for (FormField& f : fields)
    if (f.name == "access_token" || f.name == "code") f.value = "***";
  return fields;
}

template <class Handler>
auto Provider(ServerState& state, const char* method, Handler handler) {
  return [&state, method, handler](const httplib::Request& req, httplib::Response& res) {
    const std::vector<FormField> fields = FieldsOf(req);
    LoggedRequest entry{method, req.path, Logged(fields), 0};
    if (Spoiled(state, "FACEBOOK", req, res, entry)) return;
    handler(fields, res);
    entry.http_status = res.status;
    state.log.Add(std::move(entry));
  };
}

}  // namespace

void InstallFacebookRoutes(httplib::Server& http, ServerState& state) {
  http.Post(
      "/facebook/device/login",
      Provider(state, "POST", [&state](const std::vector<FormField>& f, httplib::Response& res) {
        if (!ClientTokenWellFormed(Field(f, "access_token")))
          return ProviderError(res, 400, "An app id and client token are required", 190);
        IssuedDeviceCode issued = state.facebook.Issue(state.base_url + "facebook/device");
        JsonWriter json;
        json.BeginObject()
            .Member("code", issued.code)
            .Member("user_code", issued.user_code)
            .Member("verification_uri", state.base_url + "facebook/device")
            .Key("expires_in")
            .Double(issued.expires_in_s)
            .Key("interval")
            .Double(issued.interval_s)
            .EndObject();
        res.status = 200;
        res.set_content(json.Take(), kJson);
      }));
  http.Post(
      "/facebook/device/login_status",
      Provider(state, "POST", [&state](const std::vector<FormField>& f, httplib::Response& res) {
        if (!ClientTokenWellFormed(Field(f, "access_token")))
          return ProviderError(res, 400, "An app id and client token are required", 190);
        const DevicePollResult poll = state.facebook.Poll(Field(f, "code"));
        switch (poll.state) {
          case DevicePoll::kApproved: {
            JsonWriter json;
            json.BeginObject()
                .Member("access_token", poll.access_token)
                .Member("expires_in", 5183944)
                .EndObject();
            res.status = 200;
            res.set_content(json.Take(), kJson);
            return;
          }
          case DevicePoll::kPending:
            return ProviderError(res, 400, "User has not yet authorized your application", 31,
                                 kDevicePendingSubcode);
          case DevicePoll::kSlowDown:
            return ProviderError(res, 400, "You are polling too frequently", 31,
                                 kDeviceSlowDownSubcode);
          case DevicePoll::kExpired:
            return ProviderError(res, 400, "This request has expired", 463, kDeviceExpiredSubcode);
          case DevicePoll::kRefused:
            return ProviderError(res, 400, "The user refused the sign-in", 31,
                                 kDeviceRefusedSubcode);
          case DevicePoll::kUnknown:
            break;
        }
        ProviderError(res, 400, "No such device code", 100);
      }));
  http.Get(
      "/facebook/me",
      Provider(state, "GET", [&state](const std::vector<FormField>& f, httplib::Response& res) {
        const std::optional<FacebookProfile> profile =
            state.facebook.ProfileOf(Field(f, "access_token"));
        if (!profile) return ProviderError(res, 400, "Invalid OAuth access token", 190);
        // Only the fields asked for, as the provider answers.
        const std::string asked = "," + Field(f, "fields") + ",";
        const auto wants = [&asked](const char* name) {
          return asked.find("," + std::string(name) + ",") != std::string::npos;
        };
        JsonWriter json;
        json.BeginObject().Member("id", profile->id);
        if (wants("name")) json.Member("name", profile->name);
        if (wants("email") && !profile->email.empty()) json.Member("email", profile->email);
        json.EndObject();
        res.status = 200;
        res.set_content(json.Take(), kJson);
      }));
  http.Get("/facebook/device", [](const httplib::Request&, httplib::Response& res) {
    res.status = 200;
    res.set_content(
        "<html><body><p>Escribe el código que muestra la aplicación. "
        "Enter the code the app shows.</p><p>(Development backend: a code is approved or "
        "refused through its control endpoint.)</p></body></html>",
        "text/html; charset=utf-8");
  });
}

}  // namespace devserver
