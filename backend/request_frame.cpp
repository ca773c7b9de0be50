#include "backend/request_frame.hpp"

#include <chrono>
#include <optional>
#include <utility>

#include "backend/offline_replies.hpp"
#include "backend/request_system.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "engine/navigation.hpp"
#include "localization/lenguaje_manager.hpp"
#include "platform/device.hpp"
#include "platform/kept_replies.hpp"
#include "platform/log.hpp"
#include "platform/reply_reader.hpp"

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

// What a parsed reply is, by the request's row; the same test on both threads.
enum class Reply { NotAnObject, Failed, Succeeded, NoStatus };

Reply Classify(const FrameRow& row, const platform::JsonValue& root) {
  if (!row.testsStatus) return Reply::Succeeded;
  if (!root.is_object()) return Reply::NotAnObject;
  platform::JsonValue status = root["STATUS"];
  // By value: 1 and 1.0 are the same; "1", true or a missing member are neither.
  if (status.equals(1)) return Reply::Failed;
  if (status.equals(0)) return Reply::Succeeded;
  return Reply::NoStatus;
}

// The reading thread's part: the request's own reading of a successful reply.
platform::ReplyReader::Step OffThreadStep(const FrameRow& row, const Request& request) {
  if (!request.readingOffThread) return {};
  return [&row, read = request.readingOffThread](const platform::JsonValue& root) {
    if (Classify(row, root) == Reply::Succeeded) read(root);
  };
}

// Steps 8 to 11: the body of a reply with an HTTP status below 400, parsed on the reading
// thread; what the request read there is rethrown here if it failed.
Reading ReadBody(const FrameRow& row, const Request& request, const platform::ReplyReading& parsed,
                 platform::Log& log) {
  const std::string_view body = parsed.text();
  if (row.logBody) log.Write(request.loggedBody ? request.loggedBody(body) : std::string(body));
  const auto& document = parsed.document();
  if (!document.ok()) return {RequestOutcome::Unreadable, "the reply is not JSON"};
  platform::JsonValue root = document->root();
  switch (Classify(row, root)) {
    case Reply::NotAnObject:
      return {RequestOutcome::Unreadable, "the reply is not a JSON object"};
    case Reply::Failed:
      log.Write(MemberText(root["ErrorMessage"]));
      if (request.failure) request.failure(root);
      return {RequestOutcome::Failed, {}};
    case Reply::Succeeded:
      if (row.testsStatus && !request.successLine.empty()) log.Write(request.successLine);
      if (parsed.step_error()) std::rethrow_exception(parsed.step_error());
      if (request.reading) request.reading(root);
      return {RequestOutcome::Succeeded, {}};
    case Reply::NoStatus:
      break;
  }
  return {RequestOutcome::NoStatus, {}};
}

// Steps 6 to 12, once the exchange has ended or timed out.
RequestOutcome Conclude(const FrameRow& row, const Request& request, const std::string& url,
                        const platform::HttpExchange* ended, const platform::ReplyReading* parsed,
                        platform::Log& log) {
  if (row.logAddress) log.Write(url);
  Reading r;
  if (!ended) {
    r = {RequestOutcome::TimedOut, "the exchange took more than 10 seconds"};
  } else if (ended->outcome() == platform::HttpOutcome::NetworkError) {
    r = {ended->maybe_sent() ? RequestOutcome::Unanswered : RequestOutcome::NetworkError,
         ended->error()};
  } else if (ended->outcome() == platform::HttpOutcome::HttpError) {
    r = {RequestOutcome::HttpError,
         ended->error().empty() ? "HTTP error " + std::to_string(ended->status()) : ended->error()};
  } else {
    r = ReadBody(row, request, *parsed, log);
  }
  // A reply past its cap is said whatever the row, as nothing else would tell why it failed.
  const bool over_cap = ended && ended->body_over_cap();
  if ((row.logTransportError || over_cap) && !r.problem.empty())
    log.WriteError(over_cap ? url + ": " + r.problem : r.problem);
  return r.outcome;
}

// A reply that did not come from the backend, if it is a JSON object.
std::optional<platform::JsonDocument> ParsedInstead(std::string_view body) {
  auto document = platform::JsonDocument::Parse(body);
  if (!document.ok() || !document->root().is_object()) return std::nullopt;
  return std::move(*document);
}

// Through the request's own readings, as if it had just arrived. A kept or stand-in reply is
// small and already here: both readings run now, in their order.
void ReadInstead(const Request& request, const platform::JsonDocument& document) {
  if (request.readingOffThread) request.readingOffThread(document.root());
  if (request.reading) request.reading(document.root());
}

