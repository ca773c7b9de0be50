#include "engine/widgets/button.hpp"

#include <exception>
#include <string>

#include "engine/world.hpp"

namespace engine {

void Button::AddListener(std::function<void()> handler) {
  if (handler) listeners_.push_back(std::move(handler));
}

void Button::RemoveAllListeners() {
  listeners_.clear();
}

// A handler may add or remove handlers; this click runs the ones there when it began.
void Button::Click() {
  if (!interactable || !shown()) return;
  auto handlers = listeners_;
  for (auto& h : handlers) {
    try {
      h();
    } catch (const std::exception& e) {
      world().Log("click handler of " + object().path() + " failed: " + e.what());
    } catch (...) {
      world().Log("click handler of " + object().path() + " failed");
    }
  }
}

void Button::OnPointerClick(const PointerEvent&) {
  Click();
}

void Button::OnPointerDown(const PointerEvent&) {
  pressed_ = interactable;
}

void Button::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
}

}  // namespace engine
