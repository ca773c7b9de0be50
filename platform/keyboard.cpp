#include "platform/keyboard.hpp"

namespace platform {

void Keyboard::Open(KeyboardOpening opening) {
  text_ = opening.text;
  openings_.push_back(std::move(opening));
  open_ = true;
  ChangeStatus(KeyboardStatus::Visible);
}

void Keyboard::Close() {
  open_ = false;
  ChangeStatus(KeyboardStatus::LostFocus);
}

void Keyboard::Finish(KeyboardStatus status) {
  open_ = false;
  ChangeStatus(status);
}

void Keyboard::AddStatusListener(std::function<void(KeyboardStatus)> listener) {
  listeners_.push_back(std::move(listener));
}

void Keyboard::ChangeStatus(KeyboardStatus status) {
  // Only real changes are told: a listener that reopens a visible keyboard ends the chain.
  if (status == status_) return;
  status_ = status;
  // By index: a listener may add another.
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i](status);
}

}  // namespace platform
