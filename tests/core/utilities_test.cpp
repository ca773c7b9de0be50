/*
 * Calls Utilities over a scratch TestPlatform and checks each effect where it lands: the links the
 * device opened, the log, the navigator's views and popups, and the image viewer. The fixture puts
 * Utilities on an object in the test world and hands it the platform before a test body runs.
 * Dialling and map searches go through tables of inputs with the exact text expected in the link.
 */
#include "core/utilities.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene.hpp"
#include "tests/core/test_platform.hpp"

namespace core {
namespace {

class UtilitiesTest : public ::testing::Test {
 protected:
  UtilitiesTest() {
    engine::SceneObject& services = t.world.CreateObject("Services");
    utl = &services.AddComponent<Utilities>();
    utl->platform = &t.platform;
  }
  core_test::TestPlatform t;
  // The world inside t owns the component, so this pointer is good only as long as t.
  Utilities* utl = nullptr;
};

struct PhoneCase {
  const char* name;
  const char* tel;
  const char* dialled;
};

TEST_F(UtilitiesTest, OpenPhoneDialsOnlyDigitsAndPlus) {
  const PhoneCase cases[] = {
      {"blanks dashes brackets and extension", "(998) 123-45-67 ext. 89", "998123456789"},
      {"plus stays in place", "+52 998 123 4567", "+529981234567"},
      {"plus in the middle", "12+34", "12+34"},
      {"no digit at all", "call us", ""},
      {"empty", "", ""},
      {"digits of other scripts are not dialled", "\xd9\xa1\xd9\xa2 7", "7"},
  };
  for (const PhoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is compared whole, so it is emptied for each case. The opened links pile up over the
    // cases and are counted against the number before the call.
    t.log.Clear();
    std::size_t opened_before = t.device.links.opened().size();
    utl->OpenPhone(c.tel);
    ASSERT_EQ(t.device.links.opened().size(), opened_before + 1);
    EXPECT_EQ(t.device.links.opened().back(), std::string("tel://") + c.dialled);
    // Two lines are expected in this order: the number as it was given, then the characters
    // dialled.
    EXPECT_EQ(t.log.texts(), (std::vector<std::string>{std::string("call: ") + c.tel, c.dialled}));
  }
}

struct MapsCase {
  const char* name;
  const char* place;
  const char* query;
};

// Encoding works on UTF-8 bytes: letters, digits and - _ . ~ stay, and any other byte becomes %
// and two hex digits. A blank gives %20, not a plus sign, and "é" gives %C3%A9 for its two bytes.
// Without this, a "#" or "&" in an address would cut the query short.
TEST_F(UtilitiesTest, OpenMapsEncodesTheSearchedText) {
  const MapsCase cases[] = {
      {"plain words", "Cancun", "Cancun"},
      {"blanks", "Calle 5 Sur", "Calle%205%20Sur"},
      {"hash and ampersand keep the rest of the text", "Av. 10 #25 & Calle 3",
       "Av.%2010%20%2325%20%26%20Calle%203"},
      {"question mark, plus and equals", "a?b+c=d", "a%3Fb%2Bc%3Dd"},
      {"accents as UTF-8 bytes", "Café Ñu", "Caf%C3%A9%20%C3%91u"},
      {"unreserved marks stay", "a-b_c.d~e", "a-b_c.d~e"},
      {"empty", "", ""},
  };
  for (const MapsCase& c : cases) {
    SCOPED_TRACE(c.name);
    utl->OpenMaps(c.place);
    ASSERT_FALSE(t.device.links.opened().empty());
    EXPECT_EQ(t.device.links.opened().back(), t.settings.maps_search_url + "?q=" + c.query);
  }
}

// Unlike OpenMaps, this encodes nothing: the blank, the query and the fragment must come through
// as given.
TEST_F(UtilitiesTest, OpenWebOpensTheAddressUnchanged) {
  utl->OpenWeb("https://example.com/a b?x=1#top");
  ASSERT_EQ(t.device.links.opened().size(), 1u);
  EXPECT_EQ(t.device.links.opened()[0], "https://example.com/a b?x=1#top");
}

TEST_F(UtilitiesTest, NavigationEventIsLoggedThenSentToTheGraph) {
  engine::SceneObject& login = t.world.CreateObject("Login");
  engine::SceneObject& home = t.world.CreateObject("Home");
  t.navigator.AddView("Login", login);
  t.navigator.AddView("Home", home);
  t.navigator.AddTransition("LoginSuccess", {{}, {"Home"}, {"Login"}});
  t.navigator.ShowStart();
  login.SetActive(true);

  // The event must leave Home active and Login inactive, as the second and third lists of the
  // transition name them.
  utl->sendNavigationEvent("LoginSuccess");
  EXPECT_TRUE(t.log.Contains("LoginSuccess"));
  EXPECT_TRUE(home.active_self());
  EXPECT_FALSE(login.active_self());

  // A name the graph does not handle leaves only its log line.
  utl->sendNavigationEvent("NoSuchEvent");
  EXPECT_TRUE(t.log.Contains("NoSuchEvent"));
  EXPECT_TRUE(home.active_self());
}

TEST_F(UtilitiesTest, ShowPopUpShowsARegisteredPopupOrGivesNone) {
  EXPECT_FALSE(utl->ShowPopUp("Missing"));
  engine::SceneObject& popup = t.world.CreateObject("Popup");
  // The popup starts inactive, so finding it active below shows that ShowPopUp activated it.
  popup.SetActive(false);
  t.navigator.AddPopup("Notice", popup);
  engine::Ref<engine::SceneObject> shown = utl->ShowPopUp("Notice");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown.get(), &popup);
  EXPECT_TRUE(popup.active_self());
}

// The url and the Ref are taken by value so that they live in the coroutine's own frame across the
// suspension. The work is done before the first co_await, so the test sees it without running a
// frame, and the task is still pending when task_count is read.
engine::Task RecordLoad(std::string url, engine::Ref<engine::RawImage> widget,
                        std::vector<std::string>* loads) {
  loads->push_back(url);
  widget->color = engine::Color::Black();
  co_await engine::NextFrame{};
}

TEST_F(UtilitiesTest, OpenImageShowsTheViewerAndLoadsIntoItsWidget) {
  engine::SceneObject& viewer = t.world.CreateObject("Viewer");
  // Only the viewer is given to Utilities, and the RawImage sits on its inactive child, so
  // openImage has to find the widget down the tree.
  engine::SceneObject& picture = t.world.CreateObject("Picture", &viewer);
  auto& raw = picture.AddComponent<engine::RawImage>();
  viewer.SetActive(false);
  utl->img = &viewer;
  std::vector<std::string> loads;
  // The lambda holds loads by reference, so loads must outlive every call of the loader.
  utl->loadPicture = [&loads](std::string url, engine::Ref<engine::RawImage> widget) {
    return RecordLoad(std::move(url), std::move(widget), &loads);
  };

  utl->openImage("https://cdn.example/p.jpg");
  EXPECT_TRUE(viewer.active_self());
  EXPECT_EQ(loads, std::vector<std::string>{"https://cdn.example/p.jpg"});
  EXPECT_EQ(raw.color, engine::Color::Black());
  EXPECT_EQ(utl->task_count(), 1u);  // the load belongs to Utilities
}

TEST_F(UtilitiesTest, OpenImageWithoutALoaderStillShowsTheViewer) {
  engine::SceneObject& viewer = t.world.CreateObject("Viewer");
  t.world.CreateObject("Picture", &viewer).AddComponent<engine::RawImage>();
  viewer.SetActive(false);
  utl->img = &viewer;
  // loadPicture is left unset here, and openImage must then start no task.
  utl->openImage("https://cdn.example/p.jpg");
  EXPECT_TRUE(viewer.active_self());
  EXPECT_EQ(utl->task_count(), 0u);
}

}  // namespace
}  // namespace core
