#pragma once
// Seedable random numbers: the same seed gives the same draws on every run.

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  Random();  // seeded from the system
  explicit Random(std::uint32_t seed) : engine_(seed) {}

  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  // Uniform in [min, max_exclusive); min when the range is empty.
  int Range(int min, int max_exclusive);
  // Uniform in [0, 1], both ends included.
  float Value();

 private:
  std::uint64_t Below(std::uint64_t bound);  // uniform in [0, bound), bound up to 2^32
  std::mt19937 engine_;
};

}  // namespace platform
