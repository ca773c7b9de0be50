/*
 * Checks the map views the application controls and the directions addresses it opens. NativeMaps
 * makes views and keeps them; a view is shown, becomes ready when MakeShownMapsReady() is called,
 * and may be dismissed. Gestures do nothing until the view is ready, so tests call that function
 * by hand to choose the moment. Gestures then change the camera and reach the listeners, which
 * append to a list whose order is compared. Directions end up as an address recorded by Links.
 */
#include "platform/native_maps.hpp"

#include <gtest/gtest.h>

namespace {

using platform::LatLng;
using platform::MapView;

class NativeMapsTest : public ::testing::Test {
 protected:
  // The view is shown but not ready yet. The start values, latitude 20.5, longitude -87 and zoom
  // 10, are relied on by the camera tests.
  std::shared_ptr<MapView> ShownMap() {
    auto map = maps_.CreateMap({{{20.5, -87.0}, 10, 0, 0}});
    map->Show({0, 1152, 1080, 768}, [&] { ++ready_calls_; });
    return map;
  }
  // Declared before maps_, which is built with it, so it is constructed first and destroyed last.
  platform::Links links_;
  platform::NativeMaps maps_{"https://www.google.com/maps/dir/?api=1", links_};
  int ready_calls_ = 0;
};

TEST_F(NativeMapsTest, ReadyCallbackRunsOnceWhenTheServiceIsReady) {
  auto map = ShownMap();
  EXPECT_EQ(ready_calls_, 0);
  maps_.MakeShownMapsReady();
  // The second call finds the view already ready and must not run the callback again.
  maps_.MakeShownMapsReady();
  EXPECT_EQ(ready_calls_, 1);
  EXPECT_TRUE(map->is_ready());
  EXPECT_EQ(map->camera().zoom, 10);
}

TEST_F(NativeMapsTest, DismissedViewNeverBecomesReady) {
  auto map = ShownMap();
  map->Dismiss();
  maps_.MakeShownMapsReady();
  EXPECT_EQ(ready_calls_, 0);
  EXPECT_FALSE(map->is_shown());
  // A dismissed view ignores a new rectangle and does not count it as a move.
  map->SetRect({1, 1, 1, 1});
  EXPECT_EQ(map->moves(), 0);
}

TEST_F(NativeMapsTest, KeepsEveryViewItMade) {
  // The returned pointer is dropped at once, yet the view still counts among the three, because
  // maps_ keeps what it made. Only the one that was not dismissed counts as live.
  for (int i = 0; i < 2; ++i) ShownMap()->Dismiss();
  auto live = ShownMap();
  EXPECT_EQ(maps_.views().size(), 3u);
  EXPECT_EQ(maps_.live_views(), 1);
}

TEST_F(NativeMapsTest, MarkersAndCameraFollowTheApp) {
  auto map = ShownMap();
  maps_.MakeShownMapsReady();
  map->SetPadding({0, 0, 0, 0});
  map->SetMyLocationEnabled(true);
  map->SetMyLocationButtonEnabled(true);
  platform::Marker marker = map->AddMarker({{21.16, -86.85}});
  map->AnimateCamera(marker.position);
  EXPECT_EQ(map->camera().target, (LatLng{21.16, -86.85}));
  EXPECT_EQ(map->camera().zoom, 10);  // animating keeps the zoom
  ASSERT_EQ(map->markers().size(), 1u);
  EXPECT_TRUE(map->my_location_enabled() && map->my_location_button_enabled());
  map->SetRect({0, 0, 1, 1});
  EXPECT_EQ(map->rect().width, 1);
  EXPECT_EQ(map->moves(), 1);
}

TEST_F(NativeMapsTest, MarkerTapHonoursTheDefaultBehaviourSwitch) {
  for (bool default_behaviour : {false, true}) {
    // A new view for each turn, so the camera and info window of the first cannot influence the
    // second.
    auto map = ShownMap();
    maps_.MakeShownMapsReady();
    platform::Marker marker = map->AddMarker({{21.0, -86.0}});
    std::vector<std::string> heard;
    map->SetOnMarkerClick([&](const platform::Marker& m) { heard.push_back(ToString(m)); },
                          default_behaviour);
    map->TapMarker(marker.id);
    // The listener hears the tap in both turns; the switch only decides whether the camera also
    // centres on the marker and its info window opens.
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(map->camera().target == marker.position, default_behaviour);
    EXPECT_EQ(map->info_window_marker().has_value(), default_behaviour);
  }
}

TEST_F(NativeMapsTest, VisitorGesturesReachTheirListeners) {
  auto map = ShownMap();
  std::vector<std::string> heard;
  map->SetOnCameraMoveStarted(
      [&](platform::CameraMoveReason r) { heard.push_back("move " + ToString(r)); });
  map->SetOnCameraIdle([&] { heard.push_back("idle"); });
  map->SetOnShapeClick(platform::ShapeKind::Circle,
                       [&](const platform::MapShape& s) { heard.push_back(ToString(s)); });
  map->SetOnMarkerDragStart([&](const platform::Marker&) { heard.push_back("drag start"); });
  map->SetOnMarkerDrag([&](const platform::Marker&) { heard.push_back("drag"); });
  map->SetOnMarkerDragEnd(
      [&](const platform::Marker& m) { heard.push_back("drag end " + ToString(m.position)); });
  map->SetOnMapLongClick([&](LatLng p) { heard.push_back("long " + ToString(p)); });
  map->LongPress({1, 2});  // not ready yet: nothing
  maps_.MakeShownMapsReady();
  platform::Marker marker = map->AddMarker({{0, 0}});
  // A pan is a complete gesture and gives both "move Gesture" and "idle". Each drag of a marker
  // likewise gives start, drag and end, the end with the new position.
  map->Pan({5, 5});
  map->TapShape({platform::ShapeKind::Circle, 7});
  map->TapShape({platform::ShapeKind::Polygon, 8});  // no listener for polygons
  map->DragMarker(marker.id, {1.5, 2.5});
  map->LongPress({3, 4});
  EXPECT_EQ(heard,
            (std::vector<std::string>{"move Gesture", "idle", "Circle{id=7}", "drag start", "drag",
                                      "drag end lat/lng: (1.5,2.5)", "long lat/lng: (3,4)"}));
}

TEST_F(NativeMapsTest, FingerGesturesMoveTheCameraWithinTheZoomLevels) {
  auto map = ShownMap();
  std::vector<std::string> heard;
  map->SetOnCameraMoveStarted(
      [&](platform::CameraMoveReason r) { heard.push_back("move " + ToString(r)); });
  map->SetOnCameraIdle([&] { heard.push_back("idle"); });
  map->DragBy(256, 0);  // not ready yet: nothing
  EXPECT_EQ(map->camera().target, (LatLng{20.5, -87.0}));
  maps_.MakeShownMapsReady();

  // One drag in steps: a tile's width to the right shows a tile further west at zoom 10.
  map->DragBy(128, 0);
  // The two steps add up to 256 points, and "move" is still heard once, because the gesture lasts
  // until EndGesture().
  map->DragBy(128, 0);
  map->EndGesture();
  // At zoom 10 the world is 2^10 = 1024 tiles wide, so one tile is 360 / 1024, about 0.35 degrees.
  // Dragging to the right moves the centre west.
  EXPECT_NEAR(map->camera().target.longitude, -87.0 - 360.0 / 1024, 1e-9);
  EXPECT_NEAR(map->camera().target.latitude, 20.5, 1e-9);

  // Zooms hold the position under the fingers and stop at the served levels.
  const platform::ViewPoint corner{100, 200};
  // Remember the position under the corner, zoom around it, and project it again: it has to land
  // on the same point.
  const LatLng under = platform::PositionAt(corner, map->viewport());
  map->ZoomBy(1.5, corner);
  EXPECT_FLOAT_EQ(map->camera().zoom, 11.5f);
  const platform::ViewPoint still = platform::PointInView(under, map->viewport());
  EXPECT_NEAR(still.x, corner.x, 1e-6);
  EXPECT_NEAR(still.y, corner.y, 1e-6);
  // 11.5 + 40 stops at the upper limit, and the 60 taken away next stop at the lower one.
  map->ZoomBy(40, corner);
  EXPECT_FLOAT_EQ(map->camera().zoom, platform::kMaxMapZoom);
  map->ZoomBy(-60, corner);
  map->EndGesture();
  EXPECT_FLOAT_EQ(map->camera().zoom, platform::kMinMapZoom);
  // The three zooms without an EndGesture() between them count as one gesture, hence one "move"
  // and one "idle" for them.
  EXPECT_EQ(heard, (std::vector<std::string>{"move Gesture", "idle", "move Gesture", "idle"}));

  // The limit also holds for the camera a view is created with, not just for gestures.
  auto too_close = maps_.CreateMap({{{0, 0}, 30, 0, 0}});
  EXPECT_FLOAT_EQ(too_close->camera().zoom, platform::kMaxMapZoom);
}

TEST_F(NativeMapsTest, DirectionsEscapeTheDestination) {
  // Letters outside ASCII are escaped byte by byte in UTF-8, so á becomes %C3%A1. An unescaped &
  // or # would cut the destination short. The stored request below keeps the text as it was given.
  maps_.OpenDirections("Av. Juárez #5, Cozumel & más", platform::TravelMode::Driving);
  const std::string expected =
      "https://www.google.com/maps/dir/?api=1&destination=Av.%20Ju%C3%A1rez%20%235%2C%20Cozumel%20"
      "%26%20m%C3%A1s&travelmode=driving";
  EXPECT_EQ(links_.opened(), std::vector<std::string>{expected});
  ASSERT_EQ(maps_.directions().size(), 1u);
  EXPECT_EQ(maps_.directions()[0].destination, "Av. Juárez #5, Cozumel & más");
  EXPECT_FALSE(maps_.directions()[0].origin.has_value());
}

TEST(NativeMapsDirections, AddressWithoutQueryAndWithOrigin) {
  platform::Links links;
  platform::NativeMaps maps("https://maps.example/dir", links);
  // This base address has no query, so the first parameter follows a "?", where the base in the
  // fixture already has one and gets an "&". An origin, when given, comes before the destination.
  maps.OpenDirections("B", platform::TravelMode::Walking, "A 1");
  EXPECT_EQ(links.opened(),
            std::vector<std::string>{
                "https://maps.example/dir?origin=A%201&destination=B&travelmode=walking"});
}

}  // namespace
