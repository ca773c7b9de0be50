#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devserver/database.hpp"
#include "devserver/facebook_provider.hpp"
#include "devserver/faults.hpp"
#include "devserver/map_tiles.hpp"
#include "devserver/passwords.hpp"
#include "devserver/request_log.hpp"
#include "devserver/settings.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib

namespace devserver {

// Everything the request threads share while the server runs.
struct ServerState {
  explicit ServerState(Settings s)
      : settings(std::move(s)),
        log(settings.log_capacity),
        passwords(settings.hashing, HashSlotsFor(settings.hashing, settings.concurrent_hashes,
                                                 settings.worker_threads)),
        facebook(settings.facebook_interval_s, settings.facebook_code_lifetime_s) {}

  Settings settings;
  std::unique_ptr<Database> db;
  FaultTable faults;
  RequestLog log;
  PasswordHasher passwords;
  DeviceLogins facebook;
  std::array<std::atomic<unsigned>, 3> banner_turns{};
  std::string base_url;  // public prefix of the addresses in replies, ends with "/"
  // What the map tiles are drawn from, read once at start: the demo data's seed and towns.
  uint64_t tile_seed = 0;
  std::vector<TileDestination> tile_destinations;

  // Waits up to `ms`, or less if the server stops meanwhile; false when it is stopping.
  bool Sleep(int ms) {
    std::unique_lock<std::mutex> lock(stop_mutex);
    return !stop_signal.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping; });
  }
  void SignalStop() {
    {
      std::lock_guard<std::mutex> lock(stop_mutex);
      stopping = true;
    }
    stop_signal.notify_all();
  }

  std::mutex stop_mutex;
  std::condition_variable stop_signal;
  bool stopping = false;
};

// The header where the request's own Content-Type is kept (see InstallRoutes).
inline constexpr const char* kFormTypeHeader = "X-Devserver-Form-Type";

// Route installers, one per family of addresses.
void InstallApiRoutes(httplib::Server& http, ServerState& state);
void InstallContentRoutes(httplib::Server& http, ServerState& state);  // pictures, geocoder
void InstallControlRoutes(httplib::Server& http, ServerState& state);
void InstallFacebookRoutes(httplib::Server& http, ServerState& state);  // the played provider

// Spoils a reply as `fault` says (delays are handled by the caller). Returns the HTTP status
// logged for it.
int ApplyFault(const Fault& fault, const httplib::Request& req, httplib::Response& res);
// ApplyFault, with the request logged: before a closed connection, which the client sees at
// once and may check the log for, after any other fault.
void ApplyFaultAndLog(const Fault& fault, const httplib::Request& req, httplib::Response& res,
                      RequestLog& log, LoggedRequest entry);

// Applies the fault set for `target`, if any: a delay waits and lets the reply be made, any
// other spoils and logs it. True when the reply has been spoiled.
bool Spoiled(ServerState& state, const std::string& target, const httplib::Request& req,
             httplib::Response& res, LoggedRequest& entry);

// A 200 reply that announces the whole body, sends half of it, then drops the connection.
void SendHalf(httplib::Response& res, std::string body, const char* content_type);

// Ends the request's TCP connection at once, before any reply byte is written.
bool CloseClientConnection(const httplib::Request& req);
// Shuts down every connection accepted on `port`, so that its worker lets it go at once.
void CloseConnectionsTo(int port);

bool IsLoopback(const std::string& address);

}  // namespace devserver
