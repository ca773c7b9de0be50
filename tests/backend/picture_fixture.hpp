#pragma once
// A world with the backend client and a caller object (a component that owns the loads, and a
// raw-image widget), the platform of one app run over a scratch data directory, and the
// development backend serving its demo pictures on loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/picture_cache.hpp"
#include "backend/request_system.hpp"
#include "core/app_settings.hpp"
#include "core/platform.hpp"
#include "devserver/server.hpp"
#include "engine/component.hpp"
#include "engine/navigation.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/world.hpp"
#include "platform/alert_dialog.hpp"
#include "platform/device.hpp"
#include "platform/files.hpp"
#include "platform/http.hpp"
#include "platform/log.hpp"
#include "platform/preferences.hpp"
#include "platform/simulated_facebook_sdk.hpp"

namespace backend_test {

// A component that only owns tasks: the screen that asked for a picture.
class TaskOwner : public engine::Component {
 public:
  PASEO_COMPONENT(TaskOwner)
};

// One server for the whole test process; each test clears its log and faults.
inline devserver::Server& PictureServer() {
  static devserver::Server* server = [] {
    devserver::Settings settings;
    settings.hashing = devserver::PasswordHashing::FastForTests();
    auto* started = new devserver::Server(settings);  // lives until the process ends
    if (!started->Start().ok()) std::abort();
    return started;
  }();
  return *server;
}

// The phone and engine objects of one app run; a new run opens them again over the same data
// directory. The world goes first, so its tasks and exchanges end before the phone's parts.
struct AppRun {
  explicit AppRun(const std::string& data_directory)
      : files(data_directory),
        preferences(std::move(
            platform::Preferences::Open(platform::Preferences::PathIn(data_directory)).value())) {
    log.set_echo(platform::LogEcho::None);
    world.SetLogSink([this](std::string_view line) { log.Write(line); });
    settings.backend_base_url = PictureServer().api_url();
    platform.files = &files;
  }
  platform::Files files;
  platform::Preferences preferences;
  platform::Log log;
  platform::Http http;
  platform::Device device;
  platform::AlertDialogs alerts;
  platform::SimulatedFacebookSdk facebook;
  core::AppSettings settings = *core::ReadAppSettings({}).settings;
  engine::World world;
  engine::Navigator navigator{world};
  core::Platform platform{http, preferences, device, log, alerts, facebook, navigator, settings};
};

class PictureTest : public ::testing::Test {
 protected:
  PictureTest() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "paseo-pictures-XXXXXX").string();
    data_directory_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    server().ClearRequestLog();
    server().ClearFaults();
    NewRun();
  }
  ~PictureTest() override {
    run_.reset();
    server().ClearFaults();
    std::error_code ignored;
    std::filesystem::remove_all(data_directory_, ignored);
  }

  static devserver::Server& server() { return PictureServer(); }
  static std::string PictureUrl(const std::string& name) {
    return server().base_url() + "pictures/" + name;
  }

  // Ends the current run and starts another over the same data directory: new services, an
  // empty memory map, a new world with the backend client and a caller. The client's version
  // check has been answered when this returns.
  void NewRun() {
    run_.reset();
    run_ = std::make_unique<AppRun>(data_directory_);
    if (!app_version_.empty()) run_->settings.app_version = app_version_;
    engine::World& world = run_->world;
    engine::SceneObject& services = world.CreateObject("Services");
    services.SetActive(false);
    rs_ = &services.AddComponent<backend::RequestSystem>();
    rs_->platform = &run_->platform;
    services.SetActive(true);
    caller_object_ = &world.CreateObject("Caller");
    caller_ = &caller_object_->AddComponent<TaskOwner>();
    widget_ = &caller_object_->AddComponent<engine::RawImage>();
    // The picture cache's upkeep at the start, which runs off the frame, is over before a test
    // looks at the cache folder.
    if (rs_->picture_files) rs_->picture_files->WaitIdle();
    world.Frame(0.02);
    EXPECT_TRUE(Settle(rs_));
    EXPECT_TRUE(run_->preferences.HasKey("VERSION").value_or(false));
  }

  AppRun& run() { return *run_; }
  backend::PictureMap& images() { return rs_->images; }

  engine::TaskId SetImage(const std::string& url, engine::Ref<engine::RawImage> widget) {
    return caller_->StartTask(rs_->setImage(url, widget));
  }
  engine::TaskId SetMap(const std::string& url, engine::Ref<engine::RawImage> widget) {
    return caller_->StartTask(rs_->setMap(url, widget));
  }
  engine::TaskId SetImage2(const std::string& url, engine::Ref<engine::RawImage> widget) {
    return caller_->StartTask(rs_->setImage2(url, widget));
  }

  // Frames until `owner` runs no task, as the app's loop would; false after a time limit.
  bool Settle(const engine::Component* owner = nullptr) {
    if (owner == nullptr) owner = caller_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    engine::Ref<engine::Component> watched(const_cast<engine::Component*>(owner));
    while (std::chrono::steady_clock::now() < deadline) {
      run_->http.Poll();
      run_->world.Frame(0.02);
      if (!watched || watched->task_count() == 0) return true;
      run_->http.Wait(std::chrono::milliseconds(5));
    }
    return false;
  }

  // GETs of pictures the server has seen since the test began.
  static int PictureRequests() {
    int count = 0;
    for (const auto& entry : server().RequestLog()) {
      if (entry.method == "GET" && entry.path.rfind("/pictures/", 0) == 0) ++count;
    }
    return count;
  }

  std::optional<std::string> Entry(const std::string& key) {
    auto value = run_->preferences.Get(key);
    return value.ok() ? value.value() : std::nullopt;
  }
  // The whole path of the file the key's entry names; empty without one.
  std::string FileOf(const std::string& key) {
    const std::optional<std::string> value = Entry(key);
    return value ? backend::PathOfEntry(run_->files, *value) : std::string();
  }
  // Some device log line begins with `prefix`.
  bool LoggedStart(const std::string& prefix) const {
    for (const std::string& line : run_->log.texts()) {
      if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
  std::string CacheDir() const { return data_directory_ + "/Cache/"; }
  std::vector<std::string> CacheFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(CacheDir(), ec)) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }

  std::string data_directory_;
  std::string app_version_;  // the runs' version setting; empty: the default
  std::unique_ptr<AppRun> run_;
  backend::RequestSystem* rs_ = nullptr;
  engine::SceneObject* caller_object_ = nullptr;
  TaskOwner* caller_ = nullptr;
  engine::RawImage* widget_ = nullptr;
};

}  // namespace backend_test
