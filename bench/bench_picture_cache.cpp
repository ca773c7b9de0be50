// A picture from the disk cache beside the bare decode of the same cache file, and beside the
// same picture downloaded from the development backend, on loopback and held back 50 ms as a
// phone network would hold it, for three picture sizes. The hits run first; then
//   "x_decode": the hit's time / the bare decode's (the hit aims at 1.2 or less: reading the
//               file and finding its entry add little to the decode both end in)
//   "x_hit":    a download's time / the hit's (held back 50 ms, the cache aims at 20 or more)
// and the cache miss (download, then JPEG encoding and the file and entry writes) the same.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "backend/picture_cache.hpp"
#include "backend/picture_loaders.hpp"
#include "backend/request_system.hpp"
#include "core/app_settings.hpp"
#include "core/platform.hpp"
#include "devserver/server.hpp"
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

namespace {

// A photo tile, a carousel photo and a city map.
constexpr std::array<const char*, 3> kPictures = {"place-1.jpg", "carousel-01.jpg", "map-1.png"};

class Caller : public engine::Component {
 public:
  PASEO_COMPONENT(Caller)
};

std::string ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "paseo-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

platform::Preferences OpenPreferences(const std::string& directory) {
  auto opened = platform::Preferences::Open(platform::Preferences::PathIn(directory));
  if (!opened.ok()) std::abort();
  return std::move(opened.value());
}

devserver::Settings ServerSettings() {
  devserver::Settings settings;
  settings.hashing = devserver::PasswordHashing::FastForTests();
  return settings;
}

// One app run against the development backend: the client, a caller and its widget.
struct App {
  App() {
    if (!server.Start().ok()) std::abort();
    log.set_echo(platform::LogEcho::None);
    log.set_recording(false);
    world.SetLogSink([this](std::string_view line) { log.Write(line); });
    settings.backend_base_url = server.api_url();
    platform.files = &files;
    engine::SceneObject& services = world.CreateObject("Services");
    services.SetActive(false);
    rs = &services.AddComponent<backend::RequestSystem>();
    rs->platform = &platform;
    services.SetActive(true);
    engine::SceneObject& caller_object = world.CreateObject("Caller");
    caller = &caller_object.AddComponent<Caller>();
    widget = &caller_object.AddComponent<engine::RawImage>();
    Settle(*rs);  // the version check
  }
  // Frames until `owner` runs no task.
  void Settle(const engine::Component& owner) {
    while (owner.task_count() > 0) {
      http.Wait(std::chrono::milliseconds(1));
      http.Poll();
      world.Frame(0.001);
    }
  }
  std::string Url(int picture) const {
    return server.base_url() + "pictures/" + kPictures[static_cast<std::size_t>(picture)];
  }

  devserver::Server server{ServerSettings()};
  std::string directory = ScratchDirectory();
  platform::Files files{directory};
  platform::Preferences preferences = OpenPreferences(directory);
  platform::Log log;
  platform::Http http;
  platform::Device device;
  platform::AlertDialogs alerts;
  platform::SimulatedFacebookSdk facebook;
  core::AppSettings settings = *core::ReadAppSettings({}).settings;
  engine::World world;
  engine::Navigator navigator{world};
  core::Platform platform{http, preferences, device, log, alerts, facebook, navigator, settings};
  backend::RequestSystem* rs = nullptr;
  Caller* caller = nullptr;
  engine::RawImage* widget = nullptr;
};

App& TheApp() {
  // Lives until the process ends, with its server; only its scratch directory is cleaned up.
  static App* app = [] {
    auto* made = new App();
    static std::string directory = made->directory;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(directory, ignored);
    });
    return made;
  }();
  return *app;
}

using Clock = std::chrono::steady_clock;
std::array<double, kPictures.size()> hit_seconds{};

double SecondsPerIteration(Clock::time_point start, const benchmark::State& state) {
  const std::chrono::duration<double> spent = Clock::now() - start;
  return state.iterations() ? spent.count() / static_cast<double>(state.iterations()) : 0;
}

void CompareWithHit(benchmark::State& state, double seconds) {
  const double hit = hit_seconds[static_cast<std::size_t>(state.range(0))];
  if (hit > 0) state.counters["x_hit"] = seconds / hit;
}

