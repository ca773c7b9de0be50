#pragma once
// The app put together: settings, the platform services the shared services use, the embedded
// development backend (unless an external one is named), the services holder, every screen
// layout and the navigation graph. The executable and the screen tests both start one.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/kept_stores.hpp"
#include "app/map_tiles.hpp"
#include "app/options.hpp"
#include "app/user_directories.hpp"
#include "app/video_playback.hpp"
#include "core/app_settings.hpp"
#include "core/platform.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "platform/facebook_sdk.hpp"
#include "platform/files.hpp"
#include "platform/http.hpp"
#include "platform/kept_replies.hpp"
#include "platform/preferences.hpp"
#include "platform/protected_storage.hpp"
#include "platform/settings.hpp"
#include "platform/simulated_facebook_sdk.hpp"
#include "platform/tile_store.hpp"

namespace devserver {
class Server;
}

namespace app {

class Shell;

struct RuntimeConfig {
  std::string assets_dir;
  // The development backend's password hashing: the real cost, or the cheap one tests use.
  bool fast_password_hashing = false;
  // A graph view with no object is skipped instead of stopping the start (logged once).
  bool allow_missing_views = false;
};

// "network: N exchanges on C connections (H over HTTP/2), W bytes received for B bytes of
// replies": the run's figures, for the log.
std::string NetworkSummary(const platform::HttpCounters& counters);

class Runtime {
 public:
  // Empty result with `error` set when the app cannot start.
  static std::unique_ptr<Runtime> Start(Shell& shell, const Options& options,
                                        const RuntimeConfig& config, std::string& error);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // What the frame loop does before each engine frame: move the exchanges and the SDK along.
  void BeforeFrame();
  // Seconds until the frame loop must run a frame for what the runtime moves along: 0 while
  // exchanges are in flight (they move only when polled) or tiles are on their way, else
  // until a failed map tile may be asked again.
  double NextDue() const;
  // A fault of the embedded backend, as its --fault option reads it, or "clear" for none.
  std::string SetBackendFault(const std::string& rule);
  // Headless runs advance engine time by a fixed step whatever the wall clock says; with a
  // pace, a frame with exchanges in flight first waits up to that long for the network, so
  // engine time cannot run ahead of a slow backend and time its requests out.
  void set_network_pace(std::chrono::milliseconds pace) { network_pace_ = pace; }

  const core::AppSettings& settings() const { return settings_; }
  platform::Http& http() { return http_; }
  platform::Preferences& preferences() { return *stores_.preferences; }
  platform::ProtectedStorage& protected_storage() { return *stores_.protected_storage; }
  platform::Files& files() { return *files_; }
  platform::KeptReplies* kept_replies() { return kept_.get(); }
  // Data, cache and settings file: whatever can be fetched again (pictures, tiles, kept replies)
  // goes under directories().cache, rooted in cache_files().
  const UserDirectories& directories() const { return directories_; }
  platform::Files& cache_files() { return *cache_files_; }
  platform::FacebookSdk& facebook() { return *facebook_; }
  // The simulated SDK, when the options asked for it; else none.
  platform::SimulatedFacebookSdk* simulated_facebook() { return simulated_facebook_; }
  MapTiles& map_tiles() { return *map_tiles_; }
  // The desktop's video playback; none in the browser build.
  VideoPlayback* video_playback();
  core::Platform& platform() { return *platform_; }
  // The embedded development backend; none when the app talks to an external one.
  devserver::Server* backend() { return backend_.get(); }
  engine::SceneObject* services() const { return services_.get(); }
  engine::SceneObject* canvas() const { return canvas_.get(); }

 private:
  explicit Runtime(Shell& shell);
  std::string Init(const Options& options, const RuntimeConfig& config);
  std::string StartBackend(const Options& options, const RuntimeConfig& config,
                           core::SettingValues& values);
  // Points the client, the geocoding and the tiles at the started backend.
  std::string SwitchToBackend(core::SettingValues& values);
  // In app/embedded_backend.cpp, or the browser build's stand-in.
  std::string StartEmbeddedBackend(const Options& options, const RuntimeConfig& config,
                                   core::SettingValues& values);
  void StopEmbeddedBackend();
  std::string LoadScene(const RuntimeConfig& config);
  void StartMapTiles(bool cache_usable);
  // The desktop plays the phone's video, its sound too in a window; the browser build has its
  // own element for it.
  void StartVideoPlayback(bool cache_usable, bool window);
  // The simulated SDK when the options ask for it; else the provider's sign-in for devices when
  // the settings name the app to it; else none.
  void StartFacebook(const Options& options);
  // Tells the visitor, once, of what the data directory's opening could not keep and of the
  // settings lines left out.
  void ShowStartNotices();

  Shell& shell_;
  core::AppSettings settings_;
  platform::Http http_;
  std::unique_ptr<platform::FacebookSdk> facebook_;
  platform::SimulatedFacebookSdk* simulated_facebook_ = nullptr;  // facebook_, when simulated
  UserDirectories directories_;
  std::unique_ptr<platform::Files> files_;
  std::unique_ptr<platform::Files> cache_files_;
  KeptStores stores_;
  std::vector<platform::IgnoredSettingLine> ignored_settings_;  // of the user's settings file
  std::string cache_unwritable_;  // why the cache cannot be written; empty when it can
  std::unique_ptr<platform::KeptReplies> kept_;  // none when its file cannot be opened
  // Shared only so that a build without the embedded backend needs none of its definition.
  std::shared_ptr<devserver::Server> backend_;
  std::unique_ptr<platform::DiskTileStore> tile_store_;
  // After the HTTP client and the store, which it uses; the shell's overlays hold it weakly,
  // since the shell may outlive the runtime.
  std::shared_ptr<MapTiles> map_tiles_;
  std::unique_ptr<platform::DiskTileStore> video_store_;  // the videos seen before
  std::unique_ptr<VideoDriver> video_playback_;
  double video_time_ = 0;  // engine time at the playback's last frame
  std::unique_ptr<core::Platform> platform_;
  engine::Ref<engine::SceneObject> services_;
  engine::Ref<engine::SceneObject> canvas_;
  std::chrono::milliseconds network_pace_{0};
};

}  // namespace app
