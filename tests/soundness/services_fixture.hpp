#pragma once
// The shared services of one app run over a scratch platform (protected storage included),
// against a development backend of this test process on loopback. The backend has workers to
// spare, so replies held back by a delay fault never make the next request wait.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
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
#include "platform/json.hpp"
#include "platform/protected_storage.hpp"
#include "platform/reply_reader.hpp"
#include "tests/core/test_platform.hpp"

namespace soundness_test {

inline devserver::Server& Backend() {
  static devserver::Server* server = [] {
    devserver::Settings settings;
    settings.hashing = devserver::PasswordHashing::FastForTests();
    settings.worker_threads = 32;
    auto* started = new devserver::Server(settings);  // lives until the process ends
    if (!started->Start().ok()) std::abort();
    return started;
  }();
  return *server;
}

// A component that requests call back; counts the calls.
class ScreenProbe : public engine::Component {
 public:
  int calls = 0;
  PASEO_COMPONENT(ScreenProbe)
};

class ServicesTest : public ::testing::Test {
 public:
  ServicesTest() {
    Backend().ClearFaults();
    const std::string secrets = phone.dir / "protected";
    std::filesystem::create_directory(secrets);
    auto opened = platform::ProtectedStorage::Open(secrets);
    if (!opened.ok()) std::abort();
    storage.emplace(std::move(opened.value()));
    phone.platform.protected_storage = &*storage;
    phone.settings.use_dev_backend = true;
    phone.settings.dev_base_url = Backend().api_url();
    phone.device.language = "en";
    phone.device.unique_identifier = "soundness-device";

    engine::SceneObject& services = phone.world.CreateObject("Services");
    services.SetActive(false);
    auto& holder = services.AddComponent<core::SingletonManager>();
    rs = &services.AddComponent<backend::RequestSystem>();
    dm = &services.AddComponent<core::DataManager>();
    holder.RS = rs;
    holder.DM = dm;
    holder.UTL = &services.AddComponent<core::Utilities>();
    holder.LM = &services.AddComponent<localization::LenguajeManager>();
    backend::StartServices(services, phone.platform);
    phone.world.Frame(0.02);  // the version check starts
    Settle();
    rs->timer = 1.0;  // past the client's first second
    phone.log.Clear();
  }
  ~ServicesTest() override { Backend().ClearFaults(); }

  // Frames at wall-clock pace until `done` holds; false if that took too long.
  bool StepUntil(const std::function<bool()>& done, double max_seconds = 5) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    while (!done()) {
      if (Clock::now() - start > std::chrono::duration<double>(max_seconds)) return false;
      phone.http.Wait(std::chrono::milliseconds(1));
      platform::ReplyReader::Shared().WaitIdle(std::chrono::milliseconds(1));
      const auto now = Clock::now();
      phone.world.Frame(std::chrono::duration<double>(now - last).count());
      last = now;
    }
    return true;
  }
  // Until every request task of the client has ended.
  bool Settle(double max_seconds = 5) {
    return StepUntil([this] { return rs->task_count() == 0; }, max_seconds);
  }

  static void Spoil(const std::string& action, devserver::Fault fault) {
    Backend().SetFault(action, fault);
  }
  // The backend has taken the fault set for `action`: the request reached it whole.
  static bool FaultTaken(const std::string& action) {
    for (const devserver::FaultRule& rule : Backend().Faults())
      if (rule.target == action) return false;
    return true;
  }

  // A form posted straight to the backend, for setting a test up; the reply's root.
  platform::JsonResult<platform::JsonDocument> Direct(const std::string& action,
                                                      std::vector<platform::FormField> fields) {
    fields.insert(fields.begin(), {"ACTION", action});
    fields.push_back({"LENGUAGE", "ENGLISH"});
    platform::HttpHandle exchange =
        phone.http.Post(Backend().api_url() + action, fields, std::chrono::seconds(5));
    while (!exchange->done()) {
      phone.http.Wait(std::chrono::milliseconds(5));
      platform::ReplyReader::Shared().WaitIdle(std::chrono::milliseconds(5));
      phone.http.Poll();
    }
    direct_text_ = std::string(exchange->text());
    return platform::JsonDocument::Parse(direct_text_);
  }

  core_test::TestPlatform phone;
  std::optional<platform::ProtectedStorage> storage;
  backend::RequestSystem* rs = nullptr;
  core::DataManager* dm = nullptr;

 private:
  std::string direct_text_;
};

}  // namespace soundness_test
