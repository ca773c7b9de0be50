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

}  // namespace engine
