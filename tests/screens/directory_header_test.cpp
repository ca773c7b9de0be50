// The header through its layout: the destination picker, the destinations that arrive late,
// and the menu button.

#include "engine/widgets/image.hpp"
#include "screens/shell/menu_ciudad_controller.hpp"
#include "screens/shell/menu_ciudad_real_controller.hpp"
#include "screens/shell/select_state.hpp"
#include "tests/screens/directory_fixture.hpp"

namespace screens_test {
namespace {

// Drives the running app with taps, events and backend replies, then checks what the header, its
// destination picker and the tab bar show. Most tests enter through EnterHome, so the destinations
// are loaded before the first tap; the late-arrival test signs in by itself to start without them.
// Results are read from two sides: sprites, texts and active flags in the scene, and DM() with the
// backend's request log. Both logs run on from sign-in, so a test empties the one it is about to
// read just before the action it checks.
constexpr const char* kHeader = "Canvas/TabBar/Header";
constexpr const char* kPicker = "Canvas/TabBar/Picker";

class HeaderTest : public DirectoryTest {
 protected:
  // Looks the component up on each call and dereferences the result, so it needs StartApp to have
  // built the header.
  screens::MenuCiudadRealController& Header() const {
    return *Find(kHeader)->GetComponent<screens::MenuCiudadRealController>();
  }
  // The picker entry that shows `name`, or null.
  const engine::SceneObject* Entry(std::string_view name) const {
    const engine::SceneObject& picker = *Find(kPicker);
    for (std::size_t i = 0; i < picker.child_count(); ++i) {
      // Children without a selectState or a label are passed over; the label must equal `name`
      // exactly, and the first match wins.
      auto* s = picker.child(i).GetComponent<screens::selectState>();
      if (s && s->estado_txt && s->estado_txt->text == name) return &picker.child(i);
    }
    return nullptr;
  }
  std::string Title() const { return Header().header->text; }
};

TEST_F(HeaderTest, PickingADestinationLandsOnItsHomeOnceItsCategoriesArrive) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  // With no choice made yet, the first destination in the store is the selected one.
  EXPECT_EQ(Title(), DM().allEstados.front()->name.str());
  EXPECT_EQ(Find(kPicker)->child_count(), DM().allEstados.size());

  Tap(*Find("Canvas/TabBar/Header/OpenBox/Open"));
  RunFrames(2);
  EXPECT_TRUE(Find(kPicker)->active_self());
  EXPECT_TRUE(Find("Canvas/TabBar/Fondo")->active_self());
  // The open and close buttons swap with the picker's state, so closing goes through CloseBox.
  EXPECT_FALSE(Find("Canvas/TabBar/Header/OpenBox")->active_self());
  Tap(*Find("Canvas/TabBar/Header/CloseBox/Close"));
  RunFrames(2);
  EXPECT_FALSE(Find(kPicker)->active_self());

  Tap(*Find("Canvas/TabBar/Tabs/Favs"));  // another tab is highlighted before the choice
  ASSERT_TRUE(RunUntil([&] { return Shown("Favoritos"); }));
  Tap(*Find("Canvas/TabBar/Header/OpenBox/Open"));
  RunFrames(2);
  const engine::SceneObject* cozumel = Entry("COZUMEL");
  ASSERT_NE(cozumel, nullptr);
  // Sign-in has already asked for categories; without this, front() below could return that
  // earlier request.
  ClearRequests();
  TakeEvents();
  Tap(*cozumel);
  RunFrames(2);
  // Selection, closing and highlight are checked after two frames, without waiting for the
  // categories; only the landing on the home waits for them.
  EXPECT_EQ(DM().selectedEstado->name, "COZUMEL");
  EXPECT_FALSE(Find(kPicker)->active_self());
  EXPECT_FALSE(Find("Canvas/TabBar/Fondo")->active_self());
  auto& tabs = Header();
  EXPECT_EQ(tabs.homeImg->sprite, tabs.homeA);
  EXPECT_EQ(tabs.favsImg->sprite, tabs.favsI);

  ASSERT_TRUE(RunUntil([&] { return !Requests("GETCATEGORIES").empty(); }));
  // The request carries a different name from the one displayed: COZUMEL is sent as ISLA DE
  // COZUMEL.
  EXPECT_EQ(FieldOf(Requests("GETCATEGORIES").front(), "CITY"), "ISLA DE COZUMEL");
  ASSERT_TRUE(RunUntil([&] { return Shown("MenuPrincipal"); }));
  // The whole list is compared, so a second transition or a repeated one fails too.
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"GoToMenuPrincipal"});
  EXPECT_EQ(Title(), "COZUMEL");
}

