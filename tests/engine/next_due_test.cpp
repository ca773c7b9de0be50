// When the world's next timed work is due, so that a loop resting between frames wakes for it,
// and that one frame run at that moment does the work.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

#include "engine/component.hpp"
#include "engine/task.hpp"
#include "engine/world.hpp"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

struct Exchange {
  bool finished = false;
  bool done() const { return finished; }
};

// A timer counted in fixed steps, as the banner scheduler counts its pause.
class StepTimer : public engine::Component {
 public:
  float pause = 0;
  float timer = 0;
  int fired = 0;
  double NextDueTime() const override {
    const float step = static_cast<float>(world().clock().fixed_step);
    return world().TimeOfFixedStep(engine::FixedStepsUntil(timer, pause, step));
  }
  PASEO_COMPONENT(StepTimer)

 protected:
  void OnFixedStep() override {
    timer += static_cast<float>(world().clock().fixed_step);
    if (timer <= pause) return;
    timer = 0;
    ++fired;
  }
};

class Holder : public engine::Component {
 public:
  PASEO_COMPONENT(Holder)
};

engine::Task Sleep(double seconds, bool* woke) {
  co_await engine::WaitSeconds{seconds};
  *woke = true;
}
engine::Task Frames(bool* woke) {
  co_await engine::NextFrame{};
  *woke = true;
}
engine::Task Until(const bool* flag, bool* woke) {
  engine::WaitUntil until{[flag] { return *flag; }};
  co_await until;
  *woke = true;
}
engine::Task Awaits(std::shared_ptr<Exchange> exchange, double timeout, bool* woke) {
  co_await engine::WaitFor(std::move(exchange), timeout);
  *woke = true;
}

struct DueCase {
  const char* name;
  // Starts the task under test (or none) and returns the due time expected after one frame.
  std::function<double(Holder&, bool* woke, bool* flag, std::shared_ptr<Exchange>)> start;
};

class NextDueTest : public ::testing::TestWithParam<DueCase> {};

TEST_P(NextDueTest, SaysWhenTheNextFrameHasWork) {
  engine::World world;
  auto& holder = world.CreateObject("holder").AddComponent<Holder>();
  EXPECT_EQ(world.NextDue(), 0) << "a new object's steps are due at once";
  world.Frame(0.01);
  bool woke = false, flag = false;
  auto exchange = std::make_shared<Exchange>();
  const double expected = GetParam().start(holder, &woke, &flag, exchange);
  if (expected == kNever) {
    EXPECT_EQ(world.NextDue(), kNever);
  } else {
    EXPECT_NEAR(world.NextDue(), expected, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Waits, NextDueTest,
                         ::testing::Values(DueCase{"NothingWaits", [](Holder&, bool*, bool*,
                                                                      auto) { return kNever; }},
                                           DueCase{"Sleeping",
                                                   [](Holder& h, bool* woke, bool*, auto) {
                                                     h.StartTask(Sleep(2.5, woke));
                                                     return 2.5;
                                                   }},
                                           DueCase{"NextFrame",
                                                   [](Holder& h, bool* woke, bool*, auto) {
                                                     h.StartTask(Frames(woke));
                                                     return 0.0;
                                                   }},
                                           DueCase{"ConditionFalse",
                                                   [](Holder& h, bool* woke, bool* flag, auto) {
                                                     h.StartTask(Until(flag, woke));
                                                     return kNever;
                                                   }},
                                           DueCase{"ConditionTrue",
                                                   [](Holder& h, bool* woke, bool* flag, auto) {
                                                     h.StartTask(Until(flag, woke));
                                                     *flag = true;
                                                     return 0.0;
                                                   }},
                                           DueCase{"ExchangeTimesOut",
                                                   [](Holder& h, bool* woke, bool*,
                                                      std::shared_ptr<Exchange> e) {
                                                     h.StartTask(Awaits(e, 10, woke));
                                                     return 10.0;
                                                   }},
                                           DueCase{"ExchangeDone",
                                                   [](Holder& h, bool* woke, bool*,
                                                      std::shared_ptr<Exchange> e) {
                                                     h.StartTask(Awaits(e, 10, woke));
                                                     e->finished = true;
                                                     return 0.0;
                                                   }},
                                           DueCase{"NearestOfTwo",
                                                   [](Holder& h, bool* woke, bool*, auto) {
                                                     h.StartTask(Sleep(3, woke));
                                                     h.StartTask(Sleep(0.75, woke));
                                                     return 0.75;
                                                   }},
                                           DueCase{"DestroyAsked",
                                                   [](Holder& h, bool*, bool*, auto) {
                                                     h.world().Destroy(h.object());
                                                     return 0.0;
                                                   }}),
                         [](const auto& info) { return info.param.name; });

// A loop that sleeps exactly until the due time and then runs one frame of that length sees
// the wait end in that frame, so timers keep their time while the loop rests.
TEST(NextDue, OneFrameAtTheDueTimeEndsTheWait) {
  engine::World world;
  auto& holder = world.CreateObject("holder").AddComponent<Holder>();
  world.Frame(0.01);
  bool woke = false;
  holder.StartTask(Sleep(4.2, &woke));
  world.Frame(1.0);
  const double due = world.NextDue();
  ASSERT_NEAR(due, 3.2, 1e-9);
  world.Frame(due);
  EXPECT_TRUE(woke);
  EXPECT_EQ(world.NextDue(), kNever);
}

TEST(NextDue, AStepTimerIsDueAtTheFixedStepThatFiresIt) {
  engine::World world;
  auto& timer = world.CreateObject("ads").AddComponent<StepTimer>();
  timer.pause = 5;
  world.Frame(0.013);  // first frame: the timer starts counting after it
  world.Frame(0.013);  // leaves part of a fixed step in the accumulator
  const double before = world.time();
  const double due = world.NextDue();
  ASSERT_LT(due, kNever);
  // Just short of it the timer has not fired; the frame that reaches it fires it.
  world.Frame(due - 0.001);
  EXPECT_EQ(timer.fired, 0);
  world.Frame(0.001);
  EXPECT_EQ(timer.fired, 1);
  EXPECT_NEAR(world.time() - before, 5.0, 0.02 + 1e-6);
  // A shown timer with nothing to count is hidden: no longer due.
  timer.object().SetActive(false);
  world.Frame(0.01);
  EXPECT_EQ(world.NextDue(), kNever);
}

}  // namespace
