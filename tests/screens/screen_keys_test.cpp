// The keys on the real screens, as a table: what Tab reaches first on each, what Enter does
// on the item named, and what Escape closes or where it goes back.

#include <string>
#include <vector>

#include "engine/focus.hpp"
#include "engine/input.hpp"
#include "engine/scene.hpp"
#include "platform/alert_dialog.hpp"
#include "tests/screens/account_fixture.hpp"

namespace screens_test {
namespace {

struct KeysCase {
  const char* name;
  const char* reach;               // a script from the home
  const char* shown;               // the view shown once reached
  std::vector<std::string> order;  // the focus order's first entries
  int enter_on;                    // Tabs before Enter (from nothing focused)
  const char* after_enter;         // the view Enter leads to
  const char* after_escape;        // the view shown after Escape
};

class ScreenKeysTest : public AccountTest, public testing::WithParamInterface<KeysCase> {
 protected:
  void Key(engine::Key key) {
    shell->world().input().KeyPressed(key);
    RunFrames(2);
  }
  std::vector<std::string> Order(std::size_t count) const {
    std::vector<std::string> out;
    for (engine::SceneObject* o : engine::FocusOrder(shell->world())) {
      if (out.size() == count) break;
      out.push_back(o->path());
    }
    return out;
  }
  bool Reach(const KeysCase& c) {
    if (!StartUntilShown("MenuPrincipal")) return false;
    RunSeconds(3);
    if (std::string error = Script(c.reach); !error.empty()) {
      ADD_FAILURE() << error;
      return false;
    }
    RunFrames(3);
    return Shown(c.shown);
  }
};

TEST_P(ScreenKeysTest, TabOrderThenEnter) {
  const KeysCase& c = GetParam();
  ASSERT_TRUE(Reach(c));
  EXPECT_EQ(Order(c.order.size()), c.order);
  for (int i = 0; i < c.enter_on; ++i) Key(engine::Key::kTab);
  Key(engine::Key::kEnter);
  EXPECT_TRUE(RunUntil([&] { return Shown(c.after_enter); }, 5))
      << "Enter on " << c.order[static_cast<std::size_t>(c.enter_on - 1)];
}

TEST_P(ScreenKeysTest, Escape) {
  const KeysCase& c = GetParam();
  ASSERT_TRUE(Reach(c));
  Key(engine::Key::kEscape);
  EXPECT_TRUE(RunUntil([&] { return Shown(c.after_escape); }, 5))
      << "shown: " << testing::PrintToString(shell->navigator().shown_views());
}

const char* const kHeader[] = {"Canvas/TabBar/Header/MenuBtn", "Canvas/TabBar/Header/OpenBox/Open"};

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenKeysTest,
    testing::Values(
        KeysCase{"Home",
                 "frames 1",
                 "MenuPrincipal",
                 {kHeader[0], kHeader[1], "Canvas/MenuPrincipal/Search/SearchBar/Field"},
                 1,
                 "Legales",
                 "NewLogin"},
        KeysCase{"Picker",
                 "tap Canvas/TabBar/Header/OpenBox/Open\nframes 3",
                 "MenuPrincipal",
                 {kHeader[0], "Canvas/TabBar/Header/CloseBox/Close", "Canvas/TabBar/Picker/Entry"},
                 3,
                 "MenuPrincipal",
                 "MenuPrincipal"},
        KeysCase{"PlaceList",
                 "tap-text Hotels\nwait-for DetallesCategoria 5\nseconds 2",
                 "DetallesCategoria",
                 {kHeader[0], kHeader[1], "Canvas/DetallesCategoria/TitleBar/Back"},
                 3,
                 "MenuPrincipal",
                 "MenuPrincipal"},
        KeysCase{"Login",
                 "tap Canvas/TabBar/Header/MenuBtn\nwait-for Legales 5\n"
                 "tap Canvas/Legales/Panel/Logout\nwait-for Login 5",
                 "Login",
                 {"Canvas/Login/Username", "Canvas/Login/Password", "Canvas/Login/SignIn"},
                 7,
                 "Register",
                 "Legales"},  // the graph's back from the sign-out
        KeysCase{"Register",
                 "tap Canvas/TabBar/Header/MenuBtn\nwait-for Legales 5\n"
                 "tap Canvas/Legales/Panel/Logout\nwait-for Login 5\n"
                 "tap Canvas/Login/Register\nwait-for Register 5",
                 "Register",
                 {"Canvas/Register/Back", "Canvas/Register/Name", "Canvas/Register/LastName",
                  "Canvas/Register/Correo", "Canvas/Register/Phone", "Canvas/Register/Password",
                  "Canvas/Register/ConfirmPassword", "Canvas/Register/Send"},
                 1,
                 "Login",
                 "Login"}),
    [](const auto& info) { return std::string(info.param.name); });

// An alert takes the keys: its button has the focus, Enter and Escape close it, and nothing
// behind it moves.
TEST_F(ScreenKeysTest, AnAlertTakesTheKeys) {
  ASSERT_TRUE(StartUntilShown("MenuPrincipal"));
  RunSeconds(3);
  for (engine::Key key : {engine::Key::kEnter, engine::Key::kEscape}) {
    shell->phone().alerts.Show("Aviso", "Hola");
    RunFrames(2);
    EXPECT_EQ(Order(5), std::vector<std::string>{"Overlay/Alert/Box/Ok"});
    ASSERT_NE(shell->world().input().key_focus(), nullptr);
    EXPECT_EQ(shell->world().input().key_focus()->path(), "Overlay/Alert/Box/Ok");
    Key(key);
    EXPECT_FALSE(shell->phone().alerts.is_showing());
    EXPECT_TRUE(Shown("MenuPrincipal"));
  }
}

// Escape ends the typing (which searches), then closes the open search, and only then goes
// back.
TEST_F(ScreenKeysTest, AnOpenSearchClosesBeforeEscapeGoesBack) {
  ASSERT_TRUE(StartUntilShown("MenuPrincipal"));
  RunSeconds(3);
  ASSERT_EQ(Script("type Canvas/MenuPrincipal/Search/SearchBar/Field hotel"), "");
  engine::SceneObject* panel = shell->world().Find("Canvas/MenuPrincipal/Search/QueryPanel");
  ASSERT_NE(panel, nullptr);
  Key(engine::Key::kEscape);
  RunSeconds(1);
  EXPECT_TRUE(panel->active_self()) << "the typing ended: the search is shown";
  Key(engine::Key::kEscape);
  EXPECT_FALSE(panel->active_self());
  EXPECT_TRUE(Shown("MenuPrincipal"));
  RunFrames(3);
  Key(engine::Key::kEscape);
  EXPECT_TRUE(RunUntil([&] { return Shown("NewLogin"); }, 5));
}

}  // namespace
}  // namespace screens_test
