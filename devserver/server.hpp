#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devserver/facebook_provider.hpp"
#include "devserver/request_log.hpp"
#include "devserver/result.hpp"
#include "devserver/settings.hpp"

namespace devserver {

struct Mail {
  std::string to;
  std::string subject;
  std::string body;
};

// The local development backend: speaks the app's protocol under /api/auth/, serves the demo
// pictures under /pictures/ and map tiles under /tiles/, answers reverse geocoding under
// /maps/api/geocode/json, plays the Facebook provider under /facebook/ and, when its settings
// allow, takes test controls under /_control/. Runs its own listening and worker threads. Embedded,
// it is controlled through the methods below only.
class Server {
 public:
  explicit Server(Settings settings);
  ~Server();  // stops
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens (and at first start fills) the database, binds and starts serving.
  Status Start();
  // Stops serving and waits for the threads; safe to call twice.
  void Stop();
  bool running() const;

  int port() const;
  std::string base_url() const;          // "http://127.0.0.1:PORT/"
  std::string api_url() const;           // base_url() + "api/auth/"
  std::string geocode_url() const;       // base_url() + "maps/api/geocode/json"
  std::optional<uint64_t> seed() const;  // the seed the demo data was made from

  std::vector<LoggedRequest> RequestLog() const;
  void ClearRequestLog();
  void SetFault(const std::string& target, const Fault& fault);
  void ClearFaults();
  std::vector<FaultRule> Faults() const;  // in force, with the replies each has left
  std::vector<Mail> Outbox() const;
  // The played Facebook provider's codes waiting for the visitor, and the visitor's answer to
  // one: false when no such code waits. An approval without an id gets a made-up one.
  std::vector<PendingFacebookCode> PendingFacebookCodes() const;
  bool ApproveFacebookCode(const std::string& user_code, FacebookProfile profile);
  bool RefuseFacebookCode(const std::string& user_code);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
