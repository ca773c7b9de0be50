#pragma once
// The simulated native alert dialog: a title, a text, an OK button and perhaps one more. Alerts
// shown while another is up stack on top of it, as native dialogs do; OK dismisses the topmost.

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct Alert {
  std::string title;
  std::string text;
  std::string action = {};  // a second button's label; empty: OK alone
};

class AlertDialogs {
 public:
  void Show(std::string title, std::string text, std::function<void()> on_ok = {});
  // With a second button beside OK: pressed, the alert closes and `on_action` runs.
  void ShowWithAction(std::string title, std::string text, std::string action,
                      std::function<void()> on_action);

  bool is_showing() const { return !visible_.empty(); }
  // The topmost alert; only while one is showing.
  const Alert& current() const { return visible_.back().alert; }
  // The visitor presses OK on the topmost alert: it closes, then its callback runs.
  // False when no alert is showing.
  bool PressOk();
  // The visitor presses the topmost alert's second button; false when it has none.
  bool PressAction();

  // Every alert ever shown, in order.
  const std::vector<Alert>& shown() const { return shown_; }

 private:
  struct Visible {
    Alert alert;
    std::function<void()> on_ok;
    std::function<void()> on_action = {};
  };
  std::vector<Visible> visible_;
  std::vector<Alert> shown_;
};

}  // namespace platform
