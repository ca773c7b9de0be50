#pragma once
// The app's shared services (holder, client, data store, Utilities, language) over a scratch
// platform, talking to a backend at `api_url`, for benchmarks that go through the real request
// path. The log is kept quiet and not recorded.

#include <chrono>
#include <string>

#include "backend/request_system.hpp"
#include "core/app_settings.hpp"
#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "engine/navigation.hpp"
#include "engine/world.hpp"
#include "platform/alert_dialog.hpp"
#include "platform/device.hpp"
#include "platform/http.hpp"
#include "platform/log.hpp"
#include "platform/preferences.hpp"
#include "platform/simulated_facebook_sdk.hpp"

namespace bench {

// A fresh directory under the system's temporary one, removed when the process ends.
std::string ScratchDirectory();

class Services {
 public:
  explicit Services(const std::string& api_url);
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // Frames, waiting on the exchanges in between, until the client runs no task.
  void Settle();
  // One frame: the client polls its exchanges and resumes the tasks whose exchange ended.
  void Frame(double dt = 0.001) { world.Frame(dt); }

  std::string directory = ScratchDirectory();
  platform::Preferences preferences;
  platform::Log log;
  platform::Http http;
  platform::Device device;
  platform::AlertDialogs alerts;
  platform::SimulatedFacebookSdk facebook;
  core::AppSettings settings;
  engine::World world;
  engine::Navigator navigator{world};
  core::Platform platform{http, preferences, device, log, alerts, facebook, navigator, settings};
  backend::RequestSystem* rs = nullptr;
  core::DataManager* dm = nullptr;
};

}  // namespace bench
