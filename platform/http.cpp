#include "platform/http.hpp"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_set>

namespace platform {

struct Http::Multi {
  CURLM* handle = nullptr;
  std::unordered_set<HttpExchange::Transfer*> live;
  std::string user_agent;
  std::vector<X509*> authorities;  // trusted besides the system's
  HttpCounters counters;

  ~Multi() {
    for (X509* authority : authorities) X509_free(authority);
  }
};

// libcurl's side of one exchange. The form is freed only after the easy handle is gone.
struct HttpExchange::Transfer {
  HttpExchange* owner = nullptr;
  Http::Multi* multi = nullptr;
  CURL* easy = nullptr;
  curl_mime* form = nullptr;
  curl_slist* headers = nullptr;
  std::size_t body_cap = 0;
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

}  // namespace

// The body grows by doubling, always with the padding spare past its end; the bytes come
// decoded, so the cap bounds what the reply takes in memory whatever its encoding.
size_t HttpExchange::AppendBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<HttpExchange::Transfer*>(user);
  std::string& body = transfer.owner->body_;
  const std::size_t n = size * count;
  if (n > transfer.body_cap - std::min(body.size(), transfer.body_cap)) {
    transfer.owner->over_cap_ = true;
    return 0;  // ends the transfer
  }
  const std::size_t needed = body.size() + n + kHttpBodyPadding;
  if (body.capacity() < needed) body.reserve(std::max(needed, 2 * body.capacity()));
  body.append(data, n);
  return n;
}

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool NameIs(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  return true;
}

// "max-age=N" (or 0 for "no-cache" and "no-store") of a Cache-Control value.
std::optional<std::int64_t> MaxAgeOf(std::string_view value) {
  std::optional<std::int64_t> age;
  while (!value.empty()) {
    const std::size_t comma = value.find(',');
    std::string lower(Trimmed(value.substr(0, comma)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    if (lower == "no-cache" || lower == "no-store") return 0;
    if (lower.starts_with("max-age=")) {
      std::int64_t n = 0;
      const char* first = lower.data() + 8;
      if (std::from_chars(first, lower.data() + lower.size(), n).ec == std::errc() && n >= 0)
        age = n;
    }
  }
  return age;
}

}  // namespace

// Keeps the validators and freshness of the reply; a new status line (a reply after an
// interim one) starts afresh.
size_t HttpExchange::ReadHeader(char* data, size_t size, size_t count, void* user) {
  HttpExchange& exchange = *static_cast<HttpExchange::Transfer*>(user)->owner;
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    exchange.etag_.clear();
    exchange.last_modified_.clear();
    exchange.max_age_.reset();
  } else if (NameIs(line, "etag")) {
    exchange.etag_ = Trimmed(line.substr(5));
  } else if (NameIs(line, "last-modified")) {
    exchange.last_modified_ = Trimmed(line.substr(14));
  } else if (NameIs(line, "cache-control")) {
    if (auto age = MaxAgeOf(line.substr(14))) exchange.max_age_ = age;
  } else if (NameIs(line, "expires") && !exchange.max_age_) {
    const std::string when(Trimmed(line.substr(8)));
    const time_t at = curl_getdate(when.c_str(), nullptr);
    if (at >= 0) exchange.max_age_ = std::max<std::int64_t>(0, at - std::time(nullptr));
  }
  return size * count;
}

namespace {

// Adds the app's own authorities to the store libcurl filled with the system's.
CURLcode AddAuthorities(CURL*, void* ssl_ctx, void* user) {
  const auto& authorities = *static_cast<const std::vector<X509*>*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  for (X509* authority : authorities) X509_STORE_add_cert(store, authority);
  ERR_clear_error();  // one already there is no failure
  return CURLE_OK;
}

// Failures that come before a byte of the request can have left: the server cannot have acted
// on it. A time-out, or a connection that breaks once up, may come after the server has it all.
bool FailedBeforeSending(CURLcode result) {
  switch (result) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      return true;
    default:
      return false;
  }
}

}  // namespace

HttpExchange::HttpExchange(std::string url) : url_(std::move(url)) {}

HttpExchange::~HttpExchange() = default;

