#include "app/runtime.hpp"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "app/backend_addresses.hpp"
#include "app/shell.hpp"
#include "backend/register_components.hpp"
#include "backend/wiring.hpp"
#include "core/register_components.hpp"
#include "engine/layout.hpp"
#include "engine/navigation.hpp"
#include "engine/registry.hpp"
#include "engine/widgets/canvas.hpp"
#include "localization/lenguaje_manager.hpp"
#include "localization/register_components.hpp"
#include "platform/damaged_file.hpp"
#include "platform/facebook_device_login.hpp"
#include "platform/reply_reader.hpp"
#include "platform/settings.hpp"
#include "screens/register_components.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kServicesLayout = "services.json";
constexpr const char* kNavigationGraph = "navigation.json";
// The map tiles' share of the disk: a few thousand tiles, a city at every zoom several times.
constexpr std::uint64_t kTileStoreBytes = 48ull << 20;

void RegisterAppComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Global();
  core::RegisterComponents(registry);
  backend::RegisterComponents(registry);
  localization::RegisterComponents(registry);
  screens::RegisterComponents(registry);
}

// The views drawn above every screen, in this order: the header with its destination picker,
// then the banners (a banner covers the header).
constexpr const char* kViewsAboveScreens[] = {"TabBar", "Publicidad"};

// Screen layouts in name order, which is also their drawing order (later files draw on top),
// but for kViewsAboveScreens.
std::vector<fs::path> ScreenLayouts(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".layout.json")) continue;
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::string NetworkSummary(const platform::HttpCounters& c) {
  return "network: " + std::to_string(c.exchanges) + " exchanges on " +
         std::to_string(c.connections) + " connections (" + std::to_string(c.http2_exchanges) +
         " over HTTP/2), " + std::to_string(c.wire_bytes) + " bytes received for " +
         std::to_string(c.body_bytes) + " bytes of replies";
}

std::unique_ptr<Runtime> Runtime::Start(Shell& shell, const Options& options,
                                        const RuntimeConfig& config, std::string& error) {
  std::unique_ptr<Runtime> runtime(new Runtime(shell));
  error = runtime->Init(options, config);
  if (!error.empty()) return nullptr;
  return runtime;
}

Runtime::Runtime(Shell& shell) : shell_(shell) {}

Runtime::~Runtime() {
  StopEmbeddedBackend();
}

