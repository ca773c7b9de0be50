// The favourite mark of the detail screens: marking and clearing reach the backend, the mark
// follows on every showing, and a change the backend refuses is undone on its own place only.

#include <algorithm>
#include <string>

#include "engine/widgets/image.hpp"
#include "tests/screens/content_details_fixture.hpp"

namespace screens_test {
namespace {

class FavoriteTest : public DetailsTest {
 protected:
  bool Marked(const Screen& s) const {
    auto* mark =
        Find(std::string("Canvas/") + s.view + "/TitleBar/Fav")->GetComponent<engine::Image>();
    auto* screen = Find(std::string("Canvas/") + s.view)->GetComponent<screens::DetailScreen>();
    EXPECT_EQ(mark->sprite == screen->IsFavorito, screen->isFavorito);
    return mark->sprite == screen->IsFavorito;
  }
  bool InFavourites(int id) const {
    return std::any_of(DM().LugaresFavoritos.begin(), DM().LugaresFavoritos.end(),
                       [&](const core::LugarRef& p) { return p->id == id; });
  }
};

// Marking and clearing reach the backend, and the mark follows on every showing.
TEST_F(FavoriteTest, MarksAndClearsThePlaceInTheBackend) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  core::LugarList places = LoadPlaces();
  ASSERT_FALSE(places.empty());
  const core::LugarRef place = places.front();
  const Screen s = place->isTour ? kTour : place->isRestaurant ? kBusiness : kBasic;
  ASSERT_TRUE(OpenPlace(place, s.view));
  RunFrames(2);
  EXPECT_FALSE(Marked(s));

  struct Step {
    const char* status;
    bool marked;
  } steps[] = {{"True", true}, {"False", false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.status);
    const std::size_t before = Requests("ADDFAVORITOS").size();
    ASSERT_EQ(Script(std::string("tap Canvas/") + s.view + "/TitleBar/Fav"), "");
    EXPECT_EQ(Marked(s), step.marked);
    EXPECT_EQ(InFavourites(place->id), step.marked);
    ASSERT_TRUE(RunUntil([&] { return Requests("ADDFAVORITOS").size() > before; }));
    const devserver::LoggedRequest sent = Requests("ADDFAVORITOS").back();
    EXPECT_EQ(FieldOf(sent, "LUGAR_ID"), std::to_string(place->id));
    EXPECT_EQ(FieldOf(sent, "ACTUAL_STATUS"), step.status);
    EXPECT_EQ(FieldOf(sent, "USER_ID"), std::to_string(DM().user->id));
    RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(Marked(s), step.marked) << "the backend took it";
    // Shown again, the screen reads the mark from the favourites.
    Send("BackToHome");
    RunFrames(2);
    ASSERT_TRUE(OpenPlace(place, s.view));
    RunFrames(2);
    EXPECT_EQ(Marked(s), step.marked);
  }
}

TEST_F(FavoriteTest, AChangeTheBackendRefusesIsUndone) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  Open(kBasic, nullptr);
  devserver::Fault refuse;
  refuse.kind = devserver::FaultKind::kFailureStatus;
  backend().SetFault("ADDFAVORITOS", refuse);
  ASSERT_EQ(Script("tap Canvas/DetallesBasic/TitleBar/Fav"), "");
  EXPECT_TRUE(Marked(kBasic));
  ASSERT_TRUE(RunUntil([&] { return !Marked(kBasic); }));
  EXPECT_FALSE(InFavourites(kPlaceId));
  EXPECT_TRUE(shell->phone().alerts.is_showing());
}

// An undo that arrives after the visitor moved on to another place leaves that place's mark.
TEST_F(FavoriteTest, ALateUndoLeavesTheNextPlacesMark) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  Open(kBasic, nullptr);
  devserver::Fault refusal;
  refusal.kind = devserver::FaultKind::kFailureStatus;
  backend().SetFault("ADDFAVORITOS", refusal);
  ASSERT_EQ(Script("tap Canvas/DetallesBasic/TitleBar/Fav"), "");
  // No frame runs before the next place is shown, so the refusal arrives after it.
  Send("BackToHome");
  core::LugarRef other = NewPlace(kPlaceId + 7, "Otro");
  DM().LugaresFavoritos.push_back(other);
  ASSERT_TRUE(OpenPlace(other, "DetallesBasic"));
  ASSERT_TRUE(Marked(kBasic));
  ASSERT_TRUE(RunUntil([&] { return !InFavourites(kPlaceId); }));
  RunFrames(2);
  EXPECT_TRUE(Marked(kBasic)) << "the undo belonged to the first place";
}

}  // namespace
}  // namespace screens_test
