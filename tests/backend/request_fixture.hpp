#pragma once
// The shared services of one app run (holder, client, data store, Utilities, language) over a
// scratch platform, talking to the development backend on loopback. Tests start requests, then
// Settle() runs frames until every request task of the client has ended.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "backend/request_system.hpp"
#include "backend/wiring.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "devserver/server.hpp"
#include "localization/lenguaje_manager.hpp"
#include "platform/reply_reader.hpp"
#include "tests/core/test_platform.hpp"

namespace backend_test {

// One backend for the whole test process; each test clears its log and faults.
inline devserver::Server& Backend() {
  static devserver::Server* server = [] {
    devserver::Settings settings;
    settings.hashing = devserver::PasswordHashing::FastForTests();
    auto* started = new devserver::Server(settings);  // lives until the process ends
    if (!started->Start().ok()) std::abort();
    return started;
  }();
  return *server;
}

// The backend answers the next request of `action` 300 ms late: long after the frame at whose
// end a test takes away what the reply was for.
inline void HoldNextReplyBack(const std::string& action) {
  Backend().SetFault(action, {devserver::FaultKind::kDelay, 300, 500, 1});
}

// A screen that a request calls back; counts the calls.
class ScreenProbe : public engine::Component {
 public:
  int calls = 0;
  PASEO_COMPONENT(ScreenProbe)
};

class RequestTest : public ::testing::Test {
 public:
  RequestTest() {
    Backend().ClearRequestLog();
    Backend().ClearFaults();
    phone.settings.use_dev_backend = true;
    phone.settings.dev_base_url = Backend().api_url();
    phone.device.language = "en";

    engine::SceneObject& services = phone.world.CreateObject("Services");
    services.SetActive(false);
    auto& holder = services.AddComponent<core::SingletonManager>();
    rs = &services.AddComponent<backend::RequestSystem>();
    dm = &services.AddComponent<core::DataManager>();
    utl = &services.AddComponent<core::Utilities>();
    lm = &services.AddComponent<localization::LenguajeManager>();
    holder.RS = rs;
    holder.DM = dm;
    holder.UTL = utl;
    holder.LM = lm;
    backend::StartServices(services, phone.platform);
    phone.world.Frame(0.02);  // first-frame steps: the version check starts
    Settle();
    rs->timer = 1.0;  // past the client's first second, when requests are dropped
    Backend().ClearRequestLog();
    phone.log.Clear();
  }
  ~RequestTest() override { Backend().ClearFaults(); }

  // Runs frames at wall-clock pace until `done` holds; false if that took too long.
  bool StepUntil(const std::function<bool()>& done, double max_seconds = 5) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    while (!done()) {
      if (Clock::now() - start > std::chrono::duration<double>(max_seconds)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const auto now = Clock::now();
      phone.world.Frame(std::chrono::duration<double>(now - last).count());
      last = now;
    }
    return true;
  }
  // Until the client runs no task: every request started has ended.
  bool Settle(double max_seconds = 5) {
    return StepUntil([this] { return rs->task_count() == 0; }, max_seconds);
  }

  // The backend's answers to the next `count` requests of `action` are spoiled.
  static void Spoil(const std::string& action, devserver::FaultKind kind, int count = -1) {
    devserver::Fault fault;
    fault.kind = kind;
    fault.remaining = count;
    Backend().SetFault(action, fault);
  }

  // The requests of `action` the backend received, oldest first.
  static std::vector<devserver::LoggedRequest> Received(std::string_view action) {
    std::vector<devserver::LoggedRequest> found;
    const std::string path = "/api/auth/" + std::string(action);
    for (devserver::LoggedRequest& r : Backend().RequestLog())
      if (r.path == path) found.push_back(std::move(r));
    return found;
  }

  using Fields = std::vector<std::pair<std::string, std::string>>;
  static Fields FieldsOf(const devserver::LoggedRequest& request) {
    Fields fields;
    for (const auto& f : request.fields) fields.emplace_back(f.name, f.value);
    return fields;
  }

  // Posts a form straight to the backend and waits for the reply, for setting up a test.
  std::string PostNow(const std::string& action, std::vector<platform::FormField> fields) {
    fields.insert(fields.begin(), {"ACTION", action});
    fields.push_back({"LENGUAGE", "ENGLISH"});
    platform::HttpHandle exchange =
        phone.http.Post(Backend().api_url() + action, fields, std::chrono::seconds(5));
    while (!exchange->done()) {
      phone.http.Wait(std::chrono::milliseconds(10));
      platform::ReplyReader::Shared().WaitIdle(std::chrono::milliseconds(10));
      phone.http.Poll();
    }
    return std::string(exchange->text());
  }

  // Makes `destination` the selected one, as the destination header would.
  void SelectDestination(int id, std::string name) {
    dm->selectedEstado->id = id;
    dm->selectedEstado->name = name;
  }

  // A screen object with a probe, for requests that call their screen back.
  ScreenProbe& AddScreen(const char* name = "Screen") {
    return phone.world.CreateObject(name).AddComponent<ScreenProbe>();
  }

  core_test::TestPlatform phone;
  backend::RequestSystem* rs = nullptr;
  core::DataManager* dm = nullptr;
  core::Utilities* utl = nullptr;
  localization::LenguajeManager* lm = nullptr;
};

}  // namespace backend_test
