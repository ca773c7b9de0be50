#pragma once
// HTTP exchanges polled from the UI thread: no threads of our own, no blocking calls in Poll().

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace platform {

enum class HttpOutcome {
  Pending,       // still in flight
  Success,       // a reply with a status below 400
  NetworkError,  // no connection, name lookup, time-out, aborted, a body past its cap, or a form
                 // that cannot be sent
  HttpError,     // a reply with a status of 400 or more
};

// Which connection an exchange may travel on.
enum class Connection {
  // A kept connection, or a stream of one, shared with other exchanges. The transport may send
  // the request again on a new connection when a kept one dies before the reply, so only for
  // requests that change nothing.
  kShared,
  // A new connection of its own, closed after the exchange: the request is sent at most once.
  kOwn,
};

// The most a body may grow to, by what it is; past it the exchange ends as a NetworkError.
inline constexpr std::size_t kBackendReplyCap = 32u << 20;
inline constexpr std::size_t kPictureCap = 16u << 20;
inline constexpr std::size_t kTileCap = 2u << 20;

// What a server said of a copy's version, to ask for it again with, and until when the copy is
// used without asking. A copy without validators is kept as it came, for good.
struct CacheValidators {
  std::string etag;
  std::string last_modified;
  std::int64_t fresh_until = 0;  // seconds since 1970

  bool empty() const { return etag.empty() && last_modified.empty(); }
  bool expired(std::int64_t now) const { return !empty() && fresh_until <= now; }
  friend bool operator==(const CacheValidators&, const CacheValidators&) = default;
};

// Seconds since 1970 by the system clock.
std::int64_t WallSeconds();

// How one exchange is made.
struct HttpOptions {
  std::chrono::milliseconds timeout{10000};
  Connection connection = Connection::kShared;
  std::size_t body_cap = kBackendReplyCap;
  // The validators of a copy held already: a server that finds it still good answers 304
  // (outcome Success, an empty body). Empty: not sent.
  std::string if_none_match;
  std::string if_modified_since;

  // Asks for a copy held with `v` again.
  void Revalidate(const CacheValidators& v) {
    if_none_match = v.etag;
    if_modified_since = v.last_modified;
  }
};

// One text part of a multipart form; parts are sent in the order given.
struct FormField {
  std::string name;
  std::string value;
};

// The state of one exchange. Held through a shared handle; releasing the last handle before the
// exchange is done aborts the transfer.
class HttpExchange {
 public:
  ~HttpExchange();
  HttpExchange(const HttpExchange&) = delete;
  HttpExchange& operator=(const HttpExchange&) = delete;

  bool done() const { return outcome_ != HttpOutcome::Pending; }
  HttpOutcome outcome() const { return outcome_; }
  // The HTTP status of the reply; 0 when no reply arrived.
  long status() const { return status_; }
  std::string_view text() const { return body_; }
  // Moves the body out (text() is empty afterwards). Its spare capacity holds at least
  // kHttpBodyPadding bytes, so a reader that needs room past the end can use it as it is.
  std::string TakeText() { return std::move(body_); }
  std::span<const std::uint8_t> bytes() const;
  // The transport's error text; empty when the exchange reached the server and got a reply.
  const std::string& error() const { return error_; }
  const std::string& url() const { return url_; }
  // False only when the exchange failed before any of the request could have left (no
  // connection, refused, name lookup, the secure connection not set up, a form that cannot be
  // encoded): the server cannot have acted on it. True while in flight and after any other end,
  // a time-out or a connection dropped once the request was on its way among them.
  bool maybe_sent() const { return maybe_sent_; }
  // The body grew past the exchange's cap (outcome NetworkError).
  bool body_over_cap() const { return over_cap_; }
  // The reply says the copy held is still good (status 304).
  bool not_modified() const { return status_ == 304; }
  // The reply's validators and freshness, for a copy kept to ask again with; empty or none when
  // the reply had none.
  const std::string& etag() const { return etag_; }
  const std::string& last_modified() const { return last_modified_; }
  // Seconds the reply may be used without asking again ("Cache-Control: max-age", 0 for
  // "no-cache"); none when it does not say.
  std::optional<std::int64_t> max_age() const { return max_age_; }
  // The reply's validators, fresh from `now` for its max_age(), else for `default_fresh`; on a
  // 304 without validators of its own, `held`'s.
  CacheValidators validators(std::int64_t now, std::int64_t default_fresh,
                             const CacheValidators& held = {}) const;

 private:
  friend class Http;
  struct Transfer;
  explicit HttpExchange(std::string url);
  static std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user);
  static std::size_t ReadHeader(char* data, std::size_t size, std::size_t count, void* user);

  std::string url_;
  HttpOutcome outcome_ = HttpOutcome::Pending;
  long status_ = 0;
  std::string body_;
  std::string error_;
  bool over_cap_ = false;
  bool maybe_sent_ = true;
  std::string etag_;
  std::string last_modified_;
  std::optional<std::int64_t> max_age_;
  std::unique_ptr<Transfer> transfer_;
};

