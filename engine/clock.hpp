#pragma once
// Engine time: advanced only by World::Frame (or set by tests), never read from the wall clock.

#include <cstdint>

namespace engine {

struct Clock {
  double time = 0;           // seconds of engine time since the world was made
  std::uint64_t frame = 0;   // number of frames begun; 0 before the first World::Frame
  double fixed_time = 0;     // seconds covered by fixed steps so far
  double fixed_step = 0.02;  // length of one fixed step
};

// How many fixed steps, each adding `step` to `counter` as a float, bring it past `limit`
// (to it or past it with `reach`); 1 when the next step does. Counted the way the counter
// adds up, so float rounding gives the same step.
inline int FixedStepsUntil(float counter, float limit, float step, bool reach = false) {
  if (step <= 0) return 1;
  int n = 0;
  do {
    counter += step;
    ++n;
  } while (reach ? counter < limit : counter <= limit);
  return n;
}

}  // namespace engine
