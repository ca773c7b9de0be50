#include "screens/shell/google_maps_controller.hpp"

#include <charconv>
#include <string>

#include "core/data_manager.hpp"
#include "core/platform.hpp"
#include "platform/device.hpp"
#include "platform/native_maps.hpp"
#include "screens/account/account_services.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

// The shortest decimal text that reads back as the same number.
std::string Decimal(double value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The native view takes screen rectangles from the bottom-left corner, y up.
platform::ScreenRect ViewRect(const platform::ScreenRect& from_top, float screen_height) {
  return {from_top.x, screen_height - from_top.y - from_top.height, from_top.width,
          from_top.height};
}

}  // namespace

std::optional<platform::LatLng> PlacePosition(const core::Lugar& lugar) {
  if (lugar.latitud == 0 && lugar.longitud == 0) return std::nullopt;
  return platform::LatLng{lugar.latitud, lugar.longitud};
}

void GoogleMapsController::OnCreate() {
  if (core::Platform* p = PlatformInUse()) {
    const platform::Screen& screen = p->device.screen;
    hideMap = {static_cast<float>(screen.width), static_cast<float>(screen.height), 1, 1};
  }
}

void GoogleMapsController::CreateMap2() {
  core::DataManager* dm = Store();
  core::Platform* p = PlatformInUse();
  if (!dm || !p || !p->maps) return;
  Dismiss();  // one view at a time
  // The place on display decides, never the position an earlier place left in the store: a
  // place without one gets no marker rather than someone else's.
  place_ = dm->selectedLugar ? PlacePosition(*dm->selectedLugar) : std::nullopt;
  if (noPosition) {
    noPosition->object().SetActive(!place_);
    noPosition->text = CurrentLenguaje() == localization::LENGUAJE::SPANISH
                           ? "Ubicación no disponible"
                           : "Location not available";
  }
  if (!place_) return;
  const platform::LatLng centre = *place_;
  LogLine(Decimal(centre.latitude) + Decimal(centre.longitude));

  platform::MapOptions options;
  options.camera = {centre, kPlaceMapZoom, 0, 0};
  _map = p->maps->CreateMap(options);
  const platform::Screen& screen = p->device.screen;
  const auto width = static_cast<float>(screen.width);
  const auto height = static_cast<float>(screen.height);
  screenPosition = {0, 0.6f * height, width, 0.4f * height};
  // The view starts parked: the ticks bring it to screenPosition once that has settled, so a
  // screen that places it over a placeholder never shows it, touch-taking, anywhere else first.
  engine::Ref<GoogleMapsController> self(this);
  _map->Show(ViewRect(hideMap, height), [self] {
    if (GoogleMapsController* controller = self.get()) controller->OnMapReady();
  });
}

void GoogleMapsController::OnMapReady() {
  if (!_map) return;
  _map->SetPadding({0, 0, 0, 0});
  _map->SetMyLocationEnabled(true);
  _map->SetMyLocationButtonEnabled(true);
  SetListeners();
  if (!place_) return;
  AddMarker(*place_);
  CenterCamera(*place_);
}

void GoogleMapsController::SetListeners() {
  using platform::MapShape;
  using platform::Marker;
  using platform::ShapeKind;
  _map->SetOnCameraMoveStarted([](platform::CameraMoveReason reason) {
    LogLine("Camera move started because: " + platform::ToString(reason));
  });
  _map->SetOnCameraIdle([] { LogLine("Camera is now idle"); });
  _map->SetOnShapeClick(ShapeKind::Circle,
                        [](const MapShape& s) { LogLine("Circle clicked: " + ToString(s)); });
  _map->SetOnShapeClick(ShapeKind::Polyline,
                        [](const MapShape& s) { LogLine("Polyline clicked: " + ToString(s)); });
  _map->SetOnShapeClick(ShapeKind::Polygon,
                        [](const MapShape& s) { LogLine("Polygon clicked: " + ToString(s)); });
  _map->SetOnShapeClick(ShapeKind::GroundOverlay, [](const MapShape& s) {
    LogLine("Ground overlay clicked: " + ToString(s));
  });
  // Off, so a tap on the marker neither moves the camera nor opens an info window.
  _map->SetOnMarkerClick([](const Marker& m) { LogLine("Marker clicked: " + ToString(m)); }, false);
  _map->SetOnMarkerDragStart([](const Marker& m) { LogLine("Marker drag start: " + ToString(m)); });
  _map->SetOnMarkerDragEnd([](const Marker& m) { LogLine("Marker drag end: " + ToString(m)); });
  _map->SetOnMarkerDrag([](const Marker& m) { LogLine("Marker drag: " + ToString(m)); });
  _map->SetOnInfoWindowClick(
      [](const Marker& m) { LogLine("Marker info window clicked: " + ToString(m)); });
  _map->SetOnMapLongClick(
      [](platform::LatLng point) { LogLine("Map long clicked: " + platform::ToString(point)); });
}

void GoogleMapsController::AddMarker(platform::LatLng point) {
  if (!_map) return;
  _marker = _map->AddMarker({point});
  CenterCamera(_marker->position);
}

void GoogleMapsController::CenterCamera(platform::LatLng latLng) {
  if (_map) _map->AnimateCamera(latLng);
}

void GoogleMapsController::Dismiss() {
  if (_map) _map->Dismiss();
  _map.reset();
  _marker.reset();
}

// While the placeholder moves the view waits off-screen; one tick after it rests it is shown
// at its new place.
void GoogleMapsController::OnFixedStep() {
  if (_map) {
    const platform::ScreenRect& at = screenPosition.y != tempLast.y ? hideMap : screenPosition;
    _map->SetRect(ViewRect(at, ScreenHeight()));
  }
  tempLast = screenPosition;
}

float GoogleMapsController::ScreenHeight() const {
  core::Platform* p = PlatformInUse();
  return p ? static_cast<float>(p->device.screen.height) : 0;
}

void OnMenu::OnShow() {
  if (GMC) GMC->CreateMap2();
}

void OnMenu::OnHide() {
  if (GMC) GMC->Dismiss();
}

}  // namespace screens
