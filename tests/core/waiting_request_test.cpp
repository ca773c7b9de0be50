/*
 * Checks that WaitingRequest sweeps an image's fill amount between 0 and 1 and turns round at the
 * ends. Each world holds one object with an Image and a WaitingRequest pointing at it, and Frame
 * calls move the sweep on. The flag `inscrease` is the direction, true while filling.
 */
#include "core/waiting_request.hpp"

#include <gtest/gtest.h>

#include "engine/scene.hpp"
#include "engine/world.hpp"

namespace core {
namespace {

struct SweepCase {
  const char* name;
  float start_fill;
  bool start_inscrease;
  // Frames to run from the start state; fill and inscrease below are the state expected after
  // them.
  int ticks;
  float fill;
  bool inscrease;
};

// A tick of 0.25 s keeps every sum exact, so the reversal points are exact too.
TEST(WaitingRequest, SweepsAndReversesExactlyAtTheEnds) {
  const SweepCase cases[] = {
      {"fills from the layout's amount", 0.5f, true, 1, 0.75f, true},
      {"reverses on reaching full", 0.5f, true, 2, 1.0f, false},
      {"then empties", 0.5f, true, 3, 0.75f, false},
      {"reverses on reaching empty", 0.5f, true, 6, 0.0f, true},
      {"and fills again", 0.5f, true, 7, 0.25f, true},
      {"starting emptying", 0.5f, false, 2, 0.0f, true},
      {"full and still filling turns at once", 1.0f, true, 1, 1.0f, false},
      {"empty and emptying turns at once", 0.0f, false, 1, 0.0f, true},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World world;
    world.SetFixedStep(0.25);
    engine::SceneObject& busy = world.CreateObject("Busy");
    auto& image = busy.AddComponent<engine::Image>();
    image.SetFillAmount(c.start_fill);
    auto& waiting = busy.AddComponent<WaitingRequest>();
    waiting.waitImg = &image;
    waiting.inscrease = c.start_inscrease;
    // The frame time equals the fixed step, so each call makes one tick.
    for (int i = 0; i < c.ticks; ++i) world.Frame(0.25);
    EXPECT_FLOAT_EQ(image.fillAmount(), c.fill);
    EXPECT_EQ(waiting.inscrease, c.inscrease);
  }
}

TEST(WaitingRequest, OneSecondEachWayAtTheDefaultTick) {
  engine::World world;
  engine::SceneObject& busy = world.CreateObject("Busy");
  auto& image = busy.AddComponent<engine::Image>();
  image.SetFillAmount(0);
  auto& waiting = busy.AddComponent<WaitingRequest>();
  waiting.waitImg = &image;
  int ticks_to_full = 0;
  // The loop relies on inscrease starting out true and ends when it flips at full. The cap of 200
  // keeps a sweep that does not turn from hanging the run.
  while (waiting.inscrease && ticks_to_full < 200) {
    world.Frame(world.clock().fixed_step);
    ++ticks_to_full;
  }
  // 50 ticks of 0.02 s, give or take the rounding of the float sum.
  EXPECT_NEAR(ticks_to_full, 50, 1);
  EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
}

}  // namespace
}  // namespace core
