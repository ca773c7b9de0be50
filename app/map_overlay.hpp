#pragma once
// One native map view as the shell draws it over the app: its tiles (the exact level; else a
// coarser or finer level's tile scaled while the exact one arrives; else a plain square, light
// while loading and grey once the tile failed), its markers with their titles, the visitor's
// position when the view shows it, and the attribution line in the bottom-right corner; + and
// − buttons and one that centres it on its place again stand in the top-right corner. The
// view takes the touches on it: a drag pans, the wheel and a two-finger pinch zoom.

#include <memory>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/events.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "platform/map_view.hpp"

namespace engine {
class RawImage;
class World;
}  // namespace engine
namespace platform {
struct Screen;
}

namespace app {

class MapTiles;

inline constexpr engine::Color kTileLoadingColour{0.90f, 0.90f, 0.87f, 1};
inline constexpr engine::Color kTileFailedColour{0.62f, 0.62f, 0.62f, 1};
// Zoom levels per wheel step.
inline constexpr double kWheelZoomStep = 0.5;

// The finger's side of a map view: drags pan it; with two fingers down, a drag is a pinch.
class MapGestures : public engine::Component,
                    public engine::DragHandler,
                    public engine::ScrollHandler {
 public:
  std::weak_ptr<platform::MapView> view;
  const platform::Screen* screen = nullptr;  // the device's touches, for pinches

  void OnBeginDrag(const engine::PointerEvent& event) override;
  void OnDrag(const engine::PointerEvent& event) override;
  void OnEndDrag(const engine::PointerEvent& event) override;
  void OnScroll(const engine::PointerEvent& event) override;

  PASEO_COMPONENT(MapGestures)

 private:
  // Screen UI space (y up) to the view's pixels (from its top-left, y down).
  platform::ViewPoint InView(const platform::MapView& map, engine::Vec2 position) const;
};

class MapOverlay {
 public:
  MapOverlay(engine::World& world, engine::SceneObject& parent, const platform::Screen& screen);

  // Draws `view` as it is now, asking `tiles` (none: every tile square stays loading).
  void Show(const std::shared_ptr<platform::MapView>& view, MapTiles* tiles,
            const std::string& attribution, const platform::LatLng* visitor, double now);
  void Hide();
  engine::SceneObject& object() const { return *object_; }

 private:
  struct Source {
    std::shared_ptr<engine::Texture> texture;         // none: a plain square of `colour`
    double x = 0, y = 0, size = platform::kTileSize;  // the part shown, in tile pixels
    engine::Color colour = engine::Color::White();
  };
  void DrawTile(const platform::TilePlacement& placement, MapTiles* tiles, double now);
  void Place(const Source& source, double x, double y, double size);
  void DrawMarkers(const platform::MapView& view);
  void ZoomIn();
  void ZoomOut();
  void Centre();
  engine::SceneObject& Pooled(std::vector<engine::Ref<engine::SceneObject>>& pool,
                              std::size_t index, engine::SceneObject& parent, bool marker);

  engine::World& world_;
  engine::Ref<engine::SceneObject> object_;
  engine::Ref<MapGestures> gestures_;
  engine::Ref<engine::SceneObject> tiles_parent_;
  engine::Ref<engine::SceneObject> markers_parent_;
  engine::Ref<engine::SceneObject> visitor_;
  engine::Ref<engine::SceneObject> attribution_;
  std::vector<engine::Ref<engine::SceneObject>> tile_pool_;
  std::vector<engine::Ref<engine::SceneObject>> marker_pool_;
  std::size_t tiles_used_ = 0;
  double width_ = 0, height_ = 0;
};

}  // namespace app
