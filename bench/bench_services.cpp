/*
 * Builds the client's services without any screens, so that a benchmark can send requests to the
 * backend at a given URL. The constructor opens preferences in a directory, wires the components
 * onto one scene object, starts them and runs frames until the start-up requests are finished.
 * Settle is that same drain, for use after later requests. Scratch directories last until the
 * process exits.
 */
#include "bench/bench_services.hpp"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "backend/wiring.hpp"
#include "core/singleton_manager.hpp"
#include "core/utilities.hpp"
#include "localization/lenguaje_manager.hpp"
#include "platform/reply_reader.hpp"

namespace bench {
namespace {

platform::Preferences OpenPreferences(const std::string& directory) {
  auto opened = platform::Preferences::Open(platform::Preferences::PathIn(directory));
  if (!opened.ok()) std::abort();
  return std::move(opened.value());
}

core::AppSettings DevelopmentSettings(const std::string& api_url) {
  // Settings read from empty input are the base; only the two backend fields differ from them.
  core::AppSettings settings = *core::ReadAppSettings({}).settings;
  settings.use_dev_backend = true;
  settings.dev_base_url = api_url;
  return settings;
}

std::vector<std::string>& Scratch() {
  static std::vector<std::string> directories;
  return directories;
}

}  // namespace

std::string ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "paseo-bench-XXXXXX").string();
  // mkdtemp writes the final name over the six X's in place, so pattern is the real path from here
  // on.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  std::vector<std::string>& made = Scratch();  // constructed first, so destroyed after the cleanup
  static std::once_flag cleanup;
  std::call_once(cleanup, [] {
    std::atexit([] {
      std::error_code ignored;
      // The list is read at exit, so one handler also covers directories made after it was
      // registered; the error_code overload keeps a failed removal from throwing.
      for (const std::string& d : Scratch()) std::filesystem::remove_all(d, ignored);
    });
  });
  made.push_back(pattern);
  return pattern;
}

Services::Services(const std::string& api_url)
    : preferences(OpenPreferences(directory)), settings(DevelopmentSettings(api_url)) {
  log.set_echo(platform::LogEcho::None);
  log.set_recording(false);
  // The sink holds this, so the object must stay at one address while its world can log.
  world.SetLogSink([this](std::string_view line) { log.Write(line); });
  device.language = "en";
  device.unique_identifier = "bench-device";
  engine::SceneObject& services = world.CreateObject("Services");
  services.SetActive(false);
  auto& holder = services.AddComponent<core::SingletonManager>();
  rs = &services.AddComponent<backend::RequestSystem>();
  dm = &services.AddComponent<core::DataManager>();
  holder.RS = rs;
  holder.DM = dm;
  holder.UTL = &services.AddComponent<core::Utilities>();
  holder.LM = &services.AddComponent<localization::LenguajeManager>();
  backend::StartServices(services, platform);
  Frame();  // first-frame steps: the version check starts
  Settle();
  rs->timer = 1.0;  // past the client's first second, when requests are dropped
}

void Services::Settle() {
  // With no task pending this returns without running a frame; otherwise each round waits on the
  // transport, then on the reply reader, and the frame follows so it can take up what they
  // finished.
  while (rs->task_count() > 0) {
    http.Wait(std::chrono::milliseconds(1));
    platform::ReplyReader::Shared().WaitIdle(std::chrono::milliseconds(1));
    Frame();
  }
}

}  // namespace bench
