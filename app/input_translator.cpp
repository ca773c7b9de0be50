/*
 * Sorts each SDL event to the code that uses it: presses and motion go to the fingers, wheel steps
 * to the engine's input, and typing either to that input or to the device keyboard. Translate
 * picks between the two typing targets once per event, before the switch, and its result says
 * whether the event was used, ignored or asks to quit. SyncKeyboard is a separate step that
 * compares the wanted state of SDL's text input with the one last set, so it has to run again
 * after a keyboard opens or closes.
 */
#include "app/input_translator.hpp"

#include <SDL.h>

#include <string>

#include "app/fingers.hpp"
#include "engine/input.hpp"
#include "platform/keyboard.hpp"

namespace app {
namespace {

// The device keyboard takes what no text field takes.
bool ToDeviceKeyboard(const engine::Input& input, const platform::Keyboard& keyboard) {
  return input.focused_field() == nullptr && keyboard.is_open();
}

// The keys that move the focus or scroll, the same whatever takes the typing.
bool NavigationKey(const SDL_Keysym& keysym, engine::Key& out) {
  struct Named {
    SDL_Keycode sdl;
    engine::Key key;
  };
  static constexpr Named kKeys[] = {
      {SDLK_UP, engine::Key::kUp},         {SDLK_DOWN, engine::Key::kDown},
      {SDLK_LEFT, engine::Key::kLeft},     {SDLK_RIGHT, engine::Key::kRight},
      {SDLK_PAGEUP, engine::Key::kPageUp}, {SDLK_PAGEDOWN, engine::Key::kPageDown},
      {SDLK_HOME, engine::Key::kHome},     {SDLK_END, engine::Key::kEnd},
  };
  // Tab stays out of the table because Shift picks between two engine keys. The table matches the
  // key code alone, so Shift+Up is still kUp.
  if (keysym.sym == SDLK_TAB) {
    out = (keysym.mod & KMOD_SHIFT) != 0 ? engine::Key::kBackTab : engine::Key::kTab;
    return true;
  }
  for (const Named& n : kKeys)
    if (n.sdl == keysym.sym) {
      out = n.key;
      return true;
    }
  // `out` is left untouched here, so a caller may read it only after true.
  return false;
}

// The text is treated as UTF-8: the loop drops trailing continuation bytes, then the line after it
// drops the lead byte. For "né" (6E C3 A9) the loop removes A9 and the last step C3, which leaves
// "n". Empty text passes through both steps unchanged.
void DeleteLastCharacter(platform::Keyboard& keyboard) {
  std::string text = keyboard.text();
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty()) text.pop_back();
  keyboard.Type(std::move(text));
}

}  // namespace

