#pragma once
// The whole app, headless, against its embedded development backend: what screen tests drive.
//
//   class HomeTest : public screens_test::RuntimeTest {};
//   TEST_F(HomeTest, TilesRoute) {
//     ASSERT_TRUE(Start());                       // services, every layout, the graph
//     RunSeconds(1.5);                            // past the client's first second
//     Send("LoginSuccess");
//     ASSERT_TRUE(RunUntil([&] { return Shown("MenuPrincipal"); }));
//     EXPECT_EQ(Script("tap Canvas/Home/Tiles/Tile0"), "");
//   }

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/asset_pictures.hpp"
#include "app/options.hpp"
#include "app/phone.hpp"
#include "app/runtime.hpp"
#include "app/script_runner.hpp"
#include "app/shell.hpp"
#include "backend/request_system.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "devserver/server.hpp"
#include "engine/draw.hpp"
#include "engine/input.hpp"
#include "engine/navigation.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/world.hpp"

namespace screens_test {

class RuntimeTest : public testing::Test {
 protected:
  // A fresh data directory per test, so each starts as a first install.
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two builds running the same test apart.
    data_dir_ = std::filesystem::path(testing::TempDir()) / "paseo_screens" /
                (std::string(info->test_suite_name()) + "." + info->name() + "." +
                 std::to_string(::getpid()));
    std::filesystem::remove_all(data_dir_);
    options.headless = true;
    options.data_dir = data_dir_.string();
    options.shots_dir = (data_dir_ / "shots").string();
    // The screens' own failure rows: kept replies would answer in place of the failure. The
    // offline tests turn it on.
    options.settings.push_back("offline_replies=false");
  }
  void TearDown() override {
    // The exchanges in flight end first: the backend would otherwise wait for them to time
    // out before it stops.
    if (runtime && shell) RunUntil([&] { return runtime->http().in_flight() == 0; }, 3);
    shell.reset();  // the world goes first: its components use what the runtime owns
    runtime.reset();
    // A failed test keeps its directories to look at.
    if (!HasFailure()) {
      std::filesystem::remove_all(data_dir_);
      if (!test_assets_.empty()) std::filesystem::remove_all(test_assets_);
    }
  }

  // The app starts on the services and these files of assets/layouts/ alone, so a screen's
  // tests need not wait on the others; the navigation graph is the real one unless `graph`
  // gives another text. Call before Start; files may be added until then with AddLayout.
  void UseOnlyLayouts(const std::vector<std::string>& files,
                      const std::optional<std::string>& graph = std::nullopt) {
    namespace fs = std::filesystem;
    const fs::path assets(PASEO_ASSETS_DIR);
    test_assets_ = data_dir_.parent_path() / (data_dir_.filename().string() + ".assets");
    fs::remove_all(test_assets_);
    fs::create_directories(test_assets_ / "layouts");
    fs::create_directory_symlink(assets / "ui", test_assets_ / "ui");
    if (graph)
      std::ofstream(test_assets_ / "navigation.json") << *graph;
    else
      fs::create_symlink(assets / "navigation.json", test_assets_ / "navigation.json");
    AddLayout("services.json");
    for (const std::string& file : files) AddLayout(file);
    assets_dir = test_assets_.string();
  }
  void AddLayout(const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path link = test_assets_ / "layouts" / file;
    if (!fs::exists(link)) fs::create_symlink(fs::path(PASEO_ASSETS_DIR) / "layouts" / file, link);
  }

  // Presses and lifts the pointer at the object's centre, as a finger would, then runs a frame.
  void Tap(const engine::SceneObject& object) {
    engine::World& world = shell->world();
    const engine::Rect screen = engine::ScreenFromWorld(world, object.rect().WorldRect());
    const engine::Vec2 centre{screen.x + screen.width / 2, screen.y + screen.height / 2};
    world.input().PointerDown(centre);
    world.input().PointerUp(centre);
    RunFrames(1);
  }
  // Runs `seconds` of frames, letting the replies in flight arrive.
  void Settle(double seconds = 0.5) {
    RunUntil([] { return false; }, seconds);
  }

