// The live map of a place on the simulated native map component: the view a host screen makes
// and removes, its marker and camera, and its placing over the placeholder as the screen
// scrolls. The host here is a small screen of its own, laid out as a detail screen's scrolling
// content with the map area at its end.

#include <string>

#include "engine/layout.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/text.hpp"
#include "platform/native_maps.hpp"
#include "screens/shell/google_maps_controller.hpp"
#include "screens/shell/google_maps_placement.hpp"
#include "tests/screens/reservation_maps_fixture.hpp"

namespace screens_test {
namespace {

// 2000 units of content in a 1200-unit view: the map area is the last 400, so it starts to
// show once the content has been scrolled 400 units.
constexpr const char* kHost = R"({"objects": [{
  "name": "PlaceHost", "active": false,
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "GoogleMapsController"}, {"type": "OnMenu", "GMC": "PlaceHost"}],
  "children": [
    {"name": "Scroll",
     "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
              "anchoredPosition": [0, -300], "sizeDelta": [0, 1200]},
     "components": [{"type": "Image", "color": "#FFFFFF"},
                    {"type": "ScrollRect", "content": "PlaceHost/Scroll/Content",
                     "horizontal": false},
                    {"type": "ScrollMap", "SMS": "PlaceHost/Scroll/Content/MapArea"}],
     "children": [{"name": "Content",
                   "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                            "sizeDelta": [0, 2000]},
                   "children": [{"name": "MapArea",
                                 "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0],
                                          "pivot": [0.5, 0], "sizeDelta": [0, 400]},
                                 "components": [{"type": "SizeMapScroll",
                                                 "mapContainer": "PlaceHost/Scroll/Content",
                                                 "GMC": "PlaceHost",
                                                 "barraInferior": "PlaceHost/Bar",
                                                 "threshold": 400}]}]}]},
    {"name": "Bar",
     "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
              "sizeDelta": [0, 180]},
     "components": [{"type": "Image", "color": "#1D3557"}]}]}]})";

constexpr double kLat = 20.6296, kLon = -87.0739;

class PlaceMapTest : public ReservationMapsTest {
 protected:
  bool StartHost() {
    if (!StartApp()) return false;
    engine::LayoutOptions layout;
    layout.parent = Find("Canvas");
    engine::LoadResult loaded = engine::LoadLayoutText(shell->world(), kHost, "host", layout);
    if (!loaded.ok()) {
      ADD_FAILURE() << loaded.error;
      return false;
    }
    host_ = loaded.objects.front();
    return true;
  }
  // The host screen shown for `place`, its map made ready by the map service.
  void ShowFor(const core::LugarRef& place) {
    DM().selectedLugar = place;
    host_->SetActive(true);
    RunFrames(2);
  }
  void Hide() {
    host_->SetActive(false);
    RunFrames(1);
  }
  // The app started with the business details, shown for a restaurant at `lat`, `lon`.
  bool OpenBusinessDetails(double lat, double lon) {
    layouts.push_back("DetallesNegocio.layout.json");
    if (!StartApp()) return false;
    core::LugarRef place = Place(lat, lon);
    place->id = 1;
    place->isRestaurant = true;
    DM().selectedLugar = place;
    Send("SelectBusiness");
    if (!RunUntil([&] { return Shown("DetallesNegocio"); }, 2)) return false;
    RunFrames(3);
    return true;
  }
  static core::LugarRef Place(double lat, double lon) {
    auto place = std::make_shared<core::Lugar>();
    place->latitud = lat;
    place->longitud = lon;
    return place;
  }
  platform::NativeMaps& Maps() const { return *shell->phone().maps; }
  // Runs frames until the map has been placed once more (one fixed-rate tick).
  void Tick() {
    const platform::MapView& view = *Maps().views().back();
    const int moves = view.moves();
    for (int i = 0; i < 5 && view.moves() == moves; ++i) RunFrames(1);
  }
  screens::GoogleMapsController& Map() const {
    return *Get<screens::GoogleMapsController>("Canvas/PlaceHost");
  }
  engine::RectTransform& Content() const { return Find("Canvas/PlaceHost/Scroll/Content")->rect(); }

  engine::Ref<engine::SceneObject> host_;
};

TEST_F(PlaceMapTest, TheMapCentresOnThePlaceWithAMarkerOnIt) {
  ASSERT_TRUE(StartHost());
  ShowFor(Place(kLat, kLon));
  ASSERT_EQ(Maps().views().size(), 1u);
  const platform::MapView& view = *Maps().views().back();
  EXPECT_TRUE(view.is_ready());
  ASSERT_EQ(view.markers().size(), 1u);
  EXPECT_EQ(view.markers()[0].position, (platform::LatLng{kLat, kLon}));
  EXPECT_EQ(view.camera().target, (platform::LatLng{kLat, kLon}));
  EXPECT_FLOAT_EQ(view.camera().zoom, screens::kPlaceMapZoom);
  EXPECT_FLOAT_EQ(view.camera().tilt, 0);
  EXPECT_FLOAT_EQ(view.camera().bearing, 0);
  EXPECT_TRUE(view.my_location_enabled());
  EXPECT_TRUE(view.my_location_button_enabled());
  EXPECT_EQ(view.padding().top, 0);
  ASSERT_TRUE(Map()._marker.has_value());
  EXPECT_TRUE(LogHas("20.6296-87.0739"));

  // A tap on the marker is only logged: no camera move, no info window.
  Maps().views().back()->TapMarker(view.markers()[0].id);
  EXPECT_FALSE(view.info_window_marker().has_value());
  EXPECT_TRUE(LogHas("Marker clicked: "));
  Maps().views().back()->LongPress({1, 2});
  EXPECT_TRUE(LogHas("Map long clicked: "));
}

