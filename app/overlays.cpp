/*
 * Keeps a scene tree above the app, with one alert dialog and a parent for map overlays, in step
 * with the phone's state. The constructor builds the dialog once, hidden; each Sync copies the
 * current alert into it and gives the visible map views their overlays. The buttons only report to
 * phone.alerts, so the dialog closes at the first Sync after is_showing turns false.
 */
#include "app/overlays.hpp"

#include "app/map_overlay.hpp"
#include "app/overlay_parts.hpp"
#include "app/phone.hpp"
#include "engine/input.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/text.hpp"
#include "engine/world.hpp"

namespace app {

Overlays::Overlays(engine::World& world, Phone& phone) : world_(world), phone_(phone) {
  engine::SceneObject& root = world.CreateObject("Overlay");
  root.KeepAcrossScenes();
  root.rect().StretchToParent();
  root_ = root;

  engine::SceneObject& maps = Child(world, root, "Maps", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  maps_ = maps;

  engine::SceneObject& alert = Child(world, root, "Alert", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  Fill(alert, {0, 0, 0, 0.45f}, true);  // the dialog is modal: the app behind takes no touch
  // The box is 296 by 168. Counted from its top, the title takes 16 to 42, the message 48 to 114
  // and the buttons 120 to 154, so longer messages need a taller box.
  engine::SceneObject& box =
      Child(world, alert, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {296, 168});
  Fill(box, {0.98f, 0.98f, 0.98f, 1}, true);
  engine::SceneObject& title =
      Child(world, box, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {-40, 26});
  alert_title_ = Label(title, 17, {0.1f, 0.1f, 0.1f, 1}, engine::Alignment::kUpperLeft, true);
  engine::SceneObject& message =
      Child(world, box, "Text", {0, 1}, {1, 1}, {0.5f, 1}, {0, -48}, {-40, 66});
  alert_text_ = Label(message, 14, {0.25f, 0.25f, 0.25f, 1}, engine::Alignment::kUpperLeft);
  engine::SceneObject& ok = Child(world, box, "Ok", {1, 0}, {1, 0}, {1, 0}, {-16, 14}, {88, 34});
  Fill(ok, {0.0f, 0.47f, 0.42f, 1}, true);
  auto& ok_button = ok.AddComponent<engine::Button>();
  // Holds the Phone by reference, so the Phone must outlive this button.
  ok_button.AddListener([&phone] { phone.alerts.PressOk(); });
  ok_button.cancel = true;  // Escape dismisses the dialog as OK does
  engine::SceneObject& ok_label = Child(world, ok, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  Label(ok_label, 14, engine::Color::White(), engine::Alignment::kMiddleCenter, true).text = "OK";
  // A second button, left of OK, for the alerts that have one.
  engine::SceneObject& action =
      Child(world, box, "Action", {1, 0}, {1, 0}, {1, 0}, {-112, 14}, {150, 34});
  // Across the box this button spans 34 to 184 and OK 192 to 280, which leaves a gap of 8.
  Fill(action, {0.11f, 0.21f, 0.34f, 1}, true);
  action.AddComponent<engine::Button>().AddListener([&phone] { phone.alerts.PressAction(); });
  engine::SceneObject& action_label =
      Child(world, action, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-8, 0});
  alert_action_text_ =
      Label(action_label, 13, engine::Color::White(), engine::Alignment::kMiddleCenter, true);
  action.SetActive(false);
  alert_action_ = action;
  alert.SetActive(false);
  alert_ = alert;
  alert_ok_ = ok;
}

Overlays::~Overlays() = default;

void Overlays::SetMapTiles(std::weak_ptr<MapTiles> tiles, std::string attribution) {
  // Held weakly: once the owner lets the tiles go, Sync passes null to the overlays.
  tiles_ = std::move(tiles);
  attribution_ = std::move(attribution);
}

// Overlays are made on demand and reused by position, not tied to a view: when the first of two
// shown views hides, the second gets overlay 0 at the next Sync.
MapOverlay& Overlays::MapAt(std::size_t index) {
  while (map_overlays_.size() <= index)
    map_overlays_.push_back(std::make_unique<MapOverlay>(world_, *maps_, phone_.device.screen));
  return *map_overlays_[index];
}

void Overlays::Sync() {
  if (!root_) return;
  if (root_->sibling_index() + 1 != world_.root_count())
    root_->SetSiblingIndex(world_.root_count() - 1);  // stays above layouts loaded later

  bool alert = phone_.alerts.is_showing();
  if (alert) {
    const platform::Alert& current = phone_.alerts.current();
    alert_title_->text = current.title;
    alert_text_->text = current.text;
    alert_action_text_->text = current.action;
    // Equal means out of step: the button is active with no action to offer, or hidden although
    // there is one.
    if (alert_action_->active_self() == current.action.empty())
      alert_action_->SetActive(!current.action.empty());
  }
  // Acts only on a change, so the focus is set once as the dialog opens and not pulled back every
  // frame.
  if (alert_->active_self() != alert) {
    alert_->SetActive(alert);
    // A dialog takes the keys: Enter presses its only button.
    if (alert) world_.input().FocusObject(*alert_ok_);
  }

  std::size_t shown = 0;
  const engine::Vec2 screen = world_.screen_size();
  if (phone_.maps) {
    const platform::LocationPosition here = phone_.device.location.last_position();
    const platform::LatLng visitor{here.latitude, here.longitude};
    const std::shared_ptr<MapTiles> tiles = tiles_.lock();
    for (const auto& view : phone_.maps->views()) {
      if (!view || !view->is_shown()) continue;
      // On a screen 400 wide, a view at x 400, or one 100 wide at x -100, only touches the edge
      // and is skipped.
      const platform::ScreenRect r = view->rect();
      // A view parked off-screen or shrunk to a point (its screen scrolled away from it) draws
      // nothing; a real one would paint at most that one pixel.
      if (r.width <= 1 || r.height <= 1 || r.x >= screen.x || r.y >= screen.y ||
          r.x + r.width <= 0 || r.y + r.height <= 0)
        continue;
      MapAt(shown++).Show(view, tiles.get(), attribution_, &visitor, world_.time());
    }
  }
  // Spare overlays are hidden but kept for reuse; without phone_.maps, shown is 0 and all of them
  // hide.
  for (std::size_t i = shown; i < map_overlays_.size(); ++i) map_overlays_[i]->Hide();
}

}  // namespace app
