#pragma once

#include <functional>
#include <vector>

#include "engine/component.hpp"
#include "engine/events.hpp"

namespace engine {

// Calls its click handlers, in the order they were added, when pressed and released over it
// while interactable. Handlers added in code are not copied with templates.
class Button : public Component,
               public PointerClickHandler,
               public PointerDownHandler,
               public PointerUpHandler {
 public:
  bool interactable = true;
  // Escape presses it while it can be reached: the close of a picker, a dialog or a panel.
  bool cancel = false;

  void AddListener(std::function<void()> handler);
  void RemoveAllListeners();
  std::size_t listener_count() const { return listeners_.size(); }
  // What a click does: the handlers, if interactable and shown.
  void Click();
  bool pressed() const { return pressed_; }  // held down, for the shell's pressed look

  void OnPointerClick(const PointerEvent& event) override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

  PASEO_COMPONENT(Button, PASEO_FIELD(interactable), PASEO_FIELD(cancel))

 protected:
  void OnHide() override { pressed_ = false; }

 private:
  std::vector<std::function<void()>> listeners_;
  bool pressed_ = false;
};

}  // namespace engine
