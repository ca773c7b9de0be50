#pragma once
// The simulated on-screen keyboard: the app opens and closes it, the visitor (a test or the
// shell) types and finishes; status changes reach the listeners.

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class KeyboardStatus { Visible, Done, Canceled, LostFocus };
enum class KeyboardType { Default, Numeric, Email, Phone };

struct KeyboardOpening {
  std::string text;
  KeyboardType type = KeyboardType::Default;
  bool autocorrection = true;
  bool multiline = false;
  bool secure = false;
};

class Keyboard {
 public:
  void Open(KeyboardOpening opening);
  void Close();  // as if the visitor had left the field: status LostFocus

  bool is_open() const { return open_; }
  KeyboardStatus status() const { return status_; }
  const std::string& text() const { return text_; }

  // The visitor's side.
  void Type(std::string text) { text_ = std::move(text); }
  void Finish(KeyboardStatus status);  // Done or Canceled; closes the keyboard

  // Called after every change of status; a listener may open the keyboard again.
  void AddStatusListener(std::function<void(KeyboardStatus)> listener);

  const std::vector<KeyboardOpening>& openings() const { return openings_; }

 private:
  void ChangeStatus(KeyboardStatus status);

  bool open_ = false;
  KeyboardStatus status_ = KeyboardStatus::LostFocus;
  std::string text_;
  std::vector<std::function<void(KeyboardStatus)>> listeners_;
  std::vector<KeyboardOpening> openings_;
};

}  // namespace platform
