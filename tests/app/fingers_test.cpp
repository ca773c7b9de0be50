/*
 * Feeds presses, moves and lifts to Fingers and checks the touches that Publish leaves in a
 * platform::Screen. A table case keeps one Fingers and one Screen through all its steps, with one
 * Publish per step, so each expected phase depends on the steps before it. A separate test covers
 * positions and deltas.
 */
#include "app/fingers.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/world.hpp"

namespace app {
namespace {

using Phase = platform::TouchPhase;

struct Step {
  std::function<void(Fingers&)> act;  // what the visitor does before the frame
  std::vector<Phase> phases;          // touches published for that frame
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class FingersTest : public testing::TestWithParam<Case> {};

TEST_P(FingersTest, PublishesOneTouchPerFingerWithItsPhase) {
  engine::World world;
  world.SetScreenSize({360, 640});
  Fingers fingers(world.input(), {360, 640});
  platform::Screen screen;
  int frame = 0;
  for (const Step& step : GetParam().steps) {
    // A null act is a frame without input: a held finger turns Stationary, and a lifted one must
    // be gone from the list.
    if (step.act) step.act(fingers);
    fingers.Publish(screen);
    std::vector<Phase> phases;
    for (const auto& t : screen.touches) phases.push_back(t.phase);
    EXPECT_EQ(phases, step.phases) << "frame " << frame;
    ++frame;
  }
}

// These helpers capture by value because the returned action runs long after their parameters are
// gone.
auto Down(float x, float y, bool pinch = false) {
  return [=](Fingers& f) { f.Down({x, y}, pinch); };
}
auto Move(float x, float y) {
  return [=](Fingers& f) { f.Move({x, y}); };
}
auto Up(float x, float y) {
  return [=](Fingers& f) { f.Up({x, y}); };
}

const Case kCases[] = {
    {"NoFingerNoTouch", {{nullptr, {}}}},
    {"PressHoldMoveLift",
     {{Down(10, 10), {Phase::Began}},
      {nullptr, {Phase::Stationary}},
      {Move(20, 10), {Phase::Moved}},
      {nullptr, {Phase::Stationary}},
      {Up(20, 10), {Phase::Ended}},
      {nullptr, {}}}},
    {"TapWithinOneFrameStillBeginsThenEnds",
     {{[](Fingers& f) {
         // Both events arrive before one Publish, so the lift has to wait: Began goes out first
         // and Ended on the next frame.
         f.Down({5, 5});
         f.Up({5, 5});
       },
       {Phase::Began}},
      {nullptr, {Phase::Ended}},
      {nullptr, {}}}},
    {"PinchIsTwoFingers",
     {{Down(100, 100, true), {Phase::Began, Phase::Began}},
      {Move(90, 90), {Phase::Moved, Phase::Moved}},
      {Up(90, 90), {Phase::Ended, Phase::Ended}}}},
    {"MoveWithoutPressIsNothing", {{Move(10, 10), {}}}},
};

INSTANTIATE_TEST_SUITE_P(Table, FingersTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FingersPositionTest, TouchesAreInDevicePixelsYUp) {
  engine::World world;
  world.SetScreenSize({360, 640});
  Fingers fingers(world.input(), {360, 640});
  platform::Screen screen;
  fingers.Down({100, 40}, true);
  // Publishing the press first gives the move a frame to be measured against: y goes from 640 - 40
  // = 600 to 610, a delta of 10.
  fingers.Publish(screen);
  fingers.Move({110, 30});
  fingers.Publish(screen);
  // Stops the test here if a finger is missing, as the indexing below needs both.
  ASSERT_EQ(screen.touches.size(), 2u);
  EXPECT_FLOAT_EQ(screen.touches[0].position.x, 110);
  EXPECT_FLOAT_EQ(screen.touches[0].position.y, 610);  // 640 - 30
  EXPECT_FLOAT_EQ(screen.touches[0].delta.x, 10);
  EXPECT_FLOAT_EQ(screen.touches[0].delta.y, 10);      // moving up the window is up the screen
  // The centre is (180, 320), so (110, 610) mirrors to 360 - 110 = 250 and 640 - 610 = 30. The
  // second finger was at y 40 before, hence its delta of -10.
  EXPECT_FLOAT_EQ(screen.touches[1].position.x, 250);  // mirrored around the centre
  EXPECT_FLOAT_EQ(screen.touches[1].position.y, 30);
  EXPECT_FLOAT_EQ(screen.touches[1].delta.y, -10);
}

}  // namespace
}  // namespace app