// Each place shows its own position: a place without one gets no marker instead of the
// previous place's, whatever its package.
TEST_F(PlaceMapTest, APlaceWithoutAPositionGetsNoMarkerNorAnEarlierPlacesPosition) {
  struct Case {
    const char* name;
    double lat, lon;
    bool marker;
  };
  const Case cases[] = {
      {"first_place", kLat, kLon, true},
      {"no_position", 0, 0, false},
      {"another_place", 21.1619, -86.8515, true},
      {"no_position_again", 0, 0, false},
  };
  ASSERT_TRUE(StartHost());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What a detail screen leaves in the store when it copies no position.
    DM().selectedLatitud = kLat;
    DM().selectedLongitud = kLon;
    ShowFor(Place(c.lat, c.lon));
    EXPECT_EQ(Map()._marker.has_value(), c.marker);
    // Without a position there is no map at all: it would show open sea.
    ASSERT_EQ(Maps().live_views(), c.marker ? 1 : 0);
    if (c.marker) {
      const platform::MapView& view = *Maps().views().back();
      EXPECT_EQ(view.markers().size(), 1u);
      EXPECT_EQ(view.camera().target, (platform::LatLng{c.lat, c.lon}));
    }
    Hide();
  }
}

TEST_F(PlaceMapTest, EachShowingMakesItsOwnViewAndEachHidingRemovesIt) {
  ASSERT_TRUE(StartHost());
  for (int round = 1; round <= 2; ++round) {
    ShowFor(Place(kLat, kLon));
    EXPECT_EQ(Maps().views().size(), static_cast<std::size_t>(round));
    EXPECT_EQ(Maps().live_views(), 1);
    Hide();
    EXPECT_EQ(Maps().live_views(), 0);
    EXPECT_EQ(Map()._map, nullptr);
  }
  EXPECT_NE(Maps().views()[0], Maps().views()[1]);
  Map().Dismiss();  // nothing left to remove
  EXPECT_EQ(Maps().live_views(), 0);
}

// The business details say so in the map's place, in the visitor's language.
struct NoPositionCase {
  const char* name;
  const char* lang;
  double lat, lon;
  const char* line;  // none: the map, and no line
};

void PrintTo(const NoPositionCase& c, std::ostream* os) {
  *os << c.name;
}

class NoPositionTest : public PlaceMapTest, public testing::WithParamInterface<NoPositionCase> {
 protected:
  void SetUp() override {
    PlaceMapTest::SetUp();
    options.lang = GetParam().lang;
  }
};

TEST_P(NoPositionTest, TheBusinessDetailsSayWhenAPlaceHasNoPosition) {
  const NoPositionCase& c = GetParam();
  ASSERT_TRUE(OpenBusinessDetails(c.lat, c.lon));
  const auto* line = Get<engine::Text>("Canvas/DetallesNegocio/Scroll/Content/MapArea/NoPosition");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->object().active_self(), c.line != nullptr);
  if (c.line) {
    EXPECT_EQ(line->text, c.line);
  }
  EXPECT_EQ(Maps().live_views(), c.line ? 0 : 1);
}

