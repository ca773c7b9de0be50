/*
 * Gives each test its own shell at scale 1.0, with log echo off, the demo screens loaded and one
 * frame already run. Tests then reach widgets by their scene path, and the small readers fetch the
 * values most often compared. A test needing another scale calls Open again, which replaces the
 * shell.
 */
#pragma once
// A headless shell showing the test layout (assets/test/demo.*), for driver and input tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/demo_form.hpp"
#include "app/shell.hpp"
#include "engine/scene.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/text.hpp"

namespace app {

class DemoShellTest : public testing::Test {
 protected:
  void SetUp() override { Open(1.0); }

  // The ASSERT checks leave only this function: a failure during SetUp skips the test body, but a
  // test calling Open itself carries on after one.
  void Open(double scale) {
    std::string error;
    shell_ = Shell::Open(ShellSettings{}, /*headless=*/true, scale, error);
    ASSERT_NE(shell_, nullptr) << error;
    shell_->log().set_echo(platform::LogEcho::None);
    ASSERT_EQ(LoadDemoScreens(*shell_, PASEO_ASSETS_DIR), "");
    shell_->Frame(shell_->settings().frame_seconds);
  }

  // The path includes suite and test name, so tests do not share it. Whatever was there is deleted
  // and nothing is created; asking twice for one name wipes the first contents.
  std::string Dir(const std::string& name) const {
    auto* info = testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::path(testing::TempDir()) / "paseo_app_tests" /
               (std::string(info->test_suite_name()) + "." + info->name()) / name;
    std::filesystem::remove_all(dir);
    return dir.string();
  }

  engine::SceneObject& Object(const char* path) {
    engine::SceneObject* o = shell_->world().Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  std::string FieldText() {
    return Object("Canvas/Form/Name").GetComponent<engine::InputField>()->text();
  }
  std::string Greeting() {
    return Object("Canvas/Done/Greeting").GetComponent<engine::Text>()->text;
  }
  float ListPosition() {
    return Object("Canvas/Form/List")
        .GetComponent<engine::ScrollRect>()
        ->verticalNormalizedPosition();
  }

  std::unique_ptr<Shell> shell_;
};

}  // namespace app
