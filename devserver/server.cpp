#include "devserver/server.hpp"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "devserver/demo_data.hpp"
#include "devserver/guarded_http.hpp"
#include "devserver/passwords.hpp"
#include "devserver/protocol.hpp"
#include "devserver/schema.hpp"
#include "devserver/server_state.hpp"
#include "devserver/web_root.hpp"

namespace devserver {

namespace {

HeadLimits LimitsOf(const Settings& s) {
  HeadLimits limits;
  limits.deadline = std::chrono::milliseconds(s.head_deadline_ms);
  limits.per_address = s.connections_per_address;
  limits.workers = s.worker_threads;
  limits.read_timeout = std::chrono::milliseconds(s.read_timeout_ms);
  limits.write_timeout = std::chrono::milliseconds(s.write_timeout_ms);
  return limits;
}

}  // namespace

struct Server::Impl {
  explicit Impl(Settings settings) : state(std::move(settings)), http(LimitsOf(state.settings)) {}
  ServerState state;
  GuardedHttpServer http;
  std::thread listener;
  std::atomic<bool> listening_ended{false};
  socket_t listening_socket = INVALID_SOCKET;  // the bound socket, seen when it was made
  int port = 0;
  bool started = false;
  bool stopped = false;  // the HTTP library's server cannot be started again
  std::optional<uint64_t> seed;
};

namespace {

// The HTTP library listens with a backlog of 5: a burst of parallel requests (the favourites
// screen sends one per category at once) overflows it, and the dropped connections wait a whole
// second for their SYN to be sent again. Listening again on the bound socket raises it.
constexpr int kListenBacklog = 128;

void Configure(httplib::Server& http, const Settings& s, socket_t& bound) {
  http.set_payload_max_length(s.body_limit);
  // Address reuse only: with the library's default port sharing, a second server on a busy
  // port would start and silently take half of the first one's connections.
  http.set_socket_options([&bound](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    bound = sock;
  });
  // Every error reply carries the failure "STATUS" too, unless a route wrote its own body.
  http.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        res.set_content(FailureReply("HTTP " + std::to_string(res.status) + " for " + req.path),
                        "application/json; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
      }));
  http.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(FailureReply("internal error"), "application/json; charset=utf-8");
      });
}

Status OpenDatabase(ServerState& state, std::optional<uint64_t>& seed) {
  auto db = Database::Open(state.settings.db_path);
  if (!db.ok()) return Status::Fail(db.error());
  state.db = std::move(db.value());
  auto lock = state.db->Lock();
  if (Status s = CreateSchema(*state.db); !s.ok()) return Status::Fail("schema: " + s.error);
  Status seeded = SeedDemoData(*state.db, state.settings.seed, state.settings.picture_threads);
  if (!seeded.ok()) return Status::Fail("demo data: " + seeded.error);
  seed = StoredSeed(*state.db);
  state.tile_seed = seed.value_or(state.settings.seed);
  state.tile_destinations = LoadTileDestinations(*state.db);
  return Status::Ok();
}

// Control endpoints let their caller read every visitor's forms and mail: on an address other
// machines reach they need a token, and a token worth the name.
Status CheckControlAccess(const Settings& s) {
  if (!s.control_enabled) return Status::Ok();
  if (s.control_token.empty()) {
    if (IsLoopback(s.host) || s.host == "localhost") return Status::Ok();
    return Status::Fail("control endpoints on " + (s.host.empty() ? "every address" : s.host) +
                        ", which is not a loopback address, need a control token "
                        "(--control-token T), or none at all (--no-control)");
  }
  if (s.control_token.size() < kMinControlTokenLength)
    return Status::Fail("the control token needs at least " +
                        std::to_string(kMinControlTokenLength) + " characters");
  return Status::Ok();
}

std::string BaseUrl(const Settings& s, int port) {
  if (!s.public_url.empty()) {
    return s.public_url.back() == '/' ? s.public_url : s.public_url + "/";
  }
  std::string host = s.host;
  if (host == "0.0.0.0" || host.empty()) host = "127.0.0.1";
  if (host == "::") host = "::1";
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return "http://" + host + ":" + std::to_string(port) + "/";
}

}  // namespace

