// Rectangles through the hierarchy, the canvas scale, grids, fill amounts, scroll bars and
// the draw list the shell paints from.

#include <gtest/gtest.h>

#include "engine/draw.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/grid_layout.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/scrollbar.hpp"
#include "engine/widgets/text.hpp"
#include "probe.hpp"

namespace engine_test {
namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Vec2;

// Tests build on this panel. Its anchors and pivot all lie on the screen's bottom-left corner and
// it is not scaled, so a point in the panel has the same numbers on the screen and expected
// rectangles can be read straight off the 1000 x 500 area.
class WidgetTest : public EngineTest, public ::testing::Test {
 protected:
  // A 1000 x 500 panel whose bottom-left corner is at the screen's origin.
  WidgetTest() : panel(world.CreateObject("panel")) {
    engine::RectTransform& r = panel.rect();
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.sizeDelta = {1000, 500};
  }
  // The child keeps its default rect until a test sets it. Tests lean on those defaults: anchors
  // and pivot at the parent's centre, so an untouched child of the panel has its pivot at (500,
  // 250).
  SceneObject& Child(SceneObject& parent, const std::string& name = "child") {
    return world.CreateObject(name, &parent);
  }
  SceneObject& panel;
};

// One layout and the rectangle it must give. The world rectangle is its bottom-left corner
// followed by width and height, with y going up.
struct RectCase {
  const char* name;
  Vec2 anchor_min, anchor_max, pivot, position, size_delta;
  Rect world;
};

// The parameter interface is mixed in by itself because WidgetTest already brings in
// ::testing::Test; TestWithParam would add a second copy of that base.
class RectTest : public WidgetTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectTest, WorldRectFollowsAnchorsPivotAndPosition) {
  const RectCase& c = GetParam();
  engine::RectTransform& r = Child(panel).rect();
  r.anchorMin = c.anchor_min;
  r.anchorMax = c.anchor_max;
  r.pivot = c.pivot;
  r.anchoredPosition = c.position;
  r.sizeDelta = c.size_delta;
  // The size is the anchors' span of the parent plus the size delta. The corner is the anchor
  // point plus the position, less the pivot's share of that size.
  EXPECT_EQ(r.WorldRect(), c.world);
}

