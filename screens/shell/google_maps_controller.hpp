#pragma once
// The live map of a place: a native map view over part of the place's detail screen, centred on
// the place with a marker on it and the visitor's own position shown. `OnMenu` makes it when
// the host screen is shown and removes it when the screen is hidden.

#include <memory>
#include <optional>

#include "core/catalogue_records.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/text.hpp"
#include "platform/map_view.hpp"
#include "platform/screen.hpp"

namespace screens {

// The camera's zoom when the map opens.
inline constexpr float kPlaceMapZoom = 10;

// Where the place is; none when the backend gave it no position (both coordinates read as 0).
std::optional<platform::LatLng> PlacePosition(const core::Lugar& lugar);

class GoogleMapsController : public engine::Component {
 public:
  // Screen pixels, origin at the top-left corner, y down.
  platform::ScreenRect screenPosition{10, 10, 300, 300};
  platform::ScreenRect tempLast{10, 10, 300, 300};
  platform::ScreenRect hideMap;  // off-screen, 1 x 1
  std::optional<platform::Marker> _marker;
  std::shared_ptr<platform::MapView> _map;
  // Shown in the map's place, in the visitor's language, for a place without a position: a map
  // of nowhere would show open sea.
  engine::Ref<engine::Text> noPosition;

  // Makes and shows the native map for the place being shown; for a place without a position,
  // no map but the `noPosition` line.
  void CreateMap2();
  // Removes the native map, if any.
  void Dismiss();
  // A marker at `point`, kept in _marker, with the camera centred on it.
  void AddMarker(platform::LatLng point);
  void CenterCamera(platform::LatLng latLng);

  PASEO_COMPONENT(GoogleMapsController, PASEO_FIELD(noPosition))

 protected:
  void OnCreate() override;
  void OnFixedStep() override;
  void OnDestroy() override { Dismiss(); }

 private:
  void OnMapReady();
  void SetListeners();
  float ScreenHeight() const;

  std::optional<platform::LatLng> place_;  // the shown place's position, for the marker
};

// On the screen that hosts the live map.
class OnMenu : public engine::Component {
 public:
  engine::Ref<GoogleMapsController> GMC;

  PASEO_COMPONENT(OnMenu, PASEO_FIELD(GMC))

 protected:
  void OnShow() override;
  void OnHide() override;
};

}  // namespace screens