Server::Server(Settings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

Server::~Server() {
  Stop();
}

Status Server::Start() {
  if (impl_->started) return Status::Fail("the server is already running");
  if (impl_->stopped) return Status::Fail("a stopped server cannot be started again");
  ServerState& state = impl_->state;
  if (Status s = CheckControlAccess(state.settings); !s.ok()) return s;
  if (Status s = InitialiseCrypto(); !s.ok()) return s;
  for (const auto& rule : state.settings.faults) state.faults.Set(rule.target, rule.fault);

  Status opened = OpenDatabase(state, impl_->seed);
  const std::string& path = state.settings.db_path;
  if (!opened.ok() && state.settings.set_aside_damaged && Database::IsDamaged(path)) {
    state.db.reset();
    if (!state.settings.set_aside_damaged(path, opened.error)) return opened;
    opened = OpenDatabase(state, impl_->seed);  // rebuilt from the demo data
  }
  if (!opened.ok()) return opened;

  Configure(impl_->http, state.settings, impl_->listening_socket);
  InstallApiRoutes(impl_->http, state);
  InstallContentRoutes(impl_->http, state);
  InstallControlRoutes(impl_->http, state);
  InstallFacebookRoutes(impl_->http, state);
  if (!state.settings.web_root.empty()) InstallWebRoot(impl_->http, state.settings.web_root);

  const std::string& host = state.settings.host;
  int port = state.settings.port;
  if (port == 0) {
    port = impl_->http.bind_to_any_port(host);
    if (port < 0) return Status::Fail("cannot bind " + host);
  } else if (!impl_->http.bind_to_port(host, port)) {
    return Status::Fail("cannot bind " + host + ":" + std::to_string(port));
  }
  if (impl_->listening_socket != INVALID_SOCKET) ::listen(impl_->listening_socket, kListenBacklog);
  impl_->port = port;
  state.base_url = BaseUrl(state.settings, port);
  impl_->listener = std::thread([this] {
    impl_->http.listen_after_bind();
    impl_->listening_ended = true;
  });
  impl_->started = true;
  // Requests queue on the bound socket already; waiting here makes running() true on return.
  for (int i = 0; i < 5000 && !impl_->http.is_running() && !impl_->listening_ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return Status::Ok();
}

void Server::Stop() {
  if (!impl_->started) return;
  impl_->state.SignalStop();  // wakes delayed replies
  // stop() does nothing until the listening loop has begun, so it is repeated until it ends.
  // A worker waiting on an idle or half-sent connection notices the stop only when its wait ends
  // (the library waits seconds for a first byte); shut down, those connections end it at once.
  for (int round = 0; !impl_->listening_ended; ++round) {
    impl_->http.stop();
    if (round % 10 == 0) CloseConnectionsTo(impl_->port);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (impl_->listener.joinable()) impl_->listener.join();
  impl_->http.StopConnections();
  impl_->started = false;
  impl_->stopped = true;
}

bool Server::running() const {
  return impl_->started && impl_->http.is_running();
}
int Server::port() const {
  return impl_->port;
}
std::string Server::base_url() const {
  return impl_->state.base_url;
}
std::string Server::api_url() const {
  return base_url() + "api/auth/";
}
std::string Server::geocode_url() const {
  return base_url() + "maps/api/geocode/json";
}
std::optional<uint64_t> Server::seed() const {
  return impl_->seed;
}

std::vector<LoggedRequest> Server::RequestLog() const {
  return impl_->state.log.Snapshot();
}
void Server::ClearRequestLog() {
  impl_->state.log.Clear();
}
void Server::SetFault(const std::string& target, const Fault& fault) {
  impl_->state.faults.Set(target, fault);
}
void Server::ClearFaults() {
  impl_->state.faults.ClearAll();
}
std::vector<FaultRule> Server::Faults() const {
  return impl_->state.faults.Snapshot();
}

std::vector<Mail> Server::Outbox() const {
  std::vector<Mail> mail;
  if (!impl_->state.db) return mail;
  auto lock = impl_->state.db->Lock();
  Statement q = impl_->state.db->Prepare("SELECT recipient, subject, body FROM outbox ORDER BY id");
  while (q.Step()) mail.push_back({q.Text(0), q.Text(1), q.Text(2)});
  return mail;
}

std::vector<PendingFacebookCode> Server::PendingFacebookCodes() const {
  return impl_->state.facebook.Pending();
}
bool Server::ApproveFacebookCode(const std::string& user_code, FacebookProfile profile) {
  return impl_->state.facebook.Approve(user_code, std::move(profile));
}
bool Server::RefuseFacebookCode(const std::string& user_code) {
  return impl_->state.facebook.Refuse(user_code);
}

}  // namespace devserver
