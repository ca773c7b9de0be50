// Resumable tasks: when they run, what they wait for, and that stopping them releases what
// their frames hold.

#include "engine/task.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "probe.hpp"

namespace engine_test {
namespace {

using engine::Task;

// Records when it is destroyed, so a case sees the task's frame go.
struct Guard {
  std::string name;
  // As a local of a coroutine the guard lives in the task's frame, so this runs when the body ends
  // or when a suspended task is stopped.
  ~Guard() { Record(name + ":released"); }
};

// WaitFor needs no more than a done() to ask, so a case can end the exchange by setting the flag.
struct FakeExchange {
  bool finished = false;
  bool done() const { return finished; }
};

// The name is taken by value because the parameter is kept in the task's frame; a reference to the
// caller's temporary would dangle after the first suspension.
Task Steps3(std::string name) {
  Guard g{name};
  Record(name + ":1");
  co_await engine::NextFrame{};
  Record(name + ":2");
  co_await engine::NextFrame{};
  Record(name + ":3");
}

Task Sleeper(double seconds) {
  Guard g{"sleep"};
  co_await engine::WaitSeconds{seconds};
  Record("woke");
}

// The flag is read again on later frames, so it must outlive the task.
Task WaitForFlag(const bool* flag) {
  co_await engine::WaitUntil{[flag] { return *flag; }};
  Record("flag");
}

Task Exchange(std::shared_ptr<FakeExchange> ex, double timeout) {
  Guard g{"exchange"};
  // A negative timeout selects the wait without a limit. The awaited result is true when the
  // exchange ended and false when time ran out.
  bool done = timeout < 0 ? co_await engine::WaitFor(ex) : co_await engine::WaitFor(ex, timeout);
  Record(done ? "done" : "timed out");
}

Task Thrower() {
  // Suspending first makes the exception surface inside a frame and not in StartTask().
  co_await engine::NextFrame{};
  throw std::runtime_error("bad reply");
}

class TaskTest : public EngineTest, public ::testing::Test {
 protected:
  TaskTest() : owner(world.CreateObject("owner").AddComponent<Probe>()) {
    owner.label = "owner";
    Take();
  }
  Probe& owner;
};

TEST_F(TaskTest, RunsAtOnceToItsFirstSuspensionThenOnePartPerFrame) {
  engine::TaskId id = owner.StartTask(Steps3("t"));
  EXPECT_EQ(Take(), (Steps{"t:1"}));
  EXPECT_TRUE(owner.TaskRunning(id));
  world.Frame(0.005);
  // The owner's first-frame step comes before the tasks resume.
  EXPECT_EQ(Take(), (Steps{"owner:first", "t:2"}));
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"t:3", "t:released"}));
  EXPECT_FALSE(owner.TaskRunning(id));
  EXPECT_EQ(owner.task_count(), 0u);
}

TEST_F(TaskTest, NotRunUntilStarted) {
  {
    Task t = Steps3("lazy");
    EXPECT_FALSE(t.done());
  }
  // The guard is built inside the body, so an unstarted task does not record "lazy:released"
  // either.
  EXPECT_TRUE(Take().empty()) << "a task dropped before it starts never runs its body";
}

TEST_F(TaskTest, StartedOnAnInactiveObjectIsDroppedUnrun) {
  owner.object().SetActive(false);
  Take();
  // The id 0 stands for a task that was not started.
  EXPECT_EQ(owner.StartTask(Steps3("t")), 0u);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(owner.task_count(), 0u);
}

struct SleepCase {
  const char* name;
  double seconds;
  double dt;
  int frames_until_woken;  // frames run before "woke" shows
};

class SleepTest : public TaskTest, public ::testing::WithParamInterface<SleepCase> {};

TEST_P(SleepTest, WakesInTheFirstFrameWhoseTimeReachesTheDeadline) {
  const SleepCase& c = GetParam();
  owner.StartTask(Sleeper(c.seconds));
  int frames = 0;
  while (frames < 100) {
    world.Frame(c.dt);
    ++frames;
    Steps s = Take();
    if (std::find(s.begin(), s.end(), "woke") != s.end()) break;
  }
  EXPECT_EQ(frames, c.frames_until_woken);
}

// The deadline is compared with the world's time after a frame's dt is added. For 0.05 with frames
// of 0.02 the times are 0.02, 0.04 and 0.06, so the third frame wakes the task. A wait of 0 still
// takes one frame.
INSTANTIATE_TEST_SUITE_P(Waits, SleepTest,
                         ::testing::Values(SleepCase{"ZeroWaitsOneFrame", 0, 0.02, 1},
                                           SleepCase{"ExactMultiple", 0.1, 0.05, 2},
                                           SleepCase{"RoundsUpToAFrame", 0.05, 0.02, 3},
                                           SleepCase{"LongFrame", 1.0, 2.0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskTest, WaitUntilGoesOnAtOnceWhenTheConditionHoldsAndLaterWhenItBecomesTrue) {
  bool flag = true;
  owner.StartTask(WaitForFlag(&flag));
  // The condition is tested before suspending, so the task finishes inside StartTask() with no
  // frame run.
  EXPECT_EQ(Take(), (Steps{"flag"}));

  flag = false;
  owner.StartTask(WaitForFlag(&flag));
  world.Frame(0.005);
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"owner:first"}));
  flag = true;
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"flag"}));
}

TEST_F(TaskTest, WaitForResumesOnTheFrameAfterTheExchangeEnds) {
  auto ex = std::make_shared<FakeExchange>();
  owner.StartTask(Exchange(ex, -1));
  world.Frame(0.005);
  Take();
  ex->finished = true;
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"done", "exchange:released"}));
  EXPECT_EQ(ex.use_count(), 1) << "the task let go of the exchange";
}

