/*
 * Lets a tester steer and watch the running server over HTTP: set or clear faults, read the
 * request log and the queued mail, and answer waiting Facebook sign-ins. InstallControlRoutes
 * wraps every handler in Guarded, which decides whether the sender may use it before the handler
 * runs. The handlers keep a reference to the ServerState, which therefore has to outlive the HTTP
 * server. Faults set here wait in state.faults until an API or content route takes them.
 */
#include <httplib.h>

#include "devserver/json_writer.hpp"
#include "devserver/passwords.hpp"
#include "devserver/server_state.hpp"

namespace devserver {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

// A parameter that is absent and one sent empty both come back as an empty string, so handlers
// test only for empty.
std::string Param(const httplib::Request& req, const char* name) {
  return req.has_param(name) ? req.get_param_value(name) : std::string();
}

// The error text decides the "ok" member: an empty one, passed as {} by the handlers, gives
// {"ok":true}, and any other gives false plus the text. The status is set separately, so the
// caller has to pass one that agrees.
void Reply(httplib::Response& res, int status, const std::string& error) {
  JsonWriter json;
  json.BeginObject().Member("ok", error.empty());
  if (!error.empty()) json.Member("error", error);
  json.EndObject();
  res.status = status;
  res.set_content(json.Take(), kJson);
}

std::string FaultsJson(const std::vector<FaultRule>& rules) {
  JsonWriter json;
  json.BeginObject().Key("faults").BeginArray();
  for (const auto& r : rules) {
    json.BeginObject()
        .Member("target", r.target)
        .Member("kind", FaultKindName(r.fault.kind))
        .Member("delay_ms", r.fault.delay_ms)
        .Member("http_status", r.fault.http_status)
        .Member("remaining", r.fault.remaining)
        .EndObject();
  }
  json.EndArray().EndObject();
  return json.Take();
}

std::string OutboxJson(Database& db) {
  // Held until the JSON is complete, because the rows are read from the database one at a time
  // while it is being written.
  auto lock = db.Lock();
  Statement q = db.Prepare("SELECT recipient, subject, body FROM outbox ORDER BY id");
  JsonWriter json;
  json.BeginObject().Key("mail").BeginArray();
  while (q.Step()) {
    json.BeginObject()
        .Member("to", q.Text(0))
        .Member("subject", q.Text(1))
        .Member("body", q.Text(2))
        .EndObject();
  }
  json.EndArray().EndObject();
  return json.Take();
}

// Control requests change how the server answers everyone: only this machine may send them,
// or, with a control token, whoever holds it.
template <class Handler>
auto Guarded(const ServerState& state, Handler handler) {
  // The handler is copied into the returned function, which is called long after this one has
  // returned; the state is only referenced.
  return [&state, handler](const httplib::Request& req, httplib::Response& res) {
    const std::string& token = state.settings.control_token;
    // Without a token the sender's address decides. With one the address no longer counts, so a
    // remote machine holding the token is let in, and a local one without it is turned away.
    if (token.empty()) {
      if (!IsLoopback(req.remote_addr))
        return Reply(res, 403, "control requests only from loopback");
    } else if (!req.has_header(kControlTokenHeader)) {
      // A missing header gets 401 and a wrong token 403, so a client can tell a forgotten header
      // from a bad value.
      return Reply(res, 401,
                   std::string("control requests need the ") + kControlTokenHeader + " header");
    } else if (!SameSecret(req.get_header_value(kControlTokenHeader), token)) {
      return Reply(res, 403, "wrong control token");
    }
    handler(req, res);
  };
}

}  // namespace

void InstallControlRoutes(httplib::Server& http, ServerState& state) {
  // With control switched off no route below is registered at all, so Guarded is never reached.
  if (!state.settings.control_enabled) return;
  http.Post("/_control/fault",
            Guarded(state, [&state](const httplib::Request& req, httplib::Response& res) {
              const std::string target = Param(req, "action");
              // An empty target is refused here, while the clear route reads it as "all targets".
              if (target.empty()) return Reply(res, 400, "action is missing");
              auto fault = ParseFault(Param(req, "kind"), Param(req, "value"), Param(req, "count"),
                                      state.settings.max_delay_ms);
              if (!fault.ok()) return Reply(res, 400, fault.error());
              // The target is not compared with the known names. Besides an action it may be
              // "PICTURES", "VIDEOS", "TILES" or "GEOCODE", which the content routes ask for; a
              // misspelt one is accepted too and simply waits under that name.
              state.faults.Set(target, fault.value());
              Reply(res, 200, {});
            }));
  http.Post("/_control/fault/clear",
            Guarded(state, [&state](const httplib::Request& req, httplib::Response& res) {
              const std::string target = Param(req, "action");
              if (target.empty()) {
                state.faults.ClearAll();
              } else {
                // The reply is the same whether or not a fault was set for this target.
                state.faults.Clear(target);
              }
              Reply(res, 200, {});
            }));
  http.Get("/_control/faults",
           Guarded(state, [&state](const httplib::Request&, httplib::Response& res) {
             // No status is set in the listing handlers; the HTTP library then sends 200.
             res.set_content(FaultsJson(state.faults.Snapshot()), kJson);
           }));
  http.Get("/_control/log",
           Guarded(state, [&state](const httplib::Request&, httplib::Response& res) {
             res.set_content(RequestLogJson(state.log.Snapshot()), kJson);
           }));
  http.Post("/_control/log/clear",
            Guarded(state, [&state](const httplib::Request&, httplib::Response& res) {
              state.log.Clear();
              Reply(res, 200, {});
            }));
  http.Get("/_control/facebook/pending",
           Guarded(state, [&state](const httplib::Request&, httplib::Response& res) {
             // The user_code values listed here are what the approve and refuse routes expect
             // back.
             JsonWriter json;
             json.BeginObject().Key("pending").BeginArray();
             for (const PendingFacebookCode& code : state.facebook.Pending())
               json.BeginObject()
                   .Member("user_code", code.user_code)
                   .Member("verification_uri", code.verification_uri)
                   .EndObject();
             json.EndArray().EndObject();
             res.set_content(json.Take(), kJson);
           }));
  // The visitor's answer at the provider's page: a code waiting, approved for a made-up user
  // (or the one named), or refused.
  http.Post("/_control/facebook/approve",
            Guarded(state, [&state](const httplib::Request& req, httplib::Response& res) {
              // The order is id, name, email. Only a missing name is filled in; an absent id or
              // email is passed on empty.
              FacebookProfile profile{Param(req, "id"), Param(req, "name"), Param(req, "email")};
              if (profile.name.empty()) profile.name = "Visitante de prueba";
              // False means that no waiting sign-in has this code, which is answered with 404.
              if (!state.facebook.Approve(Param(req, "user_code"), std::move(profile)))
                return Reply(res, 404, "no such code waits");
              Reply(res, 200, {});
            }));
  http.Post("/_control/facebook/refuse",
            Guarded(state, [&state](const httplib::Request& req, httplib::Response& res) {
              if (!state.facebook.Refuse(Param(req, "user_code")))
                return Reply(res, 404, "no such code waits");
              Reply(res, 200, {});
            }));
  http.Get("/_control/mail",
           Guarded(state, [&state](const httplib::Request&, httplib::Response& res) {
             // Shows the mails RecoverPassword queued, confirmation link included, so a password
             // change can be completed from here.
             res.set_content(OutboxJson(*state.db), kJson);
           }));
}

}  // namespace devserver
