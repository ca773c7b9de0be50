/*
 * Turns a fault into a spoiled HTTP reply and logs the outcome. ApplyFaultAndLog calls ApplyFault,
 * which fills the response and returns the status to record; a truncated body goes through
 * SendHalf on the way.
 */
#include <httplib.h>

#include <memory>

#include "devserver/protocol.hpp"
#include "devserver/server_state.hpp"

namespace devserver {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

}  // namespace

// Announces the full length but writes only the first half; returning false then makes httplib
// abandon the reply. The provider runs after this function has returned, so the shared pointer
// keeps the body alive.
void SendHalf(httplib::Response& res, std::string body, const char* content_type) {
  auto shared = std::make_shared<std::string>(std::move(body));
  res.status = 200;
  res.set_content_provider(shared->size(), content_type,
                           [shared](size_t offset, size_t, httplib::DataSink& sink) {
                             if (offset == 0) sink.write(shared->data(), shared->size() / 2);
                             return false;
                           });
}

// Returns the status to log. A delay gives 0 and leaves the response untouched; a closed
// connection gives 0 because no status arrives.
int ApplyFault(const Fault& fault, const httplib::Request& req, httplib::Response& res) {
  switch (fault.kind) {
    case FaultKind::kDelay:
      return 0;
    case FaultKind::kHttpStatus:
      // A body that would read as success, to show it is not read at all.
      res.status = fault.http_status;
      res.set_content(SuccessReply(), kJson);
      return fault.http_status;
    case FaultKind::kFailureStatus:
      res.status = 200;
      res.set_content(FailureReply("injected failure"), kJson);
      return 200;
    case FaultKind::kMalformedJson:
      res.status = 200;
      res.set_content("{\"STATUS\":0,\"LUGARES\":[{\"ID\":", kJson);
      return 200;
    case FaultKind::kStatusAsText:
      res.status = 200;
      res.set_content("{\"STATUS\":\"0\"}", kJson);
      return 200;
    case FaultKind::kBareSuccess:
      res.status = 200;
      res.set_content(SuccessReply(), kJson);
      return 200;
    case FaultKind::kHtmlPage:
      res.status = 200;
      res.set_content("<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>",
                      "text/html");
      return 200;
    case FaultKind::kTruncatedBody:
      // The padding lengthens the body: a 12-byte reply becomes 76 bytes and 38 are sent, so the
      // JSON may arrive whole while the announced length is still missed.
      SendHalf(res, SuccessReply() + std::string(64, ' '), kJson);
      return 200;
    case FaultKind::kCloseConnection:
      CloseClientConnection(req);
      res.status = 200;
      res.set_content(SuccessReply(), kJson);  // never reaches the client
      return 0;
  }
  return 0;
}

void ApplyFaultAndLog(const Fault& fault, const httplib::Request& req, httplib::Response& res,
                      RequestLog& log, LoggedRequest entry) {
  if (fault.kind == FaultKind::kCloseConnection) {
    // Logged before closing, so a client that notices the close can already find the entry.
    entry.http_status = 0;
    log.Add(std::move(entry));
    ApplyFault(fault, req, res);
    return;
  }
  entry.http_status = ApplyFault(fault, req, res);
  log.Add(std::move(entry));
}

}  // namespace devserver
