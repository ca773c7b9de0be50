#pragma once
// UI input. The shell queues what the user does; World::Frame delivers it in its input phase:
//   - a press and release over the same click handler (a Button, an InputField) is a click,
//     unless the pointer moved more than drag_threshold first (or is released that far from
//     where it went down): then the press is no tap, and becomes a drag of the innermost
//     DragHandler object under it, if any (a ScrollRect, or whatever hands drags
//     over to one), which is told of the press when it goes down (a gliding list stops);
//   - the wheel goes to the innermost ScrollHandler under the pointer that takes its steps;
//   - typed text and Backspace go to the focused InputField;
//   - a press anywhere but the focused field ends its edit.
// The keys (engine/focus.hpp says what they reach):
//   - Tab / Shift+Tab move the focus through the reachable buttons and fields in reading
//     order, showing its ring; a field that gets the focus starts its edit; the arrows move
//     it among the cells of one grid or strip. The focus follows a click, without its ring.
//   - Enter and Space act on the focused button as a tap does. Enter in a field submits it and
//     moves on to the next field; after a form's last field it presses the button that
//     follows, unless the field acts on its own submit.
//   - Escape ends a field's edit first, then presses the topmost reachable Button marked
//     `cancel` (a picker's or a dialog's close), and only then goes to the key listeners.
//   - Page Up/Down, Home/End, and Up/Down with nothing to move to scroll the focused item's
//     scroll view, else the one under the pointer, else the largest one shown.
//   - The focused item is scrolled into view whenever the focus moves.
// Hits are tested on shown Graphics with raycastTarget, in reverse draw order, inside the
// clip rects of the scroll views around them; the topmost one is the hit.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/events.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/widgets/input_field.hpp"

namespace engine {

class SceneObject;
class ScrollRect;
class World;

enum class Key {
  kEnter,
  kBackspace,
  kEscape,
  kTab,
  kBackTab,  // Shift+Tab
  kSpace,
  kUp,
  kDown,
  kLeft,
  kRight,
  kPageUp,
  kPageDown,
  kHome,
  kEnd,
};

// What the app asked of the on-screen keyboard when it opened it.
struct KeyboardRequest {
  std::string text;
  bool secure = false;
  bool multiline = false;
  bool autocorrection = false;
};

class Input {
 public:
  explicit Input(World& world);

  // Screen positions in logical pixels, origin top-left, y down (as windows report them).
  void PointerDown(Vec2 screen_position);
  void PointerMove(Vec2 screen_position);
  void PointerUp(Vec2 screen_position);
  // Wheel steps: positive y = away from the user (towards the content's top), positive x =
  // towards its right.
  void Wheel(Vec2 screen_position, Vec2 steps);
  void TextTyped(std::string utf8);
  void KeyPressed(Key key);

  // Delivers the queued events; called by World::Frame.
  void Dispatch();

  // Topmost hit at a screen position, or nullptr.
  SceneObject* HitTest(Vec2 screen_position) const;
  Vec2 ToWorld(Vec2 screen_position) const;

  InputField* focused_field() const { return focused_.get(); }
  // The object the keys act on, or nullptr; its ring shows after a key moved the focus.
  SceneObject* key_focus() const;
  bool focus_ring_shown() const { return ring_shown_ && key_focus() != nullptr; }
  // Gives the focus to a focusable object, with its ring, scrolling it into view.
  void FocusObject(SceneObject& object);
  bool pointer_down() const { return pressed_; }
  bool dragging() const { return static_cast<bool>(drag_target_); }

  // The on-screen keyboard state: opened by a focused field, or by the app directly.
  bool keyboard_open() const { return keyboard_open_; }
  const KeyboardRequest& keyboard() const { return keyboard_; }
  void OpenKeyboard(KeyboardRequest request);
  void CloseKeyboard();

  // Called for keys nothing else took (Escape: the app maps it to "Back").
  void AddKeyListener(std::function<void(Key)> listener) {
    key_listeners_.push_back(std::move(listener));
  }

  float drag_threshold = 10;  // screen pixels

 private:
  friend class InputField;
  struct Event {
    enum Kind { kDown, kMove, kUp, kWheel, kText, kKey } kind;
    Vec2 position;
    Vec2 steps;
    std::string text;
    Key key = Key::kEnter;
  };
  void Deliver(const Event& e);
  void Down(Vec2 world_pos);
  void Move(Vec2 world_pos);
  void Up(Vec2 world_pos);
  bool MovedPastThreshold(Vec2 screen) const;
  void DeliverWheel(const Event& e);
  void KeyDown(Key key);
  void MoveFocus(int step);
  bool MoveFocusToward(Vec2 direction);
  void Activate(SceneObject& object);
  void EnterInField(InputField& field);
  bool PressCancel();
  ScrollRect* KeyScrollView() const;
  void ScrollWithKey(Key key);

  World& world_;
  std::deque<Event> queue_;
  bool pressed_ = false;
  Vec2 press_position_;
  Vec2 press_screen_;  // the threshold is in screen pixels
  Vec2 last_position_;
  Ref<SceneObject> press_target_;  // click handler object under the press
  Ref<SceneObject> down_target_;
  Ref<SceneObject> drag_candidate_;
  Ref<SceneObject> drag_target_;
  Ref<InputField> focused_;
  Ref<SceneObject> key_focus_;
  bool ring_shown_ = false;
  Vec2 pointer_position_{-1, -1};  // screen, where the pointer was last seen
  bool keyboard_open_ = false;
  KeyboardRequest keyboard_;
  std::vector<std::function<void(Key)>> key_listeners_;
};

}  // namespace engine