// A request that could not reach the backend: its kept reply for the same form, if there is
// one. True when one was used.
bool UseKeptReply(RequestSystem& client, const FrameRow& row, const Request& request,
                  const std::vector<platform::FormField>& form, platform::Log& log) {
  platform::LocalDateTime saved_at;
  std::optional<std::string> body = client.offline.Find(row, form, saved_at);
  if (!body) return false;
  std::optional<platform::JsonDocument> document = ParsedInstead(*body);
  if (!document) return false;
  log.Write("Kept reply from " + platform::FormatSavedAt(saved_at) + " used for " +
            std::string(row.action));
  client.offline.ShowedKept(saved_at);
  ReadInstead(request, *document);
  return true;
}

// A request whose replies are not kept: the reply the app holds in place of one, if any.
bool UseStandIn(const Request& request) {
  if (!request.standIn) return false;
  const std::optional<std::string> body = request.standIn();
  std::optional<platform::JsonDocument> document = body ? ParsedInstead(*body) : std::nullopt;
  if (!document) return false;
  ReadInstead(request, *document);
  return true;
}

// After the frame's own steps: keep a live reply, or use and remember a kept one. The outcome
// the request's delivery sees.
RequestOutcome Offline(RequestSystem& client, const FrameRow& row, Request& request,
                       const std::vector<platform::FormField>& form, RequestOutcome outcome,
                       std::string_view body, std::vector<std::string> views) {
  OfflineReplies& offline = client.offline;
  if (!offline.active()) return outcome;
  if (!KeepsReplies(row.operation))
    return DidNotReachBackend(outcome) && UseStandIn(request) ? RequestOutcome::Succeeded : outcome;
  core::Platform& p = *client.platform;
  if (outcome == RequestOutcome::Succeeded) {
    offline.Keep(row, form, body, p.device.clock.Now());
    offline.LiveReplyArrived(row.operation, request.fields, views);
    return outcome;
  }
  if (!DidNotReachBackend(outcome) || request.liveOnly) return outcome;
  const bool used = UseKeptReply(client, row, request, form, p.log);
  AskAgain again{request, std::move(views), !used};
  if (used) again.shown_after = p.navigator.shown_views();
  offline.Remember(std::move(again));
  return used ? RequestOutcome::Succeeded : outcome;
}

}  // namespace

engine::Task RequestFrame(engine::Ref<RequestSystem> client, Request request) {
  const FrameRow& row = RowOf(request.operation);
  if (!client || !client->platform) co_return;
  core::Platform& p = *client->platform;
  const std::vector<platform::FormField> form = BuildForm(row, request.fields, CurrentLenguage());
  // The screen a request came from, for asking again once it can be answered live.
  std::vector<std::string> views;
  if (client->offline.active() && KeepsReplies(row.operation)) views = p.navigator.shown_views();
  if (row.check && !client->hasInternet()) {
    if (request.refused) request.refused();
    // Only a device without network: the client's first second is no reason to show old data.
    if (client->RefusedForNoNetwork() &&
        Offline(*client, row, request, form, RequestOutcome::Refused, {}, std::move(views)) ==
            RequestOutcome::Succeeded &&
        request.finished)
      request.finished(RequestOutcome::Succeeded);
    co_return;
  }
  InFlight in_flight(client, row);
  const std::string url = client->baseURL + std::string(row.action);
  platform::HttpOptions options;
  options.timeout = std::chrono::milliseconds(static_cast<int>(kRequestTimeoutSeconds * 1000));
  options.connection = row.changes ? platform::Connection::kOwn : platform::Connection::kShared;
  options.body_cap = platform::kBackendReplyCap;
  platform::HttpHandle exchange = p.http.Post(url, form, options);
  const bool ended = co_await engine::WaitFor(exchange, kRequestTimeoutSeconds);
  std::shared_ptr<platform::ReplyReading> parsed;
  if (ended && exchange->outcome() == platform::HttpOutcome::Success) {
    parsed =
        platform::ReplyReader::Shared().Read(exchange->TakeText(), OffThreadStep(row, request));
    co_await engine::WaitFor(parsed);
  }

  // The task belongs to the client, so the client is still here when it resumes.
  RequestOutcome outcome =
      Conclude(row, request, url, ended ? exchange.get() : nullptr, parsed.get(), p.log);
  outcome =
      Offline(*client, row, request, form, outcome,
              parsed ? std::string_view(parsed->text()) : std::string_view(), std::move(views));
  exchange.reset();  // releasing an unfinished exchange aborts its transfer
  in_flight.End();
  if (request.finished) request.finished(outcome);
}

}  // namespace backend