const NoPositionCase kNoPositionCases[] = {
    {"English", "en", 0, 0, "Location not available"},
    {"Spanish", "es", 0, 0, "Ubicación no disponible"},
    {"WithAPosition", "en", kLat, kLon, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, NoPositionTest, testing::ValuesIn(kNoPositionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Screen pixels: the phone is 360 x 640 with a 24-pixel status bar, so one layout unit is a third
// of a pixel and the 180-unit bar is 60 pixels high.
TEST_F(PlaceMapTest, TheMapFollowsThePlaceholderAndWaitsOffScreenWhileItMoves) {
  struct Case {
    const char* name;
    float scrolled;  // units the content is scrolled up
    float x, y, width, height;
  };
  const float safe = 616, lowered = safe * 15 / 1920;
  const Case cases[] = {
      {"below_the_threshold", 300, 0, 24 + safe - 60 - 1 + lowered, 1, 1},
      {"at_the_threshold", 400, 0, 24 + safe - 60 - 0 + lowered, 360, 0},
      {"half_in_view", 600, 0, 24 + safe - 60 - 200.f / 3 + lowered, 360, 200.f / 3},
      {"all_in_view", 800, 0, 24 + safe - 60 - 400.f / 3 + lowered, 360, 400.f / 3},
  };
  ASSERT_TRUE(StartHost());
  ShowFor(Place(kLat, kLon));
  platform::MapView& view = *Maps().views().back();
  const platform::ScreenRect parked = Map().hideMap;
  EXPECT_FLOAT_EQ(parked.x, 360);
  EXPECT_FLOAT_EQ(parked.y, 640);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Content().anchoredPosition.y = c.scrolled;
    for (int i = 0; i < 3; ++i) Tick();  // placed, parked for the move, then shown at rest
    const platform::ScreenRect got = Map().screenPosition;
    EXPECT_FLOAT_EQ(got.x, c.x);
    EXPECT_NEAR(got.y, c.y, 1e-3);
    EXPECT_FLOAT_EQ(got.width, c.width);
    EXPECT_NEAR(got.height, c.height, 1e-3);
    // The native view counts from the bottom-left corner, y up.
    EXPECT_FLOAT_EQ(view.rect().x, c.x);
    EXPECT_NEAR(view.rect().y, 640 - c.y - c.height, 1e-3);
    EXPECT_NEAR(view.rect().height, c.height, 1e-3);
  }

  // Moved between two ticks: parked for one tick, then shown at the new place.
  Content().anchoredPosition.y = 700;
  Find("Canvas/PlaceHost/Scroll/Content/MapArea")->GetComponent<screens::SizeMapScroll>()->Place();
  Tick();
  EXPECT_FLOAT_EQ(view.rect().x, parked.x);
  EXPECT_FLOAT_EQ(view.rect().width, 1);
  Tick();
  EXPECT_FLOAT_EQ(view.rect().x, 0);
  EXPECT_FLOAT_EQ(view.rect().width, 360);
}

TEST_F(PlaceMapTest, ADragSendsTheMapOffScreenUntilItEnds) {
  ASSERT_TRUE(StartHost());
  ShowFor(Place(kLat, kLon));
  Content().anchoredPosition.y = 800;
  RunFrames(6);
  auto* placing =
      Find("Canvas/PlaceHost/Scroll/Content/MapArea")->GetComponent<screens::SizeMapScroll>();
  auto* drags = Find("Canvas/PlaceHost/Scroll")->GetComponent<screens::ScrollMap>();
  engine::PointerEvent event;
  drags->OnBeginDrag(event);
  EXPECT_FALSE(placing->activeScript);
  EXPECT_FLOAT_EQ(Map().screenPosition.x, 360);
  EXPECT_FLOAT_EQ(Map().screenPosition.width, 1);
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_FLOAT_EQ(Maps().views().back()->rect().x, 360);  // still parked: placing is off
  drags->OnEndDrag(event);
  EXPECT_TRUE(placing->activeScript);
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_FLOAT_EQ(Maps().views().back()->rect().x, 0);
  EXPECT_TRUE(LogHas("start"));
  EXPECT_TRUE(LogHas("end"));

  // A real drag on the scroll area goes through the same steps.
  shell->log().Clear();
  ASSERT_EQ(Script("drag Canvas/PlaceHost/Scroll 0 -40"), "");
  EXPECT_TRUE(shell->log().Contains("start"));
  EXPECT_TRUE(shell->log().Contains("drag"));
  EXPECT_TRUE(shell->log().Contains("end"));
}

// The business details carry the map at the end of their content; the reservation form, shown
// in their place, removes it, and coming back makes a new one.
TEST_F(PlaceMapTest, TheBusinessDetailsHostTheMapAndTheFormTakesItAway) {
  ASSERT_TRUE(OpenBusinessDetails(kLat, kLon));
  ASSERT_EQ(Maps().live_views(), 1);
  EXPECT_EQ(Maps().views().back()->markers().size(), 1u);

  // Scrolled to the end, the map fills its 600-unit area (200 pixels) above the tab bar.
  ASSERT_EQ(Script("scroll Canvas/DetallesNegocio/Scroll -40"), "");
  for (int i = 0; i < 4; ++i) Tick();
  const platform::ScreenRect at = Maps().views().back()->rect();
  EXPECT_FLOAT_EQ(at.x, 0);
  EXPECT_FLOAT_EQ(at.width, 360);
  EXPECT_NEAR(at.height, 200, 1e-3);
  EXPECT_NEAR(at.y, 60 - 616.f * 15 / 1920, 1e-3);  // its bottom on the bar's top, lowered

  Send("MakeReservation");
  ASSERT_TRUE(RunUntil([&] { return Shown("Reservacion"); }, 2));
  EXPECT_EQ(Maps().live_views(), 0);
  Send("Back");
  ASSERT_TRUE(RunUntil([&] { return Shown("DetallesNegocio"); }, 2));
  RunFrames(2);
  EXPECT_EQ(Maps().views().size(), 2u);
  EXPECT_EQ(Maps().live_views(), 1);
}

}  // namespace
}  // namespace screens_test
