// The keys: focus order, reach under modal layers, activation, forms, Escape, scrolling into
// view, the page keys and where the wheel goes.

#include "engine/focus.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/image.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"
#include "probe.hpp"

namespace engine_test {
namespace {

using engine::Key;
using engine::SceneObject;
using engine::Vec2;

// Screen 1080 x 1920 at scale 1; positions are offsets of centres from the parent's centre, UI
// space (y up).
class FocusTest : public EngineTest, public ::testing::Test {
 protected:
  FocusTest() {
    canvas = &world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }

  SceneObject& Box(const std::string& name, SceneObject* parent, Vec2 offset, Vec2 size) {
    SceneObject& o = world.CreateObject(name, parent);
    o.rect().anchoredPosition = offset;
    o.rect().sizeDelta = size;
    o.AddComponent<engine::Image>();
    return o;
  }
  engine::Button& ButtonAt(const std::string& name, SceneObject* parent, Vec2 offset,
                           Vec2 size = {200, 100}) {
    auto& b = Box(name, parent, offset, size).AddComponent<engine::Button>();
    b.AddListener([name] { Record(name + ":click"); });
    return b;
  }
  engine::InputField& FieldAt(const std::string& name, SceneObject* parent, Vec2 offset) {
    SceneObject& o = world.CreateObject(name, parent);
    o.rect().anchoredPosition = offset;
    o.rect().sizeDelta = {600, 100};
    return o.AddComponent<engine::InputField>();
  }
  // A vertical scroll view of `view_height` whose content, `content_height` tall, starts at
  // its top.
  engine::ScrollRect& ScrollView(const std::string& name, SceneObject* parent, Vec2 offset,
                                 Vec2 view, float content_height, bool vertical = true) {
    SceneObject& o = Box(name, parent, offset, view);
    SceneObject& content = world.CreateObject("Content", &o);
    content.rect().anchorMin = content.rect().anchorMax = {0, 1};
    content.rect().pivot = {0, 1};
    content.rect().sizeDelta =
        vertical ? Vec2{view.x, content_height} : Vec2{content_height, view.y};
    auto& s = o.AddComponent<engine::ScrollRect>();
    s.content = &content.rect();
    s.horizontal = !vertical;
    s.vertical = vertical;
    s.inertia = false;
    return s;
  }
  void Press(Key key) {
    world.input().KeyPressed(key);
    world.Frame(0.005);
  }
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    world.Frame(0.005);
    for (SceneObject* o : engine::FocusOrder(world)) names.push_back(o->name());
    return names;
  }
  std::string Focus() const {
    SceneObject* f = const_cast<engine::World&>(world).input().key_focus();
    return f ? f->name() : "none";
  }

