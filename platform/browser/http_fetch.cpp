// platform::Http on the browser's own fetch (emscripten_fetch over XMLHttpRequest): the page's
// requests go out as the page's, same origin, with the browser's connections and TLS.

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <unordered_set>

#include "platform/http.hpp"

namespace platform {

struct Http::Multi {
  std::unordered_set<HttpExchange::Transfer*> live;
  std::string user_agent;  // a page cannot set one; the browser sends its own
};

// One fetch. The browser owns it until it calls back: a fetch closed while still in flight is
// freed under the request's feet, so an exchange let go early only leaves its transfer behind,
// and the call-back ends it.
struct HttpExchange::Transfer {
  HttpExchange* owner = nullptr;
  Http::Multi* multi = nullptr;
  emscripten_fetch_t* fetch = nullptr;
  std::string body;          // the POST's form, kept until the request is sent
  std::string content_type;  // its header value, for the header list below
  const char* headers[3] = {nullptr, nullptr, nullptr};
  bool finished = false;

  ~Transfer() {
    if (multi != nullptr) multi->live.erase(this);
  }
};

namespace {

// Its exchange was let go while the browser still has it: the call-back closes it.
void CloseWhenDone(emscripten_fetch_t* fetch) {
  fetch->userData = nullptr;
}

std::string Boundary() {
  static std::mt19937_64 random(std::random_device{}());
  static const char kDigits[] = "0123456789abcdef";
  std::string boundary = "----PaseoForm";
  for (int i = 0; i < 24; ++i) boundary += kDigits[random() % 16];
  return boundary;
}

}  // namespace

HttpExchange::HttpExchange(std::string url) : url_(std::move(url)) {}

HttpExchange::~HttpExchange() {
  if (transfer_ && transfer_->fetch != nullptr && !transfer_->finished)
    CloseWhenDone(transfer_->fetch);
  else if (transfer_ && transfer_->fetch != nullptr)
    emscripten_fetch_close(transfer_->fetch);
}

std::span<const std::uint8_t> HttpExchange::bytes() const {
  return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
}

Http::Http() : multi_(std::make_shared<Multi>()) {}

Http::~Http() {
  std::vector<HttpExchange::Transfer*> live(multi_->live.begin(), multi_->live.end());
  for (HttpExchange::Transfer* transfer : live) {
    HttpExchange* exchange = transfer->owner;
    exchange->outcome_ = HttpOutcome::NetworkError;
    exchange->error_ = "aborted: the HTTP client was shut down";
    if (!transfer->finished) {
      CloseWhenDone(transfer->fetch);
    } else {
      emscripten_fetch_close(transfer->fetch);
    }
    transfer->fetch = nullptr;
    exchange->transfer_.reset();
  }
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
  HttpExchange::Transfer& transfer = *exchange->transfer_;
  const std::string boundary = Boundary();
  for (const FormField& field : form) {
    transfer.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field.name +
                     "\"\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
    transfer.body += field.value;
    transfer.body += "\r\n";
  }
  transfer.body += "--" + boundary + "--\r\n";
  transfer.content_type = "multipart/form-data; boundary=" + boundary;
  transfer.headers[0] = "Content-Type";
  transfer.headers[1] = transfer.content_type.c_str();
  return Start(std::move(exchange), timeout);
}

HttpHandle Http::Get(std::string url, std::chrono::milliseconds timeout) {
  HttpHandle exchange(new HttpExchange(std::move(url)));
  exchange->transfer_ = std::make_unique<HttpExchange::Transfer>();
  return Start(std::move(exchange), timeout);
}

HttpHandle Http::Start(HttpHandle exchange, std::chrono::milliseconds timeout) {
  const std::string& url = exchange->url_;
  // Addresses come from replies; only the web's own schemes are fetched.
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    exchange->outcome_ = HttpOutcome::NetworkError;
    exchange->error_ = "not an http or https address: " + url;
    exchange->transfer_.reset();
    return exchange;
  }
  HttpExchange::Transfer* transfer = exchange->transfer_.get();
  transfer->owner = exchange.get();
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  const bool post = transfer->headers[0] != nullptr;
  std::strcpy(attr.requestMethod, post ? "POST" : "GET");
  // Straight to the network: the replies the app keeps are its own business, and the service
  // worker stands between the page and the network for the app's files only.
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attr.timeoutMSecs = static_cast<unsigned long>(timeout.count());
  // A call-back comes from the browser's event loop, between frames.
  auto finished = [](emscripten_fetch_t* fetch) {
    auto* done = static_cast<HttpExchange::Transfer*>(fetch->userData);
    if (done == nullptr) {
      emscripten_fetch_close(fetch);
      return;
    }
    done->finished = true;
  };
  attr.onsuccess = finished;
  attr.onerror = finished;
  attr.userData = transfer;
  if (post) {
    attr.requestHeaders = transfer->headers;
    attr.requestData = transfer->body.data();
    attr.requestDataSize = transfer->body.size();
  }
  transfer->multi = multi_.get();
  multi_->live.insert(transfer);
  transfer->fetch = emscripten_fetch(&attr, url.c_str());
  if (transfer->fetch == nullptr) {
    exchange->outcome_ = HttpOutcome::NetworkError;
    exchange->error_ = "the browser refused the request";
    exchange->transfer_.reset();
  }
  return exchange;
}

void Http::Poll() {
  std::vector<HttpExchange::Transfer*> done;
  for (HttpExchange::Transfer* transfer : multi_->live)
    if (transfer->finished) done.push_back(transfer);
  for (HttpExchange::Transfer* transfer : done) {
    HttpExchange* exchange = transfer->owner;
    emscripten_fetch_t* fetch = transfer->fetch;
    exchange->status_ = fetch->status;
    if (fetch->status == 0) {
      exchange->outcome_ = HttpOutcome::NetworkError;
      exchange->error_ =
          fetch->statusText[0] != '\0' ? fetch->statusText : "no reply (network error or time-out)";
    } else if (fetch->status >= 400) {
      exchange->outcome_ = HttpOutcome::HttpError;
      exchange->error_ = "HTTP status " + std::to_string(fetch->status);
    } else {
      exchange->outcome_ = HttpOutcome::Success;
      const std::size_t n = static_cast<std::size_t>(fetch->numBytes);
      exchange->body_.reserve(n + kHttpBodyPadding);
      exchange->body_.assign(fetch->data, n);
    }
    emscripten_fetch_close(fetch);
    transfer->fetch = nullptr;
    exchange->transfer_.reset();
  }
}

void Http::Wait(std::chrono::milliseconds) {
  // The page never blocks: replies arrive between frames, from the browser's event loop.
}

std::size_t Http::in_flight() const {
  return multi_->live.size();
}

}  // namespace platform
