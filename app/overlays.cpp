#include "app/overlays.hpp"

#include <cmath>
#include <cstdio>

#include "app/phone.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/text.hpp"
#include "engine/world.hpp"

namespace app {
namespace {

// Overlay objects are laid out in screen pixels (no canvas): y up from the bottom-left.
engine::SceneObject& Child(engine::World& world, engine::SceneObject& parent, const char* name,
                           engine::Vec2 anchor_min, engine::Vec2 anchor_max, engine::Vec2 pivot,
                           engine::Vec2 position, engine::Vec2 size) {
  engine::SceneObject& o = world.CreateObject(name, &parent);
  engine::RectTransform& r = o.rect();
  r.anchorMin = anchor_min;
  r.anchorMax = anchor_max;
  r.pivot = pivot;
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return o;
}

engine::Image& Fill(engine::SceneObject& o, engine::Color color, bool blocks_touches) {
  auto& image = o.AddComponent<engine::Image>();
  image.color = color;
  image.raycastTarget = blocks_touches;
  return image;
}

engine::Text& Label(engine::SceneObject& o, int size, engine::Color color,
                    engine::Alignment alignment, bool bold = false) {
  auto& text = o.AddComponent<engine::Text>();
  text.fontSize = size;
  text.color = color;
  text.alignment = alignment;
  text.bold = bold;
  text.raycastTarget = false;
  return text;
}

}  // namespace

Overlays::Overlays(engine::World& world, Phone& phone) : world_(world), phone_(phone) {
  engine::SceneObject& root = world.CreateObject("Overlay");
  root.KeepAcrossScenes();
  root.rect().StretchToParent();
  root_ = root;

  engine::SceneObject& maps = Child(world, root, "Maps", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  maps_ = maps;

  engine::SceneObject& alert = Child(world, root, "Alert", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  Fill(alert, {0, 0, 0, 0.45f}, true);  // the dialog is modal: the app behind takes no touch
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
  ok.AddComponent<engine::Button>().AddListener([&phone] { phone.alerts.PressOk(); });
  engine::SceneObject& ok_label = Child(world, ok, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  Label(ok_label, 14, engine::Color::White(), engine::Alignment::kMiddleCenter, true).text = "OK";
  alert.SetActive(false);
  alert_ = alert;
  alert_ok_ = ok;
}

engine::SceneObject& Overlays::MapObject(std::size_t index) {
  while (map_objects_.size() <= index) {
    engine::SceneObject& map = Child(world_, *maps_, "Map", {0, 0}, {0, 0}, {0, 0}, {}, {});
    Fill(map, {0.80f, 0.90f, 0.78f, 1}, true);  // a native view over the app takes its touches
    engine::SceneObject& label =
        Child(world_, map, "Label", {0, 1}, {1, 1}, {0.5f, 1}, {0, -6}, {-12, 40});
    Label(label, 11, {0.15f, 0.3f, 0.15f, 1}, engine::Alignment::kUpperLeft);
    engine::SceneObject& marker =
        Child(world_, map, "Marker", {0, 0}, {0, 0}, {0.5f, 0}, {}, {12, 18});
    Fill(marker, {0.85f, 0.2f, 0.15f, 1}, false);
    map_objects_.push_back(map);
  }
  return *map_objects_[index];
}

void Overlays::Sync() {
  if (!root_) return;
  if (root_->sibling_index() + 1 != world_.root_count())
    root_->SetSiblingIndex(world_.root_count() - 1);  // stays above layouts loaded later

  bool alert = phone_.alerts.is_showing();
  if (alert) {
    alert_title_->text = phone_.alerts.current().title;
    alert_text_->text = phone_.alerts.current().text;
  }
  if (alert_->active_self() != alert) alert_->SetActive(alert);

  std::size_t shown = 0;
  const engine::Vec2 screen = world_.screen_size();
  if (phone_.maps) {
    for (const auto& view : phone_.maps->views()) {
      if (!view || !view->is_shown()) continue;
      platform::ScreenRect r = view->rect();
      // A view parked off-screen or shrunk to a point (its screen scrolled away from it) draws
      // nothing; a real one would paint at most that one pixel.
      if (r.width <= 1 || r.height <= 1 || r.x >= screen.x || r.y >= screen.y ||
          r.x + r.width <= 0 || r.y + r.height <= 0)
        continue;
      engine::SceneObject& map = MapObject(shown++);
      map.rect().anchoredPosition = {r.x, r.y};
      map.rect().sizeDelta = {r.width, r.height};
      const platform::CameraPosition& camera = view->camera();
      // The first marker, placed from the camera's centre at the zoom's Mercator scale.
      engine::SceneObject& marker = map.child(1);
      const bool has_marker = !view->markers().empty();
      if (has_marker) {
        const platform::LatLng at = view->markers().front().position;
        const double per_degree = 256.0 * std::pow(2.0, camera.zoom) / 360.0;
        const double dx = (at.longitude - camera.target.longitude) * per_degree;
        const double dy = (at.latitude - camera.target.latitude) * per_degree;
        marker.rect().anchoredPosition = {r.width / 2 + static_cast<float>(dx),
                                          r.height / 2 + static_cast<float>(dy)};
      }
      // The marker and the caption show only where they fit wholly inside the view.
      const engine::Vec2 tip = marker.rect().anchoredPosition;
      const engine::Vec2 marker_size = marker.rect().sizeDelta;
      const bool marker_inside = has_marker && tip.x - marker_size.x / 2 >= 0 &&
                                 tip.x + marker_size.x / 2 <= r.width && tip.y >= 0 &&
                                 tip.y + marker_size.y <= r.height;
      if (marker.active_self() != marker_inside) marker.SetActive(marker_inside);
      engine::SceneObject& caption = map.child(0);
      const bool caption_fits = r.width > -caption.rect().sizeDelta.x &&
                                r.height >= caption.rect().sizeDelta.y - caption.rect().anchoredPosition.y;
      if (caption.active_self() != caption_fits) caption.SetActive(caption_fits);
      char line[160];
      std::snprintf(line, sizeof line, "Map %.5f, %.5f  zoom %.1f\n%zu markers%s",
                    camera.target.latitude, camera.target.longitude, camera.zoom,
                    view->markers().size(), view->is_ready() ? "" : "  (loading)");
      map.child(0).GetComponent<engine::Text>()->text = line;
      if (!map.active_self()) map.SetActive(true);
    }
  }
  for (std::size_t i = shown; i < map_objects_.size(); ++i)
    if (map_objects_[i] && map_objects_[i]->active_self()) map_objects_[i]->SetActive(false);
}

}  // namespace app
