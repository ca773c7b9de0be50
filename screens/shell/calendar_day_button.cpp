#include "screens/shell/calendar_day_button.hpp"

#include <charconv>
#include <string>

#include "engine/widgets/button.hpp"
#include "screens/shell/calendar_controller.hpp"
#include "screens/shell/navigation.hpp"

namespace screens {

namespace {

// The label's day number; 0 when it holds none.
int DayOf(const engine::Text* label) {
  if (!label) return 0;
  int d = 0;
  const std::string& s = label->text;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), d);
  return error == std::errc() && end == s.data() + s.size() ? d : 0;
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (object && object->active_self() != active) object->SetActive(active);
}

}  // namespace

void DayButton::OnFirstFrame() {
  label = object().GetComponentInChildren<engine::Text>(true);
  if (auto* button = GetComponent<engine::Button>()) button->AddListener([this] { Choose(); });
}

void DayButton::OnFixedStep() {
  if (!label || !CC) return;
  SetActive(HighLight, label->text == std::to_string(CC->selected_day));
  label->color = engine::Color::White();
}

void DayButton::Choose() {
  if (CC) CC->SelectCell(*this);
  LogLine(object().name() + " was selected");
  if (!CC) return;
  // Days of an earlier month, earlier days of this month and numbers the month has not got
  // cannot be booked.
  const int d = DayOf(label.get());
  if (!CC->CanChoose(d)) return;
  SetActive(HighLight, true);
  CC->selected_day = d;
}

void DayButton::Deselect() {
  LogLine("Deselected");
  SetActive(HighLight, false);
}

}  // namespace screens
