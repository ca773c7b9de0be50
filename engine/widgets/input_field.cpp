/*
 * Holds one field's text and focus and reports changes to its listeners. Typing and deleting go
 * through SetText, so the limit and the value-changed handlers apply to both; Submit, Blur and
 * hiding finish in EndEdit. Focus is kept both in the field and in the world's Input, and both are
 * updated before the status handlers run.
 */
#include "engine/widgets/input_field.hpp"

#include <exception>

#include "engine/input.hpp"
#include "engine/utf8.hpp"
#include "engine/world.hpp"

namespace engine {

namespace {
template <class Handlers, class... Args>
void CallAll(World& world, const Handlers& handlers, const Args&... args) {
  // Handlers may add listeners, which could invalidate a loop over the original list. The
  // arguments stay references, so after a handler calls SetText the later ones see the new text.
  auto copy = handlers;
  for (auto& h : copy) {
    try {
      h(args...);
    } catch (const std::exception& e) {
      world.Log(std::string("input field handler failed: ") + e.what());
    } catch (...) {
      world.Log("input field handler failed");
    }
  }
}
}  // namespace

void InputField::SetText(std::string text) {
  if (characterLimit > 0 && utf8::Length(text) > static_cast<std::size_t>(characterLimit))
    text = std::string(utf8::Prefix(text, characterLimit));
  // Compared after trimming: with a limit of 3, typing "d" after "abc" changes nothing and calls
  // no handler.
  if (text == text_) return;
  text_ = std::move(text);
  if (attached()) CallAll(world(), on_value_changed_, text_);
}

std::string InputField::DisplayText() const {
  if (text_.empty()) return placeholder;
  if (!masked) return text_;
  std::string bullets;
  for (std::size_t i = 0, n = utf8::Length(text_); i < n; ++i) bullets += "\u2022";
  return bullets;
}

void InputField::Focus() {
  if (focused_ || !interactable || !shown()) return;
  Input& input = world().input();
  // The previous field closes its keyboard and runs its end-of-edit handlers before this one
  // opens.
  if (InputField* previous = input.focused_field(); previous && previous != this) previous->Blur();
  focused_ = true;
  input.focused_ = this;
  input.OpenKeyboard({text_, masked, false, false});
  NotifyStatus(KeyboardStatus::kVisible);
}

void InputField::Blur() {
  if (focused_) EndEdit(KeyboardStatus::kLostFocus);
}

void InputField::EndEdit(KeyboardStatus status) {
  // Cleared first, so a handler that calls Blur or Submit returns at once instead of ending the
  // edit twice.
  focused_ = false;
  Input& input = world().input();
  if (input.focused_field() == this) {
    input.focused_.reset();
    input.CloseKeyboard();
  }
  NotifyStatus(status);
  CallAll(world(), on_end_edit_, text_);
}

void InputField::NotifyStatus(KeyboardStatus status) {
  CallAll(world(), on_keyboard_status_, status);
}

// One line only: line breaks in pasted or typed text are dropped.
void InputField::InsertText(std::string_view typed) {
  if (!focused_) return;
  std::string text = text_;
  for (char c : typed)
    if (c != '\n' && c != '\r') text += c;
  SetText(std::move(text));
}

void InputField::DeleteBackward() {
  if (!focused_ || text_.empty()) return;
  std::string text = text_;
  // Works on a copy, because SetText compares with text_ to decide whether anything changed.
  utf8::PopBack(text);
  SetText(std::move(text));
}

void InputField::Submit() {
  if (!focused_) return;
  CallAll(world(), on_submit_, text_);
  // A submit handler may already have ended the edit, for example by hiding the field.
  if (focused_) EndEdit(KeyboardStatus::kDone);
}

void InputField::OnPointerClick(const PointerEvent&) {
  Focus();
}

void InputField::OnHide() {
  Blur();
}

}  // namespace engine