using HttpHandle = std::shared_ptr<HttpExchange>;

// Spare room a received body keeps past its end (the JSON reader's padding).
inline constexpr std::size_t kHttpBodyPadding = 64;

// What the client has done since it was made, for figures.
struct HttpCounters {
  std::uint64_t exchanges = 0;        // ended with a reply or a transport failure
  std::uint64_t connections = 0;      // connections opened
  std::uint64_t http2_exchanges = 0;  // replies that came over HTTP/2
  std::uint64_t wire_bytes = 0;       // reply heads and bodies as received (compressed)
  std::uint64_t body_bytes = 0;       // reply bodies once decoded
};

// The HTTP client. Only http and https addresses are fetched; TLS peers are always verified,
// against the system's authorities and any the app adds. Replies may come compressed (any
// encoding the transport decodes) and over HTTP/2 where the server offers it. An exchange on
// its own connection is sent once: a connection that drops is that exchange's NetworkError,
// never a second sending.
class Http {
 public:
  Http();
  ~Http();  // aborts whatever is still in flight (outcome NetworkError)
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // A multipart/form-data POST with one text/plain UTF-8 part per field. A field with an empty
  // name or value cannot be encoded: nothing is sent and the exchange is done at once with
  // outcome NetworkError.
  HttpHandle Post(std::string url, const std::vector<FormField>& form, const HttpOptions& options);
  HttpHandle Get(std::string url, const HttpOptions& options);
  // A form on a connection of its own; a read on a shared one.
  HttpHandle Post(std::string url, const std::vector<FormField>& form,
                  std::chrono::milliseconds timeout) {
    HttpOptions options;
    options.timeout = timeout;
    options.connection = Connection::kOwn;
    return Post(std::move(url), form, options);
  }
  HttpHandle Get(std::string url, std::chrono::milliseconds timeout) {
    HttpOptions options;
    options.timeout = timeout;
    return Get(std::move(url), options);
  }
  // Trusts the certificate authorities of a PEM file too, for the exchanges started from now
  // on, besides the system's. An error (nothing changes) when the file cannot be read or holds
  // no certificate.
  Status TrustAuthorities(const std::string& pem_file);
  // The User-Agent of exchanges started from now on; servers that serve the public (tile
  // servers among them) ask for one that names the app. libcurl sends none by default.
  void SetUserAgent(std::string user_agent);

  // Moves every transfer forward without blocking and completes the exchanges that ended.
  // Call once per frame on the UI thread.
  void Poll();
  // Blocks until some transfer has activity or `max` passes; for tests and headless runs.
  void Wait(std::chrono::milliseconds max);
  std::size_t in_flight() const;
  const HttpCounters& counters() const;

 private:
  struct Multi;
  friend struct HttpExchange::Transfer;
  HttpHandle Start(HttpHandle exchange, const HttpOptions& options);
  // Ends the exchange as not sent when a field is unnamed or empty; whatever the transport.
  static bool RefuseEmptyField(HttpExchange& exchange, const std::vector<FormField>& form);
  void Count(void* easy, const HttpExchange& exchange);
  std::shared_ptr<Multi> multi_;
};

}  // namespace platform
