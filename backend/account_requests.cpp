#include "backend/account_requests.hpp"

#include <cctype>
#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "backend/member_readings.hpp"
#include "backend/request_system.hpp"
#include "backend/stored_signin.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "engine/widgets/text.hpp"
#include "localization/lenguaje_manager.hpp"
#include "platform/device.hpp"
#include "platform/json.hpp"
#include "platform/log.hpp"

namespace backend {

using localization::LENGUAJE;

platform::Alert LoginRefusedAlert(LENGUAJE lenguaje) {
  if (lenguaje == LENGUAJE::SPANISH) return {"Error", "El usuario o contraseña son incorrectos."};
  return {"Error", "The username or password are incorrect."};
}

platform::Alert PasswordRecoveryAlert(LENGUAJE lenguaje) {
  if (lenguaje == LENGUAJE::SPANISH) {
    return {"Recuperación de contraseña",
            "Enviamos un mail a tu correo para confirmar el cambio de contraseña."};
  }
  return {"Password recovery", "We send an email to your mail to confirm the password change."};
}

namespace {

core::DataManager* Store() {
  const auto& holder = core::SingletonManager::singleton;
  return holder ? holder->DM.get() : nullptr;
}

void SendEvent(const char* event) {
  if (const auto& holder = core::SingletonManager::singleton; holder && holder->UTL)
    holder->UTL->sendNavigationEvent(event);
}

void ShowAlert(core::Platform* platform, platform::Alert (*texts)(LENGUAJE)) {
  if (!platform) return;
  const auto& holder = core::SingletonManager::singleton;
  const LENGUAJE lenguaje = holder && holder->LM ? holder->LM->currentLenguage : LENGUAJE::NONE;
  platform::Alert alert = texts(lenguaje);
  platform->alerts.Show(std::move(alert.title), std::move(alert.text));
}

// The store's user after a sign-in the backend took; the kind goes with it.
void SignedIn(RequestSystem& rs, const platform::JsonValue& reply, SignInKind kind,
              const std::string* username, const std::string* password) {
  if (core::DataManager* dm = Store()) {
    dm->user->id = ReadWholeNumber(reply["ID"]);
    if (username) dm->user->username = *username;
    if (password) dm->user->password = *password;
  }
  rs.signInKind = kind;
}

// The index just past the string literal that starts at `i`.
std::size_t EndOfString(std::string_view text, std::size_t i) {
  for (++i; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return text.size();
}

// The index just past the value that starts at `i`: a string, a nested object or array, or a
// bare number or literal.
std::size_t EndOfValue(std::string_view text, std::size_t i) {
  if (i >= text.size()) return i;
  if (text[i] == '"') return EndOfString(text, i);
  int depth = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      i = EndOfString(text, i);
      continue;
    }
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') {
      if (depth == 0) return i;
      if (--depth == 0) return i + 1;
    }
    if (depth == 0 && (c == ',' || std::isspace(static_cast<unsigned char>(c)))) return i;
    ++i;
  }
  return i;
}

// A member name as the reader sees it: "PASS\u0057ORD" is a password too.
std::string MemberName(std::string_view literal) {
  auto decoded = platform::JsonDocument::Parse(literal);
  if (decoded.ok()) {
    if (auto name = decoded->root().string(); name.ok()) return std::string(*name);
  }
  return std::string(literal.substr(1, literal.size() - 2));
}

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

}  // namespace

// Without network, a sign-in the app already holds stands in for the backend's reply: the
// anonymous user id of this device, or the user id of the stored mail or Facebook sign-in. The
// frame reads it through the request's own reading, as a live reply. Only with kept replies on.
std::function<std::optional<std::string>()> KeptSignIn(
    RequestSystem& rs, std::function<std::optional<std::int32_t>()> kept_id) {
  return [&rs, kept_id = std::move(kept_id)]() -> std::optional<std::string> {
    const std::optional<std::int32_t> id = kept_id();
    if (!id) return std::nullopt;
    if (rs.platform) rs.platform->log.Write("Offline: signed in as user " + std::to_string(*id));
    return R"({"STATUS": 0, "ID": )" + std::to_string(*id) + "}";
  };
}

