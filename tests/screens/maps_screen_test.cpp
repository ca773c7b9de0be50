// The city map list and the map detail through their layouts against the development backend:
// entries, the detail picture, a failed reply, the back choice and the pinch zoom.

#include <string>

#include "devserver/settings.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/text.hpp"
#include "screens/shell/map_details_controller.hpp"
#include "screens/shell/map_list_controller.hpp"
#include "tests/screens/reservation_maps_fixture.hpp"

namespace screens_test {
namespace {

constexpr const char* kEntries = "Canvas/MapList/Frame/Scroll/Entries";
constexpr const char* kPicture = "Canvas/MapDetails/Frame/Scroll/Picture";

class MapsScreenTest : public ReservationMapsTest {
 protected:
  bool OpenList() {
    if (!StartApp() || !SignIn()) return false;
    Send("GoToMaps");
    if (!RunUntil([&] { return Shown("MapList") && !List().instancias.empty(); })) return false;
    RunFrames(2);  // the entries draw their maps
    return true;
  }
  screens::MapListController& List() const {
    return *Get<screens::MapListController>("Canvas/MapList");
  }
  std::vector<std::string> EntryNames() const {
    std::vector<std::string> names;
    for (const auto& entry : List().instancias)
      if (entry) names.push_back(entry->Find("Name")->GetComponent<engine::Text>()->text);
    return names;
  }
};

TEST_F(MapsScreenTest, OneEntryPerMapOfTheDestinationInOrder) {
  ASSERT_TRUE(OpenList());
  const auto asked = Requests("GETMAPS");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(FieldOf(asked[0], "CITYID"), std::to_string(DM().selectedEstado->id));
  EXPECT_EQ(FieldOf(asked[0], "LENGUAGE"), "ENGLISH");
  EXPECT_FALSE(FieldOf(asked[0], "CITY").empty());

  ASSERT_FALSE(DM().mapas.empty());
  std::vector<std::string> expected;
  for (const core::MapaRef& m : DM().mapas) expected.push_back(m->nombre.str());
  EXPECT_EQ(EntryNames(), expected);
  EXPECT_EQ(List().mapas, &DM().mapas);
  // Thumbnails come through the caching loader: white once the picture is in.
  ASSERT_TRUE(RunUntil([&] {
    for (const auto& entry : List().instancias) {
      auto* thumb = entry->Find("Thumb")->GetComponent<engine::RawImage>();
      if (!thumb->texture || !(thumb->color == engine::Color::White())) return false;
    }
    return true;
  }));
}

TEST_F(MapsScreenTest, AnEntryOpensItsMapAtTheDetailHeight) {
  ASSERT_TRUE(OpenList());
  ASSERT_GE(List().instancias.size(), 2u);
  const core::MapaRef second = DM().mapas[1];
  List().instancias[1]->GetComponent<screens::MapPrefabFiller>()->Click();
  ASSERT_TRUE(RunUntil([&] { return Shown("MapDetails"); }, 2));
  EXPECT_EQ(DM().selectedMapa, second);
  EXPECT_TRUE(LogHas("GoToDetailedMap"));
  EXPECT_FALSE(Shown("MapList"));
  auto* picture = Get<engine::RawImage>(kPicture);
  ASSERT_TRUE(RunUntil([&] { return picture->texture != nullptr; }));
  // The demo maps are 2000 x 1000 pictures.
  EXPECT_FLOAT_EQ(picture->rect().size().y, 1336);
  EXPECT_FLOAT_EQ(picture->rect().size().x, 2672);

  // Tapping the first entry does the same through the layout.
  Send("Back");
  ASSERT_TRUE(RunUntil([&] { return Shown("MapList"); }, 2));
  // The showing asks for the maps again; the entries are tapped once its reply has replaced them.
  ASSERT_TRUE(RunUntil([&] { return runtime->http().in_flight() == 0; }, 3));
  RunFrames(2);
  ASSERT_EQ(Script("tap " + std::string(kEntries) + "/Entry"), "");
  ASSERT_TRUE(RunUntil([&] { return Shown("MapDetails"); }, 2));
  EXPECT_EQ(DM().selectedMapa, DM().mapas[0]);
}

TEST_F(MapsScreenTest, AFailedReplyOnALaterShowingKeepsTheEarlierMaps) {
  ASSERT_TRUE(OpenList());
  const std::vector<std::string> before = EntryNames();
  const core::MapaList earlier = DM().mapas;
  Send("GoToMenuPrincipal");
  RunFrames(2);
  backend().SetFault("GETMAPS", devserver::Fault{devserver::FaultKind::kFailureStatus});
  Send("GoToMaps");
  ASSERT_TRUE(RunUntil([&] { return Requests("GETMAPS").size() == 2; }));
  Settle(0.3);
  EXPECT_EQ(EntryNames(), before);
  EXPECT_EQ(DM().mapas, earlier);
  // A rebuild while shown (a favourites arrival) still draws the earlier maps.
  DM().needUpdateFavoritos = true;
  RunFrames(3);
  EXPECT_EQ(EntryNames(), before);

  // An empty list rebuilds to no entries.
  DM().mapas.clear();
  List().UpdateUI();
  RunFrames(2);
  EXPECT_TRUE(List().instancias.empty());
  EXPECT_EQ(Find(kEntries)->child_count(), 0u);
}

TEST_F(MapsScreenTest, AFavouritesArrivalWhileShownRebuildsTheList) {
  ASSERT_TRUE(OpenList());
  const engine::SceneObject* first = List().instancias.front().get();
  DM().needUpdateFavoritos = true;
  RunFrames(3);
  EXPECT_FALSE(DM().needUpdateFavoritos);
  ASSERT_FALSE(List().instancias.empty());
  EXPECT_NE(List().instancias.front().get(), first);
  EXPECT_TRUE(LogHas("3"));
}

TEST_F(MapsScreenTest, BackGoesWhereTheListWasOpenedFrom) {
  struct Case {
    const char* name;
    bool returnToLogin;
    const char* event;
  };
  const Case cases[] = {{"from_login", true, "GoToLogin"},
                        {"from_the_directory", false, "GoToMenuPrincipal"}};
  ASSERT_TRUE(OpenList());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Send("GoToMaps");
    ASSERT_TRUE(RunUntil([&] { return Shown("MapList"); }, 2));
    RunFrames(2);
    DM().returnToLogin = c.returnToLogin;
    shell->log().Clear();
    ASSERT_EQ(Script("tap Canvas/MapList/Frame/TitleBar/Back"), "");
    EXPECT_TRUE(shell->log().Contains(c.event));
    EXPECT_FALSE(Shown("MapList"));
  }
  // A hidden list ignores the call.
  shell->log().Clear();
  List().back();
  EXPECT_FALSE(shell->log().Contains("GoToMenuPrincipal"));
  EXPECT_FALSE(shell->log().Contains("GoToLogin"));
}

// Fingers are mirrored around the screen's centre, so moving one finger by d changes their
// distance by 2d. The layout's zoom speed is 0.01 per pixel.
TEST_F(MapsScreenTest, PinchZoomStaysUniformAndWithinItsBounds) {
  struct Case {
    const char* name;
    float start_scale;
    float spread;  // change of the finger distance, in pixels
    float scale;
  };
  const Case cases[] = {
      {"spread", 1, 100, 2},           {"pinch_in", 3, -100, 2},
      {"pinch_in_at_one", 1, -100, 1}, {"spread_past_the_top", 1, 1000, 4},
      {"at_the_top", 4, 100, 4},
  };
  ASSERT_TRUE(OpenList());
  List().instancias.front()->GetComponent<screens::MapPrefabFiller>()->Click();
  ASSERT_TRUE(RunUntil([&] { return Shown("MapDetails"); }, 2));
  RunFrames(2);
  auto* zoom = Get<screens::Zooming>("Canvas/MapDetails/Frame/Scroll");
  ASSERT_NE(zoom, nullptr);
  engine::RectTransform& picture = *zoom->rect;
  engine::ScrollRect& panning = *zoom->panning;
  app::Fingers& fingers = shell->fingers();
  const engine::Vec2 centre{180, 320};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    picture.localScale = {c.start_scale, c.start_scale, c.start_scale};
    const float half = c.spread > 0 ? 20 : 80;  // start closer together to spread
    fingers.Down({centre.x - half, centre.y}, true);
    RunFrames(1);
    EXPECT_FALSE(panning.enabled());  // the second finger came down
    fingers.Move({centre.x - half - c.spread / 2, centre.y});
    RunFrames(1);
    EXPECT_FLOAT_EQ(picture.localScale.x, c.scale);
    EXPECT_FLOAT_EQ(picture.localScale.y, c.scale);
    EXPECT_FLOAT_EQ(picture.localScale.z, c.scale);
    fingers.Up({centre.x - half - c.spread / 2, centre.y});
    RunFrames(1);
    EXPECT_TRUE(panning.enabled());  // the second finger lifted
    RunFrames(1);
  }

  // A scale made uneven elsewhere is evened out from its horizontal part on the next pinch.
  picture.localScale = {2, 3, 1};
  fingers.Down({100, 320}, true);
  RunFrames(1);
  EXPECT_FLOAT_EQ(picture.localScale.y, 2);
  EXPECT_FLOAT_EQ(picture.localScale.z, 2);
  fingers.Up({100, 320});
  RunFrames(1);

  // A single finger, or none, always pans.
  panning.SetEnabled(false);
  fingers.Down({100, 320});
  RunFrames(1);
  EXPECT_TRUE(panning.enabled());
  fingers.Up({100, 320});
  panning.SetEnabled(false);
  RunFrames(2);
  EXPECT_TRUE(panning.enabled());
}

}  // namespace
}  // namespace screens_test
