#pragma once
// One cell of the month grid: shows its day number, lights up while it is the chosen day, and
// chooses its day when tapped, unless that day is already past.

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/text.hpp"

namespace screens {

class CalendarController;

class DayButton : public engine::Component {
 public:
  engine::Ref<engine::Text> label;  // found among the cell's children
  engine::Ref<CalendarController> CC;
  engine::Ref<engine::SceneObject> HighLight;

  // The cell became the selected control (a tap).
  void Choose();
  // Another control became the selected one.
  void Deselect();

  PASEO_COMPONENT(DayButton, PASEO_FIELD(CC), PASEO_FIELD(HighLight))

 protected:
  void OnFirstFrame() override;
  void OnFixedStep() override;
};

}  // namespace screens
