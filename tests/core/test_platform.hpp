#pragma once
// The phone and engine objects one app run hands to the shared services, built over a scratch
// data directory, with the device log kept quiet. Tests of every layer above core use it.

#include <cstdlib>
#include <string>
#include <utility>

#include "core/app_settings.hpp"
#include "core/platform.hpp"
#include "engine/navigation.hpp"
#include "engine/world.hpp"
#include "platform/alert_dialog.hpp"
#include "platform/device.hpp"
#include "platform/http.hpp"
#include "platform/log.hpp"
#include "platform/preferences.hpp"
#include "platform/simulated_facebook_sdk.hpp"
#include "tests/platform/temp_dir.hpp"

namespace core_test {

inline platform::Preferences OpenScratchPreferences(const std::string& directory) {
  auto opened = platform::Preferences::Open(platform::Preferences::PathIn(directory));
  if (!opened.ok()) std::abort();
  return std::move(opened.value());
}

inline core::AppSettings DefaultAppSettings() {
  core::AppSettingsResult read = core::ReadAppSettings({});
  if (!read.settings) std::abort();
  // The requests' own failure rows hold without kept replies; the offline tests turn it on.
  read.settings->offline_replies = false;
  return *read.settings;
}

struct TestPlatform {
  TestPlatform() {
    log.set_echo(platform::LogEcho::None);
    world.SetLogSink([this](std::string_view line) { log.Write(line); });
  }
  TestPlatform(const TestPlatform&) = delete;
  TestPlatform& operator=(const TestPlatform&) = delete;

  // The world goes first, so the tasks and exchanges it holds end before the phone's parts.
  platform_test::TempDir dir;
  platform::Log log;
  platform::Http http;
  platform::Preferences preferences = OpenScratchPreferences(dir.path());
  platform::Device device;
  platform::AlertDialogs alerts;
  platform::SimulatedFacebookSdk facebook;
  core::AppSettings settings = DefaultAppSettings();
  engine::World world;
  engine::Navigator navigator{world};
  core::Platform platform{http, preferences, device, log, alerts, facebook, navigator, settings};
};

}  // namespace core_test
