/*
 * Checks the small layout components on a bare engine world, without the app or its layouts. The
 * fixture gives each test a new world and collects its log lines. The sizing and following tests
 * put a component on an object, set its fields, run one fixed step and read the resulting
 * rectangle or cell size. The drag tests run no frames: they set the engine time by hand, call the
 * handler's events directly and compare what a recording scroll view received. The last test
 * checks that the types can be found by name in a registry.
 */
#include "screens/shell/layout_helpers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/registry.hpp"
#include "engine/widgets/grid_layout.hpp"
#include "engine/widgets/scrollbar.hpp"
#include "engine/world.hpp"

namespace screens {
namespace {

class LayoutHelpers : public testing::Test {
 protected:
  LayoutHelpers() {
    // The line arrives as a view, so it is copied into a string to outlast the call.
    world.SetLogSink([this](std::string_view line) { log.emplace_back(line); });
  }
  // One frame of exactly one fixed step, after the first-frame steps.
  void Step() { world.Frame(world.clock().fixed_step); }

  engine::World world;
  std::vector<std::string> log;
};

struct SizeCase {
  const char* name;
  bool changeX;
  bool changeY;
  float size;
  float margin;
  int amount;
  engine::Vec2 expected;  // from a 100 × 100 start
};

// GoogleTest finds this overload by argument type and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.name;
}

class AdjustSizeCase : public LayoutHelpers, public testing::WithParamInterface<SizeCase> {};

TEST_P(AdjustSizeCase, SetsTheLengthOfItsEntriesOnEachFixedStep) {
  const SizeCase& c = GetParam();
  engine::SceneObject& row = world.CreateObject("Row");
  auto& adjust = row.AddComponent<AdjustSize>();
  adjust.changeX = c.changeX;
  adjust.changeY = c.changeY;
  adjust.size = c.size;
  adjust.margin = c.margin;
  adjust.amountElements = c.amount;
  Step();
  EXPECT_EQ(row.rect().size(), c.expected);
}

// The length is amount * size + 2 * margin, so the margin counts twice however many entries there
// are: 4 * 300 + 2 * 20 = 1240, and 3 * 50 + 2 * 5 = 160. With no entries the two margins remain,
// 40. An axis that is not switched on keeps its 100.
INSTANTIATE_TEST_SUITE_P(
    Rows, AdjustSizeCase,
    testing::Values(SizeCase{"four_entries", true, false, 300, 20, 4, {1240, 100}},
                    SizeCase{"no_entries", true, false, 300, 20, 0, {40, 100}},
                    SizeCase{"vertical", false, true, 50, 5, 3, {100, 160}},
                    SizeCase{"both_axes", true, true, 300, 20, 4, {1240, 1240}},
                    SizeCase{"neither", false, false, 300, 20, 4, {100, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutHelpers, AdjustSizeFollowsLaterChangesOfTheCount) {
  engine::SceneObject& row = world.CreateObject("Row");
  auto& adjust = row.AddComponent<AdjustSize>();
  adjust.size = 10;
  adjust.amountElements = 2;
  // This step sets a length for two entries first; without it the test could not tell a repeated
  // computation from a single one.
  Step();
  adjust.amountElements = 5;
  Step();
  // Five entries of 10 with the margin left at its default, which adds nothing. The x axis is
  // changed without being switched on here.
  EXPECT_EQ(row.rect().size().x, 50);
}

TEST_F(LayoutHelpers, AdjustWidthTakesTheScreenWidth) {
  world.SetScreenSize({720, 1280});
  engine::SceneObject& strip = world.CreateObject("Strip");
  strip.AddComponent<AdjustWidth>();
  Step();
  // Only the width is taken over; the height stays at the 100 a new object has.
  EXPECT_EQ(strip.rect().size(), (engine::Vec2{720, 100}));
}

struct GridCase {
  const char* name;
  engine::Vec2 screen;
  float width;
  float height;
};

void PrintTo(const GridCase& c, std::ostream* os) {
  *os << c.name;
}

class ScaleGridCase : public LayoutHelpers, public testing::WithParamInterface<GridCase> {};

TEST_P(ScaleGridCase, CellsFollowTheAspectRatio) {
  const GridCase& c = GetParam();
  world.SetScreenSize(c.screen);
  engine::SceneObject& o = world.CreateObject("Grid");
  auto& grid = o.AddComponent<engine::GridLayout>();
  auto& scale = o.AddComponent<ScaleGrid>();
  Step();
  // The tolerance covers the rounding of the expected figures, such as 221.54 for 221.538.
  EXPECT_NEAR(grid.cellSize.x, c.width, 0.05);
  EXPECT_NEAR(grid.cellSize.y, c.height, 0.05);
  EXPECT_FLOAT_EQ(scale.y_space, grid.cellSize.y);
  // Must hold before log[0] is read, and also shows that the ratio is logged once.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("r: "), std::string::npos);
}

// The width follows the screen's ratio, not its pixels: 270 at 9:16, also on 360 x 640, and 270 *
// 1920 / 2340 = 221.54 on the taller phone. The height is 1.3 times the width, so 351 and 288.
INSTANTIATE_TEST_SUITE_P(Screens, ScaleGridCase,
                         testing::Values(GridCase{"portrait_9_16", {1080, 1920}, 270, 351},
                                         GridCase{"tall_phone", {1080, 2340}, 221.54f, 288.0f},
                                         GridCase{"same_ratio_smaller", {360, 640}, 270, 351}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutHelpers, ScaleGridComputesOnceAndLaysTheChildrenOut) {
  engine::SceneObject& o = world.CreateObject("Grid");
  o.rect().SetSize({1080, 2000});
  auto& grid = o.AddComponent<engine::GridLayout>();
  grid.constraint = engine::GridConstraint::kFixedColumnCount;
  grid.constraintCount = 2;
  world.CreateObject("A", &o);
  engine::SceneObject& b = world.CreateObject("B", &o);
  auto& scale = o.AddComponent<ScaleGrid>();
  Step();
  // The child already has the new cell size after one step, so the grid was laid out with the
  // computed cells within that step.
  EXPECT_EQ(b.rect().size(), (engine::Vec2{270, 351}));
  // On this screen a new computation would give a height of 288, so 351 below proves that the
  // first result is kept.
  world.SetScreenSize({1080, 2340});
  Step();
  EXPECT_NEAR(scale.y_space, 351, 0.01) << "later screen changes are not followed";
}

TEST_F(LayoutHelpers, ScrollZeroRestoresTheBarWhenShownAndWhenHidden) {
  engine::SceneObject& o = world.CreateObject("Bar");
  // Assembled while inactive, so that startValue is set before the object is first shown.
  o.SetActive(false);
  auto& bar = o.AddComponent<engine::Scrollbar>();
  o.AddComponent<ScrollZero>().startValue = 1;
  o.SetActive(true);
  EXPECT_EQ(bar.value(), 1);
  // Moves the bar away from its start value; otherwise the check after hiding would pass without
  // any restoring.
  bar.SetValue(0.3f);
  o.SetActive(false);
  EXPECT_EQ(bar.value(), 1);
}

// A vertical scroll view that records what the slider's handler hands over.
class RecordingScroll : public engine::ScrollRect {
 public:
  std::vector<std::string> got;
  void OnBeginDrag(const engine::PointerEvent&) override { got.push_back("begin"); }
  void OnDrag(const engine::PointerEvent&) override { got.push_back("drag"); }
  void OnEndDrag(const engine::PointerEvent&) override { got.push_back("end"); }
  void OnInitializePotentialDrag(const engine::PointerEvent&) override { got.push_back("press"); }
};

struct DragCase {
  const char* name;
  std::vector<double> step_ms;  // engine time of each drag step after the drag began
  std::vector<std::string> handed_over;
};

void PrintTo(const DragCase& c, std::ostream* os) {
  *os << c.name;
}

class HandlerNoBlockerCase : public LayoutHelpers, public testing::WithParamInterface<DragCase> {};

TEST_P(HandlerNoBlockerCase, HandsStepsOverByTheTimeOfThePreviousStep) {
  const DragCase& c = GetParam();
  auto& vertical = world.CreateObject("Vertical").AddComponent<RecordingScroll>();
  auto& handler = world.CreateObject("Slider").AddComponent<HandlerNoBlocker>();
  handler.verticalScroll = &vertical;
  // Not zero, so that a handler using the engine time itself, and not the time since the drag
  // began, would take even the "short" steps for long ones.
  const double start = 10;
  world.SetTime(start);
  handler.OnBeginDrag({});
  for (double ms : c.step_ms) {
    world.SetTime(start + ms / 1000.0);
    handler.OnDrag({});
  }
  // The end is handed over whatever came before, even in a drag with no steps or one too short for
  // a "drag".
  handler.OnEndDrag({});
  EXPECT_EQ(vertical.got, c.handed_over);
  EXPECT_FALSE(handler.dragging);
}

// Each step acts on the time measured at the step before it, the first on none. In "long" the
// steps at 100 and 300 ms see 0 and 100 and pass nothing on; 600 sees 300 and gives "drag", 700
// sees 600 and gives "begin", 900 gives "drag". Exactly 500 ms is not yet long: "begin" waits for
// the step at 502, which sees 501.
INSTANTIATE_TEST_SUITE_P(
    Drags, HandlerNoBlockerCase,
    testing::Values(DragCase{"short", {50, 100, 190}, {"end"}},
                    // The step at 250 ms still sees the 190 ms measured before it.
                    DragCase{"medium", {190, 250, 400, 450}, {"drag", "drag", "end"}},
                    DragCase{"long", {100, 300, 600, 700, 900}, {"drag", "begin", "drag", "end"}},
                    DragCase{
                        "exactly_200_then_500", {200, 500, 501, 502}, {"drag", "begin", "end"}},
                    DragCase{"no_steps", {}, {"end"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutHelpers, HandlerNoBlockerTellsTheBeginningOncePerDrag) {
  auto& vertical = world.CreateObject("Vertical").AddComponent<RecordingScroll>();
  auto& handler = world.CreateObject("Slider").AddComponent<HandlerNoBlocker>();
  handler.verticalScroll = &vertical;
  for (int drag = 0; drag < 2; ++drag) {
    const double start = 100.0 * (drag + 1);
    world.SetTime(start);
    handler.OnBeginDrag({});
    // The first step sees no time yet, the second sees 600 ms and begins, the third drags. The
    // second round gives the same only if the measured time and the note that the beginning was
    // told are both reset.
    for (double ms : {600.0, 700.0, 800.0}) {
      world.SetTime(start + ms / 1000.0);
      handler.OnDrag({});
    }
    handler.OnEndDrag({});
  }
  EXPECT_EQ(vertical.got,
            (std::vector<std::string>{"begin", "drag", "end", "begin", "drag", "end"}));
}

// A finger put down on a slider holds the vertical view's glide, as one on the view would.
TEST_F(LayoutHelpers, HandlerNoBlockerPassesAPressOn) {
  auto& vertical = world.CreateObject("Vertical").AddComponent<RecordingScroll>();
  auto& handler = world.CreateObject("Slider").AddComponent<HandlerNoBlocker>();
  handler.verticalScroll = &vertical;
  // Sent with no drag begun, so the press must be passed on at once, without waiting for any
  // measured time.
  handler.OnInitializePotentialDrag({});
  EXPECT_EQ(vertical.got, std::vector<std::string>{"press"});
}

TEST_F(LayoutHelpers, HandlerNoBlockerWithoutAVerticalViewOnlyMeasures) {
  auto& handler = world.CreateObject("Slider").AddComponent<HandlerNoBlocker>();
  handler.OnBeginDrag({});
  world.SetTime(1);
  handler.OnDrag({});
  world.SetTime(2);
  // A second step is needed: the first has no earlier measurement and would hand nothing over even
  // with a view set.
  handler.OnDrag({});
  EXPECT_TRUE(handler.dragging);
  handler.OnEndDrag({});
  EXPECT_FALSE(handler.dragging);
}

TEST_F(LayoutHelpers, FollowPointStaysOnTopOfItsTarget) {
  engine::SceneObject& target = world.CreateObject("Target");
  // Width and height differ, so raising by half the height, 15, could not be mistaken for half the
  // width, 40.
  target.rect().SetSize({80, 30});
  target.rect().SetPosition({200, 300, 0});
  engine::SceneObject& marker = world.CreateObject("Marker");
  auto& follow = marker.AddComponent<FollowPoint>();
  follow.follow_pointer = &target.rect();
  Step();
  EXPECT_EQ(marker.rect().position(), (engine::Vec3{200, 340, 0}));  // raised by half the width
  target.rect().SetPosition({10, 20, 0});
  // The marker must move again with its target: 20 + 40 = 60.
  Step();
  EXPECT_EQ(marker.rect().position(), (engine::Vec3{10, 60, 0}));
}

TEST(LayoutHelperTypes, AreKnownToTheLayoutLoaderByName) {
  engine::ComponentRegistry registry;
  RegisterLayoutHelpers(registry);
  // These strings are the keys for the lookup, so renaming one in the registration makes Find
  // return null here.
  for (const char* name : {"AdjustSize", "AdjustWidth", "ScaleGrid", "ScrollZero",
                           "HandlerNoBlocker", "FollowPoint"}) {
    EXPECT_NE(registry.Find(name), nullptr) << name;
  }
}

}  // namespace
}  // namespace screens
