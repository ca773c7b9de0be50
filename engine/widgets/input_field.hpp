#pragma once
// A one-line text input. Clicking it focuses it and opens the keyboard state; typed text is
// appended, Backspace removes the last character, Enter submits; focus moving away ends the
// edit.

#include <functional>
#include <string>
#include <vector>

#include "engine/events.hpp"
#include "engine/widgets/text.hpp"

namespace engine {

enum class KeyboardStatus { kVisible, kDone, kCanceled, kLostFocus };

class InputField : public Graphic, public PointerClickHandler {
 public:
  using TextHandler = std::function<void(const std::string&)>;

  std::string placeholder;
  bool masked = false;  // shown as bullets
  bool interactable = true;
  int characterLimit = 0;  // in characters; 0 = none
  int fontSize = 32;
  Color textColor = Color::Black();
  Color placeholderColor{0.42f, 0.42f, 0.42f, 1};  // 4.5:1 on light fields
  Alignment alignment = Alignment::kMiddleLeft;

  const std::string& text() const { return text_; }
  // Calls the value-changed handlers when the text changes.
  void SetText(std::string text);
  // What the shell draws: the placeholder when empty, bullets when masked.
  std::string DisplayText() const;
  bool showing_placeholder() const { return text_.empty(); }

  bool focused() const { return focused_; }
  void Focus();
  // Ends the edit: end-of-edit handlers, keyboard closed (status kLostFocus).
  void Blur();
  // Typing, as the input layer delivers it.
  void InsertText(std::string_view utf8);
  void DeleteBackward();
  void Submit();  // submit then end-of-edit handlers, keyboard closed (status kDone)

  void AddSubmitListener(TextHandler handler) { on_submit_.push_back(std::move(handler)); }
  bool has_submit_listeners() const { return !on_submit_.empty(); }
  void AddEndEditListener(TextHandler handler) { on_end_edit_.push_back(std::move(handler)); }
  void AddValueChangedListener(TextHandler handler) {
    on_value_changed_.push_back(std::move(handler));
  }
  // Whenever the status of this field's keyboard changes.
  void AddKeyboardStatusListener(std::function<void(KeyboardStatus)> handler) {
    on_keyboard_status_.push_back(std::move(handler));
  }

  void OnPointerClick(const PointerEvent& event) override;

  PASEO_COMPONENT(InputField, PASEO_FIELD_AS("text", text_), PASEO_FIELD(placeholder),
                  PASEO_FIELD(masked), PASEO_FIELD(interactable), PASEO_FIELD(characterLimit),
                  PASEO_FIELD(fontSize), PASEO_FIELD(textColor), PASEO_FIELD(placeholderColor),
                  PASEO_FIELD_AS("alignment", alignment, kAlignmentNames), PASEO_FIELD(color),
                  PASEO_FIELD(raycastTarget))

 protected:
  void OnHide() override;

 private:
  void EndEdit(KeyboardStatus status);
  void NotifyStatus(KeyboardStatus status);

  std::string text_;
  bool focused_ = false;
  std::vector<TextHandler> on_submit_;
  std::vector<TextHandler> on_end_edit_;
  std::vector<TextHandler> on_value_changed_;
  std::vector<std::function<void(KeyboardStatus)>> on_keyboard_status_;
};

}  // namespace engine