// The stored sign-in of `kind` for this name and password, if it holds a user id.
std::optional<std::int32_t> StoredUserId(const RequestSystem& rs, SignInKind kind,
                                         const std::string& username, const std::string& password) {
  if (!rs.offline.active() || !rs.platform || !rs.platform->protected_storage) return std::nullopt;
  const StoredSignIn stored = ReadStoredSignIn(*rs.platform->protected_storage);
  if (stored.kind != kind || stored.username != username || stored.password != password)
    return std::nullopt;
  std::int32_t id = -1;
  const std::string& text = stored.user_id;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || id < 0)
    return std::nullopt;
  return id;
}

std::string UserIdText() {
  const core::DataManager* dm = Store();
  return dm ? std::to_string(dm->user->id) : std::string();
}

bool IsSecretName(std::string_view name) {
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (std::string_view secret : {"PASSWORD", "TOKEN", "SECRET", "FBID"}) {
    if (upper.find(secret) != std::string::npos) return true;
  }
  return false;
}

std::string RedactSecrets(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  std::size_t i = 0;
  while (i < body.size()) {
    if (body[i] != '"') {
      out += body[i++];
      continue;
    }
    const std::size_t start = i;
    i = EndOfString(body, start);
    out.append(body.substr(start, i - start));
    // A member name is a closed string followed by a colon.
    const std::size_t colon = SkipBlanks(body, i);
    if (colon >= body.size() || body[colon] != ':') continue;
    if (!IsSecretName(MemberName(body.substr(start, i - start)))) continue;
    const std::size_t end = i;
    const std::size_t value = SkipBlanks(body, colon + 1);
    out.append(body.substr(end, value - end));
    if (value < body.size()) out += "\"***\"";
    i = EndOfValue(body, value);
  }
  return out;
}

// The visitor's latest sign-in decides: the outcome of an earlier one that ends later (the entry
// screen's anonymous sign-in overtaken by the form) neither replaces the user nor moves the
// visitor on again.
void RequestSystem::SendSignIn(Request r) {
  // Held by every copy of the request's steps, so the sign-in counts as on its way until the
  // request is gone, whichever way it ends.
  struct Ticket {
    std::shared_ptr<SignIns> sign_ins;
    std::uint64_t serial;
    bool told = false;
    Ticket(std::shared_ptr<SignIns> s, std::uint64_t n) : sign_ins(std::move(s)), serial(n) {
      ++sign_ins->in_flight;
    }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket() { --sign_ins->in_flight; }
  };
  auto ticket = std::make_shared<Ticket>(sign_ins_, ++sign_ins_->sent);
  auto current = [ticket, log = platform ? &platform->log : nullptr] {
    if (ticket->sign_ins->sent == ticket->serial) return true;
    if (log && !ticket->told)
      log->Write("Sign-in overtaken by a later one: its outcome is not used");
    ticket->told = true;
    return false;
  };
  auto only_current = [current](auto step) {
    return [current, step = std::move(step)](auto&&... args) {
      if (step && current()) step(std::forward<decltype(args)>(args)...);
    };
  };
  r.reading = only_current(std::move(r.reading));
  r.failure = only_current(std::move(r.failure));
  r.refused = only_current(std::move(r.refused));
  r.finished = only_current(std::move(r.finished));
  if (r.standIn)
    r.standIn = [current, stand_in = std::move(r.standIn)]() -> std::optional<std::string> {
      return current() ? stand_in() : std::nullopt;
    };
  Send(std::move(r));
}

void RequestSystem::Login(std::string username, std::string password) {
  SendLogin(std::move(username), std::move(password), false);
}

