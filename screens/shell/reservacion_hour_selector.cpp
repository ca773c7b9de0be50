/*
 * Turns a press on one of the numbered hour buttons into selectedHour, which the reservation form
 * reads when it checks and sends. The first frame gives each button present a listener carrying
 * its number; a press then resets every look, takes the hour from the button's own text and marks
 * it active.
 */
#include "screens/shell/reservacion_hour_selector.hpp"

#include <array>

#include "engine/widgets/button.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/text.hpp"

namespace screens {

namespace {

void SetLook(engine::SceneObject* hour_button, const engine::Sprite& sprite) {
  if (!hour_button) return;
  if (auto* image = hour_button->GetComponentInChildren<engine::Image>(true))
    image->sprite = sprite;
}

}  // namespace

engine::SceneObject* HourSelector::Button(int index) const {
  const std::array<const engine::Ref<engine::SceneObject>*, 12> buttons = {
      &Btn1, &Btn2, &Btn3, &Btn4, &Btn5, &Btn6, &Btn7, &Btn8, &Btn9, &Btn10, &Btn11, &Btn12};
  // Numbers start at 1, so 12 reads slot 11; others give null.
  if (index < 1 || index > 12) return nullptr;
  return buttons[static_cast<std::size_t>(index - 1)]->get();
}

void HourSelector::OnFirstFrame() {
  for (int i = 1; i <= 12; ++i) {
    engine::SceneObject* hour_button = Button(i);
    if (!hour_button) continue;
    if (auto* button = hour_button->GetComponentInChildren<engine::Button>(true))
      button->AddListener([this, i] { Choose(i); });
  }
}

void HourSelector::disableAll() {
  // hourBtns must hold the same objects as Btn1 to Btn12, or an earlier choice keeps its active
  // look.
  for (const engine::Ref<engine::SceneObject>& hour_button : hourBtns)
    SetLook(hour_button.get(), deactiveSprite);
}

void HourSelector::Choose(int index) {
  engine::SceneObject* hour_button = Button(index);
  if (!hour_button) return;
  disableAll();
  if (auto* text = hour_button->GetComponentInChildren<engine::Text>(true))
    selectedHour = text->text;
  SetLook(hour_button, activeSprite);
}

}  // namespace screens
