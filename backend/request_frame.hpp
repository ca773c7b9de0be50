#pragma once
// The request frame: the one place where a backend request is sent and its reply tested.
//
// A request supplies only its operation (its row of the frame table below), its own form
// fields, and what it does with the reply:
//
//   void RequestSystem::GetStates() {
//     Request r;
//     r.operation = Operation::GetStates;
//     r.fields = {};  // its own fields, in order; "ACTION" and "LENGUAGE" are added here
//     r.successLine = "Get estados exitosamente";
//     r.reading = [this](const platform::JsonValue& reply) {  // "STATUS" 0
//       DataManager& dm = *core::SingletonManager::singleton->DM;
//       dm.allEstados.clear();
//       for (platform::JsonValue e : reply["ESTADOS"].elements()) ...
//     };
//     Send(std::move(r));  // starts the task on the client and returns at once
//   }
//
// The frame does the rest, in this order: the connectivity guard (refused: `refused` runs and
// nothing else happens); statusComplete false; query + 1 for counted requests; the form
// "ACTION", the fields, "LENGUAGE"; POST to baseURL + action with a 10-second time-out; then
// the address, body and transport-error log lines as the request's row says; "STATUS" 1 logs
// "ErrorMessage" and runs `failure`; "STATUS" 0 logs `successLine` and runs `reading`; any
// other "STATUS", a body that is not a JSON object, an HTTP status of 400 or more, a transport
// failure or the time-out read nothing. Then the exchange is released, statusComplete set
// true, query - 1 for counted requests, and `finished` runs with the outcome. The clean-up
// runs on every path, also when the task is stopped.
//
// A body with an HTTP status below 400 is parsed on the reading thread (platform/reply_reader),
// where `readingOffThread` also runs on "STATUS" 0, before any callback: it reads the reply into
// records of its own and touches nothing the UI thread owns. Every callback runs on the UI
// thread within one resumption, once the reading is done, so a reply is applied whole.
//
// A request that could not reach the backend may be kept and sent again, callbacks and all,
// when a retry or the network's return asks for it (backend/offline_replies.hpp): a callback
// can run long after its sender returned, so it holds what it touches (Ref, ScreenCall,
// HeldList, shared_ptr), never a reference to the sender's locals.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.hpp"
#include "engine/task.hpp"
#include "platform/http.hpp"
#include "platform/json.hpp"

namespace backend {

class RequestSystem;

// Every request of the client.
enum class Operation {
  VersionTest,
  Login,
  NewLogin,
  LoginFacebook,
  Register,
  RecoverPassword,
  GetStates,
  GetCategories,
  GetSubcategories,
  GetPlacesByCategory,
  GetPlacesBySubcategory,
  GetRecommended,
  QueryPlace,
  GetPlace,
  GetFavoritos,
  AddFavoritos,
  GetCarrusel,
  GetPublicidad,
  GetPromos,
  GetCategoriesInfoTourist,
  GetPlacesByCategoryInfoTourist,
  SendReservation,
  GetMaps,
};

// The action names that are not in RequestActionsName.
inline constexpr std::string_view kActionTestVersion = "TEST_VERSION";
inline constexpr std::string_view kActionNewLogin = "NEWREGISTERLOGIN";
inline constexpr std::string_view kActionRecoverPassword = "RecoverPassword";
inline constexpr std::string_view kActionGetRecommended = "GETPLACESBYPROMOTION";

// How one request uses the frame.
struct FrameRow {
  Operation operation;
  std::string_view name;    // the operation's name
  std::string_view action;  // "ACTION" and the last segment of the address
  bool check;               // connectivity guard first
  bool flag;                // statusComplete false while in flight
  bool count;               // query + 1 while in flight
  bool logAddress;
  bool logBody;
  bool logTransportError;
  // The request may change something at the backend (an account, a favourite, a booking): it
  // has a connection of its own, so the transport never sends it twice. The others share one.
  bool changes;
  // Only the version check differs here: its form is "ACTION" alone, and it reads any JSON
  // reply without testing "STATUS".
  bool sendsLanguage = true;
  bool testsStatus = true;
};

std::span<const FrameRow> FrameTable();
const FrameRow& RowOf(Operation operation);

// How a request ended, for `finished` and for tests.
enum class RequestOutcome {
  Refused,       // the connectivity guard said no; nothing was sent
  NetworkError,  // failed before it was sent: no connection, refused, name lookup, a form that
                 // cannot be encoded
  Unanswered,    // sent, or it may have been, but the connection failed before a usable reply
  TimedOut,      // no end of the exchange within 10 seconds
  HttpError,     // HTTP status 400 or more
  Unreadable,    // the body is not JSON, or (for requests testing "STATUS") not an object
  Failed,        // "STATUS" 1
  Succeeded,     // "STATUS" 0, or any JSON reply for a request that does not test it
  NoStatus,      // "STATUS" missing, not a number, or another number
};

std::string_view OutcomeName(RequestOutcome outcome);

// The backend may have acted on the request, but no reply says how it went: a time-out, a
// connection dropped after sending, an HTTP error, or a reply that cannot be read.
bool OutcomeUnknown(RequestOutcome outcome);

inline constexpr double kRequestTimeoutSeconds = 10;

struct Request {
  Operation operation = Operation::GetStates;
  std::vector<platform::FormField> fields;  // the request's own fields, in order
  std::string successLine;                  // logged on "STATUS" 0; empty: none
  // On "STATUS" 0 (any JSON for a request that does not test it), on the reading thread; then
  // `reading` applies on the UI thread what it read.
  std::function<void(const platform::JsonValue& reply)> readingOffThread;
  std::function<void(const platform::JsonValue& reply)> reading;  // on "STATUS" 0
  std::function<void(const platform::JsonValue& reply)> failure;  // on "STATUS" 1
  std::function<void()> refused;  // the connectivity guard refused the request
  // With kept replies on, when the request could not reach the backend and nothing kept
  // answers it: a reply the app already holds (a sign-in's stored user id), which then goes
  // through `reading` and `finished` as a live one would; none: the failure stands.
  std::function<std::optional<std::string>()> standIn;
  // The body as the log shows it, for replies that may carry a secret; empty: as it came.
  std::function<std::string(std::string_view body)> loggedBody;
  // After the clean-up of every request that was sent, whatever its outcome.
  std::function<void(RequestOutcome outcome)> finished;
  // What the backend holds now, or nothing: never answered from a kept reply.
  bool liveOnly = false;
};

// The frame as a task of the client; RequestSystem::Send starts it.
engine::Task RequestFrame(engine::Ref<RequestSystem> client, Request request);

// The form as sent: "ACTION", the fields, then "LENGUAGE" unless the row says otherwise.
std::vector<platform::FormField> BuildForm(const FrameRow& row,
                                           const std::vector<platform::FormField>& fields,
                                           std::string_view lenguage);

}  // namespace backend
