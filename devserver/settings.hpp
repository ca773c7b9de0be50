#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace devserver {

// crypto_pwhash limits. The interactive limits are libsodium's own; tests use the minimum ones,
// which keep the same function and hash format but take microseconds instead of a tenth of a
// second.
struct PasswordHashing {
  unsigned long long ops_limit;
  size_t mem_limit;
  static PasswordHashing Interactive();
  static PasswordHashing FastForTests();
};

enum class FaultKind {
  kDelay,            // wait, then answer normally
  kHttpStatus,       // an HTTP error status with a body holding "STATUS" 0
  kFailureStatus,    // "STATUS" 1 with an "ErrorMessage"
  kMalformedJson,    // a body that is not JSON
  kTruncatedBody,    // the body announced in full, cut off halfway, then the connection closed
  kCloseConnection,  // the connection closed before any byte of the reply
  kStatusAsText,     // {"STATUS": "0"}: a status the app must not accept
  kHtmlPage,         // HTTP 200 with an HTML error page
  kBareSuccess,      // {"STATUS": 0} and nothing else: every payload member missing
};

struct Fault {
  FaultKind kind = FaultKind::kDelay;
  int delay_ms = 0;       // kDelay
  int http_status = 500;  // kHttpStatus
  int remaining = -1;     // replies still to spoil; -1 until cleared
};

// A fault for one action name ("LOGIN"), "GEOCODE" for the geocoder, "PICTURES", "TILES" or "VIDEOS".
struct FaultRule {
  std::string target;
  Fault fault;
};

// The header a control request carries the control token in.
inline constexpr const char* kControlTokenHeader = "X-Control-Token";
// A control token shorter than this could be guessed from another machine.
inline constexpr size_t kMinControlTokenLength = 16;

struct Settings {
  std::string host = "127.0.0.1";  // loopback unless told otherwise
  int port = 0;                    // 0: any free port
  std::string db_path = ":memory:";
  uint64_t seed = 1;
  // Accepted by the geocoder; the app's default setting holds the same development value.
  std::string geocoding_key = "paseo-dev-key";
  std::string public_url;  // prefix of every address in replies; empty: "http://host:port/"
  size_t body_limit = 64 * 1024;
  // Workers only get connections whose request head is whole: the heads are read by one thread
  // that waits on them all, each head within head_deadline_ms of its connection's accept (and
  // its body within as long again). A client address has connections_per_address at once.
  int worker_threads = 32;
  int head_deadline_ms = 2000;
  int connections_per_address = 64;
  // Each read and write of a worker; short, so that a stop waits well under a second.
  int read_timeout_ms = 500;
  int write_timeout_ms = 1000;
  // Tiles with their border and address drawn, for tests; a visitor sees plain maps.
  bool debug_tiles = false;
  int picture_threads = 4;  // for generating the pictures at first start
  int max_delay_ms = 60000;
  size_t log_capacity = 2000;
  // The /_control endpoints: the standalone program's, never an embedded backend's, whose
  // request log and mail any local process could otherwise read.
  bool control_enabled = false;
  // With a token every control request must carry it (kControlTokenHeader) and may come from
  // anywhere; without one only loopback callers may, and only on a loopback address.
  std::string control_token;
  std::string web_root;  // a browser build served at "/"; empty: none
  PasswordHashing hashing = PasswordHashing::Interactive();
  // Password hashes running at once; 0: as many as fit in 192 MiB (three of the interactive).
  int concurrent_hashes = 0;
  std::vector<FaultRule> faults;
  // The played Facebook provider's device codes: the polling interval it asks for and how long
  // a code waits for the visitor, in seconds.
  double facebook_interval_s = 5;
  double facebook_code_lifetime_s = 420;
  // Called when the database file turns out damaged at start; true when it has been moved out
  // of the way, after which the start goes on with a fresh database. Without it such a start
  // fails.
  std::function<bool(const std::string& path, const std::string& fault)> set_aside_damaged;
};

}  // namespace devserver