std::string Runtime::Init(const Options& options, const RuntimeConfig& config) {
  platform::Result<UserDirectories> found = FindUserDirectories(options);
  if (!found.ok()) return found.error().message;
  directories_ = *found;

  // Settings: defaults, the user's settings file, the --config file, the --set overrides.
  const auto known = platform::KnownSettingsOf(core::AppSettingsTable());
  platform::SettingsArguments args;
  args.user_file = directories_.settings_file;
  if (!options.config.empty()) args.config_file = options.config;
  args.overrides = options.settings;
  args.check = core::SettingValueError;
  // A bad line of the user's own file is left out (and told), so it cannot stop every start.
  platform::Result<platform::SettingValues> values =
      platform::LoadSettings(args, known, &ignored_settings_);
  if (!values.ok()) return values.error().message;
  for (const platform::IgnoredSettingLine& ignored : ignored_settings_)
    shell_.phone().log.WriteWarning("settings: ignored line " + std::to_string(ignored.line) +
                                    " of " + platform::PrintableText(ignored.file) + ": " +
                                    ignored.reason);

  files_ = std::make_unique<platform::Files>(directories_.data);
  Phone& phone = shell_.phone();
  if (std::string failed = OpenKeptStores(*files_, phone.log, stores_); !failed.empty())
    return failed;
  if (std::string failed = StartBackend(options, config, *values); !failed.empty()) return failed;
  // The cache only helps: where it cannot be written (or the data directory cannot), pictures,
  // tiles and replies are kept for the run only, and the visitor is told once.
  cache_files_ = std::make_unique<platform::Files>(directories_.cache);
  bool cache_usable = false;
  if (stores_.unwritable.empty()) {
    platform::Status writable = cache_files_->CheckWritable();
    cache_usable = writable.ok();
    if (!cache_usable) {
      cache_unwritable_ = writable.error().message;
      phone.log.WriteError("the cache directory " + directories_.cache + " cannot be written (" +
                           cache_unwritable_ +
                           "): pictures, map tiles and offline replies are kept for this run only");
    }
  }
  if (!options.geocoding_url.empty())
    (*values)[std::string(core::setting::kGeocodingUrl)] = options.geocoding_url;
  core::AppSettingsResult read = core::ReadAppSettings(*values);
  if (!read.settings) return "settings: " + read.error;
  settings_ = *read.settings;
  if (std::optional<std::string> warning = GeocodingWarning(settings_))
    phone.log.WriteWarning(*warning);
  phone.log.Write(backend_
                      ? "backend: the embedded development backend at " + settings_.dev_base_url
                      : "backend: " + (settings_.use_dev_backend ? settings_.dev_base_url
                                                                 : settings_.backend_base_url));
  if (!settings_.tls_ca_file.empty()) {
    if (platform::Status trusted = http_.TrustAuthorities(settings_.tls_ca_file); !trusted.ok())
      phone.log.WriteError("tls_ca_file " + trusted.error().message +
                           "; only the system's certificate authorities are trusted");
  }

  // Kept replies only help; the app starts without them when their file cannot be opened (a
  // damaged one is set aside and started afresh) or the cache cannot be written.
  if (settings_.offline_replies && cache_usable) {
    const std::string kept_path = platform::KeptReplies::PathIn(directories_.cache);
    auto kept = platform::OpenOrStartFresh<std::unique_ptr<platform::KeptReplies>>(
        kept_path, phone.log, [&] { return platform::KeptReplies::Open(kept_path); },
        platform::kSqliteSidecars);
    if (kept.ok()) {
      kept_ = std::move(*kept);
    } else {
      phone.log.WriteError(kept.error().message);
    }
  }

  phone.device.version = settings_.app_version;
  phone.device.unique_identifier = stores_.device_id;
  if (!phone.maps)
    phone.maps =
        std::make_unique<platform::NativeMaps>(settings_.maps_directions_url, phone.device.links);
  shell_.world().SetFixedStep(settings_.fixed_timestep);
  http_.SetUserAgent("Paseo/" + settings_.app_version + " (city guide)");
  StartMapTiles(cache_usable);
  StartVideoPlayback(cache_usable, !options.headless);

  StartFacebook(options);
  platform_ = std::unique_ptr<core::Platform>(
      new core::Platform{http_, *stores_.preferences, phone.device, phone.log, phone.alerts,
                         *facebook_, shell_.navigator(), settings_});
  // The picture cache's directory; without one pictures are kept for the run only.
  if (cache_usable) platform_->files = cache_files_.get();
  platform_->protected_storage = &*stores_.protected_storage;  // the stored sign-in
  platform_->video = &phone.video;
  platform_->maps = phone.maps.get();
  platform_->kept_replies = kept_.get();
  if (std::string failed = LoadScene(config); !failed.empty()) return failed;
  ShowStartNotices();
  return "";
}

void Runtime::ShowStartNotices() {
  const localization::LenguajeManager* lm = localization::SharedLenguajeManager();
  const bool spanish = lm && lm->currentLenguage == localization::LENGUAJE::SPANISH;
  auto text = [&](std::string_view english) {
    return spanish ? lm->GetText(english) : std::string(english);
  };
  platform::AlertDialogs& alerts = shell_.phone().alerts;
  if (!stores_.unwritable.empty()) {
    alerts.Show(text("Nothing will be saved"),
                text("The app works until it is closed, but cannot save in") + " " +
                    files_->data_directory() + " (" + stores_.unwritable + ")");
  } else if (stores_.signin_unreadable) {
    alerts.Show(text("Sign in again"), text("The saved sign-in could not be read."));
  }
  if (!cache_unwritable_.empty()) {
    alerts.Show(text("Pictures will not be kept"),
                text("Pictures, maps and offline pages are kept until the app is closed, but "
                     "cannot be saved in") +
                    " " + directories_.cache + " (" + cache_unwritable_ + ")");
  }
  if (!ignored_settings_.empty()) {
    std::string lines = text("The app started without these lines of its settings file:");
    for (const platform::IgnoredSettingLine& ignored : ignored_settings_)
      lines += "\n" + platform::PrintableText(ignored.file) + ":" + std::to_string(ignored.line) +
               ": " + ignored.reason;
    alerts.Show(text("Settings ignored"), lines);
  }
}

void Runtime::StartFacebook(const Options& options) {
  // The simulated SDK signs every visitor in as one made-up account: only when asked for.
  if (options.simulate_facebook) {
    auto simulated = std::make_unique<platform::SimulatedFacebookSdk>();
    simulated_facebook_ = simulated.get();
    facebook_ = std::move(simulated);
  } else if (!settings_.facebook_app_id.empty() && !settings_.facebook_client_token.empty()) {
    // The visitor's own account, through the provider's sign-in for devices.
    Phone& phone = shell_.phone();
    facebook_ = std::make_unique<platform::DeviceLoginFacebookSdk>(
        http_, phone.device.links, phone.log, &*stores_.protected_storage,
        platform::FacebookProvider{settings_.facebook_app_id, settings_.facebook_client_token,
                                   settings_.facebook_graph_url});
  } else {
    if (!settings_.facebook_app_id.empty())
      shell_.phone().log.WriteWarning(
          "facebook_app_id is set without facebook_client_token: no Facebook sign-in");
    facebook_ = std::make_unique<platform::UnavailableFacebookSdk>();
  }
}