// Centred: anchor (500, 250) plus (10, 20) is (510, 270), less half of 100 x 50 gives (460, 245).
// StretchedWithMargin: the span 1000 x 500 less 20 each way is 980 x 480, which leaves 10 on every
// side. FullWidthStrip: the top edge at 500, moved down 50 and hung from a pivot at its top, runs
// from 450 down to 350.
INSTANTIATE_TEST_SUITE_P(
    Rects, RectTest,
    ::testing::Values(
        RectCase{"Centred",
                 {.5f, .5f},
                 {.5f, .5f},
                 {.5f, .5f},
                 {10, 20},
                 {100, 50},
                 {460, 245, 100, 50}},
        RectCase{"StretchedWithMargin",
                 {0, 0},
                 {1, 1},
                 {.5f, .5f},
                 {0, 0},
                 {-20, -20},
                 {10, 10, 980, 480}},
        RectCase{"TopLeftCorner", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 100}, {0, 400, 200, 100}},
        RectCase{
            "FullWidthStrip", {0, 1}, {1, 1}, {.5f, 1}, {0, -50}, {0, 100}, {0, 350, 1000, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, ScaleAndPositionCarryThroughTheHierarchy) {
  SceneObject& mid = Child(panel, "mid");
  mid.rect().localScale = {2, 2, 1};
  SceneObject& leaf = Child(mid, "leaf");
  // The size is doubled by mid as well: 10 x 10 becomes 20 x 20 around (510, 250), so the corner
  // is at (500, 240).
  leaf.rect().sizeDelta = {10, 10};
  leaf.rect().anchoredPosition = {5, 0};
  // mid's pivot sits at the panel's centre (500, 250); leaf is 10 units right of it, scaled 2.
  EXPECT_EQ(leaf.rect().WorldRect(), (Rect{500, 240, 20, 20}));
  EXPECT_EQ(leaf.rect().WorldScale(), (Vec2{2, 2}));
  // A world position places the pivot and undoes the parents' scale on the way in. Going back to
  // local, (110 - 100) / 2 is 5, measured from that pivot.
  leaf.rect().SetPosition({100, 100, 3});
  EXPECT_EQ(leaf.rect().position(), (engine::Vec3{100, 100, 3}));
  EXPECT_EQ(leaf.rect().WorldToLocal({110, 100}), (Vec2{5, 0}));
}

TEST_F(WidgetTest, SizeWithCurrentAnchorsKeepsTheAnchors) {
  engine::RectTransform& r = Child(panel).rect();
  r.StretchToParent();
  // With the anchors stretched over 1000 units, a width of 1240 has to come from the size delta,
  // 240 here. The other axis must keep its 500.
  r.SetSizeWithCurrentAnchors(engine::Axis::kHorizontal, 1240);
  EXPECT_EQ(r.size(), (Vec2{1240, 500}));
  EXPECT_EQ(r.anchorMax, (Vec2{1, 1}));
  r.SetSize({300, 200});
  EXPECT_EQ(r.size(), (Vec2{300, 200}));
}

TEST_F(WidgetTest, LocalPositionIsThePivotInTheParentsSpace) {
  engine::RectTransform& r = Child(panel).rect();
  r.anchorMin = r.anchorMax = {0, 1};
  // Local position counts from the parent's pivot, which is the panel's bottom-left corner, while
  // the anchor is at its top, 500 higher. So -40 in local terms is -40 - 500 = -540 from the
  // anchor.
  r.SetLocalPosition({0, -40, 0});
  EXPECT_EQ(r.localPosition(), (engine::Vec3{0, -40, 0}));
  EXPECT_EQ(r.anchoredPosition, (Vec2{0, -540})) << "measured from the panel's top-left";
}

// A match of 1 scales by the screen's height and 0 by its width, against a 1080 x 1920 design.
struct CanvasCase {
  const char* name;
  Vec2 screen;
  float match;
  float scale;
};

class CanvasTest : public WidgetTest, public ::testing::WithParamInterface<CanvasCase> {};

TEST_P(CanvasTest, ScalesTheDesignToTheScreen) {
  world.SetScreenSize(GetParam().screen);
  SceneObject& root = world.CreateObject("Canvas");
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.matchHeight = GetParam().match;
  // The match is set after the component was added, so a frame runs before the scale is read.
  world.Frame(0.005);
  EXPECT_NEAR(canvas.ScaleFactor(), GetParam().scale, 1e-4);
  // A stretched child must cover the whole screen whatever the scale. For TallPhoneByHeight the
  // factor is 1.21875, so the canvas is about 886 units wide inside (1080 / 1.21875) and still
  // comes out 1080 wide on the screen.
  SceneObject& full = Child(root);
  full.rect().StretchToParent();
  Rect r = full.rect().WorldRect();
  EXPECT_NEAR(r.width, GetParam().screen.x, 1e-3);
  EXPECT_NEAR(r.height, GetParam().screen.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasTest,
                         ::testing::Values(CanvasCase{"Design", {1080, 1920}, 1, 1},
                                           CanvasCase{"HalfSize", {540, 960}, 1, 0.5f},
                                           CanvasCase{
                                               "TallPhoneByHeight", {1080, 2340}, 1, 2340.f / 1920},
                                           CanvasCase{"TallPhoneByWidth", {1080, 2340}, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, GridPlacesActiveChildrenRowByRow) {
  engine::RectTransform& area = Child(panel, "grid").rect();
  area.anchorMin = area.anchorMax = area.pivot = {0, 1};
  area.sizeDelta = {600, 400};
  auto& grid = area.object().AddComponent<engine::GridLayout>();
  grid.cellSize = {100, 100};
  grid.spacing = {10, 20};
  std::vector<SceneObject*> cells;
  for (int i = 0; i < 8; ++i) cells.push_back(&Child(area.object(), "c" + std::to_string(i)));
  // One cell is inactive and one destroyed, and neither may leave a gap. No frame runs before the
  // layout, so the destroyed cell has to be left out at once.
  cells[1]->SetActive(false);
  world.Destroy(*cells[2]);
  grid.LayoutNow();
  EXPECT_EQ(grid.columns(), 5);  // (600 + 10) / 110
  EXPECT_EQ(grid.rows(), 2);
  // The grid's top-left corner is the panel's top-left: (0, 500).
  EXPECT_EQ(cells[0]->rect().WorldRect(), (Rect{0, 400, 100, 100}));
  EXPECT_EQ(cells[3]->rect().WorldRect(), (Rect{110, 400, 100, 100}));
  // Six cells remain: 0, 3, 4, 5 and 6 fill the first row and 7 starts the second. Its bottom is
  // 500 - 100 - 20 - 100 = 280.
  EXPECT_EQ(cells[7]->rect().WorldRect(), (Rect{0, 280, 100, 100})) << "second row";

  // With two fixed columns the same six cells make three rows, 0 3, 4 5 and 6 7, so cell 4 now
  // opens the second row.
  grid.constraint = engine::GridConstraint::kFixedColumnCount;
  grid.constraintCount = 2;
  grid.LayoutNow();
  EXPECT_EQ(grid.rows(), 3);
  EXPECT_EQ(cells[4]->rect().WorldRect(), (Rect{0, 280, 100, 100}));
}

TEST_F(WidgetTest, FillAmountIsAlwaysWithinZeroAndOne) {
  auto& image = panel.AddComponent<engine::Image>();
  for (auto [set, read] : {std::pair{0.4f, 0.4f}, {1.5f, 1.f}, {-0.2f, 0.f}}) {
    image.SetFillAmount(set);
    EXPECT_FLOAT_EQ(image.fillAmount(), read);
  }
  // Code that adds a step each time may overshoot: 0.99 + 0.02 is 1.01 and must read back as 1.
  image.SetFillAmount(0.99f);
  image.SetFillAmount(image.fillAmount() + 0.02f);
  EXPECT_FLOAT_EQ(image.fillAmount(), 1);
}

TEST_F(WidgetTest, ScrollBarAndScrollViewFollowEachOther) {
  SceneObject& content = Child(panel, "content");
  // The content hangs from the view's top edge by its own top, so before any scrolling its first
  // 500 of 1500 units show and the bar must stand at 1, the top.
  content.rect().anchorMin = content.rect().anchorMax = content.rect().pivot = {0.5f, 1};
  content.rect().sizeDelta = {1000, 1500};
  SceneObject& bar_object = Child(panel, "bar");
  auto& bar = bar_object.AddComponent<engine::Scrollbar>();
  SceneObject& handle = Child(bar_object, "handle");
  bar.handleRect = &handle.rect();
  auto& linked = panel.AddComponent<engine::ScrollRect>();  // fields set after creation
  linked.horizontal = false;
  linked.content = &content.rect();
  linked.verticalScrollbar = &bar;
  world.Frame(0.005);
  EXPECT_FLOAT_EQ(bar.value(), 1);
  EXPECT_NEAR(bar.size(), 500.f / 1500, 1e-6);

  // The content moves within this call, with no frame in between. The handle's anchors are read
  // only after the next frame; at value 0 they cover the lowest third of the bar, the share of the
  // content that is visible.
  bar.SetValue(0);
  EXPECT_FLOAT_EQ(content.rect().WorldRect().y, 0) << "content bottom at the view's bottom";
  EXPECT_FLOAT_EQ(linked.verticalNormalizedPosition(), 0);
  world.Frame(0.005);
  EXPECT_NEAR(handle.rect().anchorMin.y, 0, 1e-6);
  EXPECT_NEAR(handle.rect().anchorMax.y, 1.f / 3, 1e-6);
}

TEST_F(WidgetTest, DrawListIsInTreeOrderWithScreenRectsAndClips) {
  panel.AddComponent<engine::Image>();
  SceneObject& view = Child(panel, "view");
  view.rect().sizeDelta = {200, 100};  // centred: x 400..600, y 200..300
  view.AddComponent<engine::ScrollRect>();
  SceneObject& label = Child(view, "label");
  label.rect().sizeDelta = {400, 50};
  label.AddComponent<engine::Text>();
  SceneObject& hidden = Child(panel, "hidden");
  hidden.AddComponent<engine::Image>().SetEnabled(false);
  SceneObject& after = Child(panel, "after");
  after.AddComponent<engine::RawImage>();

  // Three items remain of five objects: the view has no graphic of its own and the hidden image is
  // disabled. The panel's top is at 500, so from the screen's top it starts at 1920 - 500 = 1420;
  // the view's top at 300 gives 1620 in the same way. The label is wider than the view, so its
  // clip is the view's rectangle, and that clip ends with the view's children: the sibling after
  // it gets the whole screen.
  std::vector<engine::DrawItem> items = engine::CollectDrawList(world);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].object, &panel);
  EXPECT_EQ(items[0].kind, engine::DrawItem::Kind::kImage);
  EXPECT_EQ(items[0].rect, (Rect{0, 1420, 1000, 500})) << "y down from the screen's top";
  EXPECT_EQ(items[1].object, &label);
  EXPECT_EQ(items[1].kind, engine::DrawItem::Kind::kText);
  EXPECT_EQ(items[1].clip, (Rect{400, 1620, 200, 100})) << "clipped to the scroll view";
  EXPECT_EQ(items[2].object, &after);
  EXPECT_EQ(items[2].clip, (Rect{0, 0, 1080, 1920}));
}

}  // namespace
}  // namespace engine_test