// The memory map is emptied before each load, so every one reads and decodes the cache file.
void BM_DiskCacheHit(benchmark::State& state) {
  App& app = TheApp();
  const std::string url = app.Url(static_cast<int>(state.range(0)));
  app.caller->StartTask(app.rs->setImage(url, app.widget));
  app.Settle(*app.caller);
  const auto start = Clock::now();
  for (auto _ : state) {
    app.rs->images.clear();
    app.widget->texture.reset();
    if (app.caller->StartTask(app.rs->setImage(url, app.widget)) != 0 || !app.widget->texture) {
      state.SkipWithError("not a disk hit");
      break;
    }
  }
  hit_seconds[static_cast<std::size_t>(state.range(0))] = SecondsPerIteration(start, state);
}

// The cache file the hit reads, read once; each iteration only decodes it into a texture.
void BM_BareDecode(benchmark::State& state) {
  App& app = TheApp();
  const std::string url = app.Url(static_cast<int>(state.range(0)));
  // The bounded cache may have let this picture's file go for the others' since its hit ran.
  app.rs->images.clear();
  app.caller->StartTask(app.rs->setImage(url, app.widget));
  app.Settle(*app.caller);
  auto entry = app.preferences.Get(backend::CacheKey(url));
  if (!entry.ok() || !entry.value()) {
    state.SkipWithError(entry.ok() ? "no cache entry" : entry.error().message.c_str());
    return;
  }
  auto bytes = app.files.ReadAllBytes(backend::PathOfEntry(app.files, *entry.value()));
  if (!bytes.ok()) {
    state.SkipWithError("cache file unreadable");
    return;
  }
  const auto start = Clock::now();
  for (auto _ : state) {
    auto texture = backend::TextureFromBytes(bytes.value());
    if (!texture.ok()) {
      state.SkipWithError("not a picture");
      break;
    }
    benchmark::DoNotOptimize(texture.value());
  }
  const double seconds = SecondsPerIteration(start, state);
  const double hit = hit_seconds[static_cast<std::size_t>(state.range(0))];
  if (seconds > 0 && hit > 0) state.counters["x_decode"] = hit / seconds;
}

// Every download held back `state.range(1)` ms by the backend (0: loopback as it is).
void BM_LoopbackDownload(benchmark::State& state) {
  App& app = TheApp();
  const std::string url = app.Url(static_cast<int>(state.range(0)));
  if (state.range(1) > 0) {
    devserver::Fault held;
    held.delay_ms = static_cast<int>(state.range(1));
    app.server.SetFault("PICTURES", held);
  }
  const backend::PictureServices services{&app.http,          &app.preferences, nullptr,
                                          &app.device.random, &app.log,         &app.device};
  const auto start = Clock::now();
  for (auto _ : state) {
    app.widget->texture.reset();
    // The plain download alone: setImage2 keeps its pictures too, so it would hit the cache.
    app.caller->StartTask(backend::LoadUncachedPicture(services, url, app.widget));
    app.Settle(*app.caller);
    if (!app.widget->texture) {
      state.SkipWithError("download failed");
      break;
    }
  }
  app.server.ClearFaults();
  CompareWithHit(state, SecondsPerIteration(start, state));
}

// Nothing cached: the download, then the JPEG encoding and the file and entry writes.
void BM_CacheMiss(benchmark::State& state) {
  App& app = TheApp();
  const std::string url = app.Url(static_cast<int>(state.range(0)));
  const auto start = Clock::now();
  for (auto _ : state) {
    app.rs->images.clear();
    if (!app.preferences.DeleteAll().ok()) state.SkipWithError("preferences not cleared");
    app.caller->StartTask(app.rs->setImage(url, app.widget));
    app.Settle(*app.caller);
  }
  CompareWithHit(state, SecondsPerIteration(start, state));
}

BENCHMARK(BM_DiskCacheHit)->DenseRange(0, kPictures.size() - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDecode)->DenseRange(0, kPictures.size() - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopbackDownload)
    ->ArgsProduct({{0, 1, 2}, {0, 50}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheMiss)->DenseRange(0, kPictures.size() - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
