// The window's frame loop against a fake clock and fake events: it rests while nothing
// changes, wakes for input, a worker's hand-back or a due timer, and presents only frames whose
// picture changed.

#include "app/frame_loop.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kNever = std::numeric_limits<double>::infinity();

// A clock that moves only when the loop waits or a frame costs time, and events queued at
// given times.
struct FakeWorld {
  double now = 0;
  std::deque<double> events;    // when each arrives, in order
  double due_at = kNever;       // the app's next timed work, as a time on the clock
  std::vector<double> changes;  // frames that start at or after these times change the picture
  double frame_cost = 0.001;
  std::vector<double> frames;  // when each frame ran
  std::vector<double> dts;
  std::vector<double> presents;
  std::vector<double> waits;
  bool open = true;
  double close_at = kNever;

  app::LoopPort Port() {
    app::LoopPort port;
    port.now = [this] { return now; };
    port.wait = [this](double seconds) {
      waits.push_back(seconds);
      const double until = now + seconds;
      if (!events.empty() && events.front() <= until) {
        now = std::max(now, events.front());
        return true;
      }
      if (std::isinf(seconds)) {  // nothing will ever come: the run ends here
        now = std::max(now, close_at);
        return false;
      }
      now = until;
      return false;
    };
    port.pump = [this] {
      while (!events.empty() && events.front() <= now) events.pop_front();
      return now < close_at;
    };
    port.frame = [this](double dt) {
      frames.push_back(now);
      dts.push_back(dt);
      bool changed = false;
      for (double& at : changes)
        if (at <= now) {
          changed = true;
          at = kNever;
        }
      if (due_at <= now) {
        due_at = kNever;  // the timer's work is done: it changes the picture
        changed = true;
      }
      now += frame_cost;
      return changed;
    };
    port.present = [this] { presents.push_back(now); };
    port.next_due = [this] { return std::max(0.0, due_at - now); };
    return port;
  }
};

// Runs the loop until the clock passes `until`.
app::LoopStats RunUntil(FakeWorld& w, double until) {
  app::FrameLoop loop(w.Port(), app::LoopTiming{kFrame, 0.25, 6});
  w.close_at = until;
  loop.Run();
  return loop.stats();
}

TEST(FrameLoop, AnIdleAppRestsAndPresentsNothing) {
  FakeWorld w;
  w.changes = {0};  // the first picture
  w.events = {};
  w.due_at = 100;  // a far timer keeps the fake from waiting for ever
  const app::LoopStats stats = RunUntil(w, 50);
  EXPECT_EQ(w.presents.size(), 1u) << "only the first picture";
  // The first frame, then the settling frames, then rest: nothing more until the timer.
  EXPECT_LE(stats.frames, 8u);
  EXPECT_GE(w.waits.back(), 49.0);
}

TEST(FrameLoop, InputIsPresentedWithinAFramePeriod) {
  FakeWorld w;
  w.due_at = 100;
  w.events = {10.0};
  w.changes = {0, 10.0};  // the tap changes the picture
  const app::LoopStats loop_stats = RunUntil(w, 20);
  ASSERT_EQ(w.presents.size(), 2u);
  EXPECT_GE(w.presents[1], 10.0);
  EXPECT_LE(w.presents[1] - 10.0, kFrame);
  EXPECT_EQ(loop_stats.event_presents, 1u);
  EXPECT_GT(loop_stats.worst_event_latency, 0);
  EXPECT_LE(loop_stats.worst_event_latency, kFrame);
}

TEST(FrameLoop, AWorkersWakeRunsAFrameAndWhatItChangesIsPresented) {
  FakeWorld w;
  w.due_at = 100;
  // A reading handed back at 5 s changes nothing itself; the screen redraws two frames later,
  // as a fixed step polling its flag would.
  w.events = {5.0};
  w.changes = {0, 5.0 + 2.5 * kFrame};
  RunUntil(w, 20);
  ASSERT_EQ(w.presents.size(), 2u);
  EXPECT_NEAR(w.presents[1], 5.0 + 3 * kFrame, kFrame);
}

TEST(FrameLoop, ADueTimerRunsItsFrameOnTimeWithTheRestAsEngineTime) {
  FakeWorld w;
  w.changes = {0};
  w.due_at = 7.5;
  RunUntil(w, 20);
  ASSERT_EQ(w.presents.size(), 2u);
  EXPECT_NEAR(w.presents[1], 7.5, kFrame);
  // Engine time followed the clock through the rest: the frames' dts add up to the time.
  double engine = 0;
  for (std::size_t i = 0; i + 1 < w.frames.size() && w.frames[i + 1] <= 7.5 + kFrame; ++i)
    engine += w.dts[i + 1];
  EXPECT_NEAR(engine + w.dts[0], 7.5, kFrame);
}

TEST(FrameLoop, RunsAtTheFrameRateWhileWorkIsDue) {
  FakeWorld w;
  w.changes = {0};
  w.due_at = 0;  // exchanges in flight: every frame has work
  app::FrameLoop loop(
      [&] {
        app::LoopPort port = w.Port();
        port.next_due = [] { return 0.0; };
        return port;
      }(),
      app::LoopTiming{kFrame, 0.25, 6});
  w.close_at = 1.0;
  loop.Run();
  EXPECT_NEAR(static_cast<double>(loop.stats().frames), 60, 2);
  EXPECT_EQ(loop.stats().presents, 1u) << "frames that change nothing are not presented";
}

TEST(FrameLoop, AStallAddsAtMostTheCapToEngineTime) {
  FakeWorld w;
  w.changes = {0};
  w.frame_cost = 0;
  w.due_at = 0;
  app::FrameLoop loop(w.Port(), app::LoopTiming{kFrame, 0.25, 6});
  ASSERT_TRUE(loop.Turn());
  w.now += 3.0;  // the process was stopped for three seconds
  ASSERT_TRUE(loop.Turn());
  EXPECT_DOUBLE_EQ(w.dts.back(), 0.25);
}

TEST(FrameLoop, ClosingRunsNoFurtherFrame) {
  FakeWorld w;
  w.changes = {0};
  w.due_at = 100;
  w.close_at = 0.5;
  app::FrameLoop loop(w.Port(), app::LoopTiming{});
  while (loop.Turn()) {
  }
  for (double at : w.frames) EXPECT_LT(at, 0.5);
}

}  // namespace
