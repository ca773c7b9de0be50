// UI input: hit-testing, clicks, drags handed to scroll views, the wheel, and text fields.

#include "engine/input.hpp"

#include "engine/draw.hpp"

#include <gtest/gtest.h>

#include "engine/widgets/button.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "engine/widgets/text.hpp"
#include "probe.hpp"

namespace engine_test {
namespace {

using engine::SceneObject;
using engine::Vec2;

// Screen 1080 x 1920, canvas at scale 1: screen x = UI x, screen y = 1920 - UI y.
class InputTest : public EngineTest, public ::testing::Test {
 protected:
  // The canvas gets no graphic of its own, so a spot with nothing else on it hits nothing.
  InputTest() {
    canvas = &world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }

  // A centred box under `parent`, `size` big, its centre `offset` from the parent's centre.
  SceneObject& Box(const std::string& name, SceneObject* parent, Vec2 offset, Vec2 size,
                   bool image = true) {
    SceneObject& o = world.CreateObject(name, parent);
    // The offset counts from the parent's centre only while the anchors are centred. The scroll
    // tests move the anchors to the top afterwards, and the same offset then counts from the
    // parent's top edge.
    o.rect().anchoredPosition = offset;
    o.rect().sizeDelta = size;
    // The Image is what takes the hits for a plain box. Callers pass false when another component
    // takes them, as the label's Text does, or when the box must not block others.
    if (image) o.AddComponent<engine::Image>();
    return o;
  }
  engine::Button& ButtonAt(const std::string& name, SceneObject* parent, Vec2 offset) {
    auto& b = Box(name, parent, offset, {200, 100}).AddComponent<engine::Button>();
    b.AddListener([name] { Record(name + ":click"); });
    return b;
  }
  void Click(Vec2 screen) {
    world.input().PointerDown(screen);
    world.input().PointerUp(screen);
    world.Frame(0.005);
  }
  // No frame runs until the finger is up. The scroll tests rely on the content having followed by
  // the full distance, first pixels included, with no glide on top.
  void Drag(Vec2 from, Vec2 to) {
    world.input().PointerDown(from);
    Vec2 mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
    world.input().PointerMove(mid);
    world.input().PointerMove(to);
    world.input().PointerUp(to);
    world.Frame(0.005);
  }

