#include <httplib.h>

#include <memory>

#include "devserver/protocol.hpp"
#include "devserver/server_state.hpp"

namespace devserver {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

}  // namespace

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
    case FaultKind::kTruncatedBody: {
      // The full length is announced, half the bytes are sent, then the connection drops.
      auto body = std::make_shared<std::string>(SuccessReply() + std::string(64, ' '));
      res.status = 200;
      res.set_content_provider(body->size(), kJson,
                               [body](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0) sink.write(body->data(), body->size() / 2);
                                 return false;
                               });
      return 200;
    }
    case FaultKind::kCloseConnection:
      CloseClientConnection(req);
      res.status = 200;
      res.set_content(SuccessReply(), kJson);  // never reaches the client
      return 0;
  }
  return 0;
}

}  // namespace devserver
