/*
 * Feeds hand-built SDL events through the shell's input translator and checks what they do to the
 * demo app: focus, typed text, list scrolling, going back and quitting. Send passes each event
 * along with the shell's fingers, the world's input and the device keyboard, and the outcome it
 * returns says whether the event was handled, was ignored or asks to quit. Click ends with a
 * frame, and the tests run one after typing or dragging, before they read the widgets.
 */
#include "app/input_translator.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "tests/app/demo_shell.hpp"

namespace app {
namespace {

// The window is drawn at twice the logical size, so window pixels are halved on the way in.
class InputTranslatorTest : public DemoShellTest {
 protected:
  // A scale other than 1 shows up a missing conversion: the field's centre at window (360, 240) is
  // (180, 120) in logical pixels.
  void SetUp() override { Open(2.0); }

  EventOutcome Send(const SDL_Event& e) {
    return shell_->translator().Translate(e, shell_->fingers(), shell_->world().input(),
                                          shell_->phone().device.keyboard);
  }
  // Press and release share one position and both arrive before the single frame at the end, so a
  // whole click must work within one frame.
  void Click(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    Send(e);
    e.type = SDL_MOUSEBUTTONUP;
    Send(e);
    Frame();
  }
  // The copy stops one byte short of the array, so long text is cut and still ends in the zero
  // left by the empty initialiser.
  EventOutcome Type(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return Send(e);
  }
  // Sends the press alone, with no modifier set; tests that need Ctrl or Shift build their own
  // event.
  EventOutcome Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return Send(e);
  }
  void Frame() { shell_->Frame(shell_->settings().frame_seconds); }

  // Centres of the test layout's widgets, in window pixels.
  static constexpr int kFieldX = 360, kFieldY = 240;
  static constexpr int kListX = 360, kListY = 860;
};

TEST_F(InputTranslatorTest, ClickFocusesTheFieldAndTypedTextReachesIt) {
  Click(kFieldX, kFieldY);
  EXPECT_TRUE(shell_->world().input().keyboard_open());
  EXPECT_EQ(Type("Ana"), EventOutcome::kHandled);
  Type(" ñ");
  Frame();
  EXPECT_EQ(FieldText(), "Ana ñ");
  // Both keys arrive before the same frame and must act in order. The backspace takes the whole
  // "ñ", two bytes in UTF-8, and leaves the blank that the greeting then shows.
  Key(SDLK_BACKSPACE);
  Key(SDLK_RETURN);  // submits: the form greets
  Frame();
  EXPECT_EQ(FieldText(), "Ana ");
  EXPECT_EQ(Greeting(), "Hola, Ana ");
  EXPECT_TRUE(shell_->navigator().IsShown("Done"));
}

TEST_F(InputTranslatorTest, TextWithNoKeyboardOpenIsIgnored) {
  EXPECT_EQ(Type("x"), EventOutcome::kIgnored);
  Frame();
  EXPECT_EQ(FieldText(), "");
}

// Window (180, 120) halves to logical (90, 60), which misses the field. The right click then lands
// on the field's true centre, so only its button can be why the keyboard stays shut.
TEST_F(InputTranslatorTest, ClickAtLogicalCoordinatesOnlyHitsThere) {
  Click(kFieldX / 2, kFieldY / 2);  // where the field would be if the window were not scaled
  EXPECT_FALSE(shell_->world().input().keyboard_open());
  Click(kFieldX, kFieldY, SDL_BUTTON_RIGHT);  // only the left button is a finger
  EXPECT_FALSE(shell_->world().input().keyboard_open());
}

TEST_F(InputTranslatorTest, DragAndWheelScrollTheList) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;  // no button held: nothing happens
  e.motion.x = kListX;
  e.motion.y = kListY - 200;
  EXPECT_EQ(Send(e), EventOutcome::kIgnored);

  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = kListX;
  e.button.y = kListY;
  Send(e);
  Frame();
  // Five moves of 60 window pixels, each with its own frame, carry the finger up 300 pixels, or
  // 150 logical ones.
  for (int step = 1; step <= 5; ++step) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = kListX;
    move.motion.y = kListY - 60 * step;
    Send(move);
    Frame();
  }
  e.type = SDL_MOUSEBUTTONUP;
  // The release is where the last move ended, so it adds no movement of its own.
  e.button.y = kListY - 300;
  Send(e);
  Frame();
  float dragged = ListPosition();
  EXPECT_LT(dragged, 1.f);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // Only the precise amount is set and the whole-step y stays 0, so the scroll has to come from
  // preciseY. A positive value must raise the position that the drag lowered.
  wheel.wheel.preciseY = 1;
  wheel.wheel.mouseX = kListX;
  wheel.wheel.mouseY = kListY;
  Send(wheel);
  Frame();
  EXPECT_GT(ListPosition(), dragged);
}

