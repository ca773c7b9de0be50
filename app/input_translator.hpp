#pragma once

union SDL_Event;

namespace engine {
class Input;
}

namespace app {

enum class EventOutcome { kHandled, kIgnored, kQuit };

// Turns one SDL event into the engine's pointer, wheel, text and key input. The mouse is the
// finger: a left press is a touch, motion while pressed a drag. `scale` is window pixels per
// logical screen pixel.
class InputTranslator {
 public:
  explicit InputTranslator(float scale) : scale_(scale) {}

  EventOutcome Translate(const SDL_Event& event, engine::Input& input);
  // Keeps SDL's text input on exactly while the engine's on-screen keyboard is open.
  void SyncKeyboard(const engine::Input& input);

 private:
  float scale_;
  bool pressed_ = false;
  bool text_input_on_ = false;
};

}  // namespace app
