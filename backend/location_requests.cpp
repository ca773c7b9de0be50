#include "backend/location_requests.hpp"

#include <array>
#include <chrono>
#include <memory>
#include <utility>

#include "backend/geocoding.hpp"
#include "backend/member_readings.hpp"
#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "core/singleton_manager.hpp"
#include "platform/device.hpp"
#include "platform/http.hpp"
#include "platform/json.hpp"
#include "platform/log.hpp"

namespace backend {

namespace {

struct NamePair {
  std::string_view backend_name;
  std::string_view app_name;
};

// Lists just the destinations whose two names differ; any other name passes through both
// translations unchanged. Matching is exact, including case, so the app names must be in the upper
// case that the geocoder's localities are given.
constexpr std::array<NamePair, 2> kNames = {{
    {"PTO. VENTURAS", "PUERTO AVENTURAS"},
    {"ISLA DE COZUMEL", "COZUMEL"},
}};

constexpr std::string_view kFineLocation = "android.permission.ACCESS_FINE_LOCATION";

core::DataManager* Store() {
  const auto& holder = core::SingletonManager::singleton;
  return holder ? holder->DM.get() : nullptr;
}

// Every detection ends by handing its locality, or "NONE", to the store.
void Conclude(const RequestSystem& client) {
  if (core::DataManager* dm = Store()) dm->ciudadActual = client.city;
}

// Steps through the geocoder's reply; the last locality found becomes the client's city.
void ReadLocality(RequestSystem& client, std::string_view body, platform::Log& log) {
  auto document = platform::JsonDocument::Parse(body);
  // A body that is not valid JSON leaves the city as it was, which is "NONE" at this point of the
  // detection.
  if (!document.ok()) return;
  log.Write("LogTest: Captura de respuesta");
  const platform::JsonValue root = document->root();
  const LocalityWalk walk = WalkLocalities(root);
  for (const std::string& locality : walk.matches) {
    // Each match overwrites the one before, so the last locality in the reply is the one that
    // stays.
    client.city = locality;
    log.Write("4");
  }
  if (walk.complete) log.Write("LogTest: Data: " + root.text());
}

}  // namespace

std::string AppNameOf(std::string_view backend_name) {
  for (const NamePair& n : kNames) {
    if (n.backend_name == backend_name) return std::string(n.app_name);
  }
  return std::string(backend_name);
}

std::string BackendNameOf(std::string_view app_name) {
  for (const NamePair& n : kNames) {
    if (n.app_name == app_name) return std::string(n.backend_name);
  }
  return std::string(app_name);
}

engine::Task DetectLocation(engine::Ref<RequestSystem> client) {
  if (!client || !client->platform) co_return;
  core::Platform& p = *client->platform;
  platform::Log& log = p.log;
  log.Write("LogTest: Inicio de proceso");
  client->city = "NONE";
  if (!client->hasInternet()) {
    // Without network the destination last opened stands in for the detected one.
    if (client->RefusedForNoNetwork())
      client->city = client->offline.LastDestination().value_or(client->city);
    Conclude(*client);
    log.Write("LogTest: Fin por falta de internet");
    co_return;
  }
  platform::LocationService& location = p.device.location;
  if (!location.enabled_by_user() || !p.device.permissions.HasPermission(kFineLocation)) {
    Conclude(*client);
    log.Write("LogTest: Fin por no permiso del usuario");
    co_return;
  }
  location.Start(10, 10);
  for (int wait = kLocationWaitFrames;;) {
    const platform::LocationStatus status = location.status();
    if (status == platform::LocationStatus::Initializing && wait >= 1) {
      co_await engine::NextFrame{};
      log.Write("LogTest: Inicializando servicio de localizacion...");
      --wait;
      continue;
    }
    // Out of patience, whatever the status says by now.
    if (wait <= 0) {
      Conclude(*client);
      location.Stop();
      log.Write("LogTest: Fin por mucho tiempo");
      co_return;
    }
    if (status == platform::LocationStatus::Failed) {
      Conclude(*client);
      location.Stop();
      log.Write("LogTest: Fin por falla en localizacion");
      co_return;
    }
    break;
  }

  const platform::LocationPosition position = location.last_position();
  client->latitud = FormatCoordinate(static_cast<float>(position.latitude));
  client->longitud = FormatCoordinate(static_cast<float>(position.longitude));
  std::string address = GeocodeAddress(p.settings.geocoding_url, client->latitud, client->longitud,
                                       p.settings.geocoding_api_key);
  log.Write("LogTest: Inicio de solicitud");
  const auto timeout = std::chrono::milliseconds(static_cast<int>(kGeocodeTimeoutSeconds * 1000));
  log.Write("LogTest: Configuracion de timeout");
  platform::HttpHandle exchange = p.http.Get(std::move(address), timeout);
  const bool ended = co_await engine::WaitFor(exchange, kGeocodeTimeoutSeconds);

  // The task belongs to the client, so the client is still here when it resumes.
  log.Write("LogTest: Envio de request");
  if (ended && exchange->outcome() == platform::HttpOutcome::Success)
    ReadLocality(*client, exchange->text(), log);
  log.Write("LogTest: Fin de solicitud");
  exchange.reset();  // an unfinished exchange is aborted
  log.Write("LogTest: Ciudad: " + client->city);
  Conclude(*client);
  location.Stop();
  log.Write("LogTest: Fin de proceso");
}

// Returns no result: the locality is found in the store's ciudadActual once the task has
// concluded.
void RequestSystem::GetActualLocation() {
  StartTask(DetectLocation(engine::Ref<RequestSystem>(this)));
}

void RequestSystem::GetStates() {
  if (platform) platform->log.Write("LogTest: Inicio Obtener estados");
  Request r;
  r.operation = Operation::GetStates;
  r.successLine = "Get estados exitosamente";
  // A refusal answered from the kept reply ends with the refusal's line, not also the other.
  auto refused = std::make_shared<bool>(false);
  r.refused = [this, refused] {
    *refused = true;
    platform->log.Write("LogTest: Fin Obtener estados por no internet");
  };
  r.reading = [](const platform::JsonValue& reply) {
    core::DataManager* dm = Store();
    if (!dm) return;
    dm->allEstados.clear();
    for (const platform::JsonValue element : reply["ESTADOS"].elements()) {
      auto estado = std::make_shared<core::Estado>();
      estado->name = ReadText(element["NOMBRE"]);
      if (estado->name.has_value()) estado->name = AppNameOf(estado->name.view());
      dm->allEstados.push_back(std::move(estado));
    }
  };
  r.finished = [this, refused](RequestOutcome) {
    if (!*refused) platform->log.Write("LogTest: Fin de Obtener estados");
  };
  Send(std::move(r));
}

// Undoes the translation made in GetStates, because the backend knows only its own names:
// "COZUMEL" goes back to "ISLA DE COZUMEL". Gives empty text without a store; with one,
// selectedEstado must already be set, as it is dereferenced directly.
std::string RequestSystem::getCurrentState() {
  const core::DataManager* dm = Store();
  if (!dm) return {};
  return BackendNameOf(dm->selectedEstado->name.view());
}

}  // namespace backend