TEST_F(InputTranslatorTest, EscapeGoesBack) {
  Click(kFieldX, kFieldY);
  Type("Eva");
  Key(SDLK_RETURN);
  Frame();
  ASSERT_TRUE(shell_->navigator().IsShown("Done"));
  Key(SDLK_ESCAPE);
  Frame();
  EXPECT_TRUE(shell_->navigator().IsShown("Form"));
}

TEST_F(InputTranslatorTest, DeviceKeyboardTakesWhatNoFieldTakes) {
  platform::Keyboard& keyboard = shell_->phone().device.keyboard;
  // Opened directly, with no field focused, so the typed text falls through to the device
  // keyboard. Its text is read below without a frame in between.
  keyboard.Open({});
  Type("hol");
  Type("á");
  Key(SDLK_BACKSPACE);
  EXPECT_EQ(keyboard.text(), "hol");
  Key(SDLK_RETURN);
  EXPECT_FALSE(keyboard.is_open());
  EXPECT_EQ(keyboard.status(), platform::KeyboardStatus::Done);
  EXPECT_EQ(FieldText(), "");
}

TEST_F(InputTranslatorTest, WindowCloseAndCtrlQOrWQuit) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  EXPECT_EQ(Send(e), EventOutcome::kQuit);
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    EventOutcome outcome;
  };
  // Either Ctrl key must do, so the cases use the left one and the right one. A plain q with no
  // keyboard open is just unused input.
  for (Case c : {Case{SDLK_q, KMOD_LCTRL, EventOutcome::kQuit},
                 Case{SDLK_w, KMOD_RCTRL, EventOutcome::kQuit},
                 Case{SDLK_q, KMOD_NONE, EventOutcome::kIgnored}}) {
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = c.key;
    k.key.keysym.mod = c.mod;
    EXPECT_EQ(Send(k), c.outcome) << c.key << " " << c.mod;
  }
}

// Tab reaches the form's field, which takes the typing; Shift+Tab goes back round.
TEST_F(InputTranslatorTest, TabAndShiftTabMoveTheFocus) {
  Frame();
  engine::Input& input = shell_->world().input();
  SDL_Event tab{};
  tab.type = SDL_KEYDOWN;
  tab.key.keysym.sym = SDLK_TAB;
  std::vector<std::string> forward;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Send(tab), EventOutcome::kHandled);
    Frame();
    // The field need only be among the three stops, so the test does not fix its place in the
    // order.
    forward.push_back(input.key_focus() ? input.key_focus()->path() : "none");
  }
  EXPECT_NE(std::find(forward.begin(), forward.end(), "Canvas/Form/Name"), forward.end());
  EXPECT_TRUE(input.focus_ring_shown());
  tab.key.keysym.mod = KMOD_LSHIFT;
  Send(tab);
  Frame();
  ASSERT_NE(input.key_focus(), nullptr);
  // Three Tabs ended on forward[2], so one step back must land on forward[1].
  EXPECT_EQ(input.key_focus()->path(), forward[1]);
}

}  // namespace
}  // namespace app
