#include <httplib.h>

#include "devserver/form_reader.hpp"
#include "devserver/protocol.hpp"
#include "devserver/server_state.hpp"

namespace devserver {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

struct Outcome {
  int status = 200;
  std::string body;
};

// The reply to a form that reached the server whole; faults are applied by the caller.
std::string Answer(ServerState& state, const std::string& action, const Result<Form>& form) {
  const ActionSpec* spec = FindAction(action);
  if (spec == nullptr) return FailureReply("unknown action " + action);
  if (!form.ok()) return FailureReply(form.error());
  auto request = CheckForm(*spec, form.value());
  if (!request.ok()) return FailureReply(request.error());
  ActionContext ctx{*state.db, state.settings, state.passwords, state.base_url, state.banner_turns};
  return spec->handler(ctx, request.value());
}

void HandleApi(ServerState& state, const httplib::Request& req, httplib::Response& res,
               const httplib::ContentReader& reader) {
  const std::string action = req.matches.size() > 1 ? req.matches[1].str() : std::string();
  LoggedRequest entry{"POST", req.path, {}, 0};
  std::string body;
  bool too_big = false;
  const bool read = reader([&](const char* data, size_t length) {
    if (body.size() + length > state.settings.body_limit) {
      too_big = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  Outcome out;
  if (!read || too_big || res.status == 413) {
    too_big = too_big || res.status == 413;
    out = {too_big ? 413 : 400,
           FailureReply(too_big ? "the request body is over " +
                                      std::to_string(state.settings.body_limit) + " bytes"
                                : std::string("the request body could not be read"))};
  } else {
    const Result<Form> form = ReadMultipartForm(req.get_header_value(kFormTypeHeader), body);
    if (form.ok()) entry.fields = form.value().fields;
    // Faults other than a delay replace the reply and skip the action, so nothing changes.
    if (std::optional<Fault> fault = state.faults.Take(action)) {
      if (fault->kind != FaultKind::kDelay) {
        ApplyFaultAndLog(*fault, req, res, state.log, std::move(entry));
        return;
      }
      state.Sleep(fault->delay_ms);
    }
    out.body = Answer(state, action, form);
  }
  res.status = out.status;
  res.set_content(out.body, kJson);
  entry.http_status = out.status;
  state.log.Add(std::move(entry));
}

}  // namespace

void InstallApiRoutes(httplib::Server& http, ServerState& state) {
  // The library would read a multipart body itself and hand it over unordered; the form's
  // own type is moved aside so the body arrives untouched and is read here, in order.
  http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
    if (req.path.rfind("/api/auth/", 0) == 0 || req.path.rfind("/facebook/", 0) == 0) {
      auto& headers = const_cast<httplib::Request&>(req).headers;
      headers.erase(kFormTypeHeader);
      const auto type = headers.find("Content-Type");
      const std::string original = type == headers.end() ? std::string() : type->second;
      if (type != headers.end()) headers.erase(type);
      headers.emplace("Content-Type", "application/octet-stream");
      headers.emplace(kFormTypeHeader, original);
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  http.Post("/api/auth/([^/]*)",
            [&state](const httplib::Request& req, httplib::Response& res,
                     const httplib::ContentReader& reader) { HandleApi(state, req, res, reader); });
}

}  // namespace devserver
