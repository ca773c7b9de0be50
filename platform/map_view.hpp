#pragma once
// The simulated native map view (a Google Maps view placed over the app's screen). The app moves
// it, sets its camera, markers and listeners; the "visitor" side (tests, the shell) makes it ready
// and taps, drags and long-presses on it. Everything asked is kept for inspection.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/lat_lng.hpp"
#include "platform/screen.hpp"
#include "platform/web_mercator.hpp"

namespace platform {
std::string ToString(const LatLng& point);  // "lat/lng: (21.1,-86.8)"

struct CameraPosition {
  LatLng target;
  float zoom = 0;
  float tilt = 0;
  float bearing = 0;
};

// The camera's zoom stays within the levels tile servers draw.
inline constexpr float kMinMapZoom = kMinTileZoom;
inline constexpr float kMaxMapZoom = kMaxTileZoom;

struct MapOptions {
  CameraPosition camera;
};

struct MarkerOptions {
  MarkerOptions(LatLng at, std::string marker_title = {})
      : position(at), title(std::move(marker_title)) {}
  LatLng position;
  std::string title;  // drawn above the marker; none by default
};

struct Marker {
  int id = 0;
  LatLng position;
  std::string title;
};
std::string ToString(const Marker& marker);

enum class ShapeKind { Circle, Polyline, Polygon, GroundOverlay };
struct MapShape {
  ShapeKind kind;
  int id = 0;
};
std::string ToString(const MapShape& shape);

enum class CameraMoveReason { Gesture = 1, ApiAnimation = 2, DeveloperAnimation = 3 };
std::string ToString(CameraMoveReason reason);

struct MapPadding {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class MapView {
 public:
  using MarkerListener = std::function<void(const Marker&)>;
  using ShapeListener = std::function<void(const MapShape&)>;

  explicit MapView(MapOptions options);

  // The app's side.
  void Show(ScreenRect rect, std::function<void()> on_ready);
  void SetRect(ScreenRect rect);
  void SetPadding(MapPadding padding) { padding_ = padding; }
  void SetMyLocationEnabled(bool enabled) { my_location_ = enabled; }
  void SetMyLocationButtonEnabled(bool enabled) { my_location_button_ = enabled; }
  Marker AddMarker(const MarkerOptions& options);
  void AnimateCamera(LatLng target);  // zoom, tilt and bearing stay
  void Dismiss();

  void SetOnCameraMoveStarted(std::function<void(CameraMoveReason)> l) { on_move_started_ = l; }
  void SetOnCameraIdle(std::function<void()> l) { on_idle_ = std::move(l); }
  void SetOnShapeClick(ShapeKind kind, ShapeListener l);
  // With the default behaviour on, a tap on a marker also centres it and opens its info window.
  void SetOnMarkerClick(MarkerListener l, bool default_behaviour);
  void SetOnMarkerDragStart(MarkerListener l) { on_drag_start_ = std::move(l); }
  void SetOnMarkerDrag(MarkerListener l) { on_drag_ = std::move(l); }
  void SetOnMarkerDragEnd(MarkerListener l) { on_drag_end_ = std::move(l); }
  void SetOnInfoWindowClick(MarkerListener l) { on_info_window_ = std::move(l); }
  void SetOnMapLongClick(std::function<void(LatLng)> l) { on_long_click_ = std::move(l); }

  // What the view is and was asked.
  bool is_shown() const { return shown_ && !dismissed_; }
  bool is_ready() const { return ready_; }
  bool is_dismissed() const { return dismissed_; }
  ScreenRect rect() const { return rect_; }
  int moves() const { return moves_; }  // SetRect calls
  const CameraPosition& camera() const { return camera_; }
  // What the view shows: the camera over its rectangle.
  MapViewport viewport() const;
  MapPadding padding() const { return padding_; }
  bool my_location_enabled() const { return my_location_; }
  bool my_location_button_enabled() const { return my_location_button_; }
  const std::vector<Marker>& markers() const { return markers_; }
  std::optional<int> info_window_marker() const { return info_window_; }

  // The map service and the visitor.
  void MakeReady();  // runs the ready callback once, if the view is shown
  void TapMarker(int marker_id);
  void DragMarker(int marker_id, LatLng to);
  void TapInfoWindow(int marker_id);
  void TapShape(const MapShape& shape);
  void LongPress(LatLng point);
  void Pan(LatLng target);  // a gesture: move started (Gesture), then idle
  // A finger gesture in steps: the first step reports the move started (Gesture), EndGesture
  // the idle camera. Drags are in view pixels, y down; zooms keep the position under `anchor`
  // (view pixels from the top-left) in place, within kMinMapZoom..kMaxMapZoom.
  void DragBy(double dx, double dy);
  void ZoomBy(double levels, ViewPoint anchor);
  void EndGesture();
  bool in_gesture() const { return gesture_; }

 private:
  Marker* FindMarker(int id);

  CameraPosition camera_;
  ScreenRect rect_;
  MapPadding padding_;
  bool GestureStep();

  bool shown_ = false, ready_ = false, dismissed_ = false, gesture_ = false;
  bool my_location_ = false, my_location_button_ = false;
  int moves_ = 0;
  std::vector<Marker> markers_;
  std::optional<int> info_window_;
  std::function<void()> on_ready_;
  std::function<void(CameraMoveReason)> on_move_started_;
  std::function<void()> on_idle_;
  ShapeListener on_shape_[4];
  MarkerListener on_marker_click_;
  bool marker_default_behaviour_ = true;
  MarkerListener on_drag_start_, on_drag_, on_drag_end_, on_info_window_;
  std::function<void(LatLng)> on_long_click_;
};

}  // namespace platform
