#include "platform/http.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <unordered_set>

namespace platform {

struct Http::Multi {
  CURLM* handle = nullptr;
  std::unordered_set<HttpExchange::Transfer*> live;
  std::string user_agent;
};

// libcurl's side of one exchange. The form is freed only after the easy handle is gone.
struct HttpExchange::Transfer {
  HttpExchange* owner = nullptr;
  Http::Multi* multi = nullptr;
  CURL* easy = nullptr;
  curl_mime* form = nullptr;
  curl_slist* headers = nullptr;
  char error_text[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (multi != nullptr) {
      curl_multi_remove_handle(multi->handle, easy);
      multi->live.erase(this);
    }
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (form != nullptr) curl_mime_free(form);
    curl_slist_free_all(headers);
  }
};

namespace {

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The body grows by doubling, always with the padding spare past its end.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  std::string& body = *static_cast<std::string*>(user);
  const std::size_t n = size * count;
  const std::size_t needed = body.size() + n + kHttpBodyPadding;
  if (body.capacity() < needed) body.reserve(std::max(needed, 2 * body.capacity()));
  body.append(data, n);
  return n;
}

}  // namespace

HttpExchange::HttpExchange(std::string url) : url_(std::move(url)) {}

HttpExchange::~HttpExchange() = default;

std::span<const std::uint8_t> HttpExchange::bytes() const {
  return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
}

Http::Http() : multi_(std::make_shared<Multi>()) {
  InitCurlOnce();
  multi_->handle = curl_multi_init();
}

Http::~Http() {
  // Copy first: finishing a transfer removes it from the set.
  std::vector<HttpExchange::Transfer*> live(multi_->live.begin(), multi_->live.end());
  for (HttpExchange::Transfer* transfer : live) {
    HttpExchange* exchange = transfer->owner;
    exchange->outcome_ = HttpOutcome::NetworkError;
    exchange->error_ = "aborted: the HTTP client was shut down";
    exchange->transfer_.reset();
  }
  curl_multi_cleanup(multi_->handle);
}

void Http::SetUserAgent(std::string user_agent) {
  multi_->user_agent = std::move(user_agent);
}

HttpHandle Http::Post(std::string url, const std::vector<FormField>& form,
                      std::chrono::milliseconds timeout) {
  HttpHandle exchange(new HttpExchange(std::move(url)));
  for (const FormField& field : form) {
    if (field.name.empty() || field.value.empty()) {
      exchange->outcome_ = HttpOutcome::NetworkError;
      exchange->error_ = "form field \"" + field.name + "\" has no value; nothing was sent";
      return exchange;
    }
  }
  exchange->transfer_ = std::make_unique<HttpExchange::Transfer>();
  CURL* easy = curl_easy_init();
  exchange->transfer_->easy = easy;
  curl_mime* mime = curl_mime_init(easy);
  exchange->transfer_->form = mime;
  for (const FormField& field : form) {
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, field.name.c_str());
    curl_mime_data(part, field.value.data(), field.value.size());
    curl_mime_type(part, "text/plain; charset=utf-8");
  }
  curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
  // No "Expect: 100-continue" on larger forms: the request carries no headers of its own, and
  // servers that ignore it would hold every such request back by a second.
  exchange->transfer_->headers = curl_slist_append(nullptr, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, exchange->transfer_->headers);
  return Start(std::move(exchange), timeout);
}

HttpHandle Http::Get(std::string url, std::chrono::milliseconds timeout) {
  HttpHandle exchange(new HttpExchange(std::move(url)));
  exchange->transfer_ = std::make_unique<HttpExchange::Transfer>();
  exchange->transfer_->easy = curl_easy_init();
  curl_easy_setopt(exchange->transfer_->easy, CURLOPT_HTTPGET, 1L);
  return Start(std::move(exchange), timeout);
}

HttpHandle Http::Start(HttpHandle exchange, std::chrono::milliseconds timeout) {
  HttpExchange::Transfer* transfer = exchange->transfer_.get();
  transfer->owner = exchange.get();
  CURL* easy = transfer->easy;
  curl_easy_setopt(easy, CURLOPT_URL, exchange->url_.c_str());
  // Addresses come from replies; never let one reach a local file or another protocol.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // libcurl sends a request again by itself, on a new connection, when a reused one dies before
  // the first byte of the reply; the server may have acted on it already (a table booked
  // twice). Every exchange has a connection of its own, so nothing is ever sent twice.
  curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &exchange->body_);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error_text);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
  if (!multi_->user_agent.empty())
    curl_easy_setopt(easy, CURLOPT_USERAGENT, multi_->user_agent.c_str());
  CURLMcode added = curl_multi_add_handle(multi_->handle, easy);
  if (added != CURLM_OK) {
    exchange->outcome_ = HttpOutcome::NetworkError;
    exchange->error_ = curl_multi_strerror(added);
    exchange->transfer_.reset();
    return exchange;
  }
  transfer->multi = multi_.get();
  multi_->live.insert(transfer);
  // Connect and send now rather than at the next poll: a server lets a connection that says
  // nothing go after a while, and a slow frame in between must not cost the request.
  // On loopback the connection is up by the second step; neither step waits.
  int running = 0;
  for (int step = 0; step < 2; ++step) curl_multi_perform(multi_->handle, &running);
  return exchange;
}

void Http::Poll() {
  if (multi_->live.empty()) return;
  int running = 0;
  curl_multi_perform(multi_->handle, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_->handle, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    HttpExchange::Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    HttpExchange* exchange = transfer->owner;
    CURLcode result = message->data.result;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &exchange->status_);
    if (result != CURLE_OK) {
      exchange->outcome_ = HttpOutcome::NetworkError;
      exchange->error_ =
          transfer->error_text[0] != '\0' ? transfer->error_text : curl_easy_strerror(result);
    } else if (exchange->status_ >= 400) {
      exchange->outcome_ = HttpOutcome::HttpError;
      exchange->error_ = "HTTP status " + std::to_string(exchange->status_);
    } else {
      exchange->outcome_ = HttpOutcome::Success;
    }
    exchange->transfer_.reset();  // the connection stays in the multi handle's pool
  }
}

void Http::Wait(std::chrono::milliseconds max) {
  if (multi_->live.empty()) return;
  curl_multi_poll(multi_->handle, nullptr, 0, static_cast<int>(max.count()), nullptr);
}

std::size_t Http::in_flight() const {
  return multi_->live.size();
}

}  // namespace platform
