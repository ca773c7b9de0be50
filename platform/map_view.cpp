/*
 * Keeps the state of a map view and plays the visitor's actions on it by calling the app's
 * listeners. Show stores the rectangle and callback, MakeReady then runs that callback, and only
 * after that do taps, drags and gestures have an effect. Dismiss is final: nothing resets it, and
 * later actions are ignored. Marker ids are positions in a list that only grows.
 */
#include "platform/map_view.hpp"

#include <algorithm>
#include <sstream>

namespace platform {

std::string ToString(const LatLng& point) {
  std::ostringstream out;
  // The stream's default precision is six significant digits, so 21.123456 is written as 21.1235.
  out << "lat/lng: (" << point.latitude << "," << point.longitude << ")";
  return out.str();
}

std::string ToString(const Marker& marker) {
  return "Marker{id=m" + std::to_string(marker.id) + ", " + ToString(marker.position) + "}";
}

std::string ToString(const MapShape& shape) {
  // The order must match ShapeKind, whose value is the index here and in on_shape_; a new kind
  // needs an entry in both.
  static const char* const kNames[] = {"Circle", "Polyline", "Polygon", "GroundOverlay"};
  return std::string(kNames[static_cast<int>(shape.kind)]) + "{id=" + std::to_string(shape.id) +
         "}";
}

std::string ToString(CameraMoveReason reason) {
  switch (reason) {
    case CameraMoveReason::Gesture:
      return "Gesture";
    case CameraMoveReason::ApiAnimation:
      return "ApiAnimation";
    case CameraMoveReason::DeveloperAnimation:
      return "DeveloperAnimation";
  }
  return "Unknown";
}

MapView::MapView(MapOptions options) : camera_(options.camera) {
  camera_.zoom = std::clamp(camera_.zoom, kMinMapZoom, kMaxMapZoom);
}

MapViewport MapView::viewport() const {
  return {camera_.target, camera_.zoom, rect_.width, rect_.height};
}

void MapView::Show(ScreenRect rect, std::function<void()> on_ready) {
  if (dismissed_) return;
  shown_ = true;
  rect_ = rect;
  on_ready_ = std::move(on_ready);
}

void MapView::SetRect(ScreenRect rect) {
  if (dismissed_) return;
  // Only rectangles set here are counted in moves_; the one given to Show is not.
  rect_ = rect;
  ++moves_;
}

Marker MapView::AddMarker(const MarkerOptions& options) {
  // The first marker gets id 0. After dismissal the caller still receives a marker, but it is not
  // stored.
  Marker marker{static_cast<int>(markers_.size()), options.position, options.title};
  if (!dismissed_) markers_.push_back(marker);
  return marker;
}

void MapView::AnimateCamera(LatLng target) {
  if (!dismissed_) camera_.target = target;
}

void MapView::Dismiss() {
  dismissed_ = true;
  // Clearing the flag means a later EndGesture reports no idle camera.
  gesture_ = false;
  on_ready_ = nullptr;
}

void MapView::SetOnShapeClick(ShapeKind kind, ShapeListener l) {
  on_shape_[static_cast<int>(kind)] = std::move(l);
}

void MapView::SetOnMarkerClick(MarkerListener l, bool default_behaviour) {
  on_marker_click_ = std::move(l);
  marker_default_behaviour_ = default_behaviour;
}

void MapView::MakeReady() {
  if (!is_shown() || ready_) return;
  ready_ = true;
  // ready_ is already set, so the callback sees a ready view and a nested MakeReady returns at
  // once. Moving the callback into a local keeps it alive even if it calls Dismiss, which clears
  // on_ready_.
  if (auto ready = std::move(on_ready_)) ready();
}

Marker* MapView::FindMarker(int id) {
  for (Marker& marker : markers_) {
    if (marker.id == id) return &marker;
  }
  return nullptr;
}

void MapView::TapMarker(int marker_id) {
  Marker* marker = FindMarker(marker_id);
  // is_ready() stays true after dismissal, so dismissed_ needs its own test here and in the other
  // visitor methods.
  if (!is_ready() || dismissed_ || marker == nullptr) return;
  // The listener may add markers, which can move the vector's storage; the copy stays valid for
  // the default behaviour below.
  Marker tapped = *marker;
  if (on_marker_click_) on_marker_click_(tapped);
  if (marker_default_behaviour_) {
    camera_.target = tapped.position;
    info_window_ = tapped.id;
  }
}

void MapView::DragMarker(int marker_id, LatLng to) {
  Marker* marker = FindMarker(marker_id);
  if (!is_ready() || dismissed_ || marker == nullptr) return;
  if (on_drag_start_) on_drag_start_(*marker);
  marker->position = to;
  if (on_drag_) on_drag_(*marker);
  if (on_drag_end_) on_drag_end_(*marker);
}

void MapView::TapInfoWindow(int marker_id) {
  Marker* marker = FindMarker(marker_id);
  // Only the marker whose window was last opened by a tap can have that window tapped.
  if (!is_ready() || dismissed_ || marker == nullptr || info_window_ != marker_id) return;
  if (on_info_window_) on_info_window_(*marker);
}

void MapView::TapShape(const MapShape& shape) {
  if (!is_ready() || dismissed_) return;
  if (const ShapeListener& listener = on_shape_[static_cast<int>(shape.kind)]) listener(shape);
}

void MapView::LongPress(LatLng point) {
  if (is_ready() && !dismissed_ && on_long_click_) on_long_click_(point);
}

void MapView::Pan(LatLng target) {
  if (!is_ready() || dismissed_) return;
  // Pan is a complete gesture in one call: it reports both start and idle itself and leaves
  // gesture_ alone.
  if (on_move_started_) on_move_started_(CameraMoveReason::Gesture);
  camera_.target = target;
  if (on_idle_) on_idle_();
}

bool MapView::GestureStep() {
  if (!is_ready() || dismissed_) return false;
  // Only the first step reports the start: DragBy, ZoomBy, DragBy and EndGesture together give one
  // move started and one idle.
  if (!gesture_) {
    gesture_ = true;
    if (on_move_started_) on_move_started_(CameraMoveReason::Gesture);
  }
  return true;
}

void MapView::DragBy(double dx, double dy) {
  if (GestureStep()) camera_.target = DraggedCentre(viewport(), dx, dy);
}

void MapView::ZoomBy(double levels, ViewPoint anchor) {
  if (!GestureStep()) return;
  const float zoom =
      std::clamp(static_cast<float>(camera_.zoom + levels), kMinMapZoom, kMaxMapZoom);
  // The centre must be computed before the zoom is stored, because viewport() reads the old zoom
  // from camera_. The zoom is clamped first so that the anchor is kept for the level really
  // reached.
  camera_.target = ZoomedCentre(viewport(), zoom, anchor);
  camera_.zoom = zoom;
}

void MapView::EndGesture() {
  if (!gesture_) return;
  gesture_ = false;
  if (on_idle_) on_idle_();
}

}  // namespace platform
