#include "platform/random.hpp"

namespace platform {

Random::Random() : engine_(std::random_device{}()) {}

std::uint64_t Random::Below(std::uint64_t bound) {
  // Rejection keeps every value equally likely; the standard distributions differ by library,
  // and a seed must give the same draws everywhere.
  std::uint64_t limit = (std::uint64_t{1} << 32) / bound * bound;
  std::uint64_t draw = engine_();
  while (draw >= limit) draw = engine_();
  return draw % bound;
}

int Random::Range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max_exclusive) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(Below(span)));
}

float Random::Value() {
  constexpr std::uint64_t kSteps = 1u << 24;  // exact in a float, and 1.0 itself is reachable
  return static_cast<float>(Below(kSteps + 1)) / static_cast<float>(kSteps);
}

}  // namespace platform
