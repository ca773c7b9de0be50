/*
 * Each fixed step moves the fill by the step's length in seconds, and reaching either end reverses
 * the direction.
 */
#include "core/waiting_request.hpp"

#include "engine/world.hpp"

namespace core {

void WaitingRequest::OnFixedStep() {
  if (!waitImg) return;
  const float step = static_cast<float>(world().clock().fixed_step);
  waitImg->SetFillAmount(waitImg->fillAmount() + (inscrease ? step : -step));
  if (waitImg->fillAmount() >= 1) inscrease = false;
  if (waitImg->fillAmount() <= 0) inscrease = true;
}

}  // namespace core
