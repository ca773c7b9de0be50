/*
 * Sets up the backend client, gates its requests on connectivity and drives it each frame. Send
 * turns a Request into a RequestFrame task on this component; OnFrame polls the HTTP exchanges
 * those tasks wait for. Requests that went without a live reply are remembered in `offline` and
 * come back through AskedAgain, either from RetryFailed or when OnFrame sees the network return.
 * OnFixedStep advances the timer that hasInternet tests, so checked requests are refused until it
 * reaches one second.
 */
#include "backend/request_system.hpp"

#include "backend/picture_cache.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "engine/navigation.hpp"
#include "engine/world.hpp"
#include "platform/device.hpp"
#include "platform/facebook_sdk.hpp"
#include "platform/http.hpp"
#include "platform/log.hpp"

namespace backend {

// ActionName indexes this array by enum value, so the order must match RequestActions: GETSTATES
// has value 6 and must stay entry 6.
std::array<std::string, RequestSystem::kActionCount> RequestSystem::ActionNames() {
  return {"LOGIN",
          "REGISTER",
          "GETCATEGORIES",
          "GETSUBCATEGORIES",
          "GETPLACESBYCATEGORY",
          "GETPLACESBYSUBCATEGORY",
          "GETSTATES",
          "GETCARROUSEL",
          "GETPUBLICIDAD",
          "ADDFAVORITOS",
          "GETFAVORITOS",
          "SENDRESERVATION",
          "GETPROMOS",
          "QUERYPLACE",
          "GETCATEGORIESINFOTOURIST",
          "GETPLACESBYCATEGORYINFOTOURIST",
          "LOGINFB",
          "GETMAPS",
          "GETPLACE"};
}

bool RequestSystem::hasInternet() {
  if (timer < 1.0f) return false;
  if (!platform) return false;
  if (platform->device.reachability != platform::Reachability::NotReachable) return true;
  platform->log.Write("Error de conexión, tu celular no está conectado a internet");
  return false;
}

// Repeats hasInternet's tests without its log line, so RequestFrame can ask after a refusal
// without logging twice.
bool RequestSystem::RefusedForNoNetwork() const {
  return timer >= 1.0f && platform &&
         platform->device.reachability == platform::Reachability::NotReachable;
}

void RequestSystem::Send(Request request) {
  StartTask(RequestFrame(engine::Ref<RequestSystem>(this), std::move(request)));
}

void RequestSystem::OnCreate() {
  if (!platform) {
    world().Log("RequestSystem: no platform was handed over; requests stay unsent");
    return;
  }
  const core::AppSettings& settings = platform->settings;
  baseURL = settings.backend_base_url;
  localURL = settings.dev_base_url;
  isLocalTest = settings.use_dev_backend;
  // RequestFrame builds each address from baseURL alone, so the development address has to replace
  // it here.
  if (isLocalTest) baseURL = localURL;
  offline.Attach(platform->kept_replies, settings.offline_replies);
  if (platform->files)
    picture_files = std::make_unique<platform::BoundedFileCache>(
        CacheDirectory(*platform->files), settings.picture_cache_max_mb << 20);
  // Starting from the real state keeps the first frame of an online device from counting as a
  // network return.
  was_reachable_ = platform->device.reachability != platform::Reachability::NotReachable;
  // The sign-in component asks too; the SDK honours only the first request.
  platform->facebook.Init();
}

void RequestSystem::OnFirstFrame() {
  VersionTest();
}

void RequestSystem::RetryFailed(std::string_view view, std::string_view action,
                                std::string_view part) {
  // The empty view list makes AskedAgain leave `reading` unwrapped: no kept reply was shown for
  // these requests.
  for (Request& r : offline.TakeFailed(view, action, part))
    Send(AskedAgain({std::move(r), {}, true}));
}

Request RequestSystem::AskedAgain(AskAgain again) {
  Request r = std::move(again.request);
  RefreshDestinationFields(r.fields);
  if (again.shown_after.empty() || !r.reading) return r;
  r.reading = [this, reading = std::move(r.reading),
               after = std::move(again.shown_after)](const platform::JsonValue& reply) {
    const auto& holder = core::SingletonManager::singleton;
    // Compared when the reply arrives, not when the request is sent, since the visitor may have
    // moved on meanwhile.
    const bool unchanged = platform && platform->navigator.shown_views() == after;
    // Must stay in scope until `reading` has returned, as the events to hold are raised inside it.
    core::Utilities::HeldEvents held(unchanged && holder ? holder->UTL.get() : nullptr);
    reading(reply);
  };
  return r;
}

void RequestSystem::OnFrame() {
  if (platform) {
    platform->http.Poll();
    if (picture_files) picture_files->ForwardLog(platform->log);
    // The network came back: the screen still shown asks again, once, for what it could not
    // get live.
    const bool reachable = platform->device.reachability != platform::Reachability::NotReachable;
    // Only the change from unreachable to reachable counts; was_reachable_ is updated afterwards,
    // so one return triggers one round.
    if (reachable && !was_reachable_) {
      for (AskAgain& a : offline.TakeForShown(platform->navigator.shown_views()))
        Send(AskedAgain(std::move(a)));
    }
    was_reachable_ = reachable;
    if (offline.remembers_any()) offline.ForgetLeft(platform->navigator.shown_views());
  }
  if (canvas) canvas->SetActive(query > 0);
}

double RequestSystem::NextDueTime() const {
  // Requests wait for the first second of the clock; after it the timer decides nothing.
  if (timer >= 1.0f) return engine::Component::NextDueTime();
  // The same float step that OnFixedStep adds, so the predicted count matches the real one: at
  // timer 0.5 with a step of 0.02, about 25 steps remain.
  const float step = static_cast<float>(world().clock().fixed_step);
  return world().TimeOfFixedStep(engine::FixedStepsUntil(timer, 1.0f, step, true));
}

void RequestSystem::OnFixedStep() {
  timer += static_cast<float>(world().clock().fixed_step);
}

}  // namespace backend