EventOutcome InputTranslator::Translate(const SDL_Event& event, Fingers& fingers,
                                        engine::Input& input, platform::Keyboard& keyboard) {
  // Takes off the frame's corner, then the scale: with scale 2 and offset (100, 0), window point
  // (300, 50) becomes (100, 25). Nothing clamps the result, so a point on the letterbox bars lands
  // outside the frame.
  auto at = [this](int x, int y) {
    return engine::Vec2{(static_cast<float>(x) - offset_x_) / scale_,
                        (static_cast<float>(y) - offset_y_) / scale_};
  };
  auto key = [&](engine::Key engine_key) {
    input.KeyPressed(engine_key);
    return EventOutcome::kHandled;
  };
  bool device_keyboard = ToDeviceKeyboard(input, keyboard);
  switch (event.type) {
    case SDL_QUIT:
      return EventOutcome::kQuit;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return EventOutcome::kIgnored;
      // SDL's button events carry no modifiers, so Ctrl is read from the current keyboard state.
      fingers.Down(at(event.button.x, event.button.y), (SDL_GetModState() & KMOD_CTRL) != 0);
      return EventOutcome::kHandled;
    case SDL_MOUSEMOTION:
      if (!fingers.down()) return EventOutcome::kIgnored;  // a finger off the glass is not there
      fingers.Move(at(event.motion.x, event.motion.y));
      return EventOutcome::kHandled;
    case SDL_MOUSEBUTTONUP:
      // A release counts only while a finger is down, so one whose press was never taken is
      // ignored.
      if (event.button.button != SDL_BUTTON_LEFT || !fingers.down()) return EventOutcome::kIgnored;
      fingers.Up(at(event.button.x, event.button.y));
      return EventOutcome::kHandled;
    case SDL_MOUSEWHEEL: {
      // SDL reverses the signs when the system's scrolling is flipped; multiplying by -1 gives the
      // same direction for both settings.
      float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      engine::Vec2 steps{sign * event.wheel.preciseX, sign * event.wheel.preciseY};
      // Shift turns the wheel sideways, for the horizontal strips; away from the user is left.
      if ((SDL_GetModState() & KMOD_SHIFT) != 0 && steps.x == 0) steps = {-steps.y, 0};
      input.Wheel(at(event.wheel.mouseX, event.wheel.mouseY), steps);
      return EventOutcome::kHandled;
    }
    case SDL_TEXTINPUT:
      if (device_keyboard) {
        // The event holds only the newly typed piece, while Type is handed the whole text, hence
        // the joining.
        keyboard.Type(keyboard.text() + event.text.text);
        return EventOutcome::kHandled;
      }
      if (!input.keyboard_open()) return EventOutcome::kIgnored;
      input.TextTyped(event.text.text);
      return EventOutcome::kHandled;
    case SDL_KEYDOWN:
      // Tested before the other keys, so quitting also works while text is being typed.
      if ((event.key.keysym.mod & KMOD_CTRL) != 0 &&
          (event.key.keysym.sym == SDLK_q || event.key.keysym.sym == SDLK_w))
        return EventOutcome::kQuit;
      // `k` has no value until NavigationKey returns true. These keys go to the engine even while
      // the device keyboard is open.
      if (engine::Key k; NavigationKey(event.key.keysym, k)) return key(k);
      // Space is typing while a field or the device keyboard takes text.
      if (event.key.keysym.sym == SDLK_SPACE && input.focused_field() == nullptr &&
          !keyboard.is_open())
        return key(engine::Key::kSpace);
      switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          if (!device_keyboard) return key(engine::Key::kEnter);
          keyboard.Finish(platform::KeyboardStatus::Done);
          return EventOutcome::kHandled;
        case SDLK_BACKSPACE:
          if (!device_keyboard) return key(engine::Key::kBackspace);
          DeleteLastCharacter(keyboard);
          return EventOutcome::kHandled;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // the phone's back key
          if (!device_keyboard) return key(engine::Key::kEscape);
          keyboard.Finish(platform::KeyboardStatus::Canceled);
          return EventOutcome::kHandled;
        case SDLK_v:
          // A paste is replayed as a text event through this same method, so it reaches whichever
          // target typing would reach, and is ignored when nothing takes text.
          if ((event.key.keysym.mod & KMOD_CTRL) != 0 && SDL_HasClipboardText()) {
            char* pasted = SDL_GetClipboardText();
            SDL_Event paste{};
            paste.type = SDL_TEXTINPUT;
            SDL_strlcpy(paste.text.text, pasted, sizeof paste.text.text);
            // SDL leaves freeing the clipboard text to the caller; by now the event has its own
            // copy.
            SDL_free(pasted);
            return Translate(paste, fingers, input, keyboard);
          }
          return EventOutcome::kIgnored;
        // Letters end here because their text arrives separately as SDL_TEXTINPUT; using both
        // events would type them twice.
        default:
          return EventOutcome::kIgnored;
      }
    default:
      return EventOutcome::kIgnored;
  }
}

void InputTranslator::SyncKeyboard(const engine::Input& input, const platform::Keyboard& keyboard) {
  bool wanted = input.keyboard_open() || keyboard.is_open();
  // The flag remembers the last request made here, not SDL's own state, so text input started or
  // stopped elsewhere would go unnoticed.
  if (wanted == text_input_on_) return;
  text_input_on_ = wanted;
  if (wanted) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

}  // namespace app