TEST_F(TaskTest, WaitForWithTimeoutGivesUp) {
  auto ex = std::make_shared<FakeExchange>();
  owner.StartTask(Exchange(ex, 0.05));
  // The times are 0.02, 0.04 and 0.06, so the limit of 0.05 passes in the third frame.
  for (int i = 0; i < 3; ++i) world.Frame(0.02);
  EXPECT_EQ(Take(), (Steps{"owner:first", "timed out", "exchange:released"}));
  EXPECT_EQ(ex.use_count(), 1);
}

struct StopCase {
  const char* name;
  void (*stop)(engine::World&, Probe&);
  Steps expected;  // after the stop and one more frame
};

class StopTest : public TaskTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, StoppedTaskReleasesWhatItHoldsAndNeverResumes) {
  auto ex = std::make_shared<FakeExchange>();
  owner.StartTask(Exchange(ex, -1));
  world.Frame(0.005);
  Take();
  // The "Destroyed" case removes the owner in the next frame, so the code after it asks this Ref
  // and not the reference.
  engine::Ref<Probe> still(&owner);
  GetParam().stop(world, owner);
  world.Frame(0.005);
  // Finished only after the stop, and the object is turned on again if its own flag is off. A task
  // that was still waiting would now resume and record "done".
  ex->finished = true;
  if (still && !still->object().active_self()) still->object().SetActive(true);
  world.Frame(0.005);
  EXPECT_EQ(Take(), GetParam().expected);
  EXPECT_EQ(ex.use_count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopTest,
    ::testing::Values(StopCase{"Hidden",
                               [](engine::World&, Probe& p) { p.object().SetActive(false); },
                               {"owner:hide", "exchange:released", "owner:show"}},
                      StopCase{"ParentHidden",
                               [](engine::World& w, Probe& p) {
                                 engine::SceneObject& parent = w.CreateObject("parent");
                                 // The new parent is active at this point, so the move records
                                 // nothing and the hide comes from the next line. The owner's own
                                 // flag stays on, so the test does not reactivate it and no show
                                 // follows.
                                 p.object().SetParent(&parent);
                                 parent.SetActive(false);
                               },
                               {"owner:hide", "exchange:released"}},
                      StopCase{"Destroyed",
                               [](engine::World& w, Probe& p) { w.Destroy(p.object()); },
                               {"owner:hide", "exchange:released", "owner:destroy"}},
                      StopCase{"StopAllTasks",
                               [](engine::World&, Probe& p) { p.StopAllTasks(); },
                               {"exchange:released"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskTest, DisablingTheComponentKeepsItsTasks) {
  owner.StartTask(Steps3("t"));
  owner.SetEnabled(false);
  world.Frame(0.005);
  // Tasks depend on the object being active, not on the component being enabled. The disabled
  // owner gets no first-frame step, yet its task goes on.
  EXPECT_EQ(Take(), (Steps{"t:1", "owner:hide", "t:2"}));
}

// A task that hides its own object is stopped at its next suspension, not in the middle.
Task HideSelf(engine::SceneObject* self) {
  Guard g{"self"};
  co_await engine::NextFrame{};
  self->SetActive(false);
  Record("after hide");
  co_await engine::NextFrame{};
  Record("never");
}

TEST_F(TaskTest, TaskThatHidesItsOwnObjectEndsAtItsNextSuspension) {
  owner.StartTask(HideSelf(&owner.object()));
  world.Frame(0.005);
  world.Frame(0.005);
  // The running part is finished first, so "after hide" is still recorded. The frame is then
  // released at the second co_await, and "never" does not appear.
  EXPECT_EQ(Take(), (Steps{"owner:first", "owner:hide", "after hide", "self:released"}));
}

TEST_F(TaskTest, ExceptionEndsTheTaskAndIsLogged) {
  owner.StartTask(Thrower());
  world.Frame(0.005);
  EXPECT_EQ(owner.task_count(), 0u);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("bad reply"), std::string::npos);
}

TEST_F(TaskTest, TasksOfOneComponentRunInStartOrderAndStopOneById) {
  engine::TaskId a = owner.StartTask(Steps3("a"));
  owner.StartTask(Steps3("b"));
  // Stopping releases the task's frame at once, before the next world frame, and leaves "b"
  // running.
  owner.StopTask(a);
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"a:1", "b:1", "a:released", "owner:first", "b:2"}));
}

// Components resume in walk order, whenever each started its first task: between frames, in
// an earlier frame, and after their objects moved.
TEST_F(TaskTest, ComponentsResumeInWalkOrderWhateverOrderTheyStartedIn) {
  engine::SceneObject& second = world.CreateObject("second");
  Probe& late = second.AddComponent<Probe>();
  Probe& child = world.CreateObject("child", &owner.object()).AddComponent<Probe>();
  world.Frame(0.005);
  // Start order is late, child, owner, the reverse of the walk order. "late" also starts a frame
  // earlier, so it is one part ahead when the three are compared.
  late.StartTask(Steps3("late"));
  world.Frame(0.005);
  child.StartTask(Steps3("child"));
  owner.StartTask(Steps3("owner"));
  Take();
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"owner:2", "child:2", "late:3", "late:released"}));

  // Moves "second" in front of "owner" among the roots. Its old task has ended, so the new order
  // shows once both start another task.
  second.SetSiblingIndex(0);
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"owner:3", "owner:released", "child:3", "child:released"}));
  late.StartTask(Steps3("again"));
  owner.StartTask(Steps3("owner2"));
  Take();
  world.Frame(0.005);
  EXPECT_EQ(Take(), (Steps{"again:2", "owner2:2"})) << "'second' now comes first";
}

}  // namespace
}  // namespace engine_test
