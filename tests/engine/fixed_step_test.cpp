// How many fixed steps each frame runs for a given run of frame times.

#include <gtest/gtest.h>

#include "engine/component.hpp"
#include "engine/world.hpp"

namespace {

// Counts its fixed steps, so the tests can see how many a frame ran.
class StepCounter : public engine::Component {
 public:
  int fixed = 0;
  PASEO_COMPONENT(StepCounter)

 protected:
  void OnFixedStep() override { ++fixed; }
};

struct Case {
  const char* name;
  std::vector<double> frame_times;
  std::vector<int> steps_per_frame;
};

class FixedStepTest : public ::testing::TestWithParam<Case> {};

TEST_P(FixedStepTest, StepsPerFrame) {
  const Case& c = GetParam();
  engine::World world;
  auto& counter = world.CreateObject("clock").AddComponent<StepCounter>();
  world.Frame(0);  // the first-frame step; fixed steps only follow it
  std::vector<int> got;
  for (double dt : c.frame_times) {
    // The counter keeps running across frames, so the difference gives the steps of this frame
    // alone.
    int before = counter.fixed;
    world.Frame(dt);
    got.push_back(counter.fixed - before);
  }
  EXPECT_EQ(got, c.steps_per_frame);
}

const double kSixtieth = 1.0 / 60;

INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepTest,
    ::testing::Values(Case{"ExactlyOneStep", {0.02, 0.02, 0.02}, {1, 1, 1}},
                      Case{"HalfSteps", {0.01, 0.01, 0.01, 0.01}, {0, 1, 0, 1}},
                      Case{"TwoAndAHalf", {0.05, 0.05}, {2, 3}}, Case{"LongFrame", {0.1}, {5}},
                      Case{"ZeroTime", {0, 0}, {0, 0}},
                      Case{"JustShortThenOver", {0.019, 0.001}, {0, 1}},
                      Case{"SixtyHertz",
                           {kSixtieth, kSixtieth, kSixtieth, kSixtieth, kSixtieth, kSixtieth},
                           {0, 1, 1, 1, 1, 1}},
                      Case{"NegativeTimeCountsAsZero", {-0.5, 0.02}, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FixedStepClock, FixedTimeAndEngineTimeAdvance) {
  engine::World world;
  world.Frame(0.05);
  world.Frame(0.05);
  // Both clocks include the first frame's 0.05. The fixed time is compared with a tolerance that
  // leaves room for rounding.
  EXPECT_DOUBLE_EQ(world.time(), 0.1);
  EXPECT_NEAR(world.clock().fixed_time, 0.1, 1e-9);
  EXPECT_EQ(world.frame_count(), 2u);
}

}  // namespace
