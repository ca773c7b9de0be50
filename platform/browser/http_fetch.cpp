// platform::Http on the browser's own fetch (emscripten_fetch over XMLHttpRequest): the page's
// requests go out as the page's, same origin, with the browser's connections and TLS.

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <random>
#include <string_view>
#include <unordered_set>

#include "platform/http.hpp"

namespace platform {

struct Http::Multi {
  std::unordered_set<HttpExchange::Transfer*> live;
  std::string user_agent;  // a page cannot set one; the browser sends its own
  HttpCounters counters;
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
  std::string if_none_match, if_modified_since;
  std::vector<const char*> headers;  // name, value, ..., nullptr
  std::size_t body_cap = kBackendReplyCap;
  bool post = false;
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

// A reply header's value ("etag" for "ETag: ..."), from the raw header block; empty if none.
std::string HeaderValue(const std::string& block, std::string_view name) {
  std::size_t start = 0;
  while (start < block.size()) {
    std::size_t end = block.find('\n', start);
    if (end == std::string::npos) end = block.size();
    std::string_view line(block.data() + start, end - start);
    start = end + 1;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < colon && same; ++i)
      same = std::tolower(static_cast<unsigned char>(line[i])) == name[i];
    if (!same) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.remove_suffix(1);
    return std::string(value);
  }
  return "";
}

// "Cache-Control: max-age=N" as N, "no-cache" as 0; none otherwise.
std::optional<std::int64_t> MaxAge(const std::string& cache_control) {
  if (cache_control.find("no-cache") != std::string::npos ||
      cache_control.find("no-store") != std::string::npos)
    return 0;
  const std::size_t at = cache_control.find("max-age=");
  if (at == std::string::npos) return std::nullopt;
  std::int64_t seconds = 0;
  bool digit = false;
  for (std::size_t i = at + 8;
       i < cache_control.size() && std::isdigit(static_cast<unsigned char>(cache_control[i]));
       ++i) {
    seconds = seconds * 10 + (cache_control[i] - '0');
    digit = true;
  }
  return digit ? std::optional<std::int64_t>(seconds) : std::nullopt;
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
                      const HttpOptions& options) {
  HttpHandle exchange(new HttpExchange(std::move(url)));
  if (RefuseEmptyField(*exchange, form)) return exchange;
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
  transfer.post = true;
  return Start(std::move(exchange), options);
}

HttpHandle Http::Get(std::string url, const HttpOptions& options) {
  HttpHandle exchange(new HttpExchange(std::move(url)));
  exchange->transfer_ = std::make_unique<HttpExchange::Transfer>();
  return Start(std::move(exchange), options);
}

Status Http::TrustAuthorities(const std::string& pem_file) {
  return MakeError("cannot add " + pem_file + ": the browser trusts its own authorities only");
}

const HttpCounters& Http::counters() const {
  return multi_->counters;
}

// The browser chooses the connections (kept, shared, HTTP/2) and decodes compressed replies
// itself; a page cannot ask for a connection of its own.
HttpHandle Http::Start(HttpHandle exchange, const HttpOptions& options) {
  const std::string& url = exchange->url_;
  // Addresses come from replies; only the web's own schemes are fetched.
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    exchange->outcome_ = HttpOutcome::NetworkError;
    exchange->error_ = "not an http or https address: " + url;
    exchange->maybe_sent_ = false;
    exchange->transfer_.reset();
    return exchange;
  }
  HttpExchange::Transfer* transfer = exchange->transfer_.get();
  transfer->owner = exchange.get();
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  const bool post = transfer->post;
  std::strcpy(attr.requestMethod, post ? "POST" : "GET");
  transfer->body_cap = options.body_cap;
  transfer->if_none_match = options.if_none_match;
  transfer->if_modified_since = options.if_modified_since;
  if (post)
    transfer->headers.insert(transfer->headers.end(),
                             {"Content-Type", transfer->content_type.c_str()});
  if (!transfer->if_none_match.empty())
    transfer->headers.insert(transfer->headers.end(),
                             {"If-None-Match", transfer->if_none_match.c_str()});
  if (!transfer->if_modified_since.empty())
    transfer->headers.insert(transfer->headers.end(),
                             {"If-Modified-Since", transfer->if_modified_since.c_str()});
  transfer->headers.push_back(nullptr);
  // Straight to the network: the replies the app keeps are its own business, and the service
  // worker stands between the page and the network for the app's files only.
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attr.timeoutMSecs = static_cast<unsigned long>(options.timeout.count());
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
  attr.requestHeaders = transfer->headers.data();
  if (post) {
    attr.requestData = transfer->body.data();
    attr.requestDataSize = transfer->body.size();
  }
  transfer->multi = multi_.get();
  multi_->live.insert(transfer);
  transfer->fetch = emscripten_fetch(&attr, url.c_str());
  if (transfer->fetch == nullptr) {
    exchange->outcome_ = HttpOutcome::NetworkError;
    exchange->error_ = "the browser refused the request";
    exchange->maybe_sent_ = false;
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
    const std::size_t n = static_cast<std::size_t>(fetch->numBytes);
    ++multi_->counters.exchanges;
    multi_->counters.wire_bytes += n;
    if (fetch->status != 0) {
      std::string headers(emscripten_fetch_get_response_headers_length(fetch), '\0');
      if (!headers.empty()) {
        emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size() + 1);
        exchange->etag_ = HeaderValue(headers, "etag");
        exchange->last_modified_ = HeaderValue(headers, "last-modified");
        exchange->max_age_ = MaxAge(HeaderValue(headers, "cache-control"));
      }
    }
    if (fetch->status == 0) {
      exchange->outcome_ = HttpOutcome::NetworkError;
      exchange->error_ =
          fetch->statusText[0] != '\0' ? fetch->statusText : "no reply (network error or time-out)";
    } else if (fetch->status >= 400) {
      exchange->outcome_ = HttpOutcome::HttpError;
      exchange->error_ = "HTTP status " + std::to_string(fetch->status);
    } else if (n > transfer->body_cap) {
      exchange->outcome_ = HttpOutcome::NetworkError;
      exchange->over_cap_ = true;
      exchange->error_ =
          "the reply is larger than " + std::to_string(transfer->body_cap) + " bytes";
    } else {
      exchange->outcome_ = HttpOutcome::Success;
      exchange->body_.reserve(n + kHttpBodyPadding);
      exchange->body_.assign(fetch->data, n);
      multi_->counters.body_bytes += n;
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
