#include "engine/widgets/image.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float Clamp01(float v) {
  return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}
}  // namespace

// The layout may write any number into the field; readers always see it clamped.
float Image::fillAmount() const {
  return Clamp01(fill_amount_);
}

void Image::SetFillAmount(float amount) {
  fill_amount_ = Clamp01(amount);
}

}  // namespace engine
