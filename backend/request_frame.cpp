#include "backend/request_frame.hpp"

#include <chrono>
#include <optional>
#include <utility>

#include "backend/request_system.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "localization/lenguaje_manager.hpp"
#include "platform/log.hpp"

namespace backend {
namespace {

// statusComplete and query while a request is in flight; put back on every path, a stopped
// task included.
class InFlight {
 public:
  InFlight(engine::Ref<RequestSystem> client, const FrameRow& row)
      : client_(std::move(client)), row_(row) {
    if (row_.flag) client_->statusComplete = false;
    if (row_.count) ++client_->query;
  }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
  ~InFlight() { End(); }

  void End() {
    if (ended_) return;
    ended_ = true;
    RequestSystem* client = client_.get();
    if (!client) return;
    if (row_.flag) client->statusComplete = true;
    if (row_.count) --client->query;
  }

 private:
  engine::Ref<RequestSystem> client_;
  const FrameRow& row_;
  bool ended_ = false;
};

std::string_view CurrentLenguage() {
  const auto& holder = core::SingletonManager::singleton;
  if (!holder || !holder->LM) return localization::LenguajeName(localization::LENGUAJE::NONE);
  return localization::LenguajeName(holder->LM->currentLenguage);
}

std::string MemberText(const platform::JsonValue& value) {
  if (auto s = value.string(); s.ok()) return std::string(*s);
  return value.ok() ? value.text() : std::string();
}

struct Reading {
  RequestOutcome outcome;
  std::string problem;  // for the transport-error line
};

// Steps 8 to 11: the body of a reply with an HTTP status below 400.
Reading ReadBody(const FrameRow& row, const Request& request, std::string_view body,
                 platform::Log& log) {
  if (row.logBody) log.Write(request.loggedBody ? request.loggedBody(body) : std::string(body));
  auto document = platform::JsonDocument::Parse(body);
  if (!document.ok()) return {RequestOutcome::Unreadable, "the reply is not JSON"};
  platform::JsonValue root = document->root();
  if (!row.testsStatus) {
    if (request.reading) request.reading(root);
    return {RequestOutcome::Succeeded, {}};
  }
  if (!root.is_object()) return {RequestOutcome::Unreadable, "the reply is not a JSON object"};
  platform::JsonValue status = root["STATUS"];
  // By value: 1 and 1.0 are the same; "1", true or a missing member are neither.
  if (status.equals(1)) {
    log.Write(MemberText(root["ErrorMessage"]));
    if (request.failure) request.failure(root);
    return {RequestOutcome::Failed, {}};
  }
  if (status.equals(0)) {
    if (!request.successLine.empty()) log.Write(request.successLine);
    if (request.reading) request.reading(root);
    return {RequestOutcome::Succeeded, {}};
  }
  return {RequestOutcome::NoStatus, {}};
}

// Steps 6 to 12, once the exchange has ended or timed out.
RequestOutcome Conclude(const FrameRow& row, const Request& request, const std::string& url,
                        const platform::HttpExchange* ended, platform::Log& log) {
  if (row.logAddress) log.Write(url);
  Reading r;
  if (!ended) {
    r = {RequestOutcome::TimedOut, "the exchange took more than 10 seconds"};
  } else if (ended->outcome() == platform::HttpOutcome::NetworkError) {
    r = {RequestOutcome::NetworkError, ended->error()};
  } else if (ended->outcome() == platform::HttpOutcome::HttpError) {
    r = {RequestOutcome::HttpError,
         ended->error().empty() ? "HTTP error " + std::to_string(ended->status()) : ended->error()};
  } else {
    r = ReadBody(row, request, ended->text(), log);
  }
  if (row.logTransportError && !r.problem.empty()) log.WriteError(r.problem);
  return r.outcome;
}

}  // namespace

engine::Task RequestFrame(engine::Ref<RequestSystem> client, Request request) {
  const FrameRow& row = RowOf(request.operation);
  if (!client || !client->platform) co_return;
  if (row.check && !client->hasInternet()) {
    if (request.refused) request.refused();
    co_return;
  }
  InFlight in_flight(client, row);
  core::Platform& p = *client->platform;
  const std::string url = client->baseURL + std::string(row.action);
  const auto timeout = std::chrono::milliseconds(static_cast<int>(kRequestTimeoutSeconds * 1000));
  platform::HttpHandle exchange =
      p.http.Post(url, BuildForm(row, request.fields, CurrentLenguage()), timeout);
  const bool ended = co_await engine::WaitFor(exchange, kRequestTimeoutSeconds);

  // The task belongs to the client, so the client is still here when it resumes.
  RequestOutcome outcome = Conclude(row, request, url, ended ? exchange.get() : nullptr, p.log);
  exchange.reset();  // releasing an unfinished exchange aborts its transfer
  in_flight.End();
  if (request.finished) request.finished(outcome);
}

}  // namespace backend
