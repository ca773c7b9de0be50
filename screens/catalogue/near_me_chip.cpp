/*
 * Switches a place list between its given order and nearest first. A tap flips the state and calls
 * the owning list back, and that list asks InShownOrder for its places while it redraws. Each
 * fixed step checks the device position again and switches the chip off and hides it once there is
 * none.
 */
#include "screens/catalogue/near_me_chip.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "screens/account/account_services.hpp"
#include "screens/catalogue/place_marks.hpp"

namespace screens {

void NearMeChip::OnFirstFrame() {
  if (btn) btn->AddListener([this] { Toggle(); });
}

void NearMeChip::Toggle() {
  SetOn(!on);
}

void NearMeChip::SetOn(bool value) {
  // Without this check the fixed step, which asks for off on every tick without a position, would
  // redraw the list each time.
  if (on == value) return;
  on = value;
  if (changed) changed();
}

void NearMeChip::OnFixedStep() {
  const bool known = DevicePositionInDestination().has_value();
  if (!known) SetOn(false);
  if (chip && chip->active_self() != known) chip->SetActive(known);
  if (label)
    label->text = CurrentLenguaje() == localization::LENGUAJE::SPANISH ? "Cerca de mí" : "Near me";
  if (background) background->sprite = on ? activesprite : deactivesprite;
}

// The result refers to one of the two list arguments, so both must outlive its use.
const core::LugarList& InShownOrder(const engine::Ref<NearMeChip>& near_me,
                                    const core::LugarList& lugares, core::LugarList& sorted) {
  if (!near_me || !near_me->on) return lugares;
  const std::optional<core::GeoPoint> device = DevicePositionInDestination();
  if (!device) return lugares;
  std::vector<std::pair<double, core::LugarRef>> by_distance;
  by_distance.reserve(lugares.size());
  for (const core::LugarRef& l : lugares) {
    const std::optional<double> metres = l ? DistanceTo(*l, *device) : std::nullopt;
    by_distance.emplace_back(metres.value_or(std::numeric_limits<double>::infinity()), l);
  }
  // Stable, so equal distances keep list order: 300 m, none, 120 m, none becomes 120, 300, then
  // the two without a position as they stood.
  std::stable_sort(by_distance.begin(), by_distance.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  sorted.clear();
  sorted.reserve(by_distance.size());
  for (auto& [metres, l] : by_distance) sorted.push_back(std::move(l));
  return sorted;
}

}  // namespace screens
