#include "app/input_translator.hpp"

#include <SDL.h>

#include "engine/input.hpp"

namespace app {

EventOutcome InputTranslator::Translate(const SDL_Event& event, engine::Input& input) {
  auto at = [this](int x, int y) {
    return engine::Vec2{static_cast<float>(x) / scale_, static_cast<float>(y) / scale_};
  };
  switch (event.type) {
    case SDL_QUIT:
      return EventOutcome::kQuit;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return EventOutcome::kIgnored;
      pressed_ = true;
      input.PointerDown(at(event.button.x, event.button.y));
      return EventOutcome::kHandled;
    case SDL_MOUSEMOTION:
      if (!pressed_) return EventOutcome::kIgnored;  // a finger off the glass is not there
      input.PointerMove(at(event.motion.x, event.motion.y));
      return EventOutcome::kHandled;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !pressed_) return EventOutcome::kIgnored;
      pressed_ = false;
      input.PointerUp(at(event.button.x, event.button.y));
      return EventOutcome::kHandled;
    case SDL_MOUSEWHEEL: {
      float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      input.Wheel(at(event.wheel.mouseX, event.wheel.mouseY),
                  {sign * event.wheel.preciseX, sign * event.wheel.preciseY});
      return EventOutcome::kHandled;
    }
    case SDL_TEXTINPUT:
      if (!input.keyboard_open()) return EventOutcome::kIgnored;
      input.TextTyped(event.text.text);
      return EventOutcome::kHandled;
    case SDL_KEYDOWN:
      switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          input.KeyPressed(engine::Key::kEnter);
          return EventOutcome::kHandled;
        case SDLK_BACKSPACE:
          input.KeyPressed(engine::Key::kBackspace);
          return EventOutcome::kHandled;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // the phone's back key
          input.KeyPressed(engine::Key::kEscape);
          return EventOutcome::kHandled;
        case SDLK_v:
          if ((event.key.keysym.mod & KMOD_CTRL) != 0 && input.keyboard_open() &&
              SDL_HasClipboardText()) {
            char* pasted = SDL_GetClipboardText();
            input.TextTyped(pasted);
            SDL_free(pasted);
            return EventOutcome::kHandled;
          }
          return EventOutcome::kIgnored;
        default:
          return EventOutcome::kIgnored;
      }
    default:
      return EventOutcome::kIgnored;
  }
}

void InputTranslator::SyncKeyboard(const engine::Input& input) {
  if (input.keyboard_open() == text_input_on_) return;
  text_input_on_ = input.keyboard_open();
  if (text_input_on_) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

}  // namespace app