  // Start, then run past the client's first second, when requests are no longer dropped.
  bool StartApp() {
    if (!Start()) return false;
    RunSeconds(1.1);
    return true;
  }

  // Opens the shell and starts the app; false (with the reason recorded) when it cannot.
  bool Start() {
    std::string error;
    app::ShellSettings settings;
    shell = app::Shell::Open(settings, true, 1.0, error);
    if (!shell) {
      ADD_FAILURE() << error;
      return false;
    }
    app::ConfigurePhone(options, settings, false, shell->phone());
    shell->world().SetPictureLoader(app::MakeAssetPictureLoader(assets_dir));
    app::RuntimeConfig config;
    config.assets_dir = assets_dir;
    config.fast_password_hashing = true;
    config.allow_missing_views = allow_missing_views;
    runtime = app::Runtime::Start(*shell, options, config, error);
    if (!runtime) {
      ADD_FAILURE() << error;
      return false;
    }
    app::Runtime* r = runtime.get();
    r->set_network_pace(std::chrono::milliseconds(50));
    shell->before_frame = [r] { r->BeforeFrame(); };
    return true;
  }

  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) shell->Frame(shell->settings().frame_seconds);
  }
  void RunSeconds(double seconds) {
    RunFrames(static_cast<int>(seconds / shell->settings().frame_seconds + 0.5));
  }
  // Runs frames until `done` holds or `seconds` of engine time pass; exchanges with the
  // embedded backend take real time, so the wait also lets the HTTP layer block briefly.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    const int frames = static_cast<int>(seconds / shell->settings().frame_seconds);
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      shell->Frame(shell->settings().frame_seconds);
    }
    return done();
  }

  // Plays driver commands (see tests/scripts/README.md); empty on success, else the reason.
  std::string Script(std::string_view text) {
    app::ScriptRunner runner(*shell, options.shots_dir);
    app::ScriptOutcome outcome = runner.RunText(text);
    return outcome.ok() ? "" : std::to_string(outcome.line) + ": " + outcome.error;
  }

  // Some device log line holds `text`.
  bool LogHas(std::string_view text) const {
    for (const auto& line : shell->log().lines())
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }

  bool Send(std::string_view event) { return shell->navigator().SendEvent(event); }
  bool Shown(std::string_view view) const { return shell->navigator().IsShown(view); }
  engine::SceneObject* Find(std::string_view path) const { return shell->world().Find(path); }
  core::DataManager& DM() const { return *core::SingletonManager::singleton->DM; }
  devserver::Server& backend() const { return *runtime->backend(); }
  backend::RequestSystem& RS() const { return *core::SingletonManager::singleton->RS; }
  template <class T>
  T* Get(std::string_view path) const {
    engine::SceneObject* object = Find(path);
    return object ? object->GetComponent<T>() : nullptr;
  }
  // The requests of one action the backend received, oldest first.
  std::vector<devserver::LoggedRequest> Requests(std::string_view action) const {
    std::vector<devserver::LoggedRequest> found;
    for (auto& r : backend().RequestLog())
      if (r.path.ends_with("/" + std::string(action))) found.push_back(r);
    return found;
  }
  // The value of a form field the backend received; empty when the form has none.
  static std::string FieldOf(const devserver::LoggedRequest& request, std::string_view name) {
    for (const auto& f : request.fields)
      if (f.name == name) return f.value;
    return "";
  }

  app::Options options;
  std::string assets_dir = PASEO_ASSETS_DIR;
  // Screens are still being added: a view of the graph without its layout is skipped.
  bool allow_missing_views = true;
  std::unique_ptr<app::Shell> shell;
  std::unique_ptr<app::Runtime> runtime;

 private:
  std::filesystem::path data_dir_;
  std::filesystem::path test_assets_;
};

}  // namespace screens_test
