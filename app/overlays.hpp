#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ref.hpp"
#include "engine/scene.hpp"

namespace engine {
class Text;
class World;
}  // namespace engine

namespace app {

class MapOverlay;
class MapTiles;
struct Phone;

// What the phone shows over the app, drawn as plain scene objects above every layout: the
// native alert (its OK button can be tapped) and the native map views (drawn from map tiles by
// app/map_overlay). The video player draws inside its screen's carousel instead
// (screens::VideoSurface).
class Overlays {
 public:
  Overlays(engine::World& world, Phone& phone);
  ~Overlays();

  // Where the map views take their tiles, and the line crediting them; none: plain squares.
  void SetMapTiles(std::weak_ptr<MapTiles> tiles, std::string attribution);

  // Mirrors the phone's dialogs, player and maps; call after each engine frame.
  void Sync();

  engine::SceneObject* alert_ok() const { return alert_ok_.get(); }
  engine::SceneObject* alert_action() const { return alert_action_.get(); }
  engine::SceneObject* root() const { return root_.get(); }

 private:
  MapOverlay& MapAt(std::size_t index);

  engine::World& world_;
  Phone& phone_;
  engine::Ref<engine::SceneObject> root_;
  engine::Ref<engine::SceneObject> alert_;
  engine::Ref<engine::SceneObject> alert_ok_;
  engine::Ref<engine::SceneObject> alert_action_;
  engine::Ref<engine::Text> alert_action_text_;
  engine::Ref<engine::Text> alert_title_;
  engine::Ref<engine::Text> alert_text_;
  engine::Ref<engine::SceneObject> maps_;
  std::vector<std::unique_ptr<MapOverlay>> map_overlays_;
  std::weak_ptr<MapTiles> tiles_;
  std::string attribution_;
};

}  // namespace app
