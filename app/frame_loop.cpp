/*
 * Paces frames against the port's clock and stretches the wait once enough frames in a row have
 * been quiet. A turn waits, pumps events, runs a frame and presents it only if the picture
 * changed; the outcome sets the quiet count that the next turn's wait depends on.
 */
#include "app/frame_loop.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

FrameLoop::FrameLoop(LoopPort port, LoopTiming timing)
    : port_(std::move(port)), timing_(timing), start_(port_.now()), last_frame_(start_) {}

bool FrameLoop::Turn() {
  const double paced = std::max(0.0, last_frame_ + timing_.frame_seconds - port_.now());
  double wait = paced;
  if (quiet_frames_ >= timing_.settle_frames) {
    const double due = port_.next_due();
    wait = std::isinf(due) ? due : std::max(paced, due - (port_.now() - last_frame_));
  }
  const bool resting = wait > timing_.frame_seconds;
  bool event = port_.wait(std::max(0.0, wait));
  const double woken = port_.now();
  if (!port_.pump()) return false;
  const double now = port_.now();
  // After a planned 5 s rest with a 0.25 s limit, at most 5.25 s pass; after an unlimited rest,
  // the whole time counts.
  double dt = now - last_frame_;
  // A rest's length is engine time too, so timers keep theirs; a stall adds only so much.
  dt = resting ? std::min(dt, wait + timing_.max_frame_seconds)
               : std::min(dt, timing_.max_frame_seconds);
  if (resting) ++stats_.rests;
  last_frame_ = now;
  ++stats_.frames;
  const bool changed = port_.frame(dt);
  if (changed) {
    port_.present();
    const double done = port_.now();
    stats_.last_present = done - start_;
    // The first picture answers the window's opening, not the visitor.
    const bool first = stats_.presents++ == 0;
    if (event && !first) {
      ++stats_.event_presents;
      stats_.worst_event_latency = std::max(stats_.worst_event_latency, done - woken);
      stats_.total_event_latency += done - woken;
    }
  }
  // An event restarts the count even when nothing changed, since its effect may show only some
  // frames later.
  quiet_frames_ = changed || event ? 0 : quiet_frames_ + 1;
  return true;
}

int FrameLoop::Run() {
  while (Turn()) {
  }
  return 0;
}

}  // namespace app
