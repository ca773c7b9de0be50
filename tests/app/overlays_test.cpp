/*
 * Checks what the shell lays over the app's own layout: alert boxes and map views. A test changes
 * the phone's alerts or maps, runs a frame so that the overlays follow, and then reads scene
 * objects, pixels of the frame or the draw list. Scripts run against the same shell, so a test can
 * press buttons by path and see when one is covered.
 */
#include "app/overlays.hpp"

#include <SDL.h>

#include "app/script_runner.hpp"
#include "engine/draw.hpp"
#include "platform/native_maps.hpp"
#include "tests/app/demo_shell.hpp"

namespace app {
namespace {

class OverlaysTest : public DemoShellTest {
 protected:
  void Frame() { shell_->Frame(shell_->settings().frame_seconds); }
  // x and y count from the top-left of the frame. Rows are found by pitch, since SDL may pad them
  // beyond the width, and a pixel is read as 32 bits, so the frame must have a four-byte format.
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

  // The form's button is still there under the alert, so the tap must fail and name what covers
  // it.
  ScriptOutcome blocked = Run("tap Canvas/Form/Ok\n");
  EXPECT_NE(blocked.error.find("is covered by Overlay/Alert"), std::string::npos) << blocked.error;

  ASSERT_TRUE(Run("alert-ok\n").ok());
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(shell_->phone().alerts.is_showing());
  // The pointer taken earlier is used again: closing an alert hides the box and does not destroy
  // it.
  EXPECT_FALSE(ok->active_in_hierarchy());
}

TEST_F(OverlaysTest, StackedAlertsCloseTopmostFirst) {
  shell_->phone().alerts.Show("Uno", "primero");
  shell_->phone().alerts.Show("Dos", "segundo");
  Frame();
  EXPECT_EQ(Object("Overlay/Alert/Box/Title").GetComponent<engine::Text>()->text, "Dos");
  // The first alert-ok closes "Dos" and the box goes back to "Uno", which the second closes. A
  // third has nothing to press, so the command fails.
  ASSERT_TRUE(Run("alert-ok\nexpect-text Overlay/Alert/Box/Title Uno\nalert-ok\n").ok());
  EXPECT_FALSE(Run("alert-ok\n").ok());
}

TEST_F(OverlaysTest, OverlayStaysAboveLayoutsLoadedLater) {
  // A new root goes in after the overlay's, and the next frame must move the overlay back to the
  // last place.
  shell_->world().CreateObject("LateRoot");
  Frame();
  engine::World& world = shell_->world();
  EXPECT_EQ(&world.root(world.root_count() - 1), shell_->overlays().root());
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
  // Screen y of the rect's middle: 640 - (100 + 75). No tile source: squares stay loading.
  const std::array<int, 3> loading{230, 230, 222};
  // The middle of the rectangle in x is 20 + 200 / 2 = 120.
  EXPECT_EQ(Pixel(120, 465), loading);
  view->Dismiss();
  Frame();
  EXPECT_NE(Pixel(120, 465), loading);
}

// Parked off-screen or shrunk to a point, a view with a marker on its centre draws nothing;
// given room, it and its marker are drawn inside it.
TEST_F(OverlaysTest, AParkedOrPointSizedMapViewDrawsNothing) {
  auto& phone = shell_->phone();
  phone.maps =
      std::make_unique<platform::NativeMaps>("https://maps.example/dir", phone.device.links);
  const struct {
    const char* name;
    platform::ScreenRect rect;  // y up from the bottom
    bool drawn;
  } cases[] = {
      {"parked beyond the top-right corner", {360, 640, 1, 1}, false},
      {"a point at the left edge", {0, 60, 1, 1}, false},
      {"one pixel wide", {0, 60, 1, 200}, false},
      {"one pixel high", {0, 60, 360, 1}, false},
      {"wholly below the screen", {0, -300, 360, 200}, false},
      {"on screen", {0, 60, 360, 200}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = phone.maps->CreateMap({});
    view->Show(c.rect, [] {});
    // Makes the view ready by hand, so that the marker is added to a ready view before the first
    // frame.
    view->MakeReady();
    view->AddMarker({{0, 0}});
    Frame();
    std::vector<engine::Rect> drawn;
    bool marker = false;
    // The draw list is read instead of pixels, so an item placed outside the screen is noticed
    // too.
    for (const engine::DrawItem& item : engine::CollectDrawList(shell_->world())) {
      if (!item.object->path().starts_with("Overlay/Maps")) continue;
      drawn.push_back(item.world_rect);
      marker = marker || item.object->path().starts_with("Overlay/Maps/Map/Markers/Marker");
    }
    EXPECT_EQ(!drawn.empty(), c.drawn);
    // Runs only for the case that draws. There each item must lie within x 0 to 360 and y 60 to
    // 260.
    for (const engine::Rect& r : drawn) {
      EXPECT_GE(r.x, c.rect.x);
      EXPECT_LE(r.x + r.width, c.rect.x + c.rect.width);
      EXPECT_GE(r.y, c.rect.y);
      EXPECT_LE(r.y + r.height, c.rect.y + c.rect.height);
    }
    EXPECT_EQ(marker, c.drawn);
    // Takes the view away so that its items cannot be counted in the next case.
    view->Dismiss();
  }
}

}  // namespace
}  // namespace app
