#include "app/overlays.hpp"

#include <SDL.h>

#include "app/script_runner.hpp"
#include "tests/app/demo_shell.hpp"

namespace app {
namespace {

class OverlaysTest : public DemoShellTest {
 protected:
  void Frame() { shell_->Frame(shell_->settings().frame_seconds); }
  std::array<int, 3> Pixel(int x, int y) {
    SDL_Surface* s = shell_->display().frame();
    auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint8 r, g, b;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], s->format, &r, &g, &b);
    return {r, g, b};
  }
  ScriptOutcome Run(const std::string& script) {
    ScriptRunner runner(*shell_, Dir("shots"));
    return runner.RunText(script);
  }
};

TEST_F(OverlaysTest, AlertIsModalAndItsOkRunsTheCallback) {
  int pressed = 0;
  shell_->phone().alerts.Show("Aviso", "Sin conexión", [&pressed] { ++pressed; });
  Frame();
  engine::SceneObject* ok = shell_->overlays().alert_ok();
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->active_in_hierarchy());
  EXPECT_EQ(Object("Overlay/Alert/Box/Title").GetComponent<engine::Text>()->text, "Aviso");
  EXPECT_EQ(Object("Overlay/Alert/Box/Text").GetComponent<engine::Text>()->text, "Sin conexión");

  ScriptOutcome blocked = Run("tap Canvas/Form/Ok\n");
  EXPECT_NE(blocked.error.find("is covered by Overlay/Alert"), std::string::npos) << blocked.error;

  ASSERT_TRUE(Run("alert-ok\n").ok());
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(shell_->phone().alerts.is_showing());
  EXPECT_FALSE(ok->active_in_hierarchy());
}

TEST_F(OverlaysTest, StackedAlertsCloseTopmostFirst) {
  shell_->phone().alerts.Show("Uno", "primero");
  shell_->phone().alerts.Show("Dos", "segundo");
  Frame();
  EXPECT_EQ(Object("Overlay/Alert/Box/Title").GetComponent<engine::Text>()->text, "Dos");
  ASSERT_TRUE(Run("alert-ok\nexpect-text Overlay/Alert/Box/Title Uno\nalert-ok\n").ok());
  EXPECT_FALSE(Run("alert-ok\n").ok());
}

TEST_F(OverlaysTest, OverlayStaysAboveLayoutsLoadedLater) {
  shell_->world().CreateObject("LateRoot");
  Frame();
  engine::World& world = shell_->world();
  EXPECT_EQ(&world.root(world.root_count() - 1), shell_->overlays().root());
}

TEST_F(OverlaysTest, PlayingVideoShowsItsAddress) {
  shell_->phone().video.SetUrl("https://cdn.example/tour.mp4");
  Frame();
  EXPECT_FALSE(Object("Overlay/Video").active_in_hierarchy());  // set but not playing
  shell_->phone().video.Play();
  Frame();
  EXPECT_TRUE(Object("Overlay/Video").active_in_hierarchy());
  EXPECT_EQ(Object("Overlay/Video/Label").GetComponent<engine::Text>()->text,
            "\u25B6 https://cdn.example/tour.mp4");
  shell_->phone().video.Pause();
  Frame();
  EXPECT_FALSE(Object("Overlay/Video").active_in_hierarchy());
}

TEST_F(OverlaysTest, ShownMapViewIsDrawnAtItsRectAndMadeReady) {
  auto& phone = shell_->phone();
  phone.maps =
      std::make_unique<platform::NativeMaps>("https://maps.example/dir", phone.device.links);
  auto view = phone.maps->CreateMap({});
  bool ready = false;
  view->Show({20, 100, 200, 150}, [&ready] { ready = true; });  // y up from the bottom
  Frame();
  EXPECT_TRUE(ready);
  // Screen y of the rect's middle: 640 - (100 + 75).
  EXPECT_EQ(Pixel(120, 465), (std::array<int, 3>{204, 230, 199}));
  view->Dismiss();
  Frame();
  EXPECT_NE(Pixel(120, 465), (std::array<int, 3>{204, 230, 199}));
}

}  // namespace
}  // namespace app
