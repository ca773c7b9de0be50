/*
 * Checks the header's Back and Home buttons, the menu screen's back button and the picture that
 * loads the current menu. The tests build small objects by hand in the services world instead of
 * loading layouts, then drive them with frames, clicks and SetActive. Button presses are judged by
 * the messages they leave in the log, which TakeLog returns and empties. The controls do their
 * work at different moments: the buttons are set up in the first frame, while the picture reacts
 * at once when its object is activated.
 */
#include "screens/shell/back_controls.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/raw_image.hpp"
#include "tests/screens/services_fixture.hpp"

namespace screens_test {
namespace {

struct SwitchCase {
  const char* name;
  std::vector<bool> back_panels;  // active flags of panelesBack
  std::vector<bool> home_panels;  // and of panelesHome
  bool back_before, home_before;
  bool back_after, home_after;
};

class BackHomeTest : public ServicesTest {
 protected:
  // Builds a header with both buttons as its children, so destroying the header removes them too
  // and `back` and `home` are valid until then. Panels and starting states are set before any
  // frame runs, since the control first acts in a frame.
  screens::backHomeBtn& MakeHeader(const SwitchCase& c) {
    engine::SceneObject& header = t.world.CreateObject("Header");
    auto& control = header.AddComponent<screens::backHomeBtn>();
    back = &t.world.CreateObject("Back", &header);
    back->AddComponent<engine::Button>();
    home = &t.world.CreateObject("Home", &header);
    control.Back = back;
    control.Home = home;
    auto panels = [&](const std::vector<bool>& flags, auto& into) {
      for (bool active : flags) {
        engine::SceneObject& panel = t.world.CreateObject("Panel");
        panel.SetActive(active);
        into.emplace_back(panel);
      }
    };
    panels(c.back_panels, control.panelesBack);
    panels(c.home_panels, control.panelesHome);
    back->SetActive(c.back_before);
    home->SetActive(c.home_before);
    return control;
  }
  engine::SceneObject* back = nullptr;
  engine::SceneObject* home = nullptr;
};

// With a panel active in both lists Home ends up shown and Back hidden. With no active panel
// neither button is touched, which is why both can stay visible together in the fourth row.
TEST_F(BackHomeTest, ShowsBackOrHomeByTheActivePanelsHomeLast) {
  const SwitchCase cases[] = {
      {"a back panel", {true}, {false}, false, true, true, false},
      {"a home panel", {false}, {true}, true, false, false, true},
      {"one active in each list: home wins", {true}, {true}, true, false, false, true},
      {"none active keeps the buttons as they were", {false}, {false}, true, true, true, true},
      {"no panels at all", {}, {}, false, true, false, true},
      {"the last of several back panels", {false, true}, {}, false, true, true, false},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    screens::backHomeBtn& control = MakeHeader(c);
    t.world.Frame(0.02);  // first frame, then one fixed step
    EXPECT_EQ(back->active_self(), c.back_after);
    EXPECT_EQ(home->active_self(), c.home_after);
    // Removes this row's header, and the empty frame lets that take effect, so its control does
    // not run alongside the next one.
    t.world.Destroy(control.object());
    t.world.Frame(0);
  }
}

TEST_F(BackHomeTest, TheBackButtonSendsBack) {
  MakeHeader({"", {}, {}, true, false, true, false});
  t.world.Frame(0.02);
  // Drops whatever the first frame logged, leaving just the click's message to compare.
  TakeLog();
  back->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"Back"});
}

TEST_F(BackHomeTest, MenuScreenButtonSendsBack) {
  engine::SceneObject& screen = t.world.CreateObject("Screen");
  auto& button = t.world.CreateObject("BackButton", &screen).AddComponent<engine::Button>();
  // Set before the first frame, because that is when the click gets bound.
  screen.AddComponent<screens::MenuScreen>().btn = &button;
  button.Click();
  EXPECT_TRUE(TakeLog().empty());  // bound at its first frame
  t.world.Frame(0.02);
  button.Click();
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"Back"});
}

class ShowMenuTest : public ServicesTest {
 protected:
  ShowMenuTest() {
    picture = &t.world.CreateObject("MenuPicture");
    // Hidden before the components are added, so that the first showing is the one a test makes.
    picture->SetActive(false);
    raw = &picture->AddComponent<engine::RawImage>();
    show = &picture->AddComponent<screens::ShowMenu>();
  }
  engine::SceneObject* picture = nullptr;
  engine::RawImage* raw = nullptr;
  screens::ShowMenu* show = nullptr;
};

// No frame is run, so the task and the black colour come from the activation itself, and no reply
// from the address is needed.
TEST_F(ShowMenuTest, EachShowingLoadsTheCurrentMenuThroughTheCachingLoader) {
  dm->currentMenu = "http://127.0.0.1:9/menus/17.jpg";
  picture->SetActive(true);
  EXPECT_EQ(show->task_count(), 1u);
  EXPECT_EQ(raw->color, engine::Color::Black());  // loading
  picture->SetActive(false);
  EXPECT_EQ(show->task_count(), 0u);  // stopped with its object
  picture->SetActive(true);
  EXPECT_EQ(show->task_count(), 1u);
}

// An empty address and an absent one are treated alike: no task starts. White is set beforehand
// because a started load would turn the picture black.
TEST_F(ShowMenuTest, AnEmptyMenuKeepsThePreviousPicture) {
  struct Case {
    const char* name;
    core::OptionalText menu;
  } cases[] = {{"empty", ""}, {"absent", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dm->currentMenu = c.menu;
    raw->color = engine::Color::White();
    picture->SetActive(true);
    EXPECT_EQ(show->task_count(), 0u);
    EXPECT_EQ(raw->color, engine::Color::White());
    // Hidden again so that the next row's SetActive(true) is a new showing.
    picture->SetActive(false);
  }
}

}  // namespace
}  // namespace screens_test