  SceneObject* canvas;
};

TEST_F(FocusTest, ReadingOrderIsRowsTopToBottomEachLeftToRight) {
  ButtonAt("bottom", canvas, {0, -700});
  ButtonAt("right", canvas, {300, 500});
  ButtonAt("left", canvas, {-300, 520});  // a little higher, still the same row
  ButtonAt("top", canvas, {0, 800});
  FieldAt("field", canvas, {0, 0});
  EXPECT_EQ(Order(), (std::vector<std::string>{"top", "left", "right", "field", "bottom"}));
}

// A list is finished before what lies below its view, though its hidden entries lie lower.
TEST_F(FocusTest, AScrollViewsEntriesComeTogetherWhereItsViewStands) {
  engine::ScrollRect& list = ScrollView("List", canvas, {0, 200}, {800, 600}, 2000);
  SceneObject& content = list.content->object();
  for (int i = 0; i < 5; ++i) {
    auto& b = ButtonAt("entry" + std::to_string(i), &content, {0, 0});
    b.rect().anchorMin = b.rect().anchorMax = {0.5f, 1};
    b.rect().anchoredPosition = {0, -100.f - 400.f * static_cast<float>(i)};
  }
  ButtonAt("below", canvas, {0, -300});
  ButtonAt("above", canvas, {0, 700});
  EXPECT_EQ(Order(), (std::vector<std::string>{"above", "entry0", "entry1", "entry2", "entry3",
                                               "entry4", "below"}));
}

struct CoverCase {
  const char* name;
  bool blocking;  // the layer on top takes presses
  std::vector<std::string> order;
};

class CoverTest : public FocusTest, public ::testing::WithParamInterface<CoverCase> {};

// What a modal layer covers is out of the keys' reach, as it is out of the pointer's.
TEST_P(CoverTest, OnlyWhatAPressCanReachTakesTheFocus) {
  ButtonAt("under", canvas, {0, 0});
  engine::ScrollRect& list = ScrollView("List", canvas, {0, -600}, {800, 300}, 1000);
  auto& hidden = ButtonAt("hidden", &list.content->object(), {0, -800});
  hidden.rect().anchorMin = hidden.rect().anchorMax = {0.5f, 1};
  SceneObject& layer = Box("Layer", canvas, {0, 0}, {1080, 1920});
  layer.GetComponent<engine::Image>()->raycastTarget = GetParam().blocking;
  ButtonAt("close", &layer, {0, 800});
  EXPECT_EQ(Order(), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Layers, CoverTest,
                         ::testing::Values(CoverCase{"Modal", true, {"close"}},
                                           CoverCase{
                                               "SeeThrough", false, {"close", "under", "hidden"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FocusTest, TabWrapsAroundShiftTabGoesBackAndTheRingFollowsOnlyTheKeys) {
  ButtonAt("a", canvas, {0, 500});
  ButtonAt("b", canvas, {0, 0});
  ButtonAt("c", canvas, {0, -500});
  world.Frame(0.005);
  Press(Key::kBackTab);
  EXPECT_EQ(Focus(), "c") << "Shift+Tab with nothing focused starts at the end";
  Press(Key::kTab);
  EXPECT_EQ(Focus(), "a");
  EXPECT_TRUE(world.input().focus_ring_shown());
  Press(Key::kBackTab);
  EXPECT_EQ(Focus(), "c");
  // A click moves the focus without its ring; the keys go on from there.
  world.input().PointerDown({540, 960});
  world.input().PointerUp({540, 960});
  world.Frame(0.005);
  EXPECT_EQ(Focus(), "b");
  EXPECT_FALSE(world.input().focus_ring_shown());
  Take();
  Press(Key::kTab);
  EXPECT_EQ(Focus(), "c");
  EXPECT_TRUE(Take().empty()) << "moving the focus presses nothing";
}

TEST_F(FocusTest, EnterAndSpacePressTheFocusedButtonOnlyWhileItCanBePressed) {
  engine::Button& b = ButtonAt("go", canvas, {0, 0});
  world.Frame(0.005);
  Press(Key::kEnter);
  EXPECT_TRUE(Take().empty()) << "nothing focused, nothing pressed";
  Press(Key::kTab);
  Press(Key::kEnter);
  Press(Key::kSpace);
  EXPECT_EQ(Take(), (Steps{"go:click", "go:click"}));
  b.interactable = false;
  Press(Key::kEnter);
  EXPECT_TRUE(Take().empty());
}

// Enter in a field moves to the next one; after the last field of a form it presses the button
// that follows. A lone field with its own submit (a search) is sent by that alone.
TEST_F(FocusTest, EnterMovesThroughAFormAndSendsItFromTheLastField) {
  engine::InputField& name = FieldAt("name", canvas, {0, 600});
  engine::InputField& mail = FieldAt("mail", canvas, {0, 400});
  ButtonAt("send", canvas, {0, 200});
  world.Frame(0.005);
  Press(Key::kTab);
  EXPECT_TRUE(name.focused()) << "a field that gets the focus takes the typing";
  world.input().TextTyped("Ana");
  Press(Key::kEnter);
  EXPECT_EQ(name.text(), "Ana");
  EXPECT_FALSE(name.focused());
  EXPECT_TRUE(mail.focused());
  EXPECT_TRUE(Take().empty());
  Press(Key::kEnter);
  EXPECT_EQ(Take(), (Steps{"send:click"}));
  EXPECT_EQ(Focus(), "send");
}

TEST_F(FocusTest, ALoneFieldThatActsOnItsSubmitPressesNothingAfterIt) {
  engine::InputField& search = FieldAt("search", canvas, {0, 600});
  search.AddSubmitListener([](const std::string& text) { Record("search:" + text); });
  ButtonAt("tile", canvas, {0, 200});
  world.Frame(0.005);
  Press(Key::kTab);
  world.input().TextTyped("taco");
  Press(Key::kEnter);
  EXPECT_EQ(Take(), (Steps{"search:taco"}));
}

TEST_F(FocusTest, EscapeEndsAnEditThenPressesTheTopmostCancelThenGoesToTheListeners) {
  world.input().AddKeyListener([](Key k) {
    if (k == Key::kEscape) Record("back");
  });
  SceneObject& picker = Box("Picker", canvas, {0, 0}, {1080, 1000});
  ButtonAt("closePicker", &picker, {0, 300}).cancel = true;
  SceneObject& dialog = Box("Dialog", canvas, {0, 0}, {1080, 1920});
  ButtonAt("ok", &dialog, {0, 0}).cancel = true;
  engine::InputField& field = FieldAt("field", &dialog, {0, 400});
  world.Frame(0.005);
  field.Focus();
  Press(Key::kEscape);
  EXPECT_FALSE(field.focused());
  EXPECT_TRUE(Take().empty()) << "the edit ends first";
  // The dialog covers the picker: its button goes first.
  Press(Key::kEscape);
  EXPECT_EQ(Take(), (Steps{"ok:click"}));
  dialog.SetActive(false);
  Press(Key::kEscape);
  EXPECT_EQ(Take(), (Steps{"closePicker:click"}));
  picker.SetActive(false);
  Press(Key::kEscape);
  EXPECT_EQ(Take(), (Steps{"back"}));
}

TEST_F(FocusTest, AFocusedEntryOutOfViewIsScrolledIntoIt) {
  engine::ScrollRect& list = ScrollView("List", canvas, {0, 0}, {800, 600}, 3000);
  SceneObject& content = list.content->object();
  for (int i = 0; i < 6; ++i) {
    auto& b = ButtonAt("e" + std::to_string(i), &content, {0, 0});
    b.rect().anchorMin = b.rect().anchorMax = {0.5f, 1};
    b.rect().anchoredPosition = {0, -100.f - 500.f * static_cast<float>(i)};
  }
  world.Frame(0.005);
  const engine::Rect view = list.ViewportRect().WorldRect();
  auto in_view = [&](int i) {
    const engine::Rect r =
        world.Find("Canvas/List/Content/e" + std::to_string(i))->rect().WorldRect();
    return r.y >= view.y - 0.01f && r.top() <= view.top() + 0.01f;
  };
  for (int i = 0; i < 6; ++i) {
    Press(Key::kTab);
    EXPECT_TRUE(in_view(i)) << i;
  }
  EXPECT_FALSE(in_view(0));
  // And back up again to the first.
  for (int i = 0; i < 5; ++i) Press(Key::kBackTab);
  EXPECT_EQ(Focus(), "e0");
  EXPECT_TRUE(in_view(0));
}

// The arrows move among the cells of one grid; they leave it for nothing else.
TEST_F(FocusTest, ArrowsMoveWithinAGrid) {
  SceneObject& grid = Box("Grid", canvas, {0, 0}, {900, 600});
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col)
      ButtonAt("c" + std::to_string(row) + std::to_string(col), &grid,
               {-300.f + 300.f * static_cast<float>(col), 150.f - 300.f * static_cast<float>(row)});
  ButtonAt("outside", canvas, {0, -700});
  world.Frame(0.005);
  Press(Key::kTab);
  ASSERT_EQ(Focus(), "c00");
  struct Step {
    Key key;
    const char* then;
  };
  for (Step s : {Step{Key::kRight, "c01"}, Step{Key::kDown, "c11"}, Step{Key::kRight, "c12"},
                 Step{Key::kRight, "c12"}, Step{Key::kDown, "c12"}, Step{Key::kLeft, "c11"},
                 Step{Key::kUp, "c01"}}) {
    Press(s.key);
    EXPECT_EQ(Focus(), s.then);
  }
}

TEST_F(FocusTest, PageKeysScrollTheViewUnderThePointerAndStopAtItsEnds) {
  engine::ScrollRect& list = ScrollView("List", canvas, {0, 0}, {800, 600}, 3000);
  world.Frame(0.005);
  world.input().Wheel({540, 960}, {0, 0});  // the pointer over the list
  world.Frame(0.005);
  auto top = [&] {
    return list.content->WorldRect().top() - list.ViewportRect().WorldRect().top();
  };
  ASSERT_FLOAT_EQ(top(), 0);
  Press(Key::kPageDown);
  const float page = top();
  EXPECT_GT(page, 400);
  EXPECT_LT(page, 600) << "a page keeps a line of the last one in view";
  Press(Key::kEnd);
  EXPECT_FLOAT_EQ(top(), 2400);
  Press(Key::kPageDown);
  EXPECT_FLOAT_EQ(top(), 2400) << "not past the end";
  Press(Key::kHome);
  EXPECT_FLOAT_EQ(top(), 0);
  Press(Key::kDown);
  EXPECT_FLOAT_EQ(top(), list.scrollSensitivity) << "Down with nothing to move to is a line";
}

// A list that got shorter than its view while scrolled (rebuilt with fewer entries) comes
// back inside it, and a drag or the wheel cannot push it out.
TEST_F(FocusTest, AShortListNeverLeavesItsView) {
  engine::ScrollRect& list = ScrollView("List", canvas, {0, 0}, {800, 600}, 2000);
  world.Frame(0.005);
  list.ScrollBy({0, 1000});
  list.content->SetSizeWithCurrentAnchors(engine::Axis::kVertical, 300);
  list.UpdateBounds();
  auto inside = [&] {
    const engine::Rect view = list.ViewportRect().WorldRect();
    const engine::Rect r = list.content->WorldRect();
    return r.y >= view.y - 0.01f && r.top() <= view.top() + 0.01f;
  };
  EXPECT_TRUE(inside());
  world.input().PointerDown({540, 900});
  for (int i = 1; i <= 5; ++i)
    world.input().PointerMove({540, 900.f - 100.f * static_cast<float>(i)});
  world.input().PointerUp({540, 400});
  world.input().Wheel({540, 960}, {0, -3});
  for (int i = 0; i < 30; ++i) world.Frame(0.016);
  EXPECT_TRUE(inside());
}

struct WheelCase {
  const char* name;
  bool outer_page;  // the strip stands inside a vertical page
  Vec2 steps;
  float page_moves;   // the page's content, upwards
  float strip_moves;  // the strip's content, leftwards
};

class WheelRouteTest : public FocusTest, public ::testing::WithParamInterface<WheelCase> {};

// A plain wheel over a strip inside a page scrolls the page; Shift (sideways steps) the strip;
// a strip on its own takes the plain wheel too.
TEST_P(WheelRouteTest, TheWheelGoesToTheViewThatCanMoveAlongIt) {
  const WheelCase& c = GetParam();
  SceneObject* parent = canvas;
  engine::ScrollRect* page = nullptr;
  if (c.outer_page) {
    page = &ScrollView("Page", canvas, {0, 0}, {1080, 1920}, 4000);
    parent = &page->content->object();
  }
  engine::ScrollRect& strip = ScrollView("Strip", parent, {0, 0}, {1080, 400}, 3000, false);
  if (c.outer_page) {
    strip.rect().anchorMin = strip.rect().anchorMax = {0.5f, 1};
    strip.rect().anchoredPosition = {0, -960};
  }
  world.Frame(0.005);
  const float page_top = page ? page->content->WorldRect().top() : 0;
  const float strip_left = strip.content->WorldRect().x;
  world.input().Wheel({540, 960}, c.steps);
  world.Frame(0.005);
  if (page) {
    EXPECT_FLOAT_EQ(page->content->WorldRect().top() - page_top, c.page_moves);
  }
  EXPECT_FLOAT_EQ(strip_left - strip.content->WorldRect().x, c.strip_moves);
}

INSTANTIATE_TEST_SUITE_P(Routes, WheelRouteTest,
                         ::testing::Values(WheelCase{"PlainOverStripInPage", true, {0, -1}, 144, 0},
                                           WheelCase{
                                               "SidewaysOverStripInPage", true, {1, 0}, 0, 144},
                                           WheelCase{"PlainOverLoneStrip", false, {0, -1}, 0, 144},
                                           WheelCase{"BackAtTheStart", false, {-1, 0}, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine_test
