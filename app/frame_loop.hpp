#pragma once
// The window's frame loop, apart from SDL so that tests can drive it with a fake clock and
// fake events. While something changes it runs frames at the display rate and presents those
// whose picture changed; once a few frames in a row changed nothing and no event came, it
// rests: it waits for the next event (input, a worker's wake) or the app's next due time.

#include <cstdint>
#include <functional>

namespace app {

// What the loop needs of the window, the clock and the app.
struct LoopPort {
  std::function<double()> now;  // seconds on a steady clock
  // Waits until an event is queued or `seconds` pass (infinity: no limit; 0: only looks);
  // true when one is queued.
  std::function<bool(double seconds)> wait;
  // Hands the queued events to the app; false once the window is to close.
  std::function<bool()> pump;
  // One frame of `dt` seconds, drawn; true when its picture differs from the last one.
  std::function<bool(double dt)> frame;
  std::function<void()> present;
  // Seconds from now until the app next has timed work: 0 when the next frame has work
  // anyway (exchanges in flight), infinity when only an event can bring any.
  std::function<double()> next_due;
};

struct LoopTiming {
  double frame_seconds = 1.0 / 60;
  double max_frame_seconds = 0.25;  // what a stall (not a rest) may add to engine time
  // Frames run after the last change before resting: enough for fixed steps that poll a flag
  // set by a reply to see it and redraw.
  int settle_frames = 6;
};

struct LoopStats {
  std::uint64_t frames = 0;
  std::uint64_t presents = 0;
  std::uint64_t rests = 0;  // waits longer than a frame period
  double last_present = 0;  // seconds after the loop began
  // From the moment an event ended the loop's wait to the end of the present it led to, over
  // the turns where one did (the first picture apart).
  std::uint64_t event_presents = 0;
  double worst_event_latency = 0;
  double total_event_latency = 0;
};

class FrameLoop {
 public:
  FrameLoop(LoopPort port, LoopTiming timing);

  // Waits while there is nothing to do, then hands over the events and runs one frame;
  // false once the window was closed (no frame runs then).
  bool Turn();
  // Turns until the window is closed; the process exit code.
  int Run();
  const LoopStats& stats() const { return stats_; }

 private:
  LoopPort port_;
  LoopTiming timing_;
  LoopStats stats_;
  double start_ = 0;
  double last_frame_ = 0;
  int quiet_frames_ = 0;
};

}  // namespace app
