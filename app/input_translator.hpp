#pragma once

union SDL_Event;

namespace engine {
class Input;
}
namespace platform {
class Keyboard;
}

namespace app {

class Fingers;

enum class EventOutcome { kHandled, kIgnored, kQuit };

// Turns one SDL event into the visitor's input. The mouse is the finger: a left press is a
// touch (with Ctrl held, a two-finger pinch), motion while pressed a drag, the wheel scrolls.
// Typed text and keys go to the focused text field, else to the device's on-screen keyboard
// when the app opened it. `scale` is window pixels per logical screen pixel.
class InputTranslator {
 public:
  explicit InputTranslator(float scale) : scale_(scale) {}

  // The frame's place in the window, letterboxed: window pixels per logical pixel and where
  // the frame's top-left corner is.
  void SetView(float scale, float offset_x, float offset_y) {
    scale_ = scale;
    offset_x_ = offset_x;
    offset_y_ = offset_y;
  }

  EventOutcome Translate(const SDL_Event& event, Fingers& fingers, engine::Input& input,
                         platform::Keyboard& keyboard);
  // Keeps SDL's text input on exactly while some on-screen keyboard is open.
  void SyncKeyboard(const engine::Input& input, const platform::Keyboard& keyboard);

 private:
  float scale_;
  float offset_x_ = 0;
  float offset_y_ = 0;
  bool text_input_on_ = false;
};

}  // namespace app
