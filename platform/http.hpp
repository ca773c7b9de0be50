#pragma once
// HTTP exchanges polled from the UI thread: no threads of our own, no blocking calls in Poll().

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class HttpOutcome {
  Pending,       // still in flight
  Success,       // a reply with a status below 400
  NetworkError,  // no connection, name lookup, time-out, aborted, or a form that cannot be sent
  HttpError,     // a reply with a status of 400 or more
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

 private:
  friend class Http;
  struct Transfer;
  explicit HttpExchange(std::string url);

  std::string url_;
  HttpOutcome outcome_ = HttpOutcome::Pending;
  long status_ = 0;
  std::string body_;
  std::string error_;
  std::unique_ptr<Transfer> transfer_;
};

using HttpHandle = std::shared_ptr<HttpExchange>;

// Spare room a received body keeps past its end (the JSON reader's padding).
inline constexpr std::size_t kHttpBodyPadding = 64;

// The HTTP client. Only http and https addresses are fetched; TLS peers are verified. A request
// is sent once: a connection that drops is that exchange's NetworkError, never a second sending.
class Http {
 public:
  Http();
  ~Http();  // aborts whatever is still in flight (outcome NetworkError)
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // A multipart/form-data POST with one text/plain UTF-8 part per field. A field with an empty
  // name or value cannot be encoded: nothing is sent and the exchange is done at once with
  // outcome NetworkError.
  HttpHandle Post(std::string url, const std::vector<FormField>& form,
                  std::chrono::milliseconds timeout);
  HttpHandle Get(std::string url, std::chrono::milliseconds timeout);
  // The User-Agent of exchanges started from now on; servers that serve the public (tile
  // servers among them) ask for one that names the app. libcurl sends none by default.
  void SetUserAgent(std::string user_agent);

  // Moves every transfer forward without blocking and completes the exchanges that ended.
  // Call once per frame on the UI thread.
  void Poll();
  // Blocks until some transfer has activity or `max` passes; for tests and headless runs.
  void Wait(std::chrono::milliseconds max);
  std::size_t in_flight() const;

 private:
  struct Multi;
  friend struct HttpExchange::Transfer;
  HttpHandle Start(HttpHandle exchange, std::chrono::milliseconds timeout);
  std::shared_ptr<Multi> multi_;
};

}  // namespace platform