void Runtime::StartMapTiles(bool cache_usable) {
  if (cache_usable)
    tile_store_ =
        std::make_unique<platform::DiskTileStore>(directories_.cache + "/Tiles", kTileStoreBytes);
  TileSource source = MapTileSource(settings_, backend_ != nullptr);
  map_tiles_ = std::make_shared<MapTiles>(http_, MapTilesConfig{std::move(source.url_template)},
                                          tile_store_.get(), &shell_.phone().log);
  shell_.overlays().SetMapTiles(map_tiles_, std::move(source.attribution));
}

std::string Runtime::StartBackend(const Options& options, const RuntimeConfig& config,
                                  core::SettingValues& values) {
  using namespace core::setting;
  // An external backend, named by --base-url or in the settings, always wins over the embedded
  // one: requests go straight to its address.
  if (!options.base_url.empty()) values[std::string(kBackendBaseUrl)] = options.base_url;
  if (auto named = values.find(kBackendBaseUrl);
      named != values.end() && named->second != *core::DefaultSetting(kBackendBaseUrl)) {
    values[std::string(kUseDevBackend)] = "false";
    return "";
  }
  const std::optional<std::string_view> embedded = core::DefaultSetting(kEmbeddedBackend);
  auto it = values.find(kEmbeddedBackend);
  if ((it != values.end() ? std::string_view(it->second) : *embedded) != "true") return "";

  return StartEmbeddedBackend(options, config, values);
}

std::string Runtime::LoadScene(const RuntimeConfig& config) {
  RegisterAppComponents();
  engine::World& world = shell_.world();
  const fs::path assets(config.assets_dir);
  // The services start first, so the holder is registered before any screen's steps run.
  engine::LoadResult services =
      backend::LoadServices(world, (assets / "layouts" / kServicesLayout).string(), *platform_);
  if (!services.ok()) return services.error;
  services_ = services.objects.front();

  engine::SceneObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  canvas_ = engine::Ref<engine::SceneObject>(canvas);
  for (const fs::path& file : ScreenLayouts(assets / "layouts")) {
    engine::LayoutOptions options;
    options.parent = &canvas;
    engine::LoadResult screen = engine::LoadLayoutFile(world, file.string(), options);
    if (!screen.ok()) return screen.error;
  }
  for (const char* name : kViewsAboveScreens)
    if (engine::SceneObject* view = canvas.Find(name))
      view->SetSiblingIndex(canvas.child_count() - 1);
  // The services' other objects (the busy overlay) draw above every screen.
  for (std::size_t i = 1; i < services.objects.size(); ++i)
    if (services.objects[i]) services.objects[i]->SetSiblingIndex(world.root_count() - 1);
  engine::Navigator& navigator = shell_.navigator();
  navigator.set_missing_views_allowed(config.allow_missing_views);
  if (engine::Status graph = navigator.LoadGraphFile((assets / kNavigationGraph).string());
      !graph.ok())
    return graph.error;
  for (const std::string& path : navigator.missing_views())
    shell_.phone().log.WriteError("navigation: no object at '" + path + "'");
  shell_.navigator().ShowStart();
  return "";
}

double Runtime::NextDue() const {
  if (http_.in_flight() > 0 || (map_tiles_ && map_tiles_->busy())) return 0;
  if (video_playback_ && video_playback_->busy()) return 0;
  // A sign-in waiting for the visitor polls the provider by the clock: wake for it.
  if (facebook_ && facebook_->DevicePrompt()) return 0.1;
  if (!map_tiles_) return std::numeric_limits<double>::infinity();
  return std::max(0.0, map_tiles_->next_retry() - shell_.world().time());
}

void Runtime::BeforeFrame() {
  // Headless frames wait for the network and for the reading of replies that arrived, so
  // engine time cannot outrun either.
  if (network_pace_.count() > 0 && http_.in_flight() > 0) http_.Wait(network_pace_);
  if (network_pace_.count() > 0) platform::ReplyReader::Shared().WaitIdle(network_pace_);
  http_.Poll();
  if (map_tiles_) map_tiles_->Poll(shell_.world().time());
  facebook_->Poll();
  // Pictures fall due by engine time, so a headless run shows the same one on every run.
  const double now = shell_.world().time();
  if (video_playback_) video_playback_->Frame(now - video_time_);
  video_time_ = now;
}

}  // namespace app
