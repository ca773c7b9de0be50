/*
 * Keeps a stack of open alerts beside a history of those shown: showing adds to both, while a
 * press pops the stack alone and then runs the pressed button's callback, discarding the other's.
 */
#include "platform/alert_dialog.hpp"

namespace platform {

void AlertDialogs::Show(std::string title, std::string text, std::function<void()> on_ok) {
  Alert alert{std::move(title), std::move(text)};
  // Copied into the history first, because the next line moves the strings out.
  shown_.push_back(alert);
  visible_.push_back({std::move(alert), std::move(on_ok)});
}

bool AlertDialogs::PressOk() {
  if (visible_.empty()) return false;
  // Closed before the callback runs, so the callback may show another alert.
  std::function<void()> on_ok = std::move(visible_.back().on_ok);
  visible_.pop_back();
  if (on_ok) on_ok();
  return true;
}

void AlertDialogs::ShowWithAction(std::string title, std::string text, std::string action,
                                  std::function<void()> on_action) {
  Alert alert{std::move(title), std::move(text), std::move(action)};
  shown_.push_back(alert);
  visible_.push_back({std::move(alert), {}, std::move(on_action)});
}

bool AlertDialogs::PressAction() {
  // The empty check comes first because back() needs an element.
  if (visible_.empty() || visible_.back().alert.action.empty()) return false;
  std::function<void()> on_action = std::move(visible_.back().on_action);
  visible_.pop_back();
  if (on_action) on_action();
  return true;
}

}  // namespace platform