Http::Http() : multi_(std::make_shared<Multi>()) {
  InitCurlOnce();
  multi_->handle = curl_multi_init();
  // HTTP/2 streams share one connection; HTTP/1.1 takes a few at most per server.
  curl_multi_setopt(multi_->handle, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
  curl_multi_setopt(multi_->handle, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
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

Status Http::TrustAuthorities(const std::string& pem_file) {
  std::ifstream in(pem_file, std::ios::binary);
  if (!in) return MakeError(pem_file + ": cannot be read");
  const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  std::vector<X509*> read;
  while (X509* authority = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
    read.push_back(authority);
  BIO_free(bio);
  ERR_clear_error();  // the end of the file reads as an error
  if (read.empty()) return MakeError(pem_file + ": no PEM certificate in it");
  multi_->authorities.insert(multi_->authorities.end(), read.begin(), read.end());
  return {};
}

HttpHandle Http::Post(std::string url, const std::vector<FormField>& form,
                      const HttpOptions& options) {
  HttpHandle exchange(new HttpExchange(std::move(url)));
  if (RefuseEmptyField(*exchange, form)) return exchange;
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
  return Start(std::move(exchange), options);
}

HttpHandle Http::Get(std::string url, const HttpOptions& options) {
  HttpHandle exchange(new HttpExchange(std::move(url)));
  exchange->transfer_ = std::make_unique<HttpExchange::Transfer>();
  exchange->transfer_->easy = curl_easy_init();
  curl_easy_setopt(exchange->transfer_->easy, CURLOPT_HTTPGET, 1L);
  curl_slist*& headers = exchange->transfer_->headers;
  if (!options.if_none_match.empty())
    headers = curl_slist_append(headers, ("If-None-Match: " + options.if_none_match).c_str());
  if (!options.if_modified_since.empty())
    headers =
        curl_slist_append(headers, ("If-Modified-Since: " + options.if_modified_since).c_str());
  return Start(std::move(exchange), options);
}

HttpHandle Http::Start(HttpHandle exchange, const HttpOptions& options) {
  HttpExchange::Transfer* transfer = exchange->transfer_.get();
  transfer->owner = exchange.get();
  CURL* easy = transfer->easy;
  curl_easy_setopt(easy, CURLOPT_URL, exchange->url_.c_str());
  // Addresses come from replies; never let one reach a local file or another protocol.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!multi_->authorities.empty()) {
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, AddAuthorities);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &multi_->authorities);
  }
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // every encoding libcurl decodes
  if (transfer->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  if (options.connection == Connection::kOwn) {
    // libcurl sends a request again by itself, on a new connection, when a reused one dies
    // before the first byte of the reply; the server may have acted on it already (a table
    // booked twice). On a connection of its own, nothing is ever sent twice.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  } else if (exchange->url_.starts_with("https:")) {
    // Exchanges started together wait for the first connection's handshake rather than each
    // opening one, so that they share it where the server speaks HTTP/2. Plain HTTP tells that
    // only with its first reply, which may be slow to come: no waiting there.
    curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
  }
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  transfer->body_cap = options.body_cap;
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.body_cap));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, HttpExchange::AppendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, HttpExchange::ReadHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error_text);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
  if (!multi_->user_agent.empty())
    curl_easy_setopt(easy, CURLOPT_USERAGENT, multi_->user_agent.c_str());
  CURLMcode added = curl_multi_add_handle(multi_->handle, easy);
  if (added != CURLM_OK) {
    exchange->outcome_ = HttpOutcome::NetworkError;
    exchange->error_ = curl_multi_strerror(added);
    exchange->maybe_sent_ = false;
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
    Count(transfer->easy, *exchange);
    if (exchange->over_cap_ || result == CURLE_FILESIZE_EXCEEDED) {
      exchange->over_cap_ = true;
      exchange->outcome_ = HttpOutcome::NetworkError;
      exchange->error_ =
          "the reply is larger than " + std::to_string(transfer->body_cap) + " bytes; not read";
      exchange->body_ = std::string();
    } else if (result != CURLE_OK) {
      exchange->outcome_ = HttpOutcome::NetworkError;
      exchange->error_ =
          transfer->error_text[0] != '\0' ? transfer->error_text : curl_easy_strerror(result);
      exchange->maybe_sent_ = !FailedBeforeSending(result);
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

const HttpCounters& Http::counters() const {
  return multi_->counters;
}

void Http::Count(void* easy, const HttpExchange& exchange) {
  HttpCounters& c = multi_->counters;
  long connects = 0, version = 0, head = 0;
  curl_off_t wire = 0;
  curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &connects);
  curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version);
  curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &head);
  curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &wire);
  ++c.exchanges;
  c.connections += static_cast<std::uint64_t>(connects);
  if (version == CURL_HTTP_VERSION_2_0) ++c.http2_exchanges;
  c.wire_bytes += static_cast<std::uint64_t>(head) + static_cast<std::uint64_t>(wire);
  c.body_bytes += exchange.body_.size();
}

}  // namespace platform
