// Replies the development backend never gives: members a request must not read, a missing list,
// a place of two types. Served by a backend that answers what it is told.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "backend/request_system.hpp"
#include "tests/backend/client_fixture.hpp"

namespace backend_test {
namespace {

// Sends catalogue requests to a backend that gives one fixed reply and checks which members of a
// place each request takes from it. The fixture's constructor starts the services and gets past
// the client's first second, so a test just sets the reply, starts a request and runs frames
// through Idle until no task is left. List requests put their places in `lugares` and report
// through Call, which counts on the screen component. GetPlace has no list, so its result is read
// from the data manager and the log.
class ScreenCounter : public engine::Component {
 public:
  int calls = 0;
  PASEO_COMPONENT(ScreenCounter)
};

class CatalogueRowsTest : public ClientTest {
 protected:
  CatalogueRowsTest() {
    StartAndPassFirstSecond();
    screen = &t.world.CreateObject("Screen").AddComponent<ScreenCounter>();
  }
  backend::ScreenCall<> Call() {
    return backend::ScreenCall<>(screen, [this] { ++screen->calls; });
  }
  // The condition is tested before the first frame, so this returns true at once when nothing is
  // pending. It gives false if tasks remain after RunUntil's 1000 frames.
  bool Idle() {
    return RunUntil([this] { return rs->task_count() == 0; });
  }
  ScreenCounter* screen = nullptr;
  core::LugarList lugares;
};

TEST_F(CatalogueRowsTest, EachRequestReadsOnlyItsOwnOptionalMembers) {
  backend.SetReply({200, R"({"STATUS": 0, "LUGARES": [{"ID": 4, "MAPS_URL": "maps.example/4",
                                          "CATEGORYID": "7"}]})"});
  struct Case {
    const char* name;
    std::function<void()> start;
    // What the place must hold after the read, not what was sent. The reply is the same for all
    // cases, so std::nullopt means that MAPS_URL was there and the request left it alone.
    core::OptionalText maps_url;
    // "-1" is the value a place is constructed with, so it shows that CATEGORYID "7" was not read.
    core::OptionalText category_id;
  };
  const Case cases[] = {
      {"by_category",
       [&] {
         rs->GetPlacesByCategory("1", {screen, lugares}, Call());
       },
       "maps.example/4", "-1"},
      {"by_subcategory",
       [&] {
         rs->GetPlacesBySubcategory("1", {screen, lugares}, Call());
       },
       "maps.example/4", "-1"},
      {"recommended",
       [&] {
         rs->GetRecommended("1", {screen, lugares}, Call());
       },
       std::nullopt, "-1"},
      {"favourites",
       [&] {
         rs->GetFavoritos("0", {screen, lugares}, Call());
       },
       std::nullopt, "-1"},
      {"search",
       [&] {
         // The one case of the five that takes both members: the search keeps "7" where the others
         // stay at "-1".
         rs->QueryPlace("abc", {screen, lugares}, Call());
       },
       "maps.example/4", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a place left by the previous case could satisfy the checks of a request that
    // wrote nothing.
    lugares.clear();
    c.start();
    ASSERT_TRUE(Idle());
    ASSERT_EQ(lugares.size(), 1u);
    EXPECT_EQ(lugares[0]->id, 4);
    EXPECT_EQ(lugares[0]->maps_url, c.maps_url);
    EXPECT_EQ(lugares[0]->category_id, c.category_id);
  }
}

TEST_F(CatalogueRowsTest, ASuccessWithoutPlacesEmptiesTheListAndStillCallsBack) {
  backend.SetReply({200, R"({"STATUS": 0})"});
  const std::function<void()> starts[] = {
      [&] {
        rs->GetPlacesByCategory("1", {screen, lugares}, Call());
      },
      [&] {
        rs->GetPlacesBySubcategory("1", {screen, lugares}, Call());
      },
      [&] {
        rs->GetRecommended("1", {screen, lugares}, Call());
      },
      [&] {
        rs->GetFavoritos("0", {screen, lugares}, Call());
      },
      [&] {
        rs->QueryPlace("abc", {screen, lugares}, Call());
      },
  };
  int n = 0;
  for (const auto& start : starts) {
    SCOPED_TRACE(n++);
    // One placeholder place, so that a list the request emptied differs from one it never touched.
    lugares = {std::make_shared<core::Lugar>()};
    screen->calls = 0;
    start();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(lugares.empty());
    EXPECT_EQ(screen->calls, 1);
  }
}

TEST_F(CatalogueRowsTest, APlaceThatIsTourAndRestaurantOpensTheTourScreen) {
  // Both flags are set, one as text and one as a boolean, so the reply fits either screen and the
  // log shows which was chosen.
  backend.SetReply({200, R"({"STATUS": 0, "LUGAR": {"ID": 5, "ISTOUR": "True",
                      "ISRESTAURANT": true, "MAPS_URL": "m", "CATEGORYID": "7"}})"});
  rs->GetPlace("5");
  ASSERT_TRUE(Idle());
  EXPECT_EQ(dm->selectedLugar->id, 5);
  EXPECT_EQ(dm->selectedLugar->maps_url, "m");
  EXPECT_EQ(dm->selectedLugar->category_id, "-1");
  EXPECT_TRUE(t.log.Contains("GoToDetallesTour"));
  EXPECT_FALSE(t.log.Contains("SelectBusiness"));
}

}  // namespace
}  // namespace backend_test