  SceneObject* canvas;
  static constexpr Vec2 kCentre{540, 960};
};

TEST_F(InputTest, ClickCallsTheHandlersInTheOrderAdded) {
  engine::Button& b = ButtonAt("ok", canvas, {0, 0});
  b.AddListener([] { Record("second"); });
  Click(kCentre);
  EXPECT_EQ(Take(), (Steps{"ok:click", "second"}));
}

struct PressCase {
  const char* name;
  Vec2 down;
  Vec2 up;
  bool clicks;
};

class PressTest : public InputTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressTest, ClickNeedsPressAndReleaseOnTheSameButton) {
  ButtonAt("ok", canvas, {0, 0});  // screen x 440..640, y 910..1010
  world.input().PointerDown(GetParam().down);
  world.input().PointerUp(GetParam().up);
  world.Frame(0.005);
  EXPECT_EQ(Take(), GetParam().clicks ? Steps{"ok:click"} : Steps{});
}

// In MovedAcrossTheButton both ends lie on the button but are 180 by 80 pixels apart, while a
// wobble of 5 by 2 stays a tap. The box is 200 wide around x 540, so 640 is its right edge, and
// that edge counts as outside.
INSTANTIATE_TEST_SUITE_P(
    Presses, PressTest,
    ::testing::Values(PressCase{"Inside", {535, 958}, {542, 962}, true},
                      // Moved across the button before release: a drag, not a tap, even with
                      // no scroll view to take it.
                      PressCase{"MovedAcrossTheButton", {450, 920}, {630, 1000}, false},
                      PressCase{"ReleasedOutside", {540, 960}, {540, 1200}, false},
                      PressCase{"PressedOutside", {540, 1200}, {540, 960}, false},
                      PressCase{"JustOutsideTheEdge", {640, 960}, {640, 960}, false},
                      PressCase{"SmallWobbleStillClicks", {540, 960}, {545, 962}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// With no scroll view under the press, moving past the threshold still ends the tap, even when
// the finger comes back over the button before it lifts.
TEST_F(InputTest, APressThatMovedPastTheThresholdIsNoTapWhereverItEnds) {
  ButtonAt("ok", canvas, {0, 0});
  // The moves follow a press at the centre: 6 by 4 pixels stays a tap, 40 pixels sideways ends it.
  // In the last case x 620 is still short of the right edge at 640, so distance alone prevents the
  // click.
  struct Case {
    const char* name;
    std::vector<Vec2> moves;
    bool clicks;
  } const cases[] = {
      {"still", {}, true},
      {"within the threshold", {{546, 964}, {540, 960}}, true},
      {"out and back", {{580, 960}, {540, 960}}, false},
      {"a long way within the button", {{600, 960}, {620, 960}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.input().PointerDown(kCentre);
    for (Vec2 m : c.moves) world.input().PointerMove(m);
    world.input().PointerUp(c.moves.empty() ? kCentre : c.moves.back());
    world.Frame(0.005);
    EXPECT_EQ(Take(), c.clicks ? Steps{"ok:click"} : Steps{});
  }
}

TEST_F(InputTest, NonInteractableButtonDoesNotClick) {
  ButtonAt("ok", canvas, {0, 0}).interactable = false;
  Click(kCentre);
  EXPECT_TRUE(Take().empty());
}

TEST_F(InputTest, TopmostGraphicTakesTheHitUnlessItIsNotARaycastTarget) {
  ButtonAt("under", canvas, {0, 0});
  SceneObject& overlay = Box("overlay", canvas, {0, 0}, {1080, 1920});
  Click(kCentre);
  EXPECT_TRUE(Take().empty()) << "the overlay drawn later blocks the button";
  EXPECT_EQ(world.input().HitTest(kCentre), &overlay);

  overlay.GetComponent<engine::Image>()->raycastTarget = false;
  Click(kCentre);
  EXPECT_EQ(Take(), (Steps{"under:click"}));

  // Deactivated first, then made a raycast target again, so the click can pass through for no
  // reason but the overlay being inactive.
  overlay.SetActive(false);
  overlay.GetComponent<engine::Image>()->raycastTarget = true;
  Click(kCentre);
  EXPECT_EQ(Take(), (Steps{"under:click"})) << "an inactive overlay takes no hits";
}

TEST_F(InputTest, HitOnAChildGoesToTheButtonAbove) {
  engine::Button& b = ButtonAt("ok", canvas, {0, 0});
  // Has no Image, so the Text added next is what takes the hit. The click then climbs from the
  // label to its parent, the button.
  SceneObject& label = Box("label", &b.object(), {0, 0}, {100, 50}, false);
  label.AddComponent<engine::Text>().text = "OK";
  EXPECT_EQ(world.input().HitTest(kCentre), &label);
  Click(kCentre);
  EXPECT_EQ(Take(), (Steps{"ok:click"}));
}

TEST_F(InputTest, InactiveButtonIsNotHit) {
  // The panel has no graphic and the button itself stays active, so the null hit shows that an
  // inactive parent takes its children out of hit-testing.
  SceneObject& panel = Box("panel", canvas, {0, 0}, {1080, 1920}, false);
  ButtonAt("ok", &panel, {0, 0});
  panel.SetActive(false);
  Click(kCentre);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(world.input().HitTest(kCentre), nullptr);
}

// A vertical list: viewport 600 x 400 centred (screen y 760..1160), content 600 x 1200 hung
// from the viewport's top, a button at the top of the content.
class ScrollTest : public InputTest {
 protected:
  ScrollTest() {
    view = &Box("view", canvas, {0, 0}, {600, 400});
    scroll = &view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    content = &world.CreateObject("content", view);
    engine::RectTransform& c = content->rect();
    // With both anchors at one point, sizeDelta is the size itself. Pivoted at the top, the
    // content keeps its top at UI y 1160 whatever its height, and its bottom starts at 1160 - 1200
    // = -40. Its travel is 1200 - 400 = 800.
    c.anchorMin = c.anchorMax = c.pivot = {0.5f, 1};
    c.sizeDelta = {600, 1200};
    scroll->content = &c;
    // The offset of -50 gets its final meaning from the next line, which moves the anchors to the
    // content's top: centre at UI y 1110, box from 1060 to 1160.
    item = &ButtonAt("item", content, {0, -50});  // screen y 760..860
    item->object().rect().anchorMin = item->object().rect().anchorMax = {0.5f, 1};
    world.Frame(0.005);
    Take();
  }
  float ContentTop() const { return content->rect().WorldRect().top(); }

  SceneObject* view;
  engine::ScrollRect* scroll;
  SceneObject* content;
  engine::Button* item;
};

TEST_F(ScrollTest, DragMovesTheContentAndCancelsTheClick) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  Drag({540, 800}, {540, 600});  // up by 200 screen pixels
  EXPECT_TRUE(Take().empty()) << "no click after a drag";
  EXPECT_FLOAT_EQ(ContentTop(), 1160 + 200);
  // 1 is the top of the list and 0 its end, so 200 of the 800 units of travel give 1 - 200 / 800.
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.75f);
}

TEST_F(ScrollTest, ContentStopsAtItsEnds) {
  Drag({540, 800}, {540, 1000});  // down: the top would leave a gap
  EXPECT_FLOAT_EQ(ContentTop(), 1160);
  // Five drags of 300 ask for 1500 units against a travel of 800, so the end has to hold the
  // content back.
  for (int i = 0; i < 5; ++i) Drag({540, 1100}, {540, 800});
  EXPECT_FLOAT_EQ(content->rect().WorldRect().y, 760) << "bottom meets the viewport's bottom";
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
}

// Content no taller than its view stays where it hangs, whether dragged or wheeled.
TEST_F(ScrollTest, ContentThatFitsItsViewDoesNotMove) {
  // At 400 the travel is 0. At 300 it would be 300 - 400 = -100, and aligning the bottoms would
  // pull the content 100 units down from its top.
  for (const float height : {400.f, 300.f}) {
    SCOPED_TRACE(height);
    content->rect().sizeDelta.y = height;
    Drag({540, 800}, {540, 600});
    EXPECT_FLOAT_EQ(ContentTop(), 1160);
    world.input().Wheel({540, 960}, {0, -2});
    world.Frame(0.005);
    EXPECT_FLOAT_EQ(ContentTop(), 1160);
  }
}

TEST_F(ScrollTest, WheelScrollsTheViewUnderThePointerOnly) {
  world.input().Wheel({540, 1500}, {0, -1});
  world.Frame(0.005);
  EXPECT_FLOAT_EQ(ContentTop(), 1160);
  world.input().Wheel({540, 960}, {0, -2});  // towards the user: content moves up
  world.Frame(0.005);
  EXPECT_FLOAT_EQ(ContentTop(), 1160 + 2 * scroll->scrollSensitivity);
}

TEST_F(ScrollTest, ContentOutsideTheViewportTakesNoHits) {
  scroll->SetVerticalNormalizedPosition(0);  // the item is now above the viewport
  // The item's centre is now at UI y 1910, screen y 10: still on the screen, but far above the
  // viewport's top at 760, so it is the viewport that must keep the click away.
  engine::Rect r = engine::ScreenFromWorld(world, item->object().rect().WorldRect());
  Click({r.x + r.width / 2, r.y + r.height / 2});
  EXPECT_TRUE(Take().empty());
}

// A finger moving over frames as a hand does: down, `steps` moves of `per_step` each in its own
// frame, up in the next.
class FlingTest : public ScrollTest {
 protected:
  static constexpr double kFrame = 1.0 / 60;
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  void Fling(Vec2 from, Vec2 per_step, int steps) {
    world.input().PointerDown(from);
    // The press and each move get a frame of their own, so the motion has a speed. Steps of -30
    // from y 1100 visit 1070, 1040, 1010 and 980, and the finger lifts at 980, adding no distance
    // at the release.
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      world.input().PointerMove({from.x + per_step.x * i, from.y + per_step.y * i});
      Frames(1);
    }
    world.input().PointerUp({from.x + per_step.x * steps, from.y + per_step.y * steps});
    Frames(1);
  }
  // Frames until the content rests (at most five seconds); the distances it moved in each.
  std::vector<float> Glide() {
    std::vector<float> moves;
    // Content still moving after 300 frames ends the loop too, so a test that needs it at rest
    // must check the velocity afterwards.
    for (int i = 0; i < 300 && scroll->velocity().y != 0; ++i) {
      const float before = ContentTop();
      Frames(1);
      moves.push_back(ContentTop() - before);
    }
    return moves;
  }
};

TEST_F(FlingTest, AFlingMovesOnAfterReleaseSlowingUntilItStops) {
  Fling({540, 1100}, {0, -30}, 4);  // up, 30 pixels a frame
  const float released = ContentTop();
  EXPECT_GT(scroll->velocity().y, 0);
  const std::vector<float> moves = Glide();
  ASSERT_GT(moves.size(), 10u);
  EXPECT_EQ(scroll->velocity().y, 0) << "it stops within five seconds";
  for (std::size_t i = 1; i < moves.size(); ++i) {
    EXPECT_GE(moves[i], 0) << "frame " << i;
    EXPECT_LE(moves[i], moves[i - 1]) << "frame " << i;
  }
  EXPECT_GT(ContentTop(), released + 100);
  EXPECT_LT(ContentTop(), 1160 + 800) << "short of the end";
  const float rested = ContentTop();
  Frames(30);
  EXPECT_FLOAT_EQ(ContentTop(), rested);
}

TEST_F(FlingTest, AFlingStopsAtTheEndItMeets) {
  // The finger carries the content 400 units, which leaves 400 for the glide to cover before the
  // end stops it.
  Fling({540, 1100}, {0, -100}, 4);
  Glide();
  EXPECT_FLOAT_EQ(content->rect().WorldRect().y, 760) << "bottom meets the viewport's bottom";
  EXPECT_EQ(scroll->velocity().y, 0);
  // And back down to the top.
  Fling({540, 800}, {0, 100}, 4);
  Glide();
  EXPECT_FLOAT_EQ(ContentTop(), 1160);
  EXPECT_EQ(scroll->velocity().y, 0);
}

TEST_F(FlingTest, ANewTouchStopsTheGlideWhereItIs) {
  Fling({540, 1100}, {0, -30}, 4);
  Frames(3);
  // Without a glide still under way, the touch would have nothing to stop and the checks below
  // would prove nothing.
  ASSERT_GT(scroll->velocity().y, 0);
  world.input().PointerDown({540, 1100});
  Frames(1);
  EXPECT_EQ(scroll->velocity().y, 0);
  const float held = ContentTop();
  Frames(20);
  EXPECT_FLOAT_EQ(ContentTop(), held);
  world.input().PointerUp({540, 1100});
  Frames(20);
  EXPECT_FLOAT_EQ(ContentTop(), held) << "a press that did not move flings nothing";
}

// A finger that stops before it lifts leaves nothing to glide on.
TEST_F(FlingTest, AFingerThatStopsBeforeLiftingDoesNotFling) {
  // Written out instead of calling Fling, because the pause must fall between the last move and
  // the release, at 1100 - 4 * 30 = 980.
  world.input().PointerDown({540, 1100});
  Frames(1);
  for (int i = 1; i <= 4; ++i) {
    world.input().PointerMove({540, 1100 - 30.f * i});
    Frames(1);
  }
  Frames(60);  // held still for a second
  world.input().PointerUp({540, 980});
  Frames(1);
  const float released = ContentTop();
  Frames(30);
  // One unit of slack allows a trace of leftover speed. The same moves without the pause glide
  // more than 100 units, so a real fling would still fail here.
  EXPECT_NEAR(ContentTop(), released, 1);
}

TEST_F(FlingTest, ALoneWheelStepMovesByItsStepAndARunGlidesOn) {
  scroll->scrollSensitivity = 40;  // six steps and a glide within the content's range
  world.input().Wheel({540, 960}, {0, -1});
  Frames(30);
  EXPECT_FLOAT_EQ(ContentTop(), 1160 + scroll->scrollSensitivity);
  EXPECT_EQ(scroll->velocity().y, 0);
  for (int i = 0; i < 5; ++i) {
    world.input().Wheel({540, 960}, {0, -1});
    Frames(1);
  }
  // The lone step plus the five of the run: 1160 + 6 * 40 = 1400. The position is exact at this
  // point, so no glide may be mixed in while the steps keep coming.
  const float stepped = 1160 + 6 * scroll->scrollSensitivity;
  EXPECT_FLOAT_EQ(ContentTop(), stepped);
  Frames(60);
  EXPECT_GT(ContentTop(), stepped + 20) << "the run glides on once it ends";
}

// Passes every drag on to an outer scroll view as well, as a slider inside a list does.
class HandOver : public engine::Component, public engine::DragHandler {
 public:
  engine::Ref<engine::ScrollRect> outer;
  PASEO_COMPONENT(HandOver, PASEO_FIELD(outer))
  void OnBeginDrag(const engine::PointerEvent& e) override {
    // The beginning and the end are recorded but the moves are not, so the expected steps do not
    // depend on how many moves Drag sends.
    Record("begin");
    outer->OnBeginDrag(e);
  }
  void OnDrag(const engine::PointerEvent& e) override { outer->OnDrag(e); }
  void OnEndDrag(const engine::PointerEvent& e) override {
    Record("end");
    outer->OnEndDrag(e);
  }
};

TEST_F(ScrollTest, DragGoesToTheInnermostScrollViewWhichMayHandItOver) {
  // A horizontal slider 600 x 100 at the top of the list, its row 1200 wide.
  SceneObject& slider = Box("slider", content, {0, -150}, {600, 100});  // screen y 860..960
  slider.rect().anchorMin = slider.rect().anchorMax = {0.5f, 1};
  auto& inner = slider.AddComponent<engine::ScrollRect>();
  inner.vertical = false;
  SceneObject& row = world.CreateObject("row", &slider);
  row.rect().anchorMin = row.rect().anchorMax = row.rect().pivot = {0, 0.5f};
  row.rect().sizeDelta = {1200, 100};
  inner.content = &row.rect();
  world.Frame(0.005);
  float row_left = row.rect().WorldRect().x;

  Drag({500, 900}, {300, 900});  // left, on the slider
  EXPECT_FLOAT_EQ(row.rect().WorldRect().x, row_left - 200);
  EXPECT_FLOAT_EQ(ContentTop(), 1160) << "the list did not move";

  Drag({500, 900}, {500, 800});  // up, on the slider: the slider takes it and ignores it
  EXPECT_FLOAT_EQ(ContentTop(), 1160);

  // Put on the slider's own object, beside its ScrollRect, so the drag still goes to the slider
  // and reaches the list through this component.
  slider.AddComponent<HandOver>().outer = scroll;
  Take();
  Drag({500, 900}, {500, 800});
  EXPECT_FLOAT_EQ(ContentTop(), 1160 + 100) << "handed over to the list";
  EXPECT_EQ(Take(), (Steps{"begin", "end"}));
}

class FieldTest : public InputTest {
 protected:
  FieldTest() {
    SceneObject& o = Box("field", canvas, {0, 0}, {600, 100}, false);
    field = &o.AddComponent<engine::InputField>();
    // The three listeners write to the same step list, so the tests check the order in which they
    // run relative to one another.
    field->AddSubmitListener([](const std::string& t) { Record("submit:" + t); });
    field->AddEndEditListener([](const std::string& t) { Record("end:" + t); });
    field->AddKeyboardStatusListener(
        [](engine::KeyboardStatus s) { Record("status:" + std::to_string(static_cast<int>(s))); });
    Box("elsewhere", canvas, {0, 500}, {100, 100});
    world.Frame(0.005);
  }
  void Type(const std::string& text) {
    world.input().TextTyped(text);
    world.Frame(0.005);
  }
  void Key(engine::Key key) {
    world.input().KeyPressed(key);
    world.Frame(0.005);
  }
  engine::InputField* field;
};

TEST_F(FieldTest, ClickFocusesTypingEditsAndEnterSubmits) {
  Type("ignored");
  EXPECT_EQ(field->text(), "") << "nothing is typed into an unfocused field";
  Click(kCentre);
  EXPECT_TRUE(field->focused());
  EXPECT_TRUE(world.input().keyboard_open());
  // The last letter is one character but two bytes in UTF-8. A single backspace must take both, or
  // half a character would stay behind "hol".
  Type("holá");
  Key(engine::Key::kBackspace);
  EXPECT_EQ(field->text(), "hol");
  Key(engine::Key::kEnter);
  EXPECT_FALSE(field->focused());
  EXPECT_FALSE(world.input().keyboard_open());
  // Status 0 comes with the focus. On Enter the submit listener runs first, then status 1, then
  // the end of the edit. The edits ended by other means below report status 3 and no submit.
  EXPECT_EQ(Take(), (Steps{"status:0", "submit:hol", "status:1", "end:hol"}));
}

TEST_F(FieldTest, PressingElsewhereEndsTheEdit) {
  Click(kCentre);
  Type("ab");
  Take();
  Click({540, 460});
  EXPECT_FALSE(field->focused());
  EXPECT_EQ(Take(), (Steps{"status:3", "end:ab"}));
}

TEST_F(FieldTest, HidingTheFieldEndsTheEdit) {
  Click(kCentre);
  Take();
  field->object().SetActive(false);
  // No frame has run since SetActive, so the end of the edit must be reported within that call.
  EXPECT_EQ(Take(), (Steps{"status:3", "end:"}));
  EXPECT_EQ(world.input().focused_field(), nullptr);
}

TEST_F(FieldTest, MaskedTextAndPlaceholderAndLimit) {
  field->placeholder = "Password";
  EXPECT_EQ(field->DisplayText(), "Password");
  field->masked = true;
  field->characterLimit = 4;
  // The limit cuts seven letters to four, and the mask shows one bullet for each letter kept.
  field->SetText("secreto");
  EXPECT_EQ(field->text(), "secr");
  EXPECT_EQ(field->DisplayText(), "\u2022\u2022\u2022\u2022");
}

TEST_F(FieldTest, KeysNoFieldTakesGoToTheKeyListeners) {
  world.input().AddKeyListener([](engine::Key k) { Record("key:" + std::to_string(int(k))); });
  Key(engine::Key::kEscape);
  Key(engine::Key::kEnter);
  EXPECT_EQ(Take(), (Steps{"key:2", "key:0"}));
}

}  // namespace
}  // namespace engine_test