// The destinations reach the store only after the header started: it waits for them, then
// selects one, builds the picker and asks for that destination's categories.
TEST_F(HeaderTest, TakesDestinationsThatArriveAfterItStarted) {
  ASSERT_TRUE(StartApp());
  // EnterHome would load the destinations first, so the login is sent directly.
  RS().NewLogin("30", "Mexico", "I prefer not to say");
  ASSERT_TRUE(RunUntil([&] { return Shown("MenuPrincipal"); }));
  Settle();
  EXPECT_FALSE(Header().picker_built());
  EXPECT_EQ(Title(), "NONE");
  EXPECT_EQ(Find(kPicker)->child_count(), 0u);

  ClearRequests();
  RS().GetStates();
  ASSERT_TRUE(RunUntil([&] { return Header().picker_built(); }));
  RunFrames(2);
  EXPECT_EQ(DM().selectedEstado, DM().allEstados.front());
  EXPECT_EQ(Title(), DM().allEstados.front()->name.str());
  EXPECT_EQ(Find(kPicker)->child_count(), DM().allEstados.size());
  ASSERT_TRUE(RunUntil([&] { return !Requests("GETCATEGORIES").empty(); }));
  EXPECT_EQ(FieldOf(Requests("GETCATEGORIES").front(), "CITY"), RS().getCurrentState());
  // Once built, the picker is not built again.
  Settle();
  EXPECT_EQ(Find(kPicker)->child_count(), DM().allEstados.size());
  // Counted after settling, so a header that selected or asked again on later frames would show up
  // as a second request.
  EXPECT_EQ(Requests("GETCATEGORIES").size(), 1u);
}

// Back (the graph's event, or the Escape key) lights the tab of the screen it lands on.
TEST_F(HeaderTest, TheTabBarLightsTheShownScreensTabAfterBack) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  const auto* tabs = Find("Canvas/TabBar/Tabs")->GetComponent<screens::MenuCiudadController>();
  ASSERT_NE(tabs, nullptr);
  // Joins the names of all lit tabs: two lit at once give "Home Favs" and none gives an empty
  // string, so comparing with one name also proves the others are unlit.
  auto lit = [&] {
    std::string names;
    const std::pair<const char*, bool> each[] = {{"Home", tabs->homeImg->sprite == tabs->homeA},
                                                 {"Favs", tabs->favsImg->sprite == tabs->favsA},
                                                 {"Info", tabs->infoImg->sprite == tabs->infoA},
                                                 {"Promo", tabs->promoImg->sprite == tabs->promoA}};
    for (const auto& [name, on] : each)
      if (on) names += std::string(names.empty() ? "" : " ") + name;
    return names;
  };
  struct Case {
    const char* name;
    const char* tab;
    const char* view;
    bool escape;  // the Escape key, else the graph's "Back"
  } const cases[] = {
      {"escape", "Favs", "Favoritos", true},
      {"back", "Favs", "Favoritos", false},
  };
  EXPECT_EQ(lit(), "Home");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tap(*Find(std::string("Canvas/TabBar/Tabs/") + c.tab));
    ASSERT_TRUE(RunUntil([&] { return Shown(c.view); }));
    RunFrames(1);
    EXPECT_EQ(lit(), c.tab);
    if (c.escape) {
      ASSERT_EQ(Script("back"), "");
    } else {
      ASSERT_TRUE(Send("Back"));
    }
    // Each case ends on the home with its tab lit, which is the state the next one starts from.
    ASSERT_TRUE(RunUntil([&] { return Shown("MenuPrincipal"); }));
    RunFrames(1);
    EXPECT_EQ(lit(), "Home");
  }
  // An Escape that closes the picker leaves the screen, and its tab, as they were.
  Tap(*Find("Canvas/TabBar/Tabs/Favs"));
  ASSERT_TRUE(RunUntil([&] { return Shown("Favoritos"); }));
  Tap(*Find("Canvas/TabBar/Header/OpenBox/Open"));
  RunFrames(2);
  // The picker must be open here, since Escape with it closed leaves the screen, as in the cases
  // above.
  ASSERT_TRUE(Find(kPicker)->active_self());
  ASSERT_EQ(Script("back"), "");
  RunFrames(2);
  EXPECT_FALSE(Find(kPicker)->active_self());
  EXPECT_TRUE(Shown("Favoritos"));
  EXPECT_EQ(lit(), "Favs");
}

TEST_F(HeaderTest, MenuButtonLeadsToTheLegalScreen) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(EnterHome());
  TakeEvents();
  Tap(*Find("Canvas/TabBar/Header/MenuBtn"));
  // The event is compared rather than a view awaited, as this fixture's graph is cut down to the
  // directory's views.
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"GoToLegales"});
}

}  // namespace
}  // namespace screens_test
