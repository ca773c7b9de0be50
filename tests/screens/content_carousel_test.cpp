// The detail screens' carousel through their layouts: the slots a carousel counts, where the
// step buttons lead, the panel and the position dot each slot shows, and which place a carousel
// belongs to.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/widgets/image.hpp"
#include "engine/widgets/raw_image.hpp"
#include "platform/video_player.hpp"
#include "tests/screens/content_fixture.hpp"

namespace screens_test {
namespace {

using screens::DetailScreen;

constexpr int kPlaceId = 900001;  // no such place in the backend: its own reply never comes

class CarouselTest : public ContentTest {
 protected:
  // Opens a made-up tour on its screen; the tour screen is the one the carousels step on.
  DetailScreen& OpenTour(int id = kPlaceId) {
    core::LugarRef tour = NewPlace(id, "Tour de prueba");
    tour->isTour = true;
    EXPECT_TRUE(OpenPlace(tour, "DetallesTour"));
    RunFrames(2);
    return *Get<screens::DetallesTour>("Canvas/DetallesTour");
  }
  static std::string Path(std::string_view screen, std::string_view rest) {
    return "Canvas/" + std::string(screen) + "/Scroll/Content/Carousel/" + std::string(rest);
  }
  // The panels shown, by slot: 0 the video, 1 to 5 the photos.
  std::vector<int> ShownPanels(std::string_view screen) const {
    std::vector<int> shown;
    for (int slot = 0; slot <= 5; ++slot) {
      const std::string name = slot == 0 ? "VideoPanel" : "Photo" + std::to_string(slot);
      if (Find(Path(screen, name))->active_self()) shown.push_back(slot);
    }
    return shown;
  }
  // The dots on display (1 to 5) and the one lit (0: none).
  std::pair<std::vector<int>, int> Dots(std::string_view screen) const {
    std::vector<int> shown;
    int lit = 0;
    for (int k = 1; k <= 5; ++k) {
      engine::SceneObject* on = Find(Path(screen, "Dots/On" + std::to_string(k)));
      engine::SceneObject* off = Find(Path(screen, "Dots/Off" + std::to_string(k)));
      EXPECT_EQ(on->active_self(), off->active_self()) << "dot " << k;
      if (!off->active_self()) continue;
      shown.push_back(k);
      if (on->GetComponent<engine::Image>()->enabled()) lit = lit == 0 ? k : -1;
    }
    return {shown, lit};
  }
  platform::VideoPlayer& Player() { return shell->phone().video; }
};

core::Carrusel MakeCarrusel(bool video, int photos) {
  core::Carrusel c;
  // Present but empty addresses: counted as slots, loaded as nothing.
  c.url_video = video ? core::OptionalText("") : core::OptionalText(std::nullopt);
  core::OptionalText* slots[] = {&c.url_photo1, &c.url_photo2, &c.url_photo3, &c.url_photo4,
                                 &c.url_photo5};
  for (int n = 0; n < 5; ++n) *slots[n] = n < photos ? core::OptionalText("") : std::nullopt;
  return c;
}

struct StepCase {
  const char* name;
  bool video;
  int photos;
  int amount;
  int first;                 // the slot shown once the carousel is taken
  std::vector<int> forward;  // slots after each step forward from `first`
  std::vector<int> back;     // slots after each step back from `first`
};

class CarouselStepTest : public CarouselTest, public testing::WithParamInterface<StepCase> {
 protected:
  // After a step: the screen's slot, its panel alone on display and its dot alone lit.
  void ExpectSlot(const DetailScreen& screen, int slot, const StepCase& c) {
    RunFrames(2);
    EXPECT_EQ(screen.index, slot);
    EXPECT_EQ(ShownPanels("DetallesTour"), std::vector<int>{slot});
    std::vector<int> dots;
    for (int k = c.video ? 1 : 2; k <= std::min(c.amount, 5); ++k) dots.push_back(k);
    auto [shown, lit] = Dots("DetallesTour");
    EXPECT_EQ(shown, dots);
    // The fifth photo has no dot, and the video's dot is hidden without a video.
    const bool has_dot = slot <= 4 && std::count(dots.begin(), dots.end(), slot + 1) > 0;
    EXPECT_EQ(lit, has_dot ? slot + 1 : 0);
    if (slot == 0 && c.video) {
      EXPECT_TRUE(Player().is_playing());
    }
  }
};

TEST_P(CarouselStepTest, StepsThroughItsSlotsAndLightsTheirDots) {
  const StepCase& c = GetParam();
  ASSERT_TRUE(StartApp());
  DetailScreen& screen = OpenTour();
  GiveCarousel(MakeCarrusel(c.video, c.photos), std::to_string(kPlaceId));
  ASSERT_TRUE(screen.carrusel);
  EXPECT_EQ(screen.amount, c.amount);
  EXPECT_FALSE(DM().needUpdateCarrusel);
  ExpectSlot(screen, c.first, c);
  for (int slot : c.forward) {
    SCOPED_TRACE("forward to " + std::to_string(slot));
    ASSERT_EQ(Script("tap " + Path("DetallesTour", "Next")), "");
    ExpectSlot(screen, slot, c);
  }
  GiveCarousel(MakeCarrusel(c.video, c.photos), std::to_string(kPlaceId));
  for (int slot : c.back) {
    SCOPED_TRACE("back to " + std::to_string(slot));
    ASSERT_EQ(Script("tap " + Path("DetallesTour", "Last")), "");
    ExpectSlot(screen, slot, c);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Carousels, CarouselStepTest,
    testing::Values(StepCase{"VideoAndTwoPhotos", true, 2, 3, 0, {1, 2, 0}, {2, 1, 0}},
                    StepCase{"ThreePhotos", false, 3, 4, 1, {2, 3, 1}, {3, 2, 1}},
                    StepCase{"OnlyAVideo", true, 0, 1, 0, {0, 0}, {0, 0}},
                    StepCase{"OnePhoto", false, 1, 2, 1, {1}, {1}},
                    StepCase{"VideoAndFivePhotos", true, 5, 6, 0, {1, 2, 3, 4, 5, 0}, {5, 4}},
                    StepCase{"FivePhotos", false, 5, 6, 1, {2, 3, 4, 5, 1}, {5, 4, 3, 2, 1}},
                    StepCase{"Nothing", false, 0, 1, 1, {1}, {0}}),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST_F(CarouselTest, TheStepButtonsWaitForAFirstCarousel) {
  ASSERT_TRUE(StartApp());
  DetailScreen& screen = OpenTour();
  ASSERT_FALSE(screen.carrusel);
  EXPECT_EQ(Script("tap " + Path("DetallesTour", "Next") + "\ntap " + Path("DetallesTour", "Last")),
            "");
  EXPECT_EQ(screen.index, 0);
  // Nothing to show: no dots of another carousel.
  EXPECT_TRUE(Dots("DetallesTour").first.empty());
}

TEST_F(CarouselTest, AReplyForAnotherPlaceIsNotTaken) {
  ASSERT_TRUE(StartApp());
  DetailScreen& screen = OpenTour();
  GiveCarousel(MakeCarrusel(true, 2), std::to_string(kPlaceId));
  const core::CarruselRef mine = screen.carrusel;
  GiveCarousel(MakeCarrusel(false, 4), std::to_string(kPlaceId + 1));
  EXPECT_EQ(screen.carrusel, mine);
  EXPECT_EQ(screen.amount, 3);
  EXPECT_FALSE(DM().needUpdateCarrusel);  // consumed all the same
}

// The photos go into the panels of their slots, and the reply of the backend is counted as the
// slots it holds.
TEST_F(CarouselTest, TakesThePlacesCarouselFromTheBackend) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  core::LugarList places = LoadPlaces();
  auto tour = std::find_if(places.begin(), places.end(), [](auto& p) { return p->isTour; });
  ASSERT_NE(tour, places.end());
  ASSERT_TRUE(OpenPlace(*tour, "DetallesTour"));
  DetailScreen& screen = *Get<screens::DetallesTour>("Canvas/DetallesTour");
  ASSERT_TRUE(WaitCarousel(screen));
  const auto carousels = Requests("GETCARROUSEL");
  ASSERT_FALSE(carousels.empty());
  EXPECT_EQ(FieldOf(carousels.back(), "LUGAR_ID"), std::to_string((*tour)->id));
  const core::Carrusel& c = *screen.carrusel;
  const core::OptionalText* photos[] = {&c.url_photo1, &c.url_photo2, &c.url_photo3, &c.url_photo4,
                                        &c.url_photo5};
  int present = 0;
  for (auto* p : photos) present += p->has_value();
  EXPECT_EQ(screen.amount, present + 1);
  EXPECT_EQ(Player().url().has_value(), c.url_video.has_value());
  // Each present photo arrives in its own panel.
  for (int n = 1; n <= 5; ++n) {
    auto* widget =
        Find(Path("DetallesTour", "Photo" + std::to_string(n)))->GetComponent<engine::RawImage>();
    if (photos[n - 1]->has_value())
      EXPECT_TRUE(RunUntil([&] { return widget->texture != nullptr; })) << "photo " << n;
    else
      EXPECT_EQ(widget->texture, nullptr) << "photo " << n;
  }
}

// A place shown after another never shows the other's panels, photos or dots, even while its
// own carousel is on its way.
TEST_F(CarouselTest, ANewPlaceStartsWithNothingOfThePreviousOne) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(SignIn());
  core::LugarList places = LoadPlaces();
  std::vector<core::LugarRef> tours;
  std::copy_if(places.begin(), places.end(), std::back_inserter(tours),
               [](auto& p) { return p->isTour; });
  ASSERT_GE(tours.size(), 2u);
  ASSERT_TRUE(OpenPlace(tours[0], "DetallesTour"));
  DetailScreen& screen = *Get<screens::DetallesTour>("Canvas/DetallesTour");
  ASSERT_TRUE(WaitCarousel(screen));
  ASSERT_EQ(Script("tap " + Path("DetallesTour", "Next")), "");
  RunFrames(2);
  ASSERT_EQ(ShownPanels("DetallesTour"), std::vector<int>{screen.index});

  Send("BackToHome");
  RunFrames(2);
  EXPECT_FALSE(Player().is_playing()) << "the video stops with its screen";
  devserver::Fault slow;
  slow.kind = devserver::FaultKind::kDelay;
  slow.delay_ms = 400;
  backend().SetFault("GETCARROUSEL", slow);
  ASSERT_TRUE(OpenPlace(tours[1], "DetallesTour"));
  RunFrames(3);
  EXPECT_FALSE(screen.carrusel);
  EXPECT_EQ(ShownPanels("DetallesTour"), std::vector<int>{0});
  EXPECT_TRUE(Dots("DetallesTour").first.empty());
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(Find(Path("DetallesTour", "Photo" + std::to_string(n)))
                  ->GetComponent<engine::RawImage>()
                  ->texture,
              nullptr);
  ASSERT_TRUE(WaitCarousel(screen));
  EXPECT_EQ(screen.carrusel_place(), std::to_string(tours[1]->id));
}

// Each screen's dots follow its own carousel.
TEST_F(CarouselTest, EachScreensDotsFollowItsCarousel) {
  ASSERT_TRUE(StartApp());
  struct Kind {
    const char* view;
    bool tour, restaurant;
  } kinds[] = {{"DetallesNegocio", false, true},
               {"DetallesTour", true, false},
               {"DetallesBasic", false, false}};
  int id = kPlaceId;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.view);
    core::LugarRef place = NewPlace(++id, "Lugar");
    place->isTour = k.tour;
    place->isRestaurant = k.restaurant;
    ASSERT_TRUE(OpenPlace(place, k.view));
    GiveCarousel(MakeCarrusel(true, 2), std::to_string(id));
    ASSERT_EQ(Script("tap " + Path(k.view, "Next")), "");
    RunFrames(2);
    EXPECT_EQ(ShownPanels(k.view), std::vector<int>{1});
    EXPECT_EQ(Dots(k.view), std::make_pair(std::vector<int>{1, 2, 3}, 2));
    Send("BackToHome");
    RunFrames(2);
  }
}

}  // namespace
}  // namespace screens_test
