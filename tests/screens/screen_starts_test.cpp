// Screens open at their top: another place's details, another list, the home after another
// destination; Back returns to where the visitor was. The whole app, with the wheel.

#include <string>
#include <string_view>

#include "engine/scene.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "screens/shell/layout_helpers.hpp"
#include "tests/screens/account_fixture.hpp"

namespace screens_test {
namespace {

// Measures scrolling as the distance between the content's edge and the viewport's, so 0 means a
// view at its start, whatever its size. Tests scroll a view well away from 0, navigate, and
// compare the distance again.
class ScreenStartsTest : public AccountTest {
 protected:
  bool EnterHome() {
    if (!StartUntilShown("MenuPrincipal")) return false;
    RunSeconds(3);
    return true;
  }
  // How far the view at `path` is scrolled from its start: down, and right.
  float Down(std::string_view path) const {
    auto* s = Get<engine::ScrollRect>(path);
    // World y grows upwards and scrolling down lifts the content: a content top at 900 over a
    // viewport top at 800 gives 100.
    return s->content->WorldRect().top() - s->ViewportRect().WorldRect().top();
  }
  // Scrolling right moves the content's left edge left of the viewport's: -60 against 0 gives 60.
  // The path must name an object with a ScrollRect, as in Down.
  float Right(std::string_view path) const {
    auto* s = Get<engine::ScrollRect>(path);
    return s->ViewportRect().WorldRect().x - s->content->WorldRect().x;
  }
  // A failed ASSERT returns from this helper only; the calling test runs on with the failure
  // recorded.
  void Run(const std::string& script) { ASSERT_EQ(Script(script), "") << script; }

  static constexpr const char* kList = "Canvas/DetallesCategoria/Scroll";
  static constexpr const char* kBasic = "Canvas/DetallesBasic/Scroll";
};

TEST_F(ScreenStartsTest, AnotherPlacesDetailsOpenAtTheTopAndBackKeepsTheList) {
  ASSERT_TRUE(EnterHome());
  Run("tap-text Hotels\nwait-for DetallesCategoria 5\nseconds 2\n"
      "wheel Canvas/DetallesCategoria/Scroll 0 -1\nseconds 1");
  const float list_down = Down(kList);
  // Without this a list that never moved would pass the comparison after Back; 20 is far beyond
  // the 0.5 tolerance.
  ASSERT_GT(list_down, 20);
  Run("tap Canvas/DetallesCategoria/Scroll/Content/Cards/GoldCard\n"
      "wait-for DetallesBasic 5\nseconds 1\nwheel Canvas/DetallesBasic/Scroll 0 -3\nseconds 1");
  ASSERT_GT(Down(kBasic), 100) << "the first place's details scrolled down";
  Run("tap Canvas/DetallesBasic/TitleBar/Back\nwait-for DetallesCategoria 5\nframes 2");
  EXPECT_NEAR(Down(kList), list_down, 0.5f) << "back to the same list, where it was";
  // The same card path is tapped, but now in the Shopping list, so it opens another place on the
  // details view that was left more than 100 down.
  Run("tap Canvas/DetallesCategoria/TitleBar/Back\nwait-for MenuPrincipal 5\n"
      "tap-text Shopping\nwait-for DetallesCategoria 5\nseconds 2\n"
      "tap Canvas/DetallesCategoria/Scroll/Content/Cards/GoldCard\n"
      "wait-for DetallesBasic 5\nframes 2");
  EXPECT_NEAR(Down(kBasic), 0, 0.5f) << "another place opens at its top";
}

// Back from a place's menu picture: the details where they were left.
TEST_F(ScreenStartsTest, BackToTheSamePlaceKeepsItsDetailsWhereTheyWere) {
  ASSERT_TRUE(EnterHome());
  const std::string details = "Canvas/DetallesNegocio/Scroll";
  Run("tap-text Restaurants\nwait-for MenuCategory 5\nseconds 3\n"
      "tap-text \"Cochinita Pibil Don Julián\"\nwait-for DetallesNegocio 5\nseconds 2\n"
      "wheel " + details + " 0 -1\nseconds 1");
  const float down = Down(details);
  ASSERT_GT(down, 20);
  // The menu picture is another view over the same place, so the details must not be taken for
  // newly opened on the way back.
  Run("tap Canvas/DetallesNegocio/Scroll/Content/Menu\nwait-for MenuPicture 5\n"
      "tap Canvas/MenuPicture/TitleBar/Back\nwait-for DetallesNegocio 5\nframes 2");
  EXPECT_NEAR(Down(details), down, 0.5f);
}

TEST_F(ScreenStartsTest, AnotherCategorysListOpensAtTheTop) {
  ASSERT_TRUE(EnterHome());
  Run("tap-text Hotels\nwait-for DetallesCategoria 5\nseconds 2\n"
      "wheel Canvas/DetallesCategoria/Scroll 0 -3\nseconds 1");
  // Both categories use the same list view, so an offset left over from Hotels would show in the
  // second list.
  ASSERT_GT(Down(kList), 100);
  Run("tap Canvas/DetallesCategoria/TitleBar/Back\nwait-for MenuPrincipal 5\n"
      "tap-text \"Tours & excursions\"\nwait-for DetallesCategoria 5\nframes 2");
  EXPECT_NEAR(Down(kList), 0, 0.5f);
}

TEST_F(ScreenStartsTest, TheHomeAndItsStripsStartAtTheBeginningForAnotherDestination) {
  ASSERT_TRUE(EnterHome());
  const std::string page = "Canvas/MenuPrincipal/Scroll";
  const std::string strip = "Canvas/MenuPrincipal/Scroll/Content/Sliders/Favorites/Row";
  Run("wheel " + page + " 0 -4\nseconds 1");
  ASSERT_GT(Down(page), 100);
  // A strip of a dozen tiles' room (a new guest has no favourites), scrolled sideways.
  Get<screens::AdjustSize>(strip + "/Tiles")->amountElements = 12;
  // The layout needs frames to take up the twelve tiles' room; before that the strip has nothing
  // to scroll over.
  RunFrames(3);
  Run("wheel " + strip + " 2 0\nframes 2");
  ASSERT_GT(Right(strip), 50) << "the strip scrolled sideways";
  // MenuPrincipal is shown both before and after the choice, so a wait-for would tell nothing; a
  // fixed three seconds lets the change of destination finish.
  Run("tap Canvas/TabBar/Header/OpenBox/Open\nframes 3\n"
      "tap-text \"PUERTO AVENTURAS\"\nseconds 3");
  EXPECT_NEAR(Down(page), 0, 0.5f);
  EXPECT_NEAR(Right(strip), 0, 0.5f);
}

}  // namespace
}  // namespace screens_test