void RequestSystem::SendLogin(std::string username, std::string password, bool stored) {
  Request r;
  r.operation = Operation::Login;
  r.fields = {{"USERNAME", username}, {"PASSWORD", password}};
  r.successLine = "Logeado exitosamente";
  r.reading = [this, username, password](const platform::JsonValue& reply) {
    SignedIn(*this, reply, SignInKind::MAIL, &username, &password);
    RememberSignIn(platform, {SignInKind::MAIL, username, password, UserIdText()});
    SendEvent("LoginSuccess");
  };
  r.failure = [this, stored](const platform::JsonValue&) {
    ShowAlert(platform, LoginRefusedAlert);
    if (stored) ForgetRefusedSignIn();
  };
  r.standIn = KeptSignIn(*this, [this, username, password] {
    return StoredUserId(*this, SignInKind::MAIL, username, password);
  });
  SendSignIn(std::move(r));
}

void RequestSystem::NewLogin(std::string age, std::string location, std::string gender) {
  const std::string device_id = platform ? platform->device.unique_identifier : std::string();
  if (platform) platform->log.Write("Device id: " + device_id);
  Request r;
  r.operation = Operation::NewLogin;
  r.fields = {{"DEVICE_ID", device_id}, {"AGE", age}, {"NATION", location}, {"GENDER", gender}};
  r.successLine = "Logeado exitosamente";
  // Anonymous sign-ins are not remembered, and a remembered one is kept as it was.
  r.reading = [this, device_id](const platform::JsonValue& reply) {
    SignedIn(*this, reply, SignInKind::ANONYMOUS, nullptr, nullptr);
    if (const core::DataManager* dm = Store())
      offline.RememberAnonymousUser(device_id, dm->user->id);
    SendEvent("LoginSuccess");
  };
  r.standIn = KeptSignIn(*this, [this, device_id] { return offline.AnonymousUser(device_id); });
  SendSignIn(std::move(r));
}

void RequestSystem::LoginFacebook(std::string fbid) {
  Request r;
  r.operation = Operation::LoginFacebook;
  r.fields = {{"FBID", fbid}};
  r.successLine = "Logeado exitosamente";
  r.loggedBody = RedactSecrets;
  r.reading = [this, fbid](const platform::JsonValue& reply) {
    SignedIn(*this, reply, SignInKind::FACEBOOK, &fbid, &fbid);
    // Signed in again through the Facebook SDK, so no password is kept.
    RememberSignIn(platform, {SignInKind::FACEBOOK, fbid, "", UserIdText()});
    SendEvent("LoginSuccess");
  };
  r.standIn = KeptSignIn(
      *this, [this, fbid] { return StoredUserId(*this, SignInKind::FACEBOOK, fbid, ""); });
  SendSignIn(std::move(r));
}

void RequestSystem::Register(std::string username, std::string password, std::string name,
                             std::string lastname, std::string phone,
                             engine::Ref<engine::SceneObject> dataCheck, ScreenCall<> done) {
  Request r;
  r.operation = Operation::Register;
  r.fields = {{"USERNAME", username},
              {"PASSWORD", password},
              {"NAME", name},
              {"LASTNAME", lastname},
              {"PHONE", phone}};
  r.successLine = "Registrado exitosamente";
  r.loggedBody = RedactSecrets;
  r.failure = [dataCheck](const platform::JsonValue& reply) {
    if (!dataCheck) return;
    dataCheck->SetActive(true);
    if (auto* text = dataCheck->GetComponentInChildren<engine::Text>(true))
      text->text = ReadText(reply["ErrorMessage"]).str();
  };
  r.reading = [](const platform::JsonValue&) { SendEvent("RegisterSuccess"); };
  // Whatever the exchange gave, the message line shows what it holds now.
  r.refused = [done] { done(); };
  r.finished = [dataCheck, done](RequestOutcome) {
    if (dataCheck) dataCheck->SetActive(true);
    done();
  };
  Send(std::move(r));
}

void RequestSystem::RecoverPassword(std::string username, std::string password) {
  Request r;
  r.operation = Operation::RecoverPassword;
  r.fields = {{"USERNAME", username}, {"PASSWORD", password}};
  r.reading = [this](const platform::JsonValue&) { ShowAlert(platform, PasswordRecoveryAlert); };
  Send(std::move(r));
}

}  // namespace backend
