/*
 * Draws plain rectangles and checks the frame pixel by pixel, so layout and drawing are tested
 * together. A table gives anchors, pivot, position and size along with the screen box they must
 * produce; the other tests cover drawing order and hidden objects or widgets. Layout values have y
 * pointing up, while expected pixels count down from the top.
 */
#include <vector>

#include "engine/texture.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/text.hpp"
#include "tests/platform/render/render_fixture.hpp"

namespace render {
namespace {

struct PlacementCase {
  const char* name;
  engine::Vec2 anchor_min, anchor_max, pivot, position, size;
  int left, top, right, bottom;  // expected screen pixels, right and bottom exclusive
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.name;
}

class PlacementTest : public RenderTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, RectangleLandsWhereItsAnchorsPutIt) {
  const PlacementCase& c = GetParam();
  auto& o = Place("Box", *root_, c.anchor_min, c.anchor_max, c.pivot, c.position, c.size);
  // Opaque red on white, so an exact colour comparison tells inside from outside.
  o.AddComponent<engine::Image>().color = {1, 0, 0, 1};
  Render();
  // Right and bottom are exclusive, so the last pixel inside is one less on each axis.
  EXPECT_EQ(Pixel(c.left, c.top), kRed);
  EXPECT_EQ(Pixel(c.right - 1, c.bottom - 1), kRed);
  EXPECT_EQ(Pixel((c.left + c.right) / 2, (c.top + c.bottom) / 2), kRed);
  // Just outside each edge, where the edge is not the screen's.
  if (c.left > 0) {
    EXPECT_EQ(Pixel(c.left - 1, c.top), kWhite);
  }
  if (c.top > 0) {
    EXPECT_EQ(Pixel(c.left, c.top - 1), kWhite);
  }
  if (c.right < 360) {
    EXPECT_EQ(Pixel(c.right, c.bottom - 1), kWhite);
  }
  if (c.bottom < 640) {
    EXPECT_EQ(Pixel(c.right - 1, c.bottom), kWhite);
  }
  // The point checks fix the edges near two corners; the total area also rules out gaps and stray
  // pixels elsewhere.
  EXPECT_EQ(Marked(0, 0, 360, 640), (c.right - c.left) * (c.bottom - c.top));
}

// The size is added to the span between the anchors. For StretchedWithInsets that is 360 - 40 =
// 320 by 640 - 100 = 540, centred at (180, 320), so x runs from 20 to 340 and y from 50 to 590.
// With equal anchors the size stands alone: BottomAnchorMovedUp has its bottom edge at 640 - 30 =
// 610 and its top at 590, and it is centred on x = 180, so it runs from 130 to 230.
const PlacementCase kPlacements[] = {
    {"TopLeftAnchorAndPivot", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, 10, 20, 110, 70},
    {"CentredPivotAtCentre",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {60, 40},
     150,
     300,
     210,
     340},
    {"BottomRightPivotAtCentre",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {1, 0},
     {0, 0},
     {60, 40},
     120,
     280,
     180,
     320},
    {"StretchedRightHalfBottomQuarter",
     {0.5f, 0},
     {1, 0.25f},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     180,
     480,
     360,
     640},
    {"StretchedWithInsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, 20, 50, 340, 590},
    {"BottomAnchorMovedUp",
     {0.5f, 0},
     {0.5f, 0},
     {0.5f, 0},
     {0, 30},
     {100, 20},
     130,
     590,
     230,
     610},
};

INSTANTIATE_TEST_SUITE_P(Table, PlacementTest, testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

// The squares overlap from 50 to 100 on both axes. (75, 75) lies in the overlap and decides the
// order; the other two points belong to one square each.
TEST_F(RenderTest, LaterSiblingsDrawOnTop) {
  Block("Under", *root_, 0, 0, 100, 100, {1, 0, 0, 1});
  Block("Over", *root_, 50, 50, 100, 100, {0, 0, 1, 1});
  Render();
  EXPECT_EQ(Pixel(25, 25), kRed);
  EXPECT_EQ(Pixel(75, 75), kBlue);
  EXPECT_EQ(Pixel(125, 125), kBlue);
}

TEST_F(RenderTest, InactiveObjectsAndTheirChildrenAreNotDrawn) {
  Block("Hidden", *root_, 0, 0, 50, 50, {1, 0, 0, 1}).object().SetActive(false);
  auto& parent = Place("Parent", *root_, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The child's own active flag is never touched, so its disappearance can only come from the
  // parent.
  Block("Child", parent, 100, 100, 50, 50, {0, 0, 1, 1});
  Block("Shown", *root_, 200, 200, 10, 10, {0, 1, 0, 1});
  parent.SetActive(false);
  Render();
  // Only the 10 x 10 green block is left, which makes 100 pixels.
  EXPECT_EQ(Marked(0, 0, 360, 640), 100);
  EXPECT_EQ(Pixel(205, 205), kGreen);
  // Switching the parent back on must bring the child back with no change to the child itself.
  parent.SetActive(true);
  Render();
  EXPECT_EQ(Pixel(125, 125), kBlue);
}

TEST_F(RenderTest, DisabledWidgetIsNotDrawn) {
  // This turns off the widget while its object stays active, unlike the test above.
  Block("Off", *root_, 0, 0, 50, 50, {1, 0, 0, 1}).SetEnabled(false);
  Render();
  EXPECT_EQ(Marked(0, 0, 360, 640), 0);
}

}  // namespace
}  // namespace render
