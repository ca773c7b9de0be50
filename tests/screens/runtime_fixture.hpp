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
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/asset_pictures.hpp"
#include "app/options.hpp"
#include "app/phone.hpp"
#include "app/runtime.hpp"
#include "app/script_runner.hpp"
#include "app/shell.hpp"
#include "core/data_manager.hpp"
#include "core/singleton_manager.hpp"
#include "devserver/server.hpp"
#include "engine/navigation.hpp"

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
  }
  void TearDown() override {
    shell.reset();  // the world goes first: its components use what the runtime owns
    runtime.reset();
    // A failed test keeps its directory to look at.
    if (!HasFailure()) std::filesystem::remove_all(data_dir_);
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

  app::Options options;
  std::string assets_dir = PASEO_ASSETS_DIR;
  // Screens are still being added: a view of the graph without its layout is skipped.
  bool allow_missing_views = true;
  std::unique_ptr<app::Shell> shell;
  std::unique_ptr<app::Runtime> runtime;

 private:
  std::filesystem::path data_dir_;
};

}  // namespace screens_test
